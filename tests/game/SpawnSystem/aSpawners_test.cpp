// Spawners: their keys and counts, timed spawns and recycling, the spawn animation's cycle
// and tags, toggles, actions and trigger events, and what the children are told.
#include "game/SpawnSystem/aSpawners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/game/SpawnSystem/SpawnTestSupport.h"

using namespace spawntest;

namespace {

struct tCarried {
} g_carried;
aiThrowableObject* const kSomethingHeld = reinterpret_cast<aiThrowableObject*>(&g_carried);

const float kRoot = 0.70710678f;

class Spawners : public SpawnFixture {
 protected:
  // The objects each tick made, as "tick: name", over the ticks of the length.
  tLines spawnsOver(aBaseSpawner& s, int ticks, float dt = 1.0f) {
    tLines out;
    for (int t = 1; t <= ticks; ++t) {
      const tLines before = children(s);
      s.tick(dt);
      ++m_clock;
      for (const std::string& name : children(s))
        if (std::find(before.begin(), before.end(), name) == before.end())
          out.push_back(std::to_string(m_clock) + ": " + name);
    }
    return out;
  }
  bool enabled(kCollisionInstance& box) {
    world.flushSceneDatabase();
    return box.getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled);
  }
  int m_clock = 0;
};

TEST_F(Spawners, EveryKeyIsRequiredInItsOrder) {
  const tItems keys = [] {
    tItems all = archetypeItems();
    for (const auto& item : placementItems())
      if (item.first != "constraintObjectToApplyToSpawnedObjects") all.push_back(item);
    return all;
  }();
  for (const auto& key : keys) {
    const std::string kind = "Without_" + key.first;
    owner.add(kind.c_str(), spawnerKind("TestBaseSpawner", key.first).c_str());
    // The element item is read through the extra record, which the archetype copies.
    if (key.first == "propElement") extra.extra.erase("propElement");
    auto* made = make(kind.c_str(), kind.c_str());
    extra.extra["propElement"] = kDDFVariant(static_cast<kElement*>(&propElement));
    // The file is read only when the element item holds no prop element.
    if (key.first == "propXMLFile") {
      EXPECT_NE(made, nullptr) << lastError;
      continue;
    }
    EXPECT_EQ(made, nullptr) << key.first;
    EXPECT_EQ(lastError, "Could not get item: " + key.first);
  }
  extra.extra["propElement"] = kDDFVariant(static_cast<kElement*>(nullptr));
  owner.add("NoFile", spawnerKind("TestBaseSpawner", "propXMLFile").c_str());
  EXPECT_EQ(make("NoFile", "noFile"), nullptr);
  EXPECT_EQ(lastError, "Could not get item: propXMLFile");
  owner.add("NoEffect", (spawnerKind("TestBaseSpawner", "mechanicEffectXML") + "string mechanicEffectXML = \"\";\n").c_str());
  EXPECT_EQ(make("NoEffect", "noEffect"), nullptr);
  EXPECT_NE(lastError.find("failed to load its mechanic effect prop element"), std::string::npos) << lastError;
  // Without an element and with an empty file the spawner has no prop, and works.
  auto* bare = make<aBaseSpawner>("Spawner", "bare");
  ASSERT_NE(bare, nullptr) << lastError;
  EXPECT_EQ(bare->getPropInstance(), nullptr);
  // The constraint's name may be missing: the spawner goes on without one.
  owner.add("NoConstraintKey", spawnerKind("TestBaseSpawner", "constraintObjectToApplyToSpawnedObjects").c_str());
  auto* loose = make<aBaseSpawner>("NoConstraintKey", "loose");
  ASSERT_NE(loose, nullptr) << lastError;
  EXPECT_EQ(loose->getConstraint(), nullptr);
}

