#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ControllerSystem/aLocalController.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aBatteryLowReminderState.h"
#include "game/GameStates/aControllerUnpluggedState.h"
#include "game/GameStates/aNunchukRequiredState.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/PresentationStates/FrontEndStateSupport.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

using fronttest::Screens;
using gamestate_test::ScriptedState;

constexpr float kWarningFrame = 0.1f;

// The last value of an event fired into the prompt screen, "" when never fired, "hidden"
// when its hide event came last.
std::string lastShown(const std::vector<std::string>& fired, const std::string& event, const std::string& hide) {
  std::string shown;
  for (const std::string& line : fired) {
    if (line.rfind("prompt: " + event + " ", 0) == 0) shown = line.substr(line.find('=') + 1);
    if (line == "prompt: " + hide) shown = "hidden";
  }
  return shown;
}

// Two remotes with nunchuks; the stack holds a "MAINMENU" state under a "play" state.
class WarningTest : public testing::Test {
 protected:
  void SetUp() override {
    fronttest::installScreens();
    input_.start();
    menu_ = new (kMemorySystem::getDefaultHeap()) ScriptedState(log_, "MAINMENU", false);
    play_ = new (kMemorySystem::getDefaultHeap()) ScriptedState(log_, "play", false);
    play_->acceptEvents = false;
    engine_.pushState(menu_);
    engine_.pushState(play_);
    frame();
  }
  void TearDown() override {
    engine_.release();
    input_.stop();
    fronttest::removeScreens();
  }
  void activate(std::initializer_list<s32> ports) {
    for (s32 port : ports) input_.controllers().activateController(port);
    frame();
  }
  // Plugs a remote with its devices (WPAD_DEV_*) or unplugs it (kUnplugged); the mappings see
  // it from the next frame.
  static constexpr s32 kUnplugged = -1;
  void plug(s32 port, s32 devices) {
    if (devices == kUnplugged) {
      WPADHostDisconnect(port);
    } else {
      WPADHostConnect(port, static_cast<u32>(devices));
    }
    reselect_ = true;
  }
  // One frame: the remotes' buttons, then the stack.
  void frame(u32 hold0 = 0, u32 hold1 = 0) {
    input_.addTicks(OS_TIMER_CLOCK_HZ / 10);
    input_.sample(screentest::buttons(hold0), screentest::buttons(hold1));
    if (reselect_)
      for (s32 slot = 0; slot < input_.controllers().getLocalControllerCount(); ++slot)
        if (aLocalController* controller = input_.controllers().getLocalController(slot))
          controller->selectControllerMapping();
    reselect_ = false;
    engine_.tick(kWarningFrame);
  }
  aGameState* top() { return engine_.getCurrentState(); }

  screentest::MenuInput input_;
  aGameEngine engine_;
  std::vector<std::string> log_;
  ScriptedState* menu_ = nullptr;
  ScriptedState* play_ = nullptr;
  bool reselect_ = false;
};

TEST_F(WarningTest, AnUnpluggedRemoteWithAnotherPlayerOffersAConfirmedQuitToTheMainMenu) {
  activate({0, 1});
  ASSERT_TRUE(play_->onControllerDisconnect(engine_, 1));
  plug(1, kUnplugged);
  frame();
  auto* warning = dynamic_cast<aControllerUnpluggedState*>(top());
  ASSERT_NE(warning, nullptr);
  EXPECT_STREQ(warning->getName().str(), "ControllerUnpluggedState");
  EXPECT_FALSE(warning->isTranslucent());
  frame();
  frame();
  std::vector<std::string> fired = fronttest::takeFired();
  EXPECT_EQ(lastShown(fired, "okEvent", "hideOkEvent"), "UNDEFINED_LINE_ID");  // the quit button
  EXPECT_EQ(lastShown(fired, "cancelEvent", "hideCancelEvent"), "hidden");
  Screens::prompt->press("okPressedEvent");
  frame();
  EXPECT_TRUE(warning->isAskingToQuit());
  frame();
  fired = fronttest::takeFired();
  EXPECT_EQ(lastShown(fired, "cancelEvent", "hideCancelEvent"), "UNDEFINED_LINE_ID");  // "No"
  Screens::prompt->press("cancelPressedEvent");
  frame();
  EXPECT_FALSE(warning->isAskingToQuit());
  Screens::prompt->press("okPressedEvent");
  frame();
  Screens::prompt->press("okPressedEvent");
  frame();
  frame();
  // The main menu went with everything above it.
  EXPECT_EQ(engine_.getStates().getCount(), 0);
}

TEST_F(WarningTest, AnUnpluggedRemoteOfTheOnlyPlayerOffersNoQuitAndLeavesWhenPluggedBack) {
  activate({0});
  plug(0, kUnplugged);
  frame();
  ASSERT_TRUE(play_->onControllerDisconnect(engine_, 0));
  frame();
  ASSERT_NE(dynamic_cast<aControllerUnpluggedState*>(top()), nullptr);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(lastShown(fronttest::takeFired(), "okEvent", "hideOkEvent"), "hidden");
  plug(0, WPAD_DEV_NUNCHUK);
  frame();
  frame();
  EXPECT_EQ(top(), play_);
}

