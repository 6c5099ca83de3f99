#include "game/CheckpointSystem/aCheckpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"

namespace {

TEST(CheckpointNumbers, FromTheTextAfterTheLastUnderscore) {
  const struct {
    const char* name;
    bool ok;
    s32 number;
  } cases[] = {{"Checkpoint_3", true, 3},   {"Level_2_Checkpoint_10", true, 10}, {"Checkpoint_", true, 0},
               {"Checkpoint_07", true, 7},  {"Checkpoint_x", true, 0},          {"Checkpoint", false, 55},
               {"Checkpoint_-4", true, -4}, {"", false, 55}};
  for (const auto& c : cases) {
    s32 number = 55;
    EXPECT_EQ(aCheckpoint::parseCheckpointNumber(c.name, number), c.ok) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
}

TEST(CheckpointPlacement, SpawnPositionsAndFaceDirectionInWorldSpace) {
  // A quarter turn about z, scale 2, at (10, 0, 0).
  const float h = 0.70710678f;
  const kTransform t(kVectorF3(10.0f, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, h, h), 2.0f);
  ktArray<kVectorF3> local, world;
  local.add(kVectorF3(1.0f, 0.0f, 0.0f));
  local.add(kVectorF3(0.0f, 0.0f, 3.0f));
  aCheckpoint::toWorldSpawnPositions(local, t, world);
  ASSERT_EQ(world.getCount(), 2);
  EXPECT_NEAR(world[0].x, 10.0f, 1e-5f);
  EXPECT_NEAR(world[0].y, 2.0f, 1e-5f);
  EXPECT_NEAR(world[1].z, 6.0f, 1e-5f);
  // The vertical part goes before the turn, and the result is unit length.
  const kVectorF3 face = aCheckpoint::toWorldFaceDirection(kVectorF3(3.0f, 0.0f, 5.0f), t);
  EXPECT_NEAR(face.x, 0.0f, 1e-5f);
  EXPECT_NEAR(face.y, 1.0f, 1e-5f);
  EXPECT_NEAR(face.z, 0.0f, 1e-5f);
  const kVectorF3 none = aCheckpoint::toWorldFaceDirection(kVectorF3(0.0f, 0.0f, 1.0f), t);
  EXPECT_EQ(none, kVectorF3(0.0f, 0.0f, 0.0f));
}

// A marker outside any world: notes play requests.
class FakeMarker : public kPropInstance {
 public:
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    plays.push_back(std::string(name.str()) + (params.m_loop ? " loop" : "") + " speed " +
                    std::to_string(static_cast<int>(params.m_playSpeed)));
  }
  std::vector<std::string> plays;
};

// A checkpoint without sounds or zone: its number from its name, and a marker when given one.
class BareCheckpoint : public aCheckpoint {
 public:
  bool initialiseBare(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    if (!kGameObject::initialise(record, archetype, error)) return false;
    if (!calculateCheckpointNumber()) error = "invalid name";
    m_pCheckpointArchetype = dynamic_cast<const aCheckpointArchetype*>(&archetype);
    return error.isEmpty();
  }
  void giveMarker(kPropInstance& marker) { m_prop.m_pInstance = &marker; }
  void dropMarker() { m_prop.m_pInstance = nullptr; }
};

// A bare checkpoint of the kind, or null (error written) when its object part fails.
kGameObject* makeBareCheckpoint(const kGameObjectArchetype& kind, const kGameObjectRecord& record, kString& error) {
  BareCheckpoint* c = new (kMemorySystem::whatHeap(&kind)) BareCheckpoint();
  if (!c->initialiseBare(record, kind, error)) {
    c->del();
    return nullptr;
  }
  return c;
}

class BareCheckpointArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(BareCheckpointArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeBareCheckpoint(*this, record, error);
  }
};

