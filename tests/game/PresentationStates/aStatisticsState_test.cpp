#include "game/PresentationStates/aStatisticsState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/GameStates/aControllerUnpluggedState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aStatsPresentation.h"
#include "platform/kpad/kpad.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/GameStates/FrontEndInput.h"
#include "tests/game/PlayStates/aHudTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

// The statistics screen as its owner sees it: an empty screen that loads at once. The
// layout it was made for, and the held rows it was asked for, are kept.
class StatsScreenDouble : public aBasePresentation {
 public:
  StatsScreenDouble(s32 layout, u32 heldRows)
      : aBasePresentation(kToken("stats"), kCameraParams(), false),
        layout(layout),
        heldRows(heldRows),
        bananaRow((heldRows & aStatsPresentation::eRowBanana) != 0) {}
  bool createPresentation() override {
    ++creates;
    return true;
  }
  s32 layout;
  u32 heldRows;
  bool bananaRow;
  int creates = 0;
};

StatsScreenDouble* g_lastScreen = nullptr;
aBasePresentation* makeStatsScreen(kABCHeap& heap, s32 layout, u32 heldRows) {
  g_lastScreen = new (heap) StatsScreenDouble(layout, heldRows);
  return g_lastScreen;
}

// "name arg=value ..." of every event fired into a screen.
std::vector<std::string>& screenEvents() {
  static std::vector<std::string> events;
  return events;
}
void recordScreenEvent(const aBasePresentation&, const kGuiEvent& event, void*) {
  screenEvents().push_back(hudtest::describeHudEvent(event));
}

// The unlock lists of the presentation services; nothing else is asked of them here.
class UnlockServices : public aiPresentationServices {
 public:
  bool pushPresentation(const kToken&, aGameEngine&, bool) override { return false; }
  aGameData* getGameData() override { return nullptr; }
  aGameMediator* getGameMediator() override { return nullptr; }
  void startMenuMusic() override {}
  void stopMenuMusic() override {}
  void playSoundEffect(const kToken&) override {}
  void pushAttractState(aGameEngine&) override {}
  bool startGameWithLevel(const kToken&, aGameEngine&) override { return false; }
  void setContinueAfterCurrentLevelComplete(bool) override {}
  void getListOfCompletedLevels(ktArray<kToken>&, ktArray<s32>&) const override {}
  void getListOfLevels(ktArray<kToken>&, ktArray<s32>&) const override {}
  void getNextProgressiveLevel(kToken&) const override {}
  const aGamePlayStatistics* getGameplayStatistics() const override { return nullptr; }
  aGamePlayStatistics* getGameplayStatistics() override { return nullptr; }
  void loadGameData(unsigned char*, u32) override {}
  void setSaveGameSlot(s32) override {}
  s32 getSaveGameSlot() override { return -1; }
  const ktArray<kToken>* getCurrentPuffwickUnlockedExtras() const override { return nullptr; }
  const ktArray<kToken>* getCurrentRedovizuduUnlockedExtras() const override { return nullptr; }
  const ktArray<kToken>* getNewlyUnlockedPuffwickExtras() const override { return &puffwick; }
  const ktArray<kToken>* getNewlyUnlockedRedovizuduExtras() const override { return &redovizudu; }
  void clearNewlyUnlockedPuffwickExtras() override { puffwick.clear(); }
  void clearNewlyUnlockedRedovizuduExtras() override { redovizudu.clear(); }
  bool parseCheatSequence(const aCheatSequence&) override { return false; }
  void getActivatedCheats(ktArray<kToken>&) const override {}
  void getBeneficialActivatedCheats(ktArray<kToken>&) const override {}
  void getAllPossibleCheats(ktArray<kToken>&) const override {}
  void turnOnSpecificCheat(const kToken&) override {}
  void deactivateCheatGroup(const kToken&) override {}
  void clearCheats() override {}
  void resetAll() override {}

  ktArray<kToken> puffwick;
  ktArray<kToken> redovizudu;
};