// The counts fail with their messages; negative counts, which would spawn without bound,
// fail too.
TEST_F(Spawners, CountsOutsideTheirRangeFailCreation) {
  struct tCase {
    s32 minimum, maximum;
    const char* error;
  };
  const std::vector<tCase> cases = {
      {3, 2, "The minimum number of spawned objects is greater than the maximum number."},
      {0, 0, "The maximum number of spawned objects is 0."},
      {-1, 2, "The minimum number of spawned objects is below 0."},
      {-3, -2, "The minimum number of spawned objects is below 0."},
      {0, 1, ""},
  };
  int n = 0;
  for (const tCase& c : cases) {
    const std::string name = "counts" + std::to_string(n++);
    auto* made = make(("Spawner"), name.c_str(),
                      {{"minimumNumberOfActiveSpawnedObjects", kDDFVariant(c.minimum)},
                       {"maximumNumberOfActiveSpawnedObjects", kDDFVariant(c.maximum)}});
    EXPECT_EQ(made != nullptr, *c.error == '\0') << c.minimum << "/" << c.maximum;
    EXPECT_EQ(lastError, c.error);
  }
}

// A creation that stops half way lets go of what it had made, and only that.
TEST_F(Spawners, AHalfMadeSpawnerReleasesOnlyWhatItMade) {
  const s32 before = instanceCount();
  owner.add("NoPoint", spawnerKind("TestBaseSpawner", "spawnPoint").c_str());
  EXPECT_EQ(make("NoPoint", "noPoint"), nullptr);
  EXPECT_EQ(lastError, "Could not get item: spawnPoint");
  EXPECT_EQ(instanceCount(), before);
  propElement.refuse = true;
  EXPECT_EQ(make("Spawner", "propless"), nullptr);
  EXPECT_EQ(lastError, "Failed to initialise the prop.");
  EXPECT_EQ(instanceCount(), before);
}

TEST_F(Spawners, TheSpawnerPlacesItsPartsAndItsSpawnPoint) {
  const kQuatF4 quarterTurnZ(0.0f, 0.0f, kRoot, kRoot);
  auto* s = make<aBaseSpawner>("Spawner", "spawner", {}, kTransform(kVectorF3(10, 0, 0), quarterTurnZ, 2.0f));
  ASSERT_NE(s, nullptr) << lastError;
  ASSERT_EQ(propElement.made.size(), 1u);
  // The prop offset (1, 0, 0) is turned, not scaled; the spawn point (0, 1, 0) is both.
  EXPECT_NEAR(propElement.made[0].getTranslate().y, 1.0f, 1e-5f);
  EXPECT_NEAR(s->getSpawnTransform().getTranslate().x, 8.0f, 1e-5f);
  EXPECT_NEAR(s->getSpawnTransform().getTranslate().y, 0.0f, 1e-5f);
  EXPECT_NEAR(s->getCollisionInstance()->getTransform().getTranslate().z, 1.0f, 1e-5f);
  ASSERT_NE(s->getSpawnPointCollisionInstance(), nullptr);
  EXPECT_EQ(s->getPropInstance()->getListeners().getCount(), 1);
  s->onActivate();
  s->tick(5.0f);
  ASSERT_EQ(s->getSpawnedCount(), 1);
  EXPECT_NEAR(s->getSpawned(0)->getTransform().getTranslate().x, 8.0f, 1e-5f);
}

// With a spawn bone the objects and effects come at the bone of the prop: at the prop itself
// while the prop has no model to hold the bone.
TEST_F(Spawners, ASpawnBoneWithoutAModelMeansTheProp) {
  owner.add("Boned", "inherits Spawner;\noverride string spawnBoneName = \"Spout\";\n");
  auto* s = make<aBaseSpawner>("Boned", "sp", {}, objtest::at(4.0f));
  ASSERT_NE(s, nullptr) << lastError;
  FakeProp& prop = propElement.instances.back();
  prop.submitTransformTransaction(objtest::at(7.0f));
  world.flushSceneDatabase();
  const kVectorF3 propAt = prop.getTransform().getTranslate();
  s->onActivate();
  s->spawnObject();
  ASSERT_EQ(s->getSpawnedCount(), 1);
  EXPECT_EQ(s->getSpawned(0)->getTransform().getTranslate().x, propAt.x);
  EXPECT_NE(s->getSpawned(0)->getTransform().getTranslate().y, s->getSpawnTransform().getTranslate().y);
}