// Bare checkpoints of an archetype that reads the marker settings but loads no model.
class SettingsCheckpointArchetype : public aCheckpointArchetype {
  K_DECLARE_FACTORY(SettingsCheckpointArchetype, aCheckpointArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    return kGameObjectArchetype::initialise(record, manager, level, error) && readSettings(record, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeBareCheckpoint(*this, record, error);
  }
};

// Full checkpoints whose archetype has no marker model (the world has no animated models).
class MarkerlessCheckpointArchetype : public aCheckpointArchetype {
  K_DECLARE_FACTORY(MarkerlessCheckpointArchetype, aCheckpointArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    // The audio foundation is the kind's own (the base would set it up before the model).
    return const_cast<aAudioComponentFoundation&>(getAudioFoundation()).initialise(level, error);
  }
};

class CheckpointFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    BareCheckpointArchetype::getFactory().reg(kToken("BareCheckpointArchetype"), &BareCheckpointArchetype::instantiate);
    MarkerlessCheckpointArchetype::getFactory().reg(kToken("MarkerlessCheckpointArchetype"),
                                                    &MarkerlessCheckpointArchetype::instantiate);
    registerFactory_aCheckpointArchetype();
    SettingsCheckpointArchetype::getFactory().reg(kToken("SettingsCheckpointArchetype"),
                                                  &SettingsCheckpointArchetype::instantiate);
    owner.add("Bare", "inherits Thing;\noverride string typeName = \"BareCheckpoint\";\n"
                      "override string[] objectMask = {\"Checkpoint\"};\n");
    owner.add("NotACheckpoint", "inherits Thing;\noverride string[] objectMask = {\"Checkpoint\"};\n");
    level.manager = &manager;
    level.world = &world;
    // The checkpoint kind's audio foundation takes its sound element from the world.
    sound.give(world);
    manager.registerGameObjectSystem(system);
  }
  void TearDown() override {
    manager.clear();
    objtest::ObjectFixture::TearDown();
    level.world = nullptr;
  }
  aCheckpoint* checkpoint(const char* name) { return static_cast<aCheckpoint*>(manager.getGameObject(kToken(name))); }

  soundtest::SoundSupply sound;  // outlives the world's sound component
  colltest::tCollisionWorld world;
  aCheckpointSystem system;
};

TEST_F(CheckpointFixture, RegistersByNumberAndKnowsTheLevelStart) {
  ASSERT_EQ(load({place("Bare", "Cp_5", 1), place("Bare", "Cp_2", 2), place("Bare", "Cp_9", 3),
                  place("NotACheckpoint", "Other_1", 4)}),
            eResultSucceeded);
  EXPECT_EQ(system.getCheckpointCount(), 3);
  EXPECT_EQ(system.getLevelStartNumber(), 2);
  EXPECT_EQ(system.getLevelStartCheckpoint(), checkpoint("Cp_2"));
  EXPECT_EQ(system.getCheckpoint(9), checkpoint("Cp_9"));
  EXPECT_EQ(system.getCheckpoint(-1), nullptr);
  EXPECT_EQ(system.getCheckpoint(1), nullptr);
  // Earlier checkpoints are reached silently; the given one and later ones are not.
  system.disableCheckpointsBeforeID(9);
  EXPECT_TRUE(checkpoint("Cp_2")->isReached());
  EXPECT_TRUE(checkpoint("Cp_5")->isReached());
  EXPECT_FALSE(checkpoint("Cp_9")->isReached());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken(aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED)), 0);
}

TEST_F(CheckpointFixture, NumbersOfAThousandOrMoreAndNoCheckpoints) {
  EXPECT_EQ(system.getLevelStartCheckpoint(), nullptr);
  ASSERT_EQ(load({place("Bare", "Cp_1000", 1), place("Bare", "Cp_1200", 2)}), eResultSucceeded);
  EXPECT_EQ(system.getLevelStartNumber(), 1000);
  EXPECT_EQ(system.getLevelStartCheckpoint(), checkpoint("Cp_1000"));
}