class StatisticsStateTest : public testing::Test {
 protected:
  void SetUp() override {
    aPresentationCreators::reg(aPresentationCreators::STATS_PRESENTATION, &makeStatsScreen);
    aBasePresentation::setFireEventTrace(&recordScreenEvent, nullptr);
    screenEvents().clear();
    g_lastScreen = nullptr;
    input_.start();
  }
  void TearDown() override {
    engine_.release();
    input_.stop();
    aBasePresentation::setFireEventTrace(nullptr, nullptr);
    aPresentationCreators::reg(aPresentationCreators::STATS_PRESENTATION, nullptr);
  }
  void setPlayers(s32 count, aLevelOptions* options = nullptr) {
    for (s32 i = 0; i < count; ++i) (options ? options : &options_)->players.addPlayer(kToken(i == 0 ? "P1" : "P2"), true);
  }
  // A state made as the level state makes it, pushed, brought into focus and ticked once.
  aStatisticsState* push(aiPresentationServices* services = nullptr, aLevelOptions* options = nullptr) {
    auto* state = new (kMemorySystem::getDefaultHeap()) aStatisticsState();
    state->initialise(kToken("StatisticsState"), services);
    state->setStatistics(stats_, options ? options : &options_, goal_);
    engine_.pushState(state);
    frame();
    frame();
    return state;
  }
  void frame(u32 held = 0, s32 port = 0) {
    input_.sample(held, port);
    engine_.tick(1.0f / 60.0f);
  }

  frontend_test::RemoteInput input_;
  aGameEngine engine_;
  aGamePlayStatistics stats_;
  aLevelOptions options_;
  float goal_ = 90.0f;
};

TEST(aStatisticsStateLayout, ByPlayModeGameTypeAndAnExactPlayerCount) {
  const struct {
    s32 playMode;
    const char* gameType;
    s32 players;
    aStatisticsState::eStatsType layout;
  } cases[] = {
      {aLevelOptions::ePlayModeStory, "Platforming", 1, aStatisticsState::eStatsStoryPlatforming},
      {aLevelOptions::ePlayModeStory, "Platforming", 2, aStatisticsState::eStatsStoryPlatforming},
      {aLevelOptions::ePlayModeStory, "Flying", 1, aStatisticsState::eStatsStoryFlying},
      {aLevelOptions::ePlayModeStory, "Anything", 1, aStatisticsState::eStatsStoryFlying},
      {aLevelOptions::ePlayModeArcade, "Platforming", 1, aStatisticsState::eStatsArcade},
      {aLevelOptions::ePlayModeArcade, "Flying", 2, aStatisticsState::eStatsArcadeCoop},
      {aLevelOptions::ePlayModeArcadeCoop, "Flying", 1, aStatisticsState::eStatsArcade},
      {aLevelOptions::ePlayModeArcadeCoop, "Flying", 2, aStatisticsState::eStatsArcadeCoop},
      {aLevelOptions::ePlayModeArcadeCoop, "Flying", 3, aStatisticsState::eStatsArcade},
  };
  for (const auto& c : cases) {
    aLevelOptions options;
    options.playMode = c.playMode;
    options.gameType = kToken(c.gameType);
    for (s32 i = 0; i < c.players; ++i) options.players.addPlayer(kToken("P"), true);
    EXPECT_EQ(aStatisticsState::chooseLayout(options), c.layout) << c.playMode << " " << c.gameType << " " << c.players;
  }
}

TEST(aStatisticsStateTime, HoursMinutesAndSecondsTruncated) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0.0f, " 00 : 00 : 00"},  {59.9f, " 00 : 00 : 59"},     {3725.7f, " 01 : 02 : 05"},
               {3600.0f, " 01 : 00 : 00"}, {360000.0f, " 100 : 00 : 00"}};
  for (const auto& c : cases) {
    kString text;
    formatTimeString(text, c.seconds);
    EXPECT_EQ(text, kString(c.text)) << c.seconds;
  }
}

