#include "game/PlayStates/aPlayerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/PlayStates/aPrimeState.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace {

using playtest::TestCheckpoint;
using playtest::TestController;
using playtest::TestPlayer;
using playtest::vec;

// One level with its player manager initialised.
struct ManagedLevel : playtest::PlayLevel {
  ManagedLevel(std::vector<const char*> names, s32 humans, s32 playMode = aLevelOptions::ePlayModeStory) {
    options.playMode = playMode;
    start(std::move(names), humans);
    EXPECT_TRUE(manager.initialise(playOptions, *work, state));
  }
  // The back-track events started so far: instigator, then the arguments.
  std::vector<std::string> backtrackEvents() {
    std::vector<std::string> seen;
    const kEventManager::tInstanceList* instances =
        level().getEventManager()->getEventInstances(aPlayerManager::LEVELEVENT_BACKTRACK_LEVEL);
    if (instances == nullptr) return seen;
    for (const kEventManager::tEventInstanceData& instance : *instances) {
      std::string line = std::to_string(instance.instigatorId);
      for (s32 i = 0; i < instance.args.getCount(); ++i)
        line += instance.args[i].isType<bool>() ? (instance.args[i].get<bool>() ? " true" : " false") : " ?";
      seen.push_back(line);
    }
    return seen;
  }

  aGameEngine engine;
  aPrimeState state;  // any state: the manager does not keep it
  aPlayerManager manager;
};

void expectFacing(const kGameObject& object, const kVectorF3& face) {
  const kVectorF3 facing = object.getTransform().getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  EXPECT_NEAR(facing.x, face.x, 1e-5f);
  EXPECT_NEAR(facing.y, face.y, 1e-5f);
  EXPECT_NEAR(facing.z, face.z, 1e-5f);
}

TEST(aPlayerManagerFacing, TurnsMinusYOntoTheFaceDirection) {
  const float h = 0.70710678f;
  const struct {
    kVectorF3 face;
    kQuatF4 expected;
  } cases[] = {
      {kVectorF3(0.0f, -1.0f, 0.0f), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f)},  // along -Y: unturned
      {kVectorF3(0.0f, 1.0f, 0.0f), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f)},   // against: half turn about Z
      {kVectorF3(1.0f, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, h, h)},
      {kVectorF3(-1.0f, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, -h, h)},
      {kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f)},  // no facing set
      {kVectorF3(0.0f, 0.9999999f, 0.0f), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vec(c.face));
    const kQuatF4 q = aPlayerManager::rotationFacing(c.face);
    EXPECT_NEAR(q.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(q.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(q.z, c.expected.z, 1e-5f);
    EXPECT_NEAR(q.w, c.expected.w, 1e-5f);
  }
}

struct tCheckpointSpec {
  kVectorF3 position;
  std::vector<kVectorF3> spawns;
  kVectorF3 face;
};