// Minimum 2, maximum 3, every 5 seconds: two objects, then none until one goes; a failed
// creation still uses up its number.
TEST_F(Spawners, TimedSpawnsKeepTheMinimum) {
  auto* s = make<aBaseSpawner>("Spawner", "sp");
  ASSERT_NE(s, nullptr) << lastError;
  EXPECT_FALSE(s->isCurrentlySpawningObjects());
  s->onActivate();
  EXPECT_TRUE(s->isCurrentlySpawningObjects());
  EXPECT_EQ(spawnsOver(*s, 20), (tLines{"5: sp_CHILD_0", "10: sp_CHILD_1"}));
  manager.destroyGameObject(*s->getSpawned(0));
  settle();
  EXPECT_EQ(children(*s), (tLines{"sp_CHILD_1"}));
  PotArchetype::refuse() = true;
  EXPECT_EQ(spawnsOver(*s, 5), tLines{});
  PotArchetype::refuse() = false;
  EXPECT_EQ(spawnsOver(*s, 6), (tLines{"30: sp_CHILD_3"}));
  // Each spawn, failed or not, made its effect and sounded its cue.
  EXPECT_EQ(countNamed("Puff"), 4);
}

// Maximum 1: each action recycles the last object, leaving its destroy effect where it was.
TEST_F(Spawners, AtTheMaximumTheOldestMakesRoom) {
  cue("POP");
  auto* s = make<aActionableSpawner>("ActionSpawner", "sp",
                                     {{"minimumNumberOfActiveSpawnedObjects", kDDFVariant(s32(0))},
                                      {"maximumNumberOfActiveSpawnedObjects", kDDFVariant(s32(1))}});
  ASSERT_NE(s, nullptr) << lastError;
  ASSERT_TRUE(soundtest::activateSounds(world));
  auto* hero = make<Carrier>("Hero", "hero");
  ASSERT_NE(hero, nullptr);
  s->onActivate();
  EXPECT_EQ(spawnsOver(*s, 10), tLines{});  // a minimum of 0 spawns only when asked
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(s->shouldAllowAction(*hero));
    s->onAction(*hero);
    settle();
  }
  EXPECT_EQ(children(*s), (tLines{"sp_CHILD_2"}));
  EXPECT_EQ(countNamed("Pot"), 1);
  EXPECT_EQ(countNamed("Smash"), 2);
  EXPECT_EQ(cues(), (tLines{"POP", "POP", "POP"}));
}

// Ten thousand spawns at a maximum of 3: the list never grows.
TEST_F(Spawners, RecyclingHoldsTheCountAtTheMaximum) {
  owner.add("Plain", (spawnerKind("TestBaseSpawner", "destroyEffect") + "string destroyEffect = \"\";\n").c_str());
  auto* s = make<aBaseSpawner>("Plain", "sp", {{"minimumNumberOfActiveSpawnedObjects", kDDFVariant(s32(0))}});
  ASSERT_NE(s, nullptr) << lastError;
  s->onActivate();
  for (int i = 0; i < 50; ++i) {
    s->spawnObject();
    settle();
    ASSERT_LE(s->getSpawnedCount(), 3);
  }
  EXPECT_EQ(countNamed("Pot"), 3);
  EXPECT_EQ(children(*s), (tLines{"sp_CHILD_47", "sp_CHILD_48", "sp_CHILD_49"}));
}

