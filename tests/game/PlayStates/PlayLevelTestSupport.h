#pragma once
// A running level as the play states hold it, built in memory: the play working data over a
// real level whose object manager reads DDFs from memory, player objects that log what the
// player manager asks of them, checkpoints placed with chosen spawn positions and facing,
// and controllers that remember their rumble setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "tests/support/IdleController.h"
#include "game/ControllerSystem/aiController.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayWorkingData.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiPlayerHud.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace playtest {

inline std::string vec(const kVectorF3& v) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%g %g %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

class TestController : public testsupport::tIdleController {
 public:
  TestController() : tIdleController(false) {}
  void setUseRumble(bool use) override { rumble_ = use ? 1 : 0; }

  int rumble_ = -1;  // -1 until told
};

// A player object: registers with its level as a player, logs the messages it hears and the
// level's progression, keeps what it is given, and offers the player and HUD interfaces.
class TestPlayer : public kGameObject, public aiPlayer, public aiPlayerHud {
 public:
  ~TestPlayer() override {
    if (m_pLevel != nullptr) m_pLevel->deregisterPlayerObject(*this);
  }
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    if (!kGameObject::initialise(record, archetype, error)) return false;
    m_pLevel = archetype.getGameLevel();
    if (m_pLevel != nullptr) m_pLevel->registerPlayerObject(*this);
    return true;
  }
  s32 getThunk(const char* name) const override {
    const std::string wanted = name != nullptr ? name : "";
    if (wanted == "aiPlayer") return offsetOf<aiPlayer>();
    if (wanted == "aiPlayerHud") return offsetOf<aiPlayerHud>();
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string line = name.str();
    // Appended in two steps: g++ 12 at -O3 takes `" " + std::string&&` for an overlapping copy.
    for (s32 i = 0; i < args.getCount(); ++i) {
      line += ' ';
      line += args[i].isType<kVectorF3>() ? vec(args[i].get<kVectorF3>()) : std::string("?");
    }
    messages.push_back(line);
    return kGameObject::processMessage(name, args);
  }

  void onLevelProgressionAdvance() override {
    kGameObject::onLevelProgressionAdvance();
    messages.push_back("advance");
  }
  void onLevelProgressionBackTrackInitialiseState() override {
    kGameObject::onLevelProgressionBackTrackInitialiseState();
    messages.push_back("backtrack");
  }

  // aiPlayer
  void assignController(aiController* controller) override {
    assigned = controller;
    ++assignments;
  }
  aiController* getAssignedController() const override { return assigned; }
  bool isPlayerDead() const override { return false; }
  bool isPlayerHumanControlled() const override { return humanControlled; }
  bool isPlayerVisibleToEnemies() const override { return true; }
  void setPlayerInvertXCameraPreference(bool invert) override { invertX = invert ? 1 : 0; }
  void spawnTeleportEffect() override { ++teleportEffects; }

  // aiPlayerHud
  const kToken& getName() const override { return kGameObject::getName(); }
  bool hasGameActiveState() const override { return true; }
  bool hasHealth() const override { return true; }
  void getHealthData(float& health, float& maxHealth) const override { health = maxHealth = 1.0f; }
  bool showDezizerEviFuelRatio() const override { return false; }
  bool isDezizerEviCurrentlyLifting() const override { return false; }
  float getDezizerEviFuelRatio() const override { return 0.0f; }
  kVectorF3 getPlayerLocation() const override { return getPosition(); }
  void getReticleScreenPosition(float& x, float& y) const override { x = y = -1.0f; }
  void getReticleBaseColour(kColour&) const override {}
  void getReticleType(eReticleType& type) const override { type = RETICLE_NONE; }
  void getLives(s32& lives) const override { lives = 0; }
  void getScore(s32& score) const override { score = 0; }
  void getMultiplier(s32& multiplier) const override { multiplier = 1; }
  bool hasCurrentTarget() const override { return false; }

  aiController* assigned = nullptr;
  int assignments = 0;
  int teleportEffects = 0;
  int invertX = -1;  // -1 until told
  bool humanControlled = false;
  std::vector<std::string> messages;

 private:
  // getInterface counts from the object part.
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }

  kiGameLevel* m_pLevel = nullptr;
};

class TestPlayerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TestPlayerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<TestPlayer>(*this, record, error);
  }
};

// A checkpoint numbered by its name, without zone, sounds or marker; the test places its
// spawn positions and facing.
class TestCheckpoint : public aCheckpoint {
 public:
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    if (!kGameObject::initialise(record, archetype, error)) return false;
    if (!calculateCheckpointNumber()) error = "invalid name";
    return error.isEmpty();
  }
  void place(std::vector<kVectorF3> spawns, const kVectorF3& face) {
    m_spawnPositions.clear();
    for (const kVectorF3& spawn : spawns) m_spawnPositions.add(spawn);
    m_playerFaceDirection = face;
  }
};

class TestCheckpointArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TestCheckpointArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<TestCheckpoint>(*this, record, error);
  }
};

// The kinds of these tests, registered, and their DDFs: "Hero", "Sidekick" and "Third" make
// players, "Checkpoint" makes checkpoints (numbered by the "_N" of their names).
inline void addPlayKinds(ddftest::tMemoryDDFOwner& owner) {
  objtest::registerTestKinds();
  TestPlayerArchetype::getFactory().reg(kToken("TestPlayerArchetype"), &TestPlayerArchetype::instantiate);
  TestCheckpointArchetype::getFactory().reg(kToken("TestCheckpointArchetype"), &TestCheckpointArchetype::instantiate);
  owner.add("Thing", objtest::baseDDF());
  const char* player = "inherits Thing;\noverride string typeName = \"TestPlayer\";\n"
                       "override string[] objectMask = {\"Player\"};\n";
  for (const char* name : {"Hero", "Sidekick", "Third"}) owner.add(name, player);
  owner.add("Checkpoint", "inherits Thing;\noverride string typeName = \"TestCheckpoint\";\n"
                          "override string[] objectMask = {\"Checkpoint\"};\n");
}

// The level's object manager started over the owner's DDFs, without placed objects, and the
// kinds' archetypes loaded (objects are made only of loaded archetypes).
inline void startObjects(kGameLevel& level, ddftest::tMemoryDDFOwner& owner) {
  kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
  records->setDDFOwner(&owner);
  kString error;
  level.getGameObjectManager()->initialise1(records, level, error);
  level.getGameObjectManager()->initialise3(error);
  for (const char* name : {"Hero", "Sidekick", "Third", "Checkpoint"})
    EXPECT_NE(level.getGameObjectManager()->loadArchetype(kToken(name)), nullptr) << name;
}

// A checkpoint "Checkpoint_<number>" at the position with the spawn positions and facing.
inline TestCheckpoint* addCheckpoint(kGameLevel& level, s32 number, const kVectorF3& position,
                                     std::vector<kVectorF3> spawns, const kVectorF3& face) {
  const std::string name = "Checkpoint_" + std::to_string(number);
  kGameObject* object = level.getGameObjectManager()->createGameObjectWithName(
      kToken("Checkpoint"), kTransform(position, kQuatF4(), 1.0f), kToken(name.c_str()));
  EXPECT_NE(object, nullptr) << name;
  TestCheckpoint* checkpoint = static_cast<TestCheckpoint*>(object);
  if (checkpoint != nullptr) checkpoint->place(std::move(spawns), face);
  return checkpoint;
}

// The level data, options and play working data of one level, its object manager started
// over the kinds above.
class PlayLevel {
 public:
  PlayLevel() {
    addPlayKinds(owner);
    work = new (kMemorySystem::getDefaultHeap()) aPlayWorkingData(levelData);
  }
  ~PlayLevel() { delete work; }
  PlayLevel(const PlayLevel&) = delete;
  PlayLevel& operator=(const PlayLevel&) = delete;

  // The player entries (the first humans of them human-controlled), then the level for the
  // human players with its checkpoint system registered and its object manager ready.
  void start(std::vector<const char*> names, s32 humans) {
    for (std::size_t i = 0; i < names.size(); ++i)
      options.players.addPlayer(kToken(names[i]), static_cast<s32>(i) < humans);
    kGameLevel& level = work->getLevel();
    EXPECT_TRUE(level.initialise(&levelData.getInventory(), owner, options.players.getLogicalPlayerCount(), false));
    level.registerGameLevelSystem(work->getCheckpointSystem());
    startObjects(level, owner);
  }
  // A checkpoint at the position with the spawn positions and facing.
  TestCheckpoint* addCheckpoint(s32 number, const kVectorF3& position, std::vector<kVectorF3> spawns,
                                const kVectorF3& face) {
    return playtest::addCheckpoint(work->getLevel(), number, position, std::move(spawns), face);
  }
  TestPlayer* player(s32 index) const {
    return static_cast<TestPlayer*>(work->getLevel().getActualPlayerObject(index));
  }
  kGameLevel& level() { return work->getLevel(); }

  ddftest::tMemoryDDFOwner owner;
  aGameData gameData;
  aGamePlayStatistics statistics;
  aLevelWorkingData levelData{gameData, statistics};
  aLevelOptions options;
  aPlayOptions playOptions{options};
  aPlayWorkingData* work = nullptr;
};

}  // namespace playtest