TEST(aPlayerManager, PlayersStandAtTheirCheckpointsSpawnPositions) {
  const kVectorF3 east(1.0f, 0.0f, 0.0f), back(0.0f, 1.0f, 0.0f), ahead(0.0f, -1.0f, 0.0f);
  const struct {
    const char* name;
    std::vector<tCheckpointSpec> checkpoints;
    std::vector<std::string> positions;
    std::vector<kVectorF3> faces;
  } cases[] = {
      {"one checkpoint with one spawn position",
       {{kVectorF3(5.0f, 6.0f, 0.0f), {kVectorF3(1.0f, 2.0f, 3.0f)}, east}},
       {"(1 2 3)", "(5 6 0)", "(5 6 0)"},
       {east, east, east}},
      {"no checkpoint", {}, {"(0 0 0)", "(0 0 0)", "(0 0 0)"}, {ahead, ahead, ahead}},
      {"fewer checkpoints than players",
       {{kVectorF3(0.0f, 0.0f, 0.0f), {kVectorF3(1.0f, 0.0f, 0.0f), kVectorF3(2.0f, 0.0f, 0.0f)}, ahead},
        {kVectorF3(9.0f, 0.0f, 0.0f), {kVectorF3(7.0f, 0.0f, 0.0f), kVectorF3(8.0f, 0.0f, 0.0f)}, back}},
       {"(1 0 0)", "(8 0 0)", "(9 0 0)"},
       {ahead, back, back}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = std::make_unique<ManagedLevel>(std::vector<const char*>{"Hero", "Sidekick", "Third"}, 1);
    ktArray<aCheckpoint*> checkpoints;
    s32 number = 1;
    for (const tCheckpointSpec& spec : c.checkpoints)
      checkpoints.add(level->addCheckpoint(number++, spec.position, spec.spawns, spec.face));
    ASSERT_TRUE(level->manager.setupPlayers(checkpoints));
    ASSERT_EQ(level->level().getActualPlayerObjectCount(), 3);
    const char* names[] = {"Hero", "Sidekick", "Third"};
    for (s32 i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const TestPlayer& p = *level->player(i);
      EXPECT_STREQ(p.kGameObject::getName().str(), names[i]);
      EXPECT_EQ(vec(p.getPosition()), c.positions[static_cast<std::size_t>(i)]);
      EXPECT_EQ(p.getTransform().getScale(), 1.0f);
      expectFacing(p, c.faces[static_cast<std::size_t>(i)]);
    }
  }
}

TEST(aPlayerManager, TheOneCheckpointFormUsesThatCheckpointOrNone) {
  ManagedLevel level({"Hero", "Sidekick"}, 2);
  TestCheckpoint* checkpoint = level.addCheckpoint(3, kVectorF3(4.0f, 0.0f, 0.0f), {kVectorF3(1.0f, 1.0f, 0.0f)},
                                                   kVectorF3(0.0f, 1.0f, 0.0f));
  ASSERT_TRUE(level.manager.setupPlayers(checkpoint));
  EXPECT_EQ(vec(level.player(0)->getPosition()), "(1 1 0)");
  EXPECT_EQ(vec(level.player(1)->getPosition()), "(4 0 0)");
  EXPECT_EQ(level.player(1)->getTransform().getRotate(), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f));

  ManagedLevel none({"Hero"}, 1);
  ASSERT_TRUE(none.manager.setupPlayers(nullptr));
  EXPECT_EQ(vec(none.player(0)->getPosition()), "(0 0 0)");
  EXPECT_EQ(none.player(0)->getTransform().getRotate(), kQuatF4());
}

