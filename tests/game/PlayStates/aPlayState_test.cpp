// The play state on an initialised (not loaded) level: its set-up and its failures, the
// level's messages and events, the in-game menu in the frame, the timed end and the videos.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aLocalController.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/GameStates/aFMVState.h"
#include "game/PlayStates/aArcadePlayState.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayState.h"
#include "game/PlayStates/aProfilePlayState.h"
#include "game/PlayStates/aStoryPlayState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/TutorialSystem/aTutorialSystem.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "tests/game/PlayStates/PlayStateTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace play_state_test {

typedef std::vector<std::string> tLog;

// A HUD that writes what the play state asks of it.
class SpyHud : public aHudComponent {
 public:
  explicit SpyHud(tLog& log) : m_log(log) {}
  void tick(float) override { m_log.push_back("hud tick"); }
  void setText(const kToken& text) override { m_log.push_back(std::string("hud text ") + text.str()); }
  void setHintText(const kToken& text) override { m_log.push_back(std::string("hud hint ") + text.str()); }
  void setTutText(const kToken& text) override { m_log.push_back(std::string("hud tut ") + text.str()); }
  void fadeIn(float time) override { m_log.push_back("hud fadeIn " + std::to_string(time)); }
  void fadeOut(float time) override { m_log.push_back("hud fadeOut " + std::to_string(time)); }
  void onLevelComplete() override { m_log.push_back("hud complete"); }
  void toggleCollects() override { m_log.push_back("hud collects"); }

 private:
  tLog& m_log;
};

class TestPlayState : public aPlayState {
 public:
  TestPlayState(tLog& log, bool withHud) : m_log(log), m_withHud(withHud) {}
  void createHud() override {
    if (m_withHud) setHud(new (kMemorySystem::getDefaultHeap()) SpyHud(m_log));
  }
  void onPlayerDeath() override { m_log.push_back("death"); }
  void postLevelLoadCallback() override {
    m_log.push_back("post load");
    aPlayState::postLevelLoadCallback();
  }
  void postLevelPrimeCallback() override {
    m_log.push_back("post prime");
    aPlayState::postLevelPrimeCallback();
  }
  void onMusicManagerLoaded() override { m_log.push_back("music loaded"); }
  void levelEvent_door(s32 instigator, s32 count, float height) {
    m_log.push_back("door " + std::to_string(instigator) + " " + std::to_string(count) + " " +
                    std::to_string(static_cast<int>(height)));
  }
  void levelEvent_doorShut(s32 instigator, s32 count) {
    m_log.push_back("door shut " + std::to_string(instigator) + " " + std::to_string(count));
  }

 private:
  tLog& m_log;
  bool m_withHud;
};

class PlayStateTest : public ::testing::Test, public playstatetest::PlayStateHost {
 protected:
  void SetUp() override {
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    registerFactory_aDebugFlyCamera();
    makePlayData();
  }
  void TearDown() override {
    releasePlayData();
    kDDFSystem::destroy();
  }