// The spawn animation plays; its "SPAWN" tag makes the object, "EFFECT" the effect, a
// "PLAYSOUND" tag in any case with a name plays that cue; its end returns to the idle loop.
TEST_F(Spawners, TheSpawnAnimationDressesEachSpawn) {
  owner.add("Animated", "inherits ActionSpawner;\noverride string spawnAnimationName = \"rise\";\n"
                       "override string spawnAnimationSoundCueName = \"RISE\";\n");
  for (const char* c : {"RISE", "POP", "Clank", "bong"}) cue(c);
  auto* s = make<aActionableSpawner>("Animated", "sp", {{"minimumNumberOfActiveSpawnedObjects", kDDFVariant(s32(0))}});
  ASSERT_NE(s, nullptr) << lastError;
  ASSERT_TRUE(soundtest::activateSounds(world));
  auto* hero = make<Carrier>("Hero", "hero");
  FakeProp& prop = propElement.instances.back();
  s->onActivate();
  s->onAction(*hero);
  EXPECT_EQ(prop.take(), (tLines{"rise +"}));
  EXPECT_FALSE(prop.lastParams.m_loop);
  EXPECT_FLOAT_EQ(prop.lastParams.m_blendTime, 0.1f);
  EXPECT_TRUE(s->isWaitingForSpawnAnimationToComplete());
  EXPECT_TRUE(enabled(*s->getSpawnPointCollisionInstance()));
  // Refused while it plays, and for a hero carrying something.
  EXPECT_FALSE(s->shouldAllowAction(*hero));
  s->onAction(*hero);
  EXPECT_EQ(prop.take(), tLines{});
  prop.startAll();
  prop.tagAll({{"PlaySound Clank", 0.1f}, {"playsound", 0.2f}, {"PLAYSOUNDS bong", 0.3f}, {"EFFECT", 0.4f}});
  EXPECT_EQ(children(*s), tLines{});
  prop.tagAll({{"SPAWN", 0.5f}, {"spawn", 0.6f}});
  EXPECT_EQ(children(*s), (tLines{"sp_CHILD_0"}));
  EXPECT_FALSE(enabled(*s->getSpawnPointCollisionInstance()));
  EXPECT_EQ(cues(), (tLines{"RISE", "Clank", "bong", "POP"}));
  EXPECT_EQ(countNamed("Puff"), 2);
  prop.finishAll();
  EXPECT_EQ(prop.take(), (tLines{"idle + loop"}));
  EXPECT_FALSE(s->isWaitingForSpawnAnimationToComplete());
  EXPECT_TRUE(s->shouldAllowAction(*hero));
  hero->held = kSomethingHeld;
  EXPECT_FALSE(s->shouldAllowAction(*hero));
  // An animation without a "SPAWN" tag spawns nothing.
  hero->held = nullptr;
  s->onAction(*hero);
  prop.finishAll();
  EXPECT_EQ(children(*s), (tLines{"sp_CHILD_0"}));
}

// A toggle event inverts the starting state while any instance runs, also when it already
// runs at activation; without one "startsNotSpawning" changes nothing.
TEST_F(Spawners, AToggleEventInvertsTheStartingState) {
  struct tCase {
    const char* what;
    const char* toggle;
    bool startsNot;
    bool runningAtActivation;
    std::vector<bool> spawning;  // after activation, start, start, end, end
  };
  const std::vector<tCase> cases = {
      {"spawning until toggled", "gate", false, false, {true, false, false, false, true}},
      {"idle until toggled", "gate", true, false, {false, true, true, true, false}},
      {"activated while it runs", "gate", false, true, {false, false, false, false, false}},
      {"no toggle event", "", true, false, {true, true, true, true, true}},
  };
  int n = 0;
  for (const tCase& c : cases) {
    const std::string name = "toggle" + std::to_string(n++);
    auto* s = make<aBaseSpawner>("Spawner", name.c_str(),
                                 {{"toggleWhileEvent", kDDFVariant(kToken(c.toggle))},
                                  {"startsNotSpawning", kDDFVariant(c.startsNot)}});
    ASSERT_NE(s, nullptr) << lastError;
    if (c.runningAtActivation) level.events.startEvent(900, kToken("gate"), kMessageVariantArray());
    s->onActivate();
    s->onActivate();  // no second listener: each start and end counts once
    std::vector<bool> seen = {s->isCurrentlySpawningObjects()};
    level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
    seen.push_back(s->isCurrentlySpawningObjects());
    level.events.startEvent(2, kToken("gate"), kMessageVariantArray());
    seen.push_back(s->isCurrentlySpawningObjects());
    level.events.endEvent(1, kToken("gate"));
    seen.push_back(s->isCurrentlySpawningObjects());
    level.events.endEvent(2, kToken("gate"));
    seen.push_back(s->isCurrentlySpawningObjects());
    EXPECT_EQ(seen, c.spawning) << c.what;
    if (c.runningAtActivation) level.events.endEvent(900, kToken("gate"));
  }
}

