#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

using proptest::PropFixture;
using proptest::PropHolder;
using proptest::tLog;
typedef std::vector<std::string> tPlays;

class PropComponent : public PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    zonetest::registerToucher(owner);
  }
  kGameObject* toucher(const char* name) { return make("Toucher", name, objtest::at(50.0f)); }
  // A hit of the damage type by the attacker.
  void hit(PropHolder& prop, const char* type = "Blunt", s32 attacker = -1) {
    prop.prop.onHit(attacker, aDamageMask::getMaskFromToken(kToken(type)).toS32(), kVectorF3(), 1.0f, kToken());
  }
};

// ---- archetype keys -------------------------------------------------------------------------

struct KeyCase {
  const char* label;
  proptest::tItems changes;
  const char* error;  // empty when the kind loads
};

TEST_F(PropComponent, ArchetypeKeysFailAtTheFirstMissingOrMistypedOne) {
  const KeyCase cases[] = {
      {"the defaults load", {}, ""},
      {"whackable true reads no per-side keys",
       {{"whackable", "bool whackable = true;"}, {"whackablePlayer", ""}, {"whackableNPC", ""}},
       "Switchable Cue Element could not be loaded"},
      {"the player side mistyped", {{"whackablePlayer", "int whackablePlayer = 1;"}}, "Could not get item: whackablePlayer"},
      {"then the NPC side", {{"whackableNPC", ""}}, "Could not get item: whackableNPC"},
      {"extents only with collision", {{"hasCollision", "bool hasCollision = false;"}, {"extents", ""}}, ""},
      {"extents mistyped", {{"extents", "int extents = 1;"}}, "Could not get item: extents"},
      {"gravity read for a real box", {{"affectedByGravity", ""}}, "Could not get item: affectedByGravity"},
      {"gravity not read for a zero box", {{"extents", "vector extents = (0, 0, 0);"}, {"affectedByGravity", ""}}, ""},
      {"gravity not read without collision", {{"hasCollision", "bool hasCollision = false;"}, {"affectedByGravity", ""}},
       ""},
      {"break mask only with the breakable bit", {{"breakWhenLandsOnMask", ""}}, ""},
      {"break mask read with the breakable bit",
       {{"breakable", "bool breakable = true;"}, {"whackableNPC", "bool whackableNPC = false;"},
        {"breakWhenLandsOnMask", ""}},
       "Could not get item: breakWhenLandsOnMask"},
      {"a breakable prop needs its cue file", {{"breakable", "bool breakable = true;"}},
       "Breakable Cue Element could not be loaded"},
      {"a missing list stops the read", {{"animationNames", ""}}, "Could not get item: animationNames"},
      {"a mistyped radius stops the read", {{"environmentalCueRadius", "string environmentalCueRadius = \"2\";"}},
       "Could not get item: environmentalCueRadius"},
  };
  int n = 0;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "K" + std::to_string(n++);
    kind(name.c_str(), c.changes);
    std::string error;
    PropHolder* made = holder(name.c_str(), (name + "o").c_str(), objtest::at(0.0f), &error);
    if (c.error[0] == '\0') {
      EXPECT_NE(made, nullptr) << error;
    } else {
      EXPECT_EQ(made, nullptr);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST_F(PropComponent, ArchetypeReadsTheListsMasksAndCues) {
  kind("Crate", {{"animationSoundCueNames", "string[] animationSoundCueNames = {\"sA\", \"\", \"sC\", \"sExtra\"};"},
                 {"spawnName", "string spawnName = \"Dust\";"},
                 {"spawnList", "string[] spawnList = {\"Dust\", \"Chips\"};"},
                 {"breakable", "bool breakable = true;"},
                 {"whackableNPC", "bool whackableNPC = false;"},
                 {"breakWhenLandsOnMask", "string[] breakWhenLandsOnMask = {\"Spikes\"};"},
                 {"affectedByGravity", "bool affectedByGravity = true;"}});
  PropHolder* crate = holder("Crate", "crate");
  ASSERT_NE(crate, nullptr);
  const auto& kindOf = static_cast<const proptest::PropHolderArchetype&>(*crate->getArchetype());
  const aPropArchetypeComponent& c = kindOf.component;
  EXPECT_EQ(kindOf.prerequisites, (std::vector<std::string>{"Dust", "Chips"}));
  kToken cue;
  EXPECT_TRUE(c.getAnimationSoundCueName(kToken("hitA"), cue));
  EXPECT_EQ(cue, kToken("sA"));
  EXPECT_FALSE(c.getAnimationSoundCueName(kToken("hitB"), cue));
  EXPECT_EQ(cue, kToken("sA"));
  EXPECT_EQ(c.getAnimationSoundCues().getCount(), 2);
  // Breakable bit without a whackable side: not breakable, yet the break mask joins.
  EXPECT_FALSE(c.isBreakable());
  EXPECT_EQ(c.getBreakableCueElement(), nullptr);
  const u32 spikes = kObjectMask::getMaskFromToken(kToken("Spikes")).toMask();
  EXPECT_NE(c.getLandsOnMask().toMask() & spikes, 0u);
  EXPECT_NE(c.getBreakWhenLandsOnMask().toMask() & spikes, 0u);
  EXPECT_TRUE(c.hasFlag(aPropArchetypeComponent::FLAG_AFFECTED_BY_GRAVITY));
  EXPECT_TRUE(crate->prop.isFalling());
}

// ---- hit stages -----------------------------------------------------------------------------

TEST_F(PropComponent, HitsWalkTheStagesAndAnUnbreakablePropStartsAgain) {
  kind("Pot");
  PropHolder* pot = holder("Pot", "pot");
  ASSERT_NE(pot, nullptr);
  tLog log;
  proptest::listenToProps(*pot, *pot, log);
  pot->m_pProp->take();
  for (int i = 0; i < 4; ++i) hit(*pot);
  EXPECT_EQ(pot->m_pProp->take(), (tPlays{"hitA", "hitB", "hitC", "hitA"}));
  EXPECT_EQ(log, (tLog{"onHit null", "onHit null", "onHit null", "onHit null"}));
  EXPECT_FALSE(pot->prop.isBroken());
  // Damage outside the mask, and any hit while disabled, count for nothing.
  hit(*pot, "Fire");
  pot->prop.disable();
  hit(*pot);
  EXPECT_EQ(pot->m_pProp->take(), tPlays{});
  EXPECT_EQ(pot->prop.getHitCount(), 1);
}

TEST_F(PropComponent, TheFlashEndsOnTime) {
  kind("Pot");
  PropHolder* pot = holder("Pot", "pot");
  ASSERT_NE(pot, nullptr);
  hit(*pot);
  EXPECT_FLOAT_EQ(pot->prop.getFlashTime(), 0.3f);
  pot->prop.tick(0.2f);
  EXPECT_GT(pot->prop.getFlashTime(), 0.0f);
  pot->prop.tick(0.11f);
  EXPECT_LE(pot->prop.getFlashTime(), 0.0f);
}

// A breakable kind with a cue file; spawns Dust kinds.
proptest::tItems breakable(bool spawnOnHit, const char* spawns) {
  return {{"breakable", "bool breakable = true;"},
          {"spawnOnHit", spawnOnHit ? "bool spawnOnHit = true;" : "bool spawnOnHit = false;"},
          {"spawnList", std::string("string[] spawnList = {") + spawns + "};"},
          {"breakableCueXmlFile", "string breakableCueXmlFile = \"cue.xml\";"}};
}

TEST_F(PropComponent, TheFatalHitRepeatsItsStageAndDestructionRunsOnce) {
  owner.add("Dust", "inherits Thing;\n");
  kind("Barrel", breakable(true, "\"Dust\", \"Dust\", \"Dust\""));
  PropHolder* barrel = holder("Barrel", "barrel");
  ASSERT_NE(barrel, nullptr);
  EXPECT_TRUE(barrel->getArchetype() != nullptr &&
              static_cast<const proptest::PropHolderArchetype*>(barrel->getArchetype())->component.isBreakable());
  EXPECT_EQ(static_cast<const proptest::PropHolderArchetype*>(barrel->getArchetype())
                ->component.getBreakableCueLocalTransforms()
                .getCount(),
            8);
  tLog log;
  proptest::listenToProps(*barrel, *barrel, log);
  barrel->m_pProp->take();
  const s32 before = manager.getRegisteredCount();
  hit(*barrel);
  hit(*barrel);
  EXPECT_EQ(manager.getRegisteredCount(), before + 2);
  hit(*barrel);
  // The third stage spawns and plays, then the fatal hit does both again.
  EXPECT_EQ(manager.getRegisteredCount(), before + 4);
  EXPECT_EQ(barrel->m_pProp->take(), (tPlays{"hitA", "hitB", "hitC", "hitC"}));
  EXPECT_TRUE(barrel->prop.isBroken());
  hit(*barrel);
  EXPECT_EQ(barrel->m_pProp->take(), tPlays{});
  // Every end while broken used to destroy again; the first one only counts.
  barrel->prop.onAnimationEnd(kToken("hitC"));
  barrel->prop.onAnimationEnd(kToken("hitC"));
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("onDestroy")), 1);
  EXPECT_EQ(manager.getRegisteredCount(), before + 4);
  EXPECT_TRUE(barrel->prop.isDestroyed());
}