  // An initialised play state, pushed and in focus.
  TestPlayState* start(bool withHud = true) {
    auto* state = new (kMemorySystem::getDefaultHeap()) TestPlayState(log_, withHud);
    EXPECT_TRUE(state->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    engine_.pushState(state);
    engine_.tick(0.0f);  // focus
    log_.clear();
    return state;
  }

  tLog log_;
};

TEST_F(PlayStateTest, InitialiseNamesTheStateAfterTheLevelAndSetsUpItsServices) {
  aTutorialSystem::set(new (kMemorySystem::getDefaultHeap()) aTutorialSystem());
  options_.activeCheats.add(kToken("Invincibility"));
  options_.activeCheats.add(kToken("WireframeMode"));
  const u32 firstHandle = kRenderer::s_nextOcclusionHandle;
  auto* state = new (kMemorySystem::getDefaultHeap()) TestPlayState(log_, true);
  ASSERT_TRUE(state->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
  EXPECT_EQ(state->getName(), kToken("Level1"));
  EXPECT_TRUE(state->typeinfo().isKindOf(aPlayState::s_typeinfo));
  kGameLevel& level = state->getWorkingData().getLevel();
  EXPECT_EQ(aTutorialSystem::get()->getGameLevel(), &level);
  EXPECT_EQ(&state->getWorkingData().getLevelData(), levelData_);
  EXPECT_NE(state->getHud(), nullptr);
  EXPECT_EQ(state->getMusicManager().getAmbientVolume(), 0.75f);
  EXPECT_EQ(state->getStatisticsEventHandler().getWorkingData(), &state->getWorkingData());
  ASSERT_NE(state->getDebugFlyCamera(), nullptr);
  EXPECT_FALSE(level.getGameCameraManager()->isCameraEnabled(*state->getDebugFlyCamera()));
  for (s32 i = 0; i < aPlayState::MAX_VIEWPORTS; ++i)
    EXPECT_EQ(state->getOcclusionHandle(i), static_cast<s32>(firstHandle) + i);
  EXPECT_EQ(state->getCheatApplier().getActiveCheats().getCount(), 2);
  EXPECT_TRUE(state->isWireframe());
  EXPECT_TRUE(state->isTimerStopped());
  EXPECT_FALSE(state->isRailLevel());
  delete state;
  // The level goes with the state, and the tutorials let go of it.
  EXPECT_EQ(aTutorialSystem::get()->getGameLevel(), nullptr);
  aTutorialSystem::destroy();
}

TEST_F(PlayStateTest, InitialiseFailsWithoutTheLevelOrTheDebugCamera) {
  {
    SCOPED_TRACE("no DDF system: the level cannot be initialised");
    kDDFSystem::destroy();
    auto* state = new (kMemorySystem::getDefaultHeap()) TestPlayState(log_, false);
    EXPECT_FALSE(state->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    delete state;
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
  }
  {
    SCOPED_TRACE("the profile state fails with its base");
    kDDFSystem::destroy();
    aPlayState* profile = new (kMemorySystem::getDefaultHeap()) aProfilePlayState();
    EXPECT_FALSE(profile->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    delete profile;
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
  }
}

TEST_F(PlayStateTest, MessagesReachTheirHandlersOnlyWithMatchingArguments) {
  TestPlayState* state = start();
  const struct {
    const char* name;
    kMessageVariantArray args;
    tLog expected;
  } cases[] = {
      {"message_playerDeath", kMessageVariantArray(), {"death"}},
      {"message_setDialogBubble", kMessageVariantArray(kToken("Hello")), {"hud text Hello"}},
      {"message_setDialogBubble", kMessageVariantArray(3.0f), {}},
      {"message_setHintPopup", kMessageVariantArray(kToken("Hint"), false), {"hud hint Hint"}},
      {"message_setHintPopup", kMessageVariantArray(kToken("Hint")), {}},
      {"message_setTutorialPopup", kMessageVariantArray(kToken("")), {"hud tut "}},
      // No play state answers the load state's failure message.
      {"message_levelComplete", kMessageVariantArray(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    state->processMessage(kToken(c.name), c.args);
    EXPECT_EQ(log_, c.expected);
  }
  // Through the level's broadcasts, as objects send them.
  log_.clear();
  state->getWorkingData().getLevel().broadcastLevelMessage(kToken("message_playerDeath"), kMessageVariantArray());
  EXPECT_EQ(log_, tLog{"death"});
  state->processMessage(kToken("message_playMusic"), kMessageVariantArray(kToken("MUSIC/BOSS.STR")));
  EXPECT_EQ(state->getMusicManager().getTrackStream().track.asString('/'), kString("MUSIC/BOSS.STR"));
}

TEST_F(PlayStateTest, EngagedEnemiesStartAndStopTheActionMusicAtOneAndZero) {
  TestPlayState* state = start();
  const kToken engage("message_enemyEngagingPlayer");
  const kToken disengage("message_enemyDisengagingPlayer");
  state->getMusicManager().addActionMusicTrack(kTokenPath(kString("MUSIC/FIGHT.OGG")));
  // Two disengagements with nobody engaged drive the count below zero.
  state->processMessage(disengage, kMessageVariantArray());
  state->processMessage(disengage, kMessageVariantArray());
  EXPECT_EQ(state->getEngagedEnemies(), -2);
  const aMusicManager& music = state->getMusicManager();
  state->processMessage(engage, kMessageVariantArray());
  state->processMessage(engage, kMessageVariantArray());
  EXPECT_EQ(music.getMusicMode(), aMusicManager::eMusicIdle);
  state->processMessage(engage, kMessageVariantArray());  // back at 1
  EXPECT_EQ(music.getMusicMode(), aMusicManager::eMusicAction);
  state->processMessage(engage, kMessageVariantArray());
  state->processMessage(disengage, kMessageVariantArray());
  EXPECT_EQ(music.getMusicMode(), aMusicManager::eMusicAction);
  state->processMessage(disengage, kMessageVariantArray());  // at 0
  EXPECT_EQ(music.getMusicMode(), aMusicManager::eMusicActionEnding);
}

TEST_F(PlayStateTest, LevelEventsGiveInstigatorAndCountAheadOfTheirArguments) {
  TestPlayState* state = start();
  state->listenForEvent(kToken("levelEvent_door"), kiEventListener::eEventStatusStart,
                        ktMessageFunc(*state, &TestPlayState::levelEvent_door));
  state->listenForEvent(kToken("levelEvent_door"), kiEventListener::eEventStatusEnd,
                        ktMessageFunc(*state, &TestPlayState::levelEvent_doorShut));
  kEventManager& events = *state->getWorkingData().getLevel().getEventManager();
  EXPECT_NE(events.getEventListeners(kToken("levelEvent_door"), kiEventListener::eEventStatusStart), nullptr);

  state->onEventStatusChange(kToken("levelEvent_door"), 7, kiEventListener::eEventStatusStart, 2,
                             kMessageVariantArray(4.0f));
  state->onEventStatusChange(kToken("levelEvent_door"), 7, kiEventListener::eEventStatusEnd, 1,
                             kMessageVariantArray(4.0f));
  // Arguments that do not fit the handler, and an event nobody listens to, reach nothing.
  state->onEventStatusChange(kToken("levelEvent_door"), 7, kiEventListener::eEventStatusStart, 3,
                             kMessageVariantArray(kToken("x")));
  state->onEventStatusChange(kToken("levelEvent_other"), 7, kiEventListener::eEventStatusStart, 1,
                             kMessageVariantArray());
  EXPECT_EQ(log_, (tLog{"door 7 2 4", "door shut 7 1"}));
}

// A level system that starts a level event as the level goes, as a zone with the player
// inside completes the level when it deactivates.
class EventOnLevelEnd : public kiGameLevelSystem {
 public:
  void tick(float) override {}
  void onGameObjectCreate(kGameObject&) override {}
  void onGameObjectDestroy(kGameObject&) override {}
  kObjectMask getObjectsOfInterest() const override { return kObjectMask(0u); }
  void onLevelRegister(kiGameLevel&) override {}
  void onLevelDeregister(kiGameLevel& level) override {
    level.getEventManager()->startEvent(-1, kToken("levelEvent_door"), kMessageVariantArray(4.0f));
  }
};

TEST_F(PlayStateTest, EventsStartedWhileTheLevelGoesReachNoHandlerOfTheDestroyedState) {
  TestPlayState* state = start(false);
  state->listenForEvent(kToken("levelEvent_door"), kiEventListener::eEventStatusStart,
                        ktMessageFunc(*state, &TestPlayState::levelEvent_door));
  EventOnLevelEnd system;
  state->getWorkingData().getLevel().registerGameLevelSystem(system);
  state->getWorkingData().getLevel().getEventManager()->startEvent(3, kToken("levelEvent_door"),
                                                                   kMessageVariantArray(4.0f));
  EXPECT_EQ(log_, (tLog{"door 3 1 4"}));
  engine_.popState(*state);
  engine_.tick(0.0f);  // the state is deleted with its level
  EXPECT_EQ(log_, (tLog{"door 3 1 4"}));
}

TEST_F(PlayStateTest, ACompletedLevelIsReportedAndEndsAfterTheDelay) {
  TestPlayState* state = start();
  engine_.tick(0.5f);
  state->onLevelComplete();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].level, kToken("Level1"));
  EXPECT_TRUE(reports_[0].completed);
  EXPECT_EQ(reports_[0].unused, 0);
  EXPECT_FLOAT_EQ(reports_[0].playTime, 0.5f);
  EXPECT_EQ(state->getCurrentPlayTime(), 0.0f);
  EXPECT_EQ(log_, (tLog{"hud tick", "hud complete", "hud fadeOut 0.750000"}));

  engine_.tick(0.5f);
  EXPECT_TRUE(onStack(state));
  EXPECT_FALSE(levelData_->isLevelEnded());
  engine_.tick(0.4f);  // 0.9 s after completion
  EXPECT_TRUE(levelData_->isLevelEnded());
  EXPECT_FALSE(onStack(state));
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(PlayStateTest, PopSelfEndsTheLevelWithoutAReport) {
  TestPlayState* state = start(false);
  state->popSelf();
  engine_.tick(0.9f);
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(levelData_->isLevelEnded());
  EXPECT_FALSE(onStack(state));
}

TEST_F(PlayStateTest, TheOpenMenuStopsTheClockTheLevelAndTheCountdownButNotTheHud) {
  TestPlayState* state = start();
  engine_.tick(1.0f);
  EXPECT_FLOAT_EQ(state->getCurrentPlayTime(), 1.0f);
  state->activateIngameMenu(true, 1);
  EXPECT_TRUE(state->isIngameMenuOpen());
  EXPECT_TRUE(state->isTimerStopped());
  EXPECT_EQ(state->getIngameMenu().getController(), 1);
  // Opening twice changes nothing.
  state->activateIngameMenu(true, 0);
  EXPECT_EQ(state->getIngameMenu().getController(), 1);
  EXPECT_EQ(log_, (tLog{"hud tick", "hud collects"}));
  log_.clear();

  // The menu's frame: it asks to resume at once and shuts; the HUD still ticks, while the
  // clock, the level and the countdown wait for the next frame.
  state->onLevelComplete();
  EXPECT_FLOAT_EQ(reports_.back().playTime, 1.0f);
  log_.clear();
  engine_.tick(1.0f);
  EXPECT_FALSE(state->isIngameMenuOpen());
  EXPECT_FALSE(state->isTimerStopped());
  EXPECT_FLOAT_EQ(state->getCurrentPlayTime(), 0.0f);
  EXPECT_FLOAT_EQ(state->getLevelCompleteCountdown(), 0.85f);
  EXPECT_EQ(log_, (tLog{"hud collects", "hud tick"}));
  engine_.tick(1.0f);
  EXPECT_FALSE(onStack(state));
}

// A float sum of 1/60 s steps is 16 % off after 100 hours and stalls past 2^18 s; the play
// time the state reports must stay within a frame of the true time.
TEST_F(PlayStateTest, TenMillionFramesOfPlayTimeStayWithinAFrameOfTheTrueTime) {
  TestPlayState* state = start(false);
  constexpr s32 kFrames = 10000000;
  for (s32 i = 0; i < kFrames; ++i) state->tick(1.0f / 60.0f, engine_);
  EXPECT_NEAR(state->getCurrentPlayTime(), kFrames / 60.0, 1.0 / 60.0);
  state->onLevelComplete();
  EXPECT_NEAR(reports_.back().playTime, kFrames / 60.0, 1.0 / 60.0);
}

TEST_F(PlayStateTest, APendingVideoIsPushedNextTickAndAReplacedOneIsDeleted) {
  registerFactory_aFMVState();
  TestPlayState* state = start();
  state->processMessage(kToken("message_playFMV"), kMessageVariantArray(kToken("VIDEO/A.THP")));
  aGameState* first = state->getPendingState();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(state->isResumeMusicOnFocus());
  // The second replaces the first (the sanitizer build reports a leak otherwise).
  state->processMessage(kToken("message_playFMV"), kMessageVariantArray(kToken("VIDEO/B.THP")));
  aGameState* second = state->getPendingState();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(state->getMusicManager().isMusicOn());
  engine_.tick(0.1f);
  EXPECT_EQ(state->getPendingState(), nullptr);
  EXPECT_TRUE(onStack(second));
  EXPECT_EQ(engine_.getStates().getLast(), second);
  // One left pending when the state goes is deleted with it.
  state->processMessage(kToken("message_playFMV"), kMessageVariantArray(kToken("VIDEO/C.THP")));
  EXPECT_NE(state->getPendingState(), nullptr);
}

TEST_F(PlayStateTest, TheFirstFocusAfterPrimingStartsTheMusicAndFadesTheHudIn) {
  TestPlayState* state = start();
  aPlayState::tCallback prime = state->getPostLevelPrimeCallback();
  aPlayState::tCallback load = state->getPostLevelLoadCallback();
  load();
  prime();
  EXPECT_EQ(log_, (tLog{"post load", "post prime"}));
  EXPECT_TRUE(state->isPrimeFocusPending());
  log_.clear();
  state->onDefocus(engine_);
  EXPECT_TRUE(state->isTimerStopped());
  state->onFocus(engine_);
  EXPECT_FALSE(state->isPrimeFocusPending());
  EXPECT_FALSE(state->isTimerStopped());
  EXPECT_TRUE(state->getMusicManager().isMusicOn());
  EXPECT_EQ(log_, (tLog{"music loaded", "hud fadeIn 0.750000"}));
  log_.clear();
  state->onFocus(engine_);
  EXPECT_TRUE(log_.empty());
}

TEST_F(PlayStateTest, TheStoryStateStartsWithItsHudAndWithoutACheckpoint) {
  auto* state = new (kMemorySystem::getDefaultHeap()) aStoryPlayState();
  ASSERT_TRUE(state->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
  EXPECT_NE(dynamic_cast<aStoryHudComponent*>(state->getHud()), nullptr);
  state->getPostLevelLoadCallback()();
  EXPECT_EQ(state->getCheckpointManager().getCurrentCheckpoint(), -1);
  EXPECT_EQ(levelData_->getLastReachedCheckpoint(), -1);
  delete state;
}

}  // namespace play_state_test

namespace play_state_test {

// Each viewport's level pass on the recording renderer, with the debug camera as the level's.
TEST_F(PlayStateTest, EachViewportGetsItsLevelPassThenBloomAndTheHud) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  const struct {
    const char* name;
    s32 splits;
    bool wireframe;
    tLog expected;
  } cases[] = {
      // One viewport: the lights were updated once for the frame (4), the level (8), the
      // occlusion query with the first handle (1).
      {"one", 0, false, {"setOcclusionHandle 0", "startRender 3 13", "endRender", "renderDebug", "renderBloomed"}},
      {"wireframe", 0, true, {"setOcclusionHandle 0", "startRender 3 525", "endRender", "renderDebug", "renderBloomed"}},
      // Two: no lights done once; without a sky the first pass flags stay.
      {"two",
       1,
       false,
       {"setOcclusionHandle 0", "startRender 3 9", "endRender", "renderDebug", "setOcclusionHandle 1",
        "startRender 3 9", "endRender", "renderDebug", "renderBloomed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options_.activeCheats.setCount(0);
    if (c.wireframe) options_.activeCheats.add(kToken("WireframeMode"));
    kRenderer::s_nextOcclusionHandle = 0;
    auto* state = new (kMemorySystem::getDefaultHeap()) TestPlayState(log_, true);
    ASSERT_TRUE(state->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    kGameCameraManager& cameras = *state->getWorkingData().getLevel().getGameCameraManager();
    // Without a level camera nothing of the level is drawn.
    renderer->clear();
    state->render(engine_);
    EXPECT_EQ(renderer->calls(), tLog{"renderBloomed"});
    cameras.setCameraEnabled(*state->getDebugFlyCamera(), true);
    cameras.tick(0.0f);
    ASSERT_NE(cameras.getCurrentCamera(), nullptr);
    for (s32 i = 0; i < c.splits; ++i) state->getWorkingData().getViewportData().addSplit(0.5f, 0);
    renderer->clear();
    log_.clear();
    state->render(engine_);
    EXPECT_EQ(renderer->calls(), c.expected);
    EXPECT_TRUE(log_.empty());  // the spy HUD draws nothing of its own
    delete state;
  }
  kRenderer::destroy();
}

}  // namespace play_state_test

namespace play_state_test {

TEST_F(PlayStateTest, AnUnpluggedControllerOpensTheMenuAndOtherEventsAreLeft) {
  TestPlayState* state = start(false);
  aHardwareEventManager::aeEventData signIn = {0, aHardwareEventManager::eEventSignInChanged};
  aHardwareEventManager::aeEventData battery = {0, aHardwareEventManager::eEventBatteryLow};
  EXPECT_FALSE(state->onHardwareEvent(engine_, signIn));  // no main menu on the stack
  EXPECT_FALSE(state->onHardwareEvent(engine_, battery));
  EXPECT_FALSE(state->isIngameMenuOpen());
  aHardwareEventManager::aeEventData unplugged = {2, aHardwareEventManager::eEventControllerDisconnected};
  EXPECT_TRUE(state->onHardwareEvent(engine_, unplugged));
  EXPECT_TRUE(state->isIngameMenuOpen());
  // A port that is not among the active controllers opens it for no controller.
  EXPECT_EQ(state->getIngameMenu().getController(), -1);
  EXPECT_TRUE(state->isTimerStopped());
}

// One frame of a remote sequence: the remotes unplugged and plugged back before it, and what
// the frame shows: '-' while the level runs, else the menu's controller. The unplugged warning
// covers the level until its remote is back, so the menu (without a screen here) only closes
// on the level's first tick after that.
struct PlayRemoteStep {
  std::vector<s32> unplug, plug;
  char shown;
};

struct PlayRemoteCase {
  const char* name;
  bool secondRemoteAtStart;  // remote 1 is plugged in when the level starts
  std::vector<PlayRemoteStep> frames;
};

const PlayRemoteCase kPlayRemoteCases[] = {
    // The development sequence activates remote 1 without one being there.
    {"ARemoteNeverFoundLeavesTheLevelRunning",
     false,
     {{{}, {}, '-'}, {{}, {}, '-'}, {{}, {}, '-'}, {{}, {}, '-'}}},
    {"AnUnpluggedRemoteOpensTheMenuOnce",
     true,
     {{{}, {}, '-'}, {{1}, {}, '1'}, {{}, {}, '1'}, {{}, {}, '1'}, {{}, {}, '1'}}},
    {"PluggedBackAndUnpluggedAgainOpensItAgain",
     true,
     {{{1}, {}, '1'}, {{}, {}, '1'}, {{}, {1}, '1'}, {{}, {}, '-'}, {{1}, {}, '1'}, {{}, {}, '1'}}},
    {"EachUnpluggedRemoteOpensItOnce", true, {{{0, 1}, {}, '0'}, {{}, {}, '0'}, {{}, {}, '0'}, {{}, {}, '0'}}},
};

// Remotes 0 and 1 are the active controllers, with a valid mapping while plugged in.
class PlayStateRemotesTest : public PlayStateTest, public ::testing::WithParamInterface<PlayRemoteCase> {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    ctltest::startConsoleInput();  // remote 0 plugged in
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
  }
  void TearDown() override {
    releasePlayData();
    aControllerSystem::destroy();
    ctltest::stopConsoleInput();
    kDDFSystem::destroy();
  }
  static void plug(s32 port, bool in) {
    if (in)
      WPADHostConnect(port, WPAD_DEV_CORE);
    else
      WPADHostDisconnect(port);
  }
  // The input system and the mappings see the remotes as they are now.
  static void readRemotes() {
    ctltest::inputFrame();
    aControllerSystem* controllers = aControllerSystem::get();
    for (s32 slot = 0; slot < controllers->getLocalControllerCount(); ++slot)
      if (aLocalController* controller = controllers->getLocalController(slot)) controller->selectControllerMapping();
  }
};

TEST_P(PlayStateRemotesTest, AnUnpluggedRemoteOpensTheMenuOncePerUnplugging) {
  if (GetParam().secondRemoteAtStart) plug(1, true);
  ctltest::inputFrame();
  ctltest::loadMenuMappingAndActivateTwoRemotes();
  TestPlayState* state = start(false);
  std::string shown, expected;
  for (const PlayRemoteStep& step : GetParam().frames) {
    for (s32 port : step.unplug) plug(port, false);
    for (s32 port : step.plug) plug(port, true);
    readRemotes();
    engine_.tick(0.5f);
    shown += state->isIngameMenuOpen() ? static_cast<char>('0' + state->getIngameMenu().getController()) : '-';
    expected += step.shown;
  }
  EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayStateRemotesTest, ::testing::ValuesIn(kPlayRemoteCases),
                         [](const ::testing::TestParamInfo<PlayRemoteCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace play_state_test