TEST_F(StatisticsStateTest, TheStoryScreenIsFilledOnceWithMusicOnAndTheUnlockListsCleared) {
  options_.gameType = kToken("Platforming");
  setPlayers(1);
  stats_.levelStarted(kToken("L1"), 1);
  aiGamePlayEventRecorder& recorder = stats_;
  recorder.recordPlayerKill(0, kToken("Grunt"), false);
  for (int i = 0; i < 3; ++i) recorder.recordEnemySpawned(-1);
  recorder.recordPlayerDeath(0, kToken("Grunt"), false);
  recorder.recordPitZoneReset(0);
  recorder.recordPuffwickSpawned(-1, 10.0f);
  recorder.recordPuffwickCollected(0, 4.0f);
  recorder.recordRedoVizuduCollected(0);
  recorder.incrementPlayTime(3725.7f);
  stats_.levelCompleted();
  UnlockServices services;
  services.redovizudu.add(kToken("Extra1"));

  aStatisticsState* state = push(&services);
  ASSERT_NE(g_lastScreen, nullptr);
  EXPECT_EQ(g_lastScreen->layout, aStatisticsState::eStatsStoryPlatforming);
  EXPECT_EQ(g_lastScreen->creates, 1);
  EXPECT_TRUE(g_lastScreen->isActive());
  EXPECT_EQ(screenEvents(),
            (std::vector<std::string>{
                "statsEvent bananaParam=true collectsParam=4/10 deathsParam=1 enemy1Param=1/3 pitFallsParam=1 "
                "rankParam=? timeGoalParam= 00 : 01 : 30 timeTakenParam= 01 : 02 : 05 unlockParam=true",
                "musicEvent enabled=true"}));
  EXPECT_TRUE(services.puffwick.isEmpty());
  EXPECT_TRUE(services.redovizudu.isEmpty());
  screenEvents().clear();
  frame();
  EXPECT_TRUE(screenEvents().empty());  // filled once
  EXPECT_EQ(engine_.getTop(), state);

  // A second screen shows no unlock, and one without services none either.
  for (aiPresentationServices* s : {static_cast<aiPresentationServices*>(&services), static_cast<aiPresentationServices*>(nullptr)}) {
    engine_.release();
    screenEvents().clear();
    push(s);
    ASSERT_FALSE(screenEvents().empty());
    EXPECT_NE(screenEvents()[0].find("unlockParam=false"), std::string::npos) << screenEvents()[0];
  }
}

// The banana row names the level's banana bonus: a level that held none (whatever else it
// held) leaves the row out; one that held one keeps it, taken or not.
TEST_F(StatisticsStateTest, TheBananaRowIsAskedForOnlyWhereTheLevelHeldABananaBonus) {
  const struct {
    int spawned;
    bool collected;
    bool row;
    const char* banana;
  } cases[] = {{0, false, false, "bananaParam=false"}, {1, false, true, "bananaParam=false"},
               {1, true, true, "bananaParam=true"}, {2, true, true, "bananaParam=true"}};
  options_.gameType = kToken("Platforming");
  setPlayers(1);
  for (const auto& c : cases) {
    engine_.release();
    screenEvents().clear();
    stats_.levelStarted(kToken("L1"), 1);
    aiGamePlayEventRecorder& recorder = stats_;
    recorder.recordPuffwickSpawned(-1, 3.0f);
    for (int i = 0; i < c.spawned; ++i) recorder.recordRedoVizuduSpawned(-1);
    if (c.collected) recorder.recordRedoVizuduCollected(0);
    stats_.levelCompleted();
    EXPECT_EQ(stats_.getLevelRedoVizudusSpawned(0), c.spawned);
    push();
    ASSERT_NE(g_lastScreen, nullptr);
    EXPECT_EQ(g_lastScreen->bananaRow, c.row) << c.spawned << " " << c.collected;
    ASSERT_FALSE(screenEvents().empty());
    EXPECT_NE(screenEvents()[0].find(c.banana), std::string::npos) << screenEvents()[0];
  }
}