TEST_F(PropComponent, WithoutSpawnOnHitDestructionSpawnsTheWholeList) {
  owner.add("Dust", "inherits Thing;\n");
  owner.add("Chips", "inherits Thing;\n");
  kind("Crate", breakable(false, "\"Dust\", \"Chips\""));
  PropHolder* crate = holder("Crate", "crate");
  ASSERT_NE(crate, nullptr);
  const s32 before = manager.getRegisteredCount();
  for (int i = 0; i < 3; ++i) hit(*crate);
  EXPECT_EQ(manager.getRegisteredCount(), before);
  crate->prop.onAnimationEnd(kToken("hitC"));
  EXPECT_EQ(manager.getRegisteredCount(), before + 2);
}

TEST_F(PropComponent, ABreakablePropWithoutClipsBreaksAtOnceAndWaitsForAnEnd) {
  kind("Egg", [] {
    proptest::tItems items = breakable(false, "");
    items.push_back({"animationNames", "string[] animationNames = {};"});
    return items;
  }());
  PropHolder* egg = holder("Egg", "egg");
  ASSERT_NE(egg, nullptr);
  egg->m_pProp->take();
  hit(*egg);
  EXPECT_TRUE(egg->prop.isBroken());
  EXPECT_EQ(egg->m_pProp->take(), tPlays{});
  EXPECT_FALSE(egg->prop.isDestroyed());
  egg->prop.onAnimationEnd(kToken("Default"));
  EXPECT_TRUE(egg->prop.isDestroyed());
}