TEST_F(CheckpointFixture, ADuplicateNumberNeitherRegistersNorUnregisters) {
  ASSERT_EQ(load({place("Bare", "A_4", 1), place("Bare", "B_4", 2), place("Bare", "C_35", 3)}), eResultSucceeded);
  EXPECT_EQ(system.getCheckpoint(4), checkpoint("A_4"));
  // 4 and 35 share a bucket.
  EXPECT_EQ(system.getCheckpoint(35), checkpoint("C_35"));
  manager.destroyGameObject(*checkpoint("B_4"));
  update({});
  EXPECT_EQ(system.getCheckpoint(4), checkpoint("A_4"));
  manager.destroyGameObject(*checkpoint("A_4"));
  update({});
  EXPECT_EQ(system.getCheckpoint(4), nullptr);
  EXPECT_EQ(system.getCheckpoint(35), checkpoint("C_35"));
  EXPECT_EQ(system.getCheckpointCount(), 1);
}

TEST_F(CheckpointFixture, ReachingStartsTheEventOnceWithTheNumber) {
  ASSERT_EQ(load({place("Bare", "Cp_3", 1), place("Bare", "Cp_6", 2)}), eResultSucceeded);
  aCheckpoint& three = *checkpoint("Cp_3");
  three.onEnterTriggerZone(three);
  three.onEnterTriggerZone(three);
  const kToken event(aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED);
  EXPECT_EQ(level.events.getCurrentEventCount(event), 1);
  const kEventManager::tInstanceList* instances = level.events.getEventInstances(event);
  ASSERT_NE(instances, nullptr);
  ASSERT_EQ(instances->getCount(), 1);
  // After activateCheckpoint a contact does nothing either.
  aCheckpoint& six = *checkpoint("Cp_6");
  six.activateCheckpoint();
  six.onEnterTriggerZone(six);
  EXPECT_EQ(level.events.getCurrentEventCount(event), 1);
  EXPECT_TRUE(six.isReached());
}

TEST_F(CheckpointFixture, SpawnPositionIndexOutOfRangeGivesItsOwnPosition) {
  ASSERT_EQ(load({place("Bare", "Cp_1", 1, objtest::at(4.0f, 5.0f))}), eResultSucceeded);
  aCheckpoint& one = *checkpoint("Cp_1");
  for (s32 index : {-1, 0, 3}) EXPECT_EQ(one.getSpawnPosition(index), kVectorF3(4.0f, 5.0f, 0.0f)) << index;
}

std::string checkpointArchetypeItems() {
  return "string propMeshName = \"marker.xml\";\n"
         "string soundCueNameActivate = \"CP_ON\";\n"
         "string soundCueNameActiveLooping = \"CP_LOOP_ON\";\n"
         "string soundCueNameInactiveLooping = \"CP_LOOP_OFF\";\n"
         "float fadeOutTime = 2.0;\n"
         "bool playAnimationOnActivation = false;\n";
}

TEST_F(CheckpointFixture, TheMarkerFadesOrPlaysItsActivation) {
  for (const char* animate : {"false", "true"}) {
    const std::string kind = std::string("Settings") + animate;
    owner.add(kind.c_str(), ("inherits Thing;\noverride string typeName = \"SettingsCheckpoint\";\n"
                             "override string[] objectMask = {\"Checkpoint\"};\n" +
                             checkpointArchetypeItems() + "override bool playAnimationOnActivation = " + animate + ";\n")
                                .c_str());
  }
  ASSERT_EQ(load({place("Settingsfalse", "Fade_1", 1), place("Settingstrue", "Anim_2", 2)}), eResultSucceeded);
  FakeMarker fadeMarker, animMarker;
  BareCheckpoint& fade = *static_cast<BareCheckpoint*>(checkpoint("Fade_1"));
  BareCheckpoint& anim = *static_cast<BareCheckpoint*>(checkpoint("Anim_2"));
  fade.giveMarker(fadeMarker);
  anim.giveMarker(animMarker);
  // Fade-out time 2 s: alpha 127 one second after being reached, hidden after two.
  fade.onEnterTriggerZone(fade);
  EXPECT_TRUE(fade.isFading());
  EXPECT_TRUE(fadeMarker.plays.empty());
  fade.tick(1.0f);
  EXPECT_EQ(fade.getPropAlpha(), 127);
  fade.tick(1.0f);
  EXPECT_EQ(fade.getPropAlpha(), 0);
  EXPECT_FALSE(fade.isFading());
  // The animated marker plays "Activating" once, without looping, and does not fade.
  anim.onEnterTriggerZone(anim);
  anim.onEnterTriggerZone(anim);
  EXPECT_EQ(animMarker.plays, std::vector<std::string>{"Activating speed 1"});
  EXPECT_FALSE(anim.isFading());
  anim.onAnimationEnd(kToken("Other"));
  anim.onAnimationEnd(kToken("Activating"));
  fade.dropMarker();
  anim.dropMarker();
}