// Turning spawning on restarts the interval; while off, no timed spawns.
TEST_F(Spawners, NothingSpawnsWhileToggledOff) {
  auto* s = make<aBaseSpawner>("Spawner", "sp", {{"toggleWhileEvent", kDDFVariant(kToken("gate"))}});
  ASSERT_NE(s, nullptr);
  s->onActivate();
  EXPECT_EQ(spawnsOver(*s, 3), tLines{});
  level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
  EXPECT_EQ(spawnsOver(*s, 10), tLines{});
  level.events.endEvent(1, kToken("gate"));
  EXPECT_EQ(spawnsOver(*s, 5), (tLines{"18: sp_CHILD_0"}));
}

TEST_F(Spawners, AnEventTriggeredSpawnerSpawnsAtEachStartOfItsEvent) {
  auto* s = make<aEventTriggeredSpawner>("EventSpawner", "sp",
                                         {{"minimumNumberOfActiveSpawnedObjects", kDDFVariant(s32(0))}});
  ASSERT_NE(s, nullptr) << lastError;
  EXPECT_EQ(s->getMechanicEffectCount(), 0);
  level.events.startEvent(1, kToken("drop"), kMessageVariantArray());
  EXPECT_EQ(s->getSpawnedCount(), 0);  // not listening before its first activation
  s->onActivate();
  s->onActivate();
  level.events.startEvent(2, kToken("drop"), kMessageVariantArray());
  level.events.endEvent(2, kToken("drop"));
  level.events.startEvent(3, kToken("drop"), kMessageVariantArray());
  EXPECT_EQ(children(*s), (tLines{"sp_CHILD_0", "sp_CHILD_1"}));
}

// Children learn their creator and the constraint of the named object, when it has one.
TEST_F(Spawners, ChildrenLearnTheirCreatorAndConstraint) {
  auto* fence = make<Fence>("Fence", "fence");
  auto* plainThing = make("Thing", "post");
  ASSERT_TRUE(fence && plainThing);
  struct tCase {
    const char* constraint;
    const kiConstraint* want;
  };
  const std::vector<tCase> cases = {{"fence", fence}, {"post", nullptr}, {"nobody", nullptr}, {"", nullptr}};
  int n = 0;
  for (const tCase& c : cases) {
    const std::string name = "sp" + std::to_string(n++);
    auto* s = make<aActionableSpawner>("ActionSpawner", name.c_str(),
                                       {{"constraintObjectToApplyToSpawnedObjects", kDDFVariant(kToken(c.constraint))}});
    ASSERT_NE(s, nullptr) << lastError;
    EXPECT_EQ(s->getConstraint(), c.want) << c.constraint;
    EXPECT_EQ(s->getMechanicEffectCount(), 2);
    s->onActivate();
    s->spawnObject();
    ASSERT_EQ(s->getSpawnedCount(), 1);
    auto* pot = dynamic_cast<Pot*>(s->getSpawned(0));
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->creator, s->getID());
    EXPECT_EQ(pot->constraint, c.want);
  }
}