// Each counted kind's row names what the level held: enemies, Puffwicks or a banana bonus the
// level counted keep their row however few were taken (none included); a kind it held none of
// (the arena's Puffwicks) leaves its row out. The values sent stay as they were.
TEST_F(StatisticsStateTest, TheScreenIsAskedOnlyForTheRowsOfKindsTheLevelHeld) {
  using Stats = aStatsPresentation;
  const struct {
    const char* what;
    int enemies, puffwicks, puffwicksTaken, bananas;
    u32 rows;
    const char* sent;
  } cases[] = {
      {"everything, all taken", 3, 10, 10, 1, Stats::eRowsAll, "collectsParam=10/10"},
      {"Puffwicks none of them taken", 3, 2, 0, 1, Stats::eRowsAll, "collectsParam=0/2"},
      {"the arena: no Puffwicks nor banana", 12, 0, 0, 0, Stats::eRowEnemies, "collectsParam=0/0"},
      {"Puffwicks only", 0, 4, 1, 0, Stats::eRowPuffwicks, "enemy1Param=0/0"},
      {"nothing held", 0, 0, 0, 0, 0u, "bananaParam=false"},
  };
  options_.gameType = kToken("Platforming");
  setPlayers(1);
  for (const auto& c : cases) {
    engine_.release();
    screenEvents().clear();
    stats_.levelStarted(kToken("L1"), 1);
    aiGamePlayEventRecorder& recorder = stats_;
    for (int i = 0; i < c.enemies; ++i) recorder.recordEnemySpawned(-1);
    if (c.puffwicks > 0) recorder.recordPuffwickSpawned(-1, static_cast<float>(c.puffwicks));
    if (c.puffwicksTaken > 0) recorder.recordPuffwickCollected(0, static_cast<float>(c.puffwicksTaken));
    for (int i = 0; i < c.bananas; ++i) recorder.recordRedoVizuduSpawned(-1);
    stats_.levelCompleted();
    EXPECT_EQ(aStatisticsState::heldRows(stats_), c.rows) << c.what;
    push();
    ASSERT_NE(g_lastScreen, nullptr);
    EXPECT_EQ(g_lastScreen->heldRows, c.rows) << c.what;
    ASSERT_FALSE(screenEvents().empty());
    EXPECT_NE(screenEvents()[0].find(c.sent), std::string::npos) << c.what << ": " << screenEvents()[0];
  }
}