TEST_F(CheckpointFixture, ArchetypeFailures) {
  const struct {
    const char* name;
    std::string items;
    const char* error;
  } cases[] = {
      {"NoMesh", "", "Could not get item: propMeshName"},
      {"NoModels", checkpointArchetypeItems(), "Failed to create the Prop Element."},
  };
  for (const auto& c : cases) {
    owner.add(c.name, ("inherits Thing;\noverride string typeName = \"aCheckpoint\";\n" + c.items).c_str());
    kString error;
    kArchetypeRecord* record = records->loadArchetype(kToken(c.name), error);
    ASSERT_NE(record, nullptr) << error.str();
    aCheckpointArchetype archetype;
    error = kString();
    EXPECT_FALSE(archetype.initialise(*record, manager, level, error)) << c.name;
    EXPECT_STREQ(error.str(), c.error) << c.name;
  }
}

TEST_F(CheckpointFixture, ObjectFailuresInOrder) {
  ASSERT_NE(kSoundSystem::get(), nullptr);  // the fixture's, whose component the world holds
  const std::string zone = zonetest::zoneItems();
  const struct {
    const char* name;
    std::string items;
    bool audio;
    const char* error;
  } cases[] = {
      {"NoSpawns", "vector playerFaceDirection = (0, 1, 0);\n" + zone, true, "Could not get item: playerSpawnPositions"},
      {"NoFace", "vector[] playerSpawnPositions = {(1, 0, 0)};\n" + zone, true, "Could not get item: playerFaceDirection"},
      {"NoZone", "vector[] playerSpawnPositions = {};\nvector playerFaceDirection = (0, 1, 0);\n", true,
       "Could not get item: bounds"},
      {"NoAudio", "vector[] playerSpawnPositions = {};\nvector playerFaceDirection = (0, 1, 0);\n" + zone, false,
       "Audio component creation failed"},
      {"NoMarker", "vector[] playerSpawnPositions = {};\nvector playerFaceDirection = (0, 1, 0);\n" + zone, true,
       "Failed to create the Prop Instance."},
  };
  start();
  for (const auto& c : cases) {
    owner.add(c.name, ("inherits Thing;\noverride string typeName = \"MarkerlessCheckpoint\";\n"
                       "override string[] objectMask = {\"Checkpoint\"};\n" + c.items).c_str());
    if (c.audio) aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    kString error;
    kArchetypeRecord* archetypeRecord = records->loadArchetype(kToken(c.name), error);
    ASSERT_NE(archetypeRecord, nullptr) << error.str();
    MarkerlessCheckpointArchetype archetype;
    ASSERT_TRUE(archetype.initialise(*archetypeRecord, manager, level, error)) << error.str();
    kGameObjectRecord record(*archetypeRecord, objtest::at(0.0f), kToken("Cp_1"), 77);
    EXPECT_EQ(archetype.instantiateGameObject(record, error), nullptr) << c.name;
    EXPECT_STREQ(error.str(), c.error) << c.name;
    if (c.audio) {
      // The half-made checkpoint handed its audio component back.
      EXPECT_EQ(aAudioSystem::get()->getLiveComponentCount(), 0) << c.name;
      aAudioSystem::destroy();
    }
  }
}

}  // namespace