TEST(aPlayerManager, CreationFailuresStopAndKeepThePlayersMadeSoFar) {
  const struct {
    const char* name;
    std::vector<const char*> entries;
    bool initialised;
    s32 made;
  } cases[] = {
      {"not initialised", {"Hero"}, false, 0},
      {"an archetype that does not exist", {"Hero", "Nobody", "Sidekick"}, true, 1},
      {"a name already taken", {"Hero", "Hero", "Sidekick"}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    playtest::PlayLevel level;
    level.start(c.entries, 1);
    aPlayerManager manager;
    aPrimeState state;
    if (c.initialised) {
      ASSERT_TRUE(manager.initialise(level.playOptions, *level.work, state));
    }
    EXPECT_FALSE(manager.setupPlayers(nullptr));
    EXPECT_EQ(level.level().getActualPlayerObjectCount(), c.made);
  }
}

TEST(aPlayerManager, ControllersGoToPlayersNotYetHumanControlled) {
  ctltest::startConsoleInput();
  WPADHostConnect(0, WPAD_DEV_CORE);
  WPADHostConnect(1, WPAD_DEV_CORE);
  aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
  ctltest::inputFrame();
  ctltest::loadMenuMappingAndActivateTwoRemotes();
  {
    ManagedLevel level({"Hero", "Sidekick", "Third"}, 2);
    ASSERT_TRUE(level.manager.setupPlayers(nullptr));
    level.player(1)->humanControlled = true;
    level.manager.initialisePlayerPresence();
    const aControllerComponent& controllers = level.work->getControllerComponent();
    ASSERT_NE(controllers.getController(0), nullptr);
    EXPECT_EQ(level.player(0)->assigned, controllers.getController(0));
    EXPECT_EQ(level.player(0)->teleportEffects, 1);
    EXPECT_EQ(level.player(1)->assignments, 0);
    EXPECT_EQ(level.player(1)->teleportEffects, 0);
    // No active controller has index 2: the player is handed none and still appears.
    EXPECT_EQ(level.player(2)->assignments, 1);
    EXPECT_EQ(level.player(2)->assigned, nullptr);
    EXPECT_EQ(level.player(2)->teleportEffects, 1);
  }
  aControllerSystem::destroy();
  ctltest::stopConsoleInput();
}

TEST(aPlayerManager, PreferencesReachTheCameraManagerAndControlledLogicalPlayers) {
  ManagedLevel level({"Hero", "Sidekick", "Third"}, 2);
  ASSERT_TRUE(level.manager.setupPlayers(nullptr));
  aPlayerData::tPlayerPreferences first;
  first.invertX = true;
  first.invertY = true;
  first.useRumble = false;
  aPlayerData::tPlayerPreferences second;
  second.invertY = true;
  level.options.players.setPlayerPreferences(0, first);
  level.options.players.setPlayerPreferences(1, second);
  TestController pad0, pad2;
  level.player(0)->assigned = &pad0;
  level.player(2)->assigned = &pad2;  // not a logical player
  level.manager.applyPlayerPreferences();

  const kCameraPreferences& cameras = level.level().getGameCameraManager()->getPreferences();
  EXPECT_TRUE(cameras.invertX);
  EXPECT_TRUE(cameras.invertY);
  EXPECT_EQ(pad0.rumble_, 0);
  EXPECT_EQ(level.player(0)->invertX, 1);
  // Player 1 has no controller and keeps its settings; player 2 is no logical player.
  EXPECT_EQ(level.player(1)->invertX, -1);
  EXPECT_EQ(pad2.rumble_, -1);
  EXPECT_EQ(level.player(2)->invertX, -1);

  TestController pad1;
  level.player(1)->assigned = &pad1;
  level.options.players.setPlayerPreferences(0, aPlayerData::tPlayerPreferences());
  level.manager.applyPlayerPreferences();
  EXPECT_FALSE(cameras.invertX);
  EXPECT_FALSE(cameras.invertY);
  EXPECT_EQ(pad0.rumble_, 1);
  EXPECT_EQ(level.player(0)->invertX, 0);
  EXPECT_EQ(pad1.rumble_, 1);
  EXPECT_EQ(level.player(1)->invertX, 0);
}

TEST(aPlayerManager, TheBacktrackStartsOnceADeathsCountdownRunsOut) {
  struct tStep {
    const char* action;  // "death", or a tick of that many seconds
    std::vector<std::string> events;
  };
  const std::vector<std::string> none, once = {"-1 true"}, twice = {"-1 true", "-1 true"};
  const struct {
    const char* name;
    s32 playMode;
    std::vector<tStep> steps;
  } cases[] = {
      {"story", aLevelOptions::ePlayModeStory, {{"death", none}, {"1.5", none}, {"1.25", none}, {"0.25", once}, {"5", once}}},
      {"a second death restarts the countdown",
       aLevelOptions::ePlayModeStory,
       {{"death", none}, {"2", none}, {"death", none}, {"2", none}, {"1", once}, {"death", once}, {"3", twice}}},
      {"arcade co-op", aLevelOptions::ePlayModeArcadeCoop, {{"death", none}, {"3", once}, {"3", once}}},
      {"single-player arcade", aLevelOptions::ePlayModeArcade, {{"death", none}, {"3", none}, {"3", none}}},
      {"no death", aLevelOptions::ePlayModeStory, {{"10", none}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManagedLevel level({"Hero"}, 1, c.playMode);
    int stepNumber = 0;
    for (const tStep& step : c.steps) {
      SCOPED_TRACE(stepNumber++);
      if (std::string(step.action) == "death")
        level.manager.onPlayerDeath();
      else
        level.manager.tick(std::stof(step.action), level.engine);
      EXPECT_EQ(level.backtrackEvents(), step.events);
    }
  }
}

TEST(aPlayerManager, TeleportsGoToTheLastReachedOrTheStartCheckpoint) {
  const std::vector<std::string> atFour0 = {"message_teleport (40 1 0) (0 1 0)"},
                                 atFour1 = {"message_teleport (40 0 0) (0 1 0)"},
                                 atTwo0 = {"message_teleport (20 1 0) (1 0 0)"},
                                 atTwo1 = {"message_teleport (20 2 0) (1 0 0)"}, none;
  const struct {
    const char* name;
    bool checkpoints;
    s32 reached;
    std::vector<std::string> messages0;
    std::vector<std::string> messages1;
  } cases[] = {
      {"the last reached", true, 4, atFour0, atFour1},
      {"none reached: the level start", true, -1, atTwo0, atTwo1},
      {"a number no checkpoint has: the level start", true, 7, atTwo0, atTwo1},
      {"no checkpoints at all", false, 4, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManagedLevel level({"Hero", "Sidekick"}, 1);
    if (c.checkpoints) {
      level.addCheckpoint(4, kVectorF3(40.0f, 0.0f, 0.0f), {kVectorF3(40.0f, 1.0f, 0.0f)}, kVectorF3(0.0f, 1.0f, 0.0f));
      level.addCheckpoint(2, kVectorF3(20.0f, 0.0f, 0.0f),
                          {kVectorF3(20.0f, 1.0f, 0.0f), kVectorF3(20.0f, 2.0f, 0.0f)}, kVectorF3(1.0f, 0.0f, 0.0f));
    }
    ASSERT_TRUE(level.manager.setupPlayers(nullptr));
    level.levelData.setLastReachedCheckpoint(c.reached);
    level.manager.teleportPlayerToLastReachedCheckpoint();
    EXPECT_EQ(level.player(0)->messages, c.messages0);
    EXPECT_EQ(level.player(1)->messages, c.messages1);
  }
}

TEST(aPlayerManager, QueriesAskTheLevelForLogicalAndActualPlayers) {
  ManagedLevel level({"Hero", "Sidekick"}, 1);
  EXPECT_EQ(level.manager.getPlayerAsGameObject(true, 0), nullptr);
  EXPECT_EQ(vec(level.manager.getPlayerPos(false, 0)), "(0 0 0)");
  TestCheckpoint* checkpoint = level.addCheckpoint(1, kVectorF3(3.0f, 0.0f, 0.0f), {kVectorF3(1.0f, 0.0f, 0.0f)},
                                                   kVectorF3(0.0f, -1.0f, 0.0f));
  ASSERT_TRUE(level.manager.setupPlayers(checkpoint));
  const struct {
    bool logical;
    s32 index;
    TestPlayer* object;
    const char* position;
  } cases[] = {
      {true, 0, level.player(0), "(1 0 0)"}, {true, 1, nullptr, "(0 0 0)"},  {false, 1, level.player(1), "(3 0 0)"},
      {false, 2, nullptr, "(0 0 0)"},        {true, -1, nullptr, "(0 0 0)"}, {false, -1, nullptr, "(0 0 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.logical) + " " + std::to_string(c.index));
    EXPECT_EQ(level.manager.getPlayerAsGameObject(c.logical, c.index), static_cast<kGameObject*>(c.object));
    EXPECT_EQ(vec(level.manager.getPlayerPos(c.logical, c.index)), c.position);
  }
  // The HUDs see the logical players only, and count one HUD per entry.
  const aiHudPlayers& huds = level.manager;
  EXPECT_EQ(huds.getPlayerHud(0), static_cast<const aiPlayerHud*>(level.player(0)));
  EXPECT_EQ(huds.getPlayerHud(1), nullptr);
  EXPECT_EQ(huds.getPlayerHudCount(), 2);
}

TEST(aPlayerManager, BeforeInitialiseItAnswersNothingAndMakesNothing) {
  aPlayerManager manager;
  aGameEngine engine;
  EXPECT_EQ(manager.getDeathCountdown(), 0.0f);
  EXPECT_EQ(manager.getPlayerAsGameObject(false, 0), nullptr);
  EXPECT_EQ(manager.getPlayerHud(0), nullptr);
  EXPECT_EQ(manager.getPlayerHudCount(), 0);
  manager.onPlayerDeath();
  EXPECT_EQ(manager.getDeathCountdown(), aPlayerManager::DEATH_DELAY);
  manager.tick(5.0f, engine);
  EXPECT_LE(manager.getDeathCountdown(), 0.0f);
  manager.initialisePlayerPresence();
  manager.applyPlayerPreferences();
  manager.teleportPlayerToLastReachedCheckpoint();
}

}  // namespace