TEST_F(WarningTest, TheBatteryReminderIsPushedOncePerControllerUntilTheMarksAreCleared) {
  activate({0});
  EXPECT_TRUE(play_->onBatteryLevelLow(engine_, 1));
  EXPECT_FALSE(play_->onBatteryLevelLow(engine_, 1));  // the event stays queued
  frame();
  auto* reminder = dynamic_cast<aBatteryLowReminderState*>(top());
  ASSERT_NE(reminder, nullptr);
  EXPECT_STREQ(reminder->getName().str(), BATTERY_LOW_REMINDER_STATE_NAME.str());
  play_->resetBatteryLevelLowDisplayedStates();
  EXPECT_TRUE(play_->onBatteryLevelLow(engine_, 1));
}

struct ReminderCase {
  const char* name;
  int pressFrame;  // the frame (of 0.1 s) on which remote 0 presses A; -1 never
  int closedAfter;  // frames ticked by the reminder before it is gone
};

class ReminderTest : public WarningTest, public testing::WithParamInterface<ReminderCase> {};

TEST_P(ReminderTest, TheReminderClosesAfterFiveSecondsOrOnAcceptAfterOne) {
  activate({0});
  ASSERT_TRUE(play_->onBatteryLevelLow(engine_, 0));
  frame();  // the reminder comes into focus
  ASSERT_NE(dynamic_cast<aBatteryLowReminderState*>(top()), nullptr);
  int ticks = 0;
  while (top() != play_ && ticks < 80) {
    ++ticks;
    frame(ticks == GetParam().pressFrame ? static_cast<u32>(KPAD_BUTTON_A) : 0u);
  }
  // Summed frame times may fall just short of 5 s.
  EXPECT_NEAR(ticks, GetParam().closedAfter, GetParam().closedAfter > 20 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReminderTest,
                         testing::Values(ReminderCase{"NoInput", -1, 50}, ReminderCase{"AcceptTooEarly", 5, 50},
                                         ReminderCase{"AcceptAfterOneSecond", 11, 11}),
                         [](const testing::TestParamInfo<ReminderCase>& info) { return info.param.name; });

TEST_F(WarningTest, TheReminderLeavesOnItsOwnDisconnectAndPassesTheEventOn) {
  activate({0, 1});
  ASSERT_TRUE(play_->onBatteryLevelLow(engine_, 1));
  frame();
  aGameState* reminder = top();
  EXPECT_FALSE(reminder->onHardwareEvent(engine_, {0, aHardwareEventManager::eEventControllerDisconnected}));
  frame();
  EXPECT_EQ(top(), reminder);  // another controller's disconnect is not its own
  EXPECT_FALSE(reminder->onHardwareEvent(engine_, {1, aHardwareEventManager::eEventControllerDisconnected}));
  frame();
  EXPECT_EQ(top(), play_);
}

struct NunchukCase {
  const char* name;
  bool allowCancel;
  u32 hold1;      // remote 1's buttons (remote 1 is not active)
  u32 hold0;      // remote 0's buttons (active)
  bool attach;    // a nunchuk is attached to remote 1
  bool closes;
};

class NunchukTest : public WarningTest, public testing::WithParamInterface<NunchukCase> {};

TEST_P(NunchukTest, TheNunchukScreenClosesByItsCancelRules) {
  const NunchukCase& c = GetParam();
  activate({0});
  plug(1, WPAD_DEV_CORE);
  frame();
  auto* warning = new (kMemorySystem::getDefaultHeap()) aNunchukRequiredState();
  warning->initialise(1, c.allowCancel);
  engine_.pushState(warning);
  frame();
  frame();
  ASSERT_EQ(top(), warning);
  EXPECT_STREQ(warning->getName().str(), NUNCHUK_REQUIRED_STATE_NAME.str());
  if (c.attach) plug(1, WPAD_DEV_NUNCHUK);
  frame(c.hold0, c.hold1);
  frame();
  EXPECT_EQ(top() != warning, c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NunchukTest,
    testing::Values(NunchukCase{"ItsOwnBWhenAllowed", true, KPAD_BUTTON_B, 0, false, true},
                    NunchukCase{"ItsOwnBOtherwiseNot", false, KPAD_BUTTON_B, 0, false, false},
                    NunchukCase{"BackOnAnActiveRemote", false, 0, KPAD_BUTTON_B, false, true},
                    NunchukCase{"ANunchukAttached", false, 0, 0, true, true},
                    NunchukCase{"NothingHappens", true, KPAD_BUTTON_A, 0, false, false}),
    [](const testing::TestParamInfo<NunchukCase>& info) { return info.param.name; });

TEST_F(WarningTest, TheNunchukScreenSaysTheRemoteIsAwayWhileItIs) {
  activate({0});
  plug(1, WPAD_DEV_CORE);
  frame();
  auto* warning = new (kMemorySystem::getDefaultHeap()) aNunchukRequiredState();
  warning->initialise(1, false);
  engine_.pushState(warning);
  frame();
  frame();
  fronttest::takeFired();
  plug(1, kUnplugged);
  frame();
  // Without translations every key reads the same: the away message still comes as a new text.
  const std::vector<std::string> fired = fronttest::takeFired();
  EXPECT_FALSE(fired.empty());
  EXPECT_EQ(top(), warning);
}

}  // namespace


namespace {

// The unplugged warning's words, with remotes 0 and 1 (with nunchuks) under a mapping whose
// only block needs the nunchuk.
class UnpluggedTextTest : public translationtest::TranslationFixture {
 protected:
  void SetUp() override {
    TranslationFixture::SetUp();
    fronttest::installScreens();
    useConsoleLanguage(SC_LANG_ENGLISH);
    startWith({{translationtest::FRONTEND_FILE, translationtest::translationFile(R"(
      <Line id="ControllerDisconnectTitle"><Translation lang="en_us" text="Controller %d at 100%% %s"/></Line>
      <Line id="ControllerDisconnectControllerMessage"><Translation lang="en_us" text="Reconnect remote %d"/></Line>
      <Line id="ControllerDisconnectNunchukMessage"><Translation lang="en_us" text="Attach a nunchuk to %d"/></Line>
      <Line id="ControllerDisconnectQuitMessage"><Translation lang="en_us" text="Really quit?"/></Line>
      <Line id="InGameMenuQuit"><Translation lang="en_us" text="Quit"/></Line>)")}});
    ASSERT_TRUE(load(translationtest::FRONTEND_FILE));
    WPADHostReset();
    VIHostReset();
    KPADHostClearScript();
    WPADHostConnect(0, WPAD_DEV_NUNCHUK);
    WPADHostConnect(1, WPAD_DEV_NUNCHUK);
    input_ = new (kMemorySystem::getDefaultHeap()) kInputSystem();
    kInputSystem::set(input_);
    ASSERT_TRUE(input_->initialise());
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    sample();
    ctltest::loadMappingText(*aControllerSystem::get(), R"(<Base><Mappings>
      <Controller name="RemoteAndNunchuk" priority="0" devices="WiiRemote WiiNunchuk">
        <Action name="MENU_SELECT" input="WiiRemote_A"/>
      </Controller></Mappings></Base>)");
    sample();
    play_ = new (kMemorySystem::getDefaultHeap()) ScriptedState(log_, "play", false);
    play_->acceptEvents = false;
    engine_.pushState(play_);
    aControllerSystem::get()->activateController(0);
    aControllerSystem::get()->activateController(1);
    frame();
  }
  void TearDown() override {
    engine_.release();
    aControllerSystem::destroy();
    kInputSystem::set(nullptr);
    delete input_;
    WPADHostReset();
    fronttest::removeScreens();
    TranslationFixture::TearDown();
  }
  void sample() {
    ctltest::inputFrame();
    aControllerSystem::get()->tick(0.1f);
  }
  void plug(s32 port, s32 devices) {
    if (devices < 0) {
      WPADHostDisconnect(port);
    } else {
      WPADHostConnect(port, static_cast<u32>(devices));
    }
    sample();
    for (s32 slot = 0; slot < aControllerSystem::get()->getLocalControllerCount(); ++slot)
      if (aLocalController* controller = aControllerSystem::get()->getLocalController(slot))
        controller->selectControllerMapping();
  }
  void frame() {
    sample();
    engine_.tick(0.1f);
  }
  std::string shown(const char* event) { return lastShown(fronttest::takeFired(), event, "none"); }

  kInputSystem* input_ = nullptr;
  aGameEngine engine_;
  std::vector<std::string> log_;
  ScriptedState* play_ = nullptr;
};

TEST_F(UnpluggedTextTest, TheNunchukMessageFollowsHalfASecondAfterOnlyTheNunchukIsMissing) {
  plug(1, -1);
  ASSERT_TRUE(play_->onControllerDisconnect(engine_, 1));
  frame();
  frame();
  frame();
  std::vector<std::string> fired = fronttest::takeFired();
  // The number fills the one conversion the text expects; the other "%" signs stay as written.
  EXPECT_EQ(lastShown(fired, "titleEvent", "none"), "Controller 2 at 100% %s");
  EXPECT_EQ(lastShown(fired, "bodyEvent", "none"), "Reconnect remote 2");
  EXPECT_EQ(lastShown(fired, "okEvent", "hideOkEvent"), "Quit");
  plug(1, WPAD_DEV_CORE);  // the remote is back, without its nunchuk
  std::vector<std::string> bodies;
  for (int i = 0; i < 8; ++i) {
    frame();
    bodies.push_back(shown("bodyEvent"));
  }
  EXPECT_EQ(bodies.front(), "Reconnect remote 2");
  EXPECT_EQ(bodies.back(), "Attach a nunchuk to 2");
  const size_t first = std::find(bodies.begin(), bodies.end(), "Attach a nunchuk to 2") - bodies.begin();
  EXPECT_GE(first, 4u);  // 0.5 s of frames of 0.1 s
  EXPECT_LE(first, 6u);
  plug(1, WPAD_DEV_NUNCHUK);
  frame();
  frame();
  EXPECT_EQ(engine_.getCurrentState(), play_);
}

}  // namespace