TEST_F(PropComponent, AnEmptyAnimationListBreaksAtTheFirstHitWithoutPlaying) {
  kind("Jar", {{"animationNames", "string[] animationNames = {};"}});
  PropHolder* jar = holder("Jar", "jar");
  ASSERT_NE(jar, nullptr);
  jar->m_pProp->take();
  hit(*jar);
  EXPECT_EQ(jar->m_pProp->take(), tPlays{});
  // Not breakable: the count goes back to the start.
  EXPECT_EQ(jar->prop.getHitCount(), 0);
}

// ---- one-shot ends across activations -------------------------------------------------------

TEST_F(PropComponent, DeactivatingDuringAOneShotReportsItsEndAtOnceAndAtEveryActivation) {
  kind("Pot");
  PropHolder* pot = holder("Pot", "pot");
  ASSERT_NE(pot, nullptr);
  tLog log;
  proptest::listenToProps(*pot, *pot, log);
  pot->prop.playAnimation(kToken("wobble"), false, 1.0f);
  pot->prop.onDeactivate();
  EXPECT_EQ(log, (tLog{"onAnimationEnd wobble"}));
  pot->prop.onActivate();
  pot->prop.onActivate();
  EXPECT_EQ(log.size(), 3u);
  // A new one-shot clears the pending end.
  pot->prop.playAnimation(kToken("spin"), false, 1.0f);
  pot->prop.onAnimationEnd(kToken("spin"));
  log.clear();
  pot->prop.onDeactivate();
  pot->prop.onActivate();
  EXPECT_EQ(log, tLog{});
}

// ---- environmental cues ---------------------------------------------------------------------

class CueListener : public aiEnvironmentalCueTriggerListener {
 public:
  void onEnvironmentalCuesEnabled() override { calls.push_back("on"); }
  void onEnvironmentalCuesDisabled() override { calls.push_back("off"); }
  std::vector<std::string> calls;
};

TEST_F(PropComponent, CuesFollowThePlayersReportedSinceTheLastUpdate) {
  kind("Pot");
  PropHolder* pot = holder("Pot", "pot");
  kGameObject* player = toucher("player");
  ASSERT_NE(pot, nullptr);
  ASSERT_NE(player, nullptr);
  CueListener cues;
  pot->prop.addEnvironmentalCueTriggerListener(&cues);
  kCollisionInstance& sphere = *pot->prop.getCueSphereInstance();
  kABCCollisionListener* other = dynamic_cast<kABCCollisionListener*>(player);
  pot->prop.onCollide(sphere, sphere, other, kContactData());
  pot->prop.tick(0.0f);
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"on"}));
  pot->prop.onCollide(sphere, sphere, other, kContactData());
  pot->prop.tick(0.0f);
  EXPECT_EQ(cues.calls.size(), 1u);
  // The first update without a report removes the player; the cues go off then.
  pot->prop.tick(0.0f);
  pot->prop.tick(0.0f);
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"on", "off"}));
  // Disabled: every tick says off.
  cues.calls.clear();
  pot->prop.disable();
  pot->prop.tick(0.0f);
  pot->prop.tick(0.0f);
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"off", "off"}));
  pot->prop.removeEnvironmentalCueTriggerListener(&cues);
  pot->prop.tick(0.0f);
  EXPECT_EQ(cues.calls.size(), 2u);
}