TEST_F(StatisticsStateTest, ArcadeScreensShowScoresAccuracyEnemiesAndTime) {
  const struct {
    const char* what;
    const char* gameType;
    s32 players;
    s32 shots, hits;
    const char* expected;
  } cases[] = {
      {"one player", "Classic", 1, 250, 249,
       "statsEvent accuracy1Param=100% enemy1Param=0/0 score1Param=0000001234 timeTakenParam= 00 : 00 : 42"},
      {"two players", "Classic", 2, 20, 1,
       "statsEvent accuracy1Param= 5% accuracy2Param= 0% enemy1Param=0/0 enemy2Param=0/0 score1Param=0000001234 "
       "score2Param=0000000000 timeTakenParam= 00 : 00 : 42"},
      {"sudden death", "SuddenDeath", 2, 20, 1,
       "statsEvent accuracy1Param= 5% accuracy2Param= 0% enemy1Param=0/0 enemy2Param=0/0 score1Param=- "
       "score2Param=- timeTakenParam= 00 : 00 : 42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.release();
    screenEvents().clear();
    aLevelOptions options;
    options.playMode = aLevelOptions::ePlayModeArcade;
    options.gameType = kToken(c.gameType);
    setPlayers(c.players, &options);
    stats_.levelStarted(kToken("A1"), c.players);
    aiGamePlayEventRecorder& recorder = stats_;
    for (s32 i = 0; i < c.shots; ++i) recorder.recordPlayerShot(0);
    for (s32 i = 0; i < c.hits; ++i) recorder.recordPlayerShotConnected(0);
    recorder.recordPlayerScore(0, 1234);
    recorder.incrementPlayTime(42.0f);
    stats_.levelCompleted();
    UnlockServices services;
    services.puffwick.add(kToken("Extra"));
    push(&services, &options);
    ASSERT_EQ(screenEvents().size(), 2u);
    EXPECT_EQ(screenEvents()[0], c.expected);
    EXPECT_EQ(services.puffwick.getCount(), 1);  // the arcade screen leaves the unlocks alone
  }
}

TEST_F(StatisticsStateTest, AcceptFromALocalActiveRemoteLeavesAndDefocusTurnsTheMusicOff) {
  setPlayers(1);
  aStatisticsState* state = push();
  ASSERT_EQ(engine_.getTop(), state);
  // Remote 1 is not active: its accept is ignored.
  aControllerSystem::get()->activateController(0);
  frame(KPAD_BUTTON_A, 1);
  frame();
  EXPECT_EQ(engine_.getTop(), state);
  screenEvents().clear();
  frame(KPAD_BUTTON_A, 0);
  frame();
  EXPECT_EQ(engine_.getStates().getCount(), 0);
  EXPECT_EQ(screenEvents(), (std::vector<std::string>{"musicEvent enabled=false"}));
}

// Fire or pause held as the level ends is no answer to the screen: a press that began before
// it opened (or as it opened) leaves it shown until a new press starts.
TEST_F(StatisticsStateTest, APressThatBeganBeforeTheScreenOpenedLeavesItShown) {
  setPlayers(1);
  aControllerSystem::get()->activateController(0);
  const int pressFrames[] = {0, 1, 2};  // held from before the push, from its first or second frame
  for (int pressFrame : pressFrames) {
    SCOPED_TRACE(pressFrame);
    auto* state = new (kMemorySystem::getDefaultHeap()) aStatisticsState();
    state->initialise(kToken("StatisticsState"), nullptr);
    state->setStatistics(stats_, &options_, goal_);
    if (pressFrame == 0) frame(KPAD_BUTTON_A, 0);
    engine_.pushState(state);
    for (int i = 1; i <= 6; ++i) frame(i >= pressFrame ? static_cast<u32>(KPAD_BUTTON_A) : 0u, 0);
    ASSERT_EQ(engine_.getTop(), state);
    frame();
    frame();
    ASSERT_EQ(engine_.getTop(), state);
    frame(KPAD_BUTTON_A, 0);
    frame();
    EXPECT_EQ(engine_.getStates().getCount(), 0);
  }
}

TEST_F(StatisticsStateTest, AnUnpluggedRemoteIsAnsweredWithTheWarningAsElsewhere) {
  setPlayers(1);
  const struct {
    aHardwareEventManager::aeEventType type;
    bool handled;
    const char* top;  // the state then on top
  } cases[] = {
      {aHardwareEventManager::eEventControllerDisconnected, true, "ControllerUnpluggedState"},
      // No main menu to go back to: the sign-in change is left for the states below.
      {aHardwareEventManager::eEventSignInChanged, false, "StatisticsState"},
      {aHardwareEventManager::eEventBatteryLow, false, "StatisticsState"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    engine_.release();
    aStatisticsState* state = push();
    ASSERT_EQ(engine_.getTop(), state);
    EXPECT_EQ(state->onHardwareEvent(engine_, {1, c.type}), c.handled);
    ASSERT_NE(engine_.getTop(), nullptr);
    EXPECT_STREQ(engine_.getTop()->getName().str(), c.top);
    if (auto* warning = dynamic_cast<aControllerUnpluggedState*>(engine_.getTop())) {
      EXPECT_EQ(warning->getController(), 1) << "the remote that went";
    }
  }
}

TEST_F(StatisticsStateTest, WithoutLevelOptionsTheStateStaysInert) {
  auto* state = new (kMemorySystem::getDefaultHeap()) aStatisticsState();
  state->initialise(kToken("StatisticsState"), nullptr);
  EXPECT_FALSE(state->setStatistics(stats_, nullptr, 10.0f));
  EXPECT_EQ(g_lastScreen, nullptr);
  EXPECT_EQ(state->getStatistics(), nullptr);
  aControllerSystem::get()->activateController(0);
  engine_.pushState(state);
  for (int i = 0; i < 3; ++i) frame(i == 1 ? static_cast<u32>(KPAD_BUTTON_A) : 0u, 0);
  EXPECT_EQ(engine_.getTop(), state);
  EXPECT_TRUE(screenEvents().empty());
}

TEST_F(StatisticsStateTest, WithoutAStatisticsScreenTheStateLeavesAtOnce) {
  aPresentationCreators::reg(aPresentationCreators::STATS_PRESENTATION, nullptr);
  setPlayers(1);
  push();
  frame();
  EXPECT_EQ(engine_.getStates().getCount(), 0);
}

TEST_F(StatisticsStateTest, RendersTwoPassesAroundTheScreen) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  setPlayers(1);
  std::vector<std::string> below;
  engine_.pushState(new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(below, "BELOW", false));
  push();
  below.clear();
  renderer->clear();
  engine_.render();
  std::vector<std::string> passes;
  for (const std::string& call : renderer->calls())
    if (call.rfind("startRender", 0) == 0 || call == "endRender" || call == "renderDebug") passes.push_back(call);
  EXPECT_EQ(passes, (std::vector<std::string>{"startRender 3 0", "endRender", "startRender 2 0", "renderDebug",
                                              "endRender"}));
  for (const std::string& line : below) EXPECT_EQ(line.find("render"), std::string::npos) << line;
  engine_.release();
  kRenderer::destroy();
}

}  // namespace