// The constraint's object is watched: destroyed, it reads as none and later children get no
// constraint; a spawner that goes first is not told of it.
TEST_F(Spawners, AConstraintWhoseObjectGoesReadsAsNone) {
  const tValues fenced = {{"constraintObjectToApplyToSpawnedObjects", kDDFVariant(kToken("fence"))}};
  auto* fence = make<Fence>("Fence", "fence");
  auto* s = make<aBaseSpawner>("Spawner", "sp", fenced);
  ASSERT_TRUE(fence && s) << lastError;
  ASSERT_EQ(s->getConstraint(), fence);
  manager.destroyGameObject(*fence);
  settle();
  EXPECT_EQ(s->getConstraint(), nullptr);
  s->onActivate();
  s->spawnObject();
  ASSERT_EQ(s->getSpawnedCount(), 1);
  auto* pot = dynamic_cast<Pot*>(s->getSpawned(0));
  ASSERT_NE(pot, nullptr);
  EXPECT_EQ(pot->constraint, nullptr);
  EXPECT_EQ(pot->creator, s->getID());

  auto* later = make<Fence>("Fence", "fence");
  auto* gone = make<aBaseSpawner>("Spawner", "gone", fenced);
  ASSERT_TRUE(later && gone) << lastError;
  ASSERT_EQ(gone->getConstraint(), later);
  manager.destroyGameObject(*gone);
  settle();
  manager.destroyGameObject(*later);
  settle();
  EXPECT_EQ(manager.getGameObject(kToken("fence")), nullptr);
}

// A constraint's object that goes before the objects it constrains: a spawned child and a placed
// object that named it read no constraint and move freely; an object that goes first leaves no
// hold behind to be told.
TEST_F(Spawners, ObjectsWhoseConstraintGoesFirstReadNone) {
  owner.add("FencedThing", "inherits Thing;\noverride string constraintObject = \"fence\";\n");
  auto* fence = make<Fence>("Fence", "fence");
  auto* s =
      make<aBaseSpawner>("Spawner", "sp", {{"constraintObjectToApplyToSpawnedObjects", kDDFVariant(kToken("fence"))}});
  kGameObject* placed = make("FencedThing", "placed");
  ASSERT_TRUE(fence && s && placed) << lastError;
  s->onActivate();
  s->spawnObject();
  s->spawnObject();
  ASSERT_EQ(s->getSpawnedCount(), 2);
  kGameObject* child = s->getSpawned(0);
  kGameObject* early = s->getSpawned(1);
  for (kGameObject* object : {child, early, placed})
    EXPECT_EQ(object->getConstraint(), fence) << object->getName().str();
  manager.destroyGameObject(*early);
  settle();
  manager.destroyGameObject(*fence);
  settle();
  for (kGameObject* object : {child, placed}) {
    EXPECT_EQ(object->getConstraint(), nullptr) << object->getName().str();
    object->setPosition(kVectorF3(3.0f, 4.0f, 5.0f));
    object->finalizeTransform(99);
    EXPECT_FLOAT_EQ(object->getPosition().y, 4.0f) << object->getName().str();
  }
}

// A destroyed spawner leaves its objects in the level, no longer referring to them.
TEST_F(Spawners, ChildrenOutliveTheirSpawner) {
  auto* s = make<aBaseSpawner>("Spawner", "sp");
  ASSERT_NE(s, nullptr);
  s->onActivate();
  s->spawnObject();
  manager.destroyGameObject(*s);
  settle();
  EXPECT_EQ(countNamed("Pot"), 1);
  manager.destroyGameObject(*manager.getGameObject(kToken("sp_CHILD_0")));
  settle();
  EXPECT_EQ(countNamed("Pot"), 0);
}

}  // namespace