// ---- stacking -------------------------------------------------------------------------------

TEST_F(PropComponent, SupportLossIsToldATickLaterAndADestroyedPropTellsItsStack) {
  kind("Box", {{"affectedByGravity", "bool affectedByGravity = true;"}});
  PropHolder* bottom = holder("Box", "bottom");
  PropHolder* top = holder("Box", "top", objtest::at(0.0f, 0.0f, 2.0f));
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, nullptr);
  // Both placed at rest (a reset leaves them still).
  bottom->prop.processResetMessage();
  top->prop.processResetMessage();
  bottom->supportedPropAdded(*top);
  bottom->supportedPropAdded(*top);
  EXPECT_EQ(bottom->prop.getSupportedProps().getCount(), 1);
  EXPECT_FALSE(bottom->prop.isTopOfStack());
  bottom->prop.startFall();
  EXPECT_TRUE(bottom->isFalling());
  EXPECT_FALSE(top->isFalling());
  bottom->prop.tick(0.0f);
  EXPECT_TRUE(top->isFalling());
  EXPECT_TRUE(bottom->prop.isTopOfStack());
  top->prop.processResetMessage();
  // Destroying the bottom tells whoever stands on it.
  bottom->supportedPropAdded(*top);
  manager.destroyGameObject(*bottom);
  ktArray<kVectorF3> viewers;
  EXPECT_FALSE(top->isFalling());
  manager.update(0.0f, viewers, nullptr);
  EXPECT_TRUE(top->isFalling());
}

}  // namespace

namespace {

// ---- falls and landings ---------------------------------------------------------------------

class PropLanding : public PropComponent {
 protected:
  void SetUp() override {
    PropComponent::SetUp();
    owner.add("Raft", "inherits Toucher;\noverride string[] objectMask = {\"MovingSolid\"};\n");
    kind("Box", {{"affectedByGravity", "bool affectedByGravity = true;"},
                 {"extents", "vector extents = (0.5, 0.5, 0.5);"},
                 {"landsOnMask", "string[] landsOnMask = {\"Ground\", \"Wall\", \"MovingSolid\"};"}});
  }
  static u32 mask(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }
  // A box into the collision world; its top face at the given height.
  kCollisionInstance* slab(float top, u32 collider, kABCCollisionListener* listener = nullptr, float x = 0.0f) {
    return colltest::placeBox(world.collision(), kVectorF3(x, 0.0f, top - 0.5f), kVectorF3(2.0f, 2.0f, 0.5f), collider,
                              0u, listener);
  }
  PropHolder* box(const char* name, float z) {
    PropHolder* made = holder("Box", name, objtest::at(0.0f, 0.0f, z));
    if (made != nullptr) made->prop.getCollisionInstance()->ring(-1, 0);
    world.flushSceneDatabase();
    return made;
  }
  void fall(PropHolder& prop, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) prop.prop.tick(0.1f);
  }
};

TEST_F(PropLanding, AFallingPropLandsOnTheTopOfWhatItSweepsInto) {
  slab(1.0f, mask("Ground"));
  PropHolder* crate = box("crate", 2.0f);
  ASSERT_NE(crate, nullptr);
  ASSERT_TRUE(crate->isFalling());
  fall(*crate);
  EXPECT_FALSE(crate->isFalling());
  EXPECT_NEAR(crate->getPosition().z, 1.5f, 1e-3f);
  EXPECT_EQ(crate->prop.getFallVelocity().squaredLength(), 0.0f);
}

TEST_F(PropLanding, SurfacesFacingDownOrSidewaysAndOtherCategoriesAreFallenThrough) {
  // A slab of another category, and a wall the crate already touches from the side.
  slab(1.0f, mask("Cloud"));
  colltest::placeBox(world.collision(), kVectorF3(1.4f, 0.0f, 2.0f), kVectorF3(1.0f, 1.0f, 3.0f), mask("Ground"));
  world.flushSceneDatabase();
  PropHolder* crate = box("crate", 2.0f);
  ASSERT_NE(crate, nullptr);
  fall(*crate);
  EXPECT_TRUE(crate->isFalling());
  EXPECT_NEAR(crate->prop.getFallVelocity().z, -35.0f, 1e-3f);
}

TEST_F(PropLanding, AnOverlapPushedUpwardsWinsOverSweepHits) {
  slab(1.0f, mask("Ground"));
  // Sunk 0.2 into a higher step: pushed out on top of it, whatever lies below.
  slab(1.8f, mask("Ground"), nullptr, 0.0f);
  world.flushSceneDatabase();
  PropHolder* crate = box("crate", 2.1f);
  ASSERT_NE(crate, nullptr);
  fall(*crate);
  EXPECT_FALSE(crate->isFalling());
  EXPECT_NEAR(crate->getPosition().z, 2.3f, 1e-3f);
}

TEST_F(PropLanding, LandingOnAMovingSolidRidesIt) {
  kGameObject* raft = make("Raft", "raft", objtest::at(0.0f));
  ASSERT_NE(raft, nullptr);
  slab(1.0f, mask("MovingSolid"), dynamic_cast<kABCCollisionListener*>(raft));
  PropHolder* crate = box("crate", 2.0f);
  ASSERT_NE(crate, nullptr);
  fall(*crate);
  EXPECT_FALSE(crate->isFalling());
  EXPECT_EQ(crate->getAttachee(), raft);
  EXPECT_EQ(crate->prop.getSupportingProp(), nullptr);
}

TEST_F(PropLanding, PropsStackWithoutCycles) {
  PropHolder* bottom = box("bottom", 0.5f);
  PropHolder* top = box("top", 1.7f);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, nullptr);
  bottom->prop.processResetMessage();
  fall(*top);
  EXPECT_FALSE(top->isFalling());
  EXPECT_EQ(top->prop.getSupportingProp(), static_cast<aiStackableProp*>(bottom));
  EXPECT_EQ(bottom->prop.getSupportedProps().getCount(), 1);
  EXPECT_EQ(top->getAttachee(), bottom);

  // A prop that rides the falling one is landed on, but never stood on.
  PropHolder* rider = box("rider", 10.5f);
  PropHolder* faller = box("faller", 11.7f);
  ASSERT_NE(rider, nullptr);
  ASSERT_NE(faller, nullptr);
  rider->prop.processResetMessage();
  rider->attachToObjectSpace(*faller, kToken("DEFAULT"), false);
  fall(*faller);
  EXPECT_FALSE(faller->isFalling());
  EXPECT_EQ(faller->prop.getSupportingProp(), nullptr);
  EXPECT_TRUE(rider->prop.isTopOfStack());
}

TEST_F(PropLanding, BreakWhenLandsOnDestroysOnlyABreakableProp) {
  kind("Vase", {{"affectedByGravity", "bool affectedByGravity = true;"},
                {"extents", "vector extents = (0.5, 0.5, 0.5);"},
                {"breakable", "bool breakable = true;"},
                {"breakWhenLandsOnMask", "string[] breakWhenLandsOnMask = {\"Spikes\"};"},
                {"breakableCueXmlFile", "string breakableCueXmlFile = \"cue.xml\";"}});
  kind("Bell", {{"affectedByGravity", "bool affectedByGravity = true;"},
                {"extents", "vector extents = (0.5, 0.5, 0.5);"},
                {"landsOnMask", "string[] landsOnMask = {\"Spikes\"};"}});
  kGameObject* bed = make("Toucher", "bed", objtest::at(0.0f));
  ASSERT_NE(bed, nullptr);
  slab(1.0f, mask("Spikes"), dynamic_cast<kABCCollisionListener*>(bed));
  slab(1.0f, mask("Spikes"), dynamic_cast<kABCCollisionListener*>(bed), 20.0f);
  world.flushSceneDatabase();
  PropHolder* vase = holder("Vase", "vase", objtest::at(0.0f, 0.0f, 2.0f));
  PropHolder* bell = holder("Bell", "bell", objtest::at(20.0f, 0.0f, 2.0f));
  ASSERT_NE(vase, nullptr);
  ASSERT_NE(bell, nullptr);
  vase->prop.getCollisionInstance()->ring(-1, 0);
  bell->prop.getCollisionInstance()->ring(-1, 0);
  world.flushSceneDatabase();
  tLog log;
  proptest::listenToProps(*vase, *vase, log);
  fall(*vase);
  fall(*bell);
  EXPECT_TRUE(vase->prop.isDestroyed());
  EXPECT_EQ(log, tLog{"onDestroy"});
  EXPECT_FALSE(bell->prop.isDestroyed());
  EXPECT_FALSE(bell->isFalling());
  EXPECT_EQ(bell->getAttachee(), nullptr);
}

}  // namespace
