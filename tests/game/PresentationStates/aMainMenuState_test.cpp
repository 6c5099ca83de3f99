#include "game/PresentationStates/aMainMenuState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aNunchukRequiredState.h"
#include "game/PresentationStates/aLoadState.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/PresentationStates/FrontEndStateSupport.h"

namespace {

using fronttest::joined;
using fronttest::Screens;

constexpr float kMenuFrame = 1.0f / 60.0f;

// The events the state fired into the menu screen (its own answers left out).
std::vector<std::string> firedByState(const std::vector<std::string>& fired,
                                      const std::vector<std::string>& answered = {}) {
  std::vector<std::string> out;
  for (const std::string& line : fired) {
    if (line.rfind("menu: ", 0) != 0) continue;
    const std::string event = line.substr(6);
    bool answer = false;
    for (const std::string& a : answered) answer = answer || event.rfind(a, 0) == 0;
    if (!answer) out.push_back(event);
  }
  return out;
}

class MainMenuStateTest : public testing::Test {
 protected:
  void SetUp() override {
    fronttest::installScreens();
    input_.start();
    menu_ = new (kMemorySystem::getDefaultHeap()) aMainMenuState();
    menu_->initialise(kToken("MAINMENU"), &services_);
    engine_.pushState(menu_);
    frame();  // focus: the screen is made and loads
    frame();  // activated on press-start
    fronttest::takeFired();
    services_.take();
  }
  void TearDown() override {
    engine_.release();
    input_.stop();
    fronttest::removeScreens();
  }
  void frame(u32 hold0 = 0, u32 hold1 = 0) {
    input_.sample(screentest::buttons(hold0), screentest::buttons(hold1));
    engine_.tick(kMenuFrame);
  }
  // The screen's own event with text arguments, as it fires it.
  void answer(const char* event, std::initializer_list<std::pair<const char*, const char*>> args = {}) {
    screentest::fireWith(*Screens::menu, kToken(event), args);
  }
  // The main screen: the load state's hand-over lets the screen take input.
  void toMainScreen() { Screens::menu->setHandleInput(true); }

  screentest::MenuInput input_;
  fronttest::ServicesDouble services_;
  aGameEngine engine_;
  aMainMenuState* menu_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(MainMenuStateTest, TheFirstActivationStartsOnPressStartWithMenuMusic) {
  aMainMenuState fresh;
  EXPECT_TRUE(fresh.isRebuildPending());
  EXPECT_TRUE(menu_->wasMenuEnteredBefore());
  ASSERT_NE(Screens::menu, nullptr);
  EXPECT_TRUE(Screens::menu->isActive());
  EXPECT_FALSE(Screens::menu->isHandlingInput());
  EXPECT_TRUE(menu_->isReadyToRender());
}

struct HandlerCase {
  const char* name;
  const char* event;
  std::vector<std::pair<const char*, const char*>> args;
  const char* services;  // calls, joined
  const char* fired;     // events fired into the screen, joined
};

class MainMenuStateHandlerTest : public MainMenuStateTest, public testing::WithParamInterface<HandlerCase> {};

TEST_P(MainMenuStateHandlerTest, EachScreenEventCallsItsServicesAndFiresItsEvents) {
  const HandlerCase& c = GetParam();
  // Arcade levels of the cloud world alone (a mode the menu has no button for opens nothing).
  services_.levels = {{"M1", 1}, {"M2", 1}, {"M3", 2}, {"F2T_MP", 2}, {"F1X_SP", 2}};
  services_.completed = {{"M1", 1}};
  services_.nextLevel = "M2";
  services_.activeCheats.add(kToken("UnlockPellMime"));
  services_.bananaExtras.add(kToken("UnlockSorrelNinja"));
  services_.puffwickExtras.add(kToken("FMVUNLOCK3"));
  services_.puffwickExtras.add(kToken("MINIGAMEUNLOCK2"));
  services_.puffwickExtras.add(kToken("SomethingElse"));
  kGuiNamedArgs args;
  for (const auto& arg : c.args) args.setText(kToken(arg.first), kString(arg.second));
  Screens::menu->fireEvent(kGuiEvent(kToken(c.event), args));
  EXPECT_EQ(joined(services_.take()), c.services);
  EXPECT_EQ(joined(firedByState(fronttest::takeFired(), {c.event})), c.fired);
}

const char* const kSetUpFired =
    "resetEvent, chapterUnlockEvent enabled=true propertyValue=1, chapterUnlockEvent enabled=false propertyValue=2, "
    "missionUnlockEvent propertyValue=M1, invertXSetEvent invertX=offState, invertYSetEvent invertY=offState, "
    "vibrateSetEvent vibrate=onState, musicSetEvent music=0.50, effectsSetEvent effects=0.80, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockPellTuxedo, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockPellPirate, "
    "costumeUnlockEvent enabled=true propertyValue=UnlockPellMime, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockPellCircus, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockPellRedFlightSuit, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockSorrelAirForce, "
    "costumeUnlockEvent enabled=true propertyValue=UnlockSorrelNinja, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockSorrelBumblebee, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockSorrelScout, "
    "costumeUnlockEvent enabled=false propertyValue=UnlockSorrelRedFlightSuit, "
    "FMVUnlockEvent enabled=true propertyValue=FMVUNLOCK3, miniGameUnlockEvent propertyValue=MINIGAMEUNLOCK2, "
    "arcadeWorldUnlockEvent propertyValue=F2";

INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuStateHandlerTest,
    testing::Values(
        HandlerCase{"Continue", "continueEvent", {}, "continue 1", ""},
        HandlerCase{"Mission", "missionEvent", {{"propertyValue", "M3"}}, "continue 0", ""},
        HandlerCase{"MissionWithoutName", "missionEvent", {}, "continue 0", ""},
        HandlerCase{"SetUp", "setUpMenuEvent", {}, "clearCheats", kSetUpFired},
        HandlerCase{"StandardPell", "costumeEvent", {{"propertyValue", "SelectPellStandard"}},
                    "cheatGroupOff pellskin", ""},
        HandlerCase{"StandardSorrel", "costumeEvent", {{"propertyValue", "SelectSorrelStandard"}},
                    "cheatGroupOff sorrelskin", ""},
        HandlerCase{"Costume", "costumeEvent", {{"propertyValue", "UnlockPellPirate"}}, "cheatOn UnlockPellPirate", ""},
        HandlerCase{"CostumeWithoutValue", "costumeEvent", {}, "", ""},
        HandlerCase{"DeactivateControllers", "deactivateControllersEvent", {}, "", "hideCursorEvent"},
        HandlerCase{"UnknownEvent", "someOtherEvent", {}, "", ""}),
    [](const testing::TestParamInfo<HandlerCase>& info) { return info.param.name; });

TEST_F(MainMenuStateTest, OptionChangesGoStraightIntoTheGameData) {
  answer("invertXChangedEvent", {{"invertX", "onState"}});
  answer("invertYChangedEvent", {{"invertY", "offState"}});
  answer("vibrateChangedEvent", {{"vibrate", "offState"}});
  answer("musicChangedEvent", {{"music", "0.25"}});
  answer("effectsChangedEvent", {{"effects", ""}});  // empty: unchanged
  EXPECT_TRUE(services_.data.getInvertX());
  EXPECT_FALSE(services_.data.getInvertY());
  EXPECT_FALSE(services_.data.getUseRumble());
  EXPECT_FLOAT_EQ(services_.data.getMusicVolumeFloat(), 0.25f);
  EXPECT_FLOAT_EQ(services_.data.getSoundVolumeFloat(), aGameData::DEFAULT_SOUND_VOLUME);
}

struct ArcadeCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> steps;  // event, value
  const char* arcadeName;
};

class MainMenuArcadeNameTest : public MainMenuStateTest, public testing::WithParamInterface<ArcadeCase> {};

TEST_P(MainMenuArcadeNameTest, WorldThenModeMakeTheArcadeLevelsName) {
  for (const auto& step : GetParam().steps) answer(step.first, {{"propertyValue", step.second}});
  EXPECT_STREQ(menu_->getArcadeLevelName().str(), GetParam().arcadeName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuArcadeNameTest,
    testing::Values(
        ArcadeCase{"ModeReplacesTheThirdLetter",
                   {{"arcadeWorldSelectEvent", "F1"}, {"arcadeModeSelectEvent", "C"}, {"arcadeModeSelectEvent", "T"}},
                   "F1T"},
        ArcadeCase{"ModeBeforeWorldAppends", {{"arcadeModeSelectEvent", "S"}, {"arcadeModeSelectEvent", "T"}}, "ST"},
        ArcadeCase{"OnlyOneLetterCounts", {{"arcadeWorldSelectEvent", "F2"}, {"arcadeModeSelectEvent", "CS"}}, "F2"}),
    [](const testing::TestParamInfo<ArcadeCase>& info) { return info.param.name; });

TEST_F(MainMenuStateTest, APendingLevelStartsOnTheNextTickInsteadOfTickingTheScreen) {
  toMainScreen();
  services_.nextLevel = "M2";
  answer("arcadeWorldSelectEvent", {{"propertyValue", "F1"}});
  answer("arcadeModeSelectEvent", {{"propertyValue", "C"}});
  answer("launchArcadeEvent");
  EXPECT_EQ(joined(services_.take()), "continue 0");
  frame();
  EXPECT_EQ(joined(services_.take()), "start F1C_SP");
  EXPECT_TRUE(menu_->getPendingLevel().isEmpty());
  answer("continueEvent");
  frame();
  EXPECT_EQ(joined(services_.take()), "continue 1, start M2");
  services_.nextLevel = "";  // the story is over: nothing starts
  answer("continueEvent");
  frame();
  EXPECT_EQ(joined(services_.take()), "continue 1");
}

TEST_F(MainMenuStateTest, ASecondRemoteWithANunchukStartsTheTwoPlayerLevel) {
  toMainScreen();
  input_.controllers().activateController(0);
  answer("arcadeWorldSelectEvent", {{"propertyValue", "F2"}});
  answer("arcadeModeSelectEvent", {{"propertyValue", "C"}});
  answer("activateSecondPlayerEvent");
  frame();
  frame(KPAD_BUTTON_A, 0);  // the first remote is already playing
  EXPECT_TRUE(services_.take().empty());
  frame(0, KPAD_BUTTON_A);
  EXPECT_EQ(joined(services_.take()), "start F2C_MP");
  ktArray<s32> ports;
  input_.controllers().getLocalActiveControllerPorts(ports);
  EXPECT_EQ(ports.getCount(), 2);
}

TEST_F(MainMenuStateTest, ASecondRemoteWithoutANunchukGetsTheCancellableNunchukScreen) {
  toMainScreen();
  input_.controllers().activateController(0);
  WPADHostConnect(1, WPAD_DEV_CORE);
  answer("activateSecondPlayerEvent");
  frame();
  frame(0, KPAD_BUTTON_A);
  frame();
  auto* nunchuk = dynamic_cast<aNunchukRequiredState*>(engine_.getCurrentState());
  ASSERT_NE(nunchuk, nullptr);
  EXPECT_EQ(nunchuk->getController(), 1);
  EXPECT_TRUE(nunchuk->isCancelButtonAllowed());
  EXPECT_NE(Screens::menu, nullptr);  // the screen stays underneath
  EXPECT_TRUE(menu_->isReadyToRender());
}

TEST_F(MainMenuStateTest, DeactivatingTheSecondPlayerKeepsTheFirstRemoteUnlessALevelIsPending) {
  toMainScreen();
  input_.controllers().activateController(1);
  input_.controllers().activateController(0);
  answer("activateSecondPlayerEvent");
  answer("missionEvent", {{"propertyValue", "M1"}});
  answer("deactivateSecondPlayerEvent");
  EXPECT_TRUE(menu_->isSecondPlayerPending());
  frame();  // the level starts
  answer("deactivateSecondPlayerEvent");
  EXPECT_FALSE(menu_->isSecondPlayerPending());
  ktArray<s32> ports;
  input_.controllers().getLocalActiveControllerPorts(ports);
  ASSERT_EQ(ports.getCount(), 1);
  EXPECT_EQ(ports[0], 1);
}

TEST_F(MainMenuStateTest, StartOnPressStartActivatesThatRemoteAndPushesTheLoadState) {
  frame(0, KPAD_BUTTON_PLUS);
  EXPECT_EQ(joined(services_.take()), "resetAll");
  EXPECT_FALSE(menu_->isRebuildPending());
  frame();
  auto* load = dynamic_cast<aLoadState*>(engine_.getCurrentState());
  ASSERT_NE(load, nullptr);
  EXPECT_STREQ(load->getName().str(), "aLoadState");
  EXPECT_EQ(input_.controllers().getActiveControllerPort(0), 1);
  // Covered by its own state, the screen stays and only hides its cursor.
  EXPECT_EQ(firedByState(fronttest::takeFired()).back(), "hideCursorEvent");
  EXPECT_NE(Screens::menu, nullptr);
}

TEST_F(MainMenuStateTest, AOnPressStartAsksForANunchukOnlyWhenThereIsNone) {
  frame(KPAD_BUTTON_A, 0);
  frame();
  EXPECT_EQ(engine_.getCurrentState(), menu_);
  WPADHostConnect(0, WPAD_DEV_CORE);
  frame();
  frame(KPAD_BUTTON_A, 0);
  frame();
  auto* nunchuk = dynamic_cast<aNunchukRequiredState*>(engine_.getCurrentState());
  ASSERT_NE(nunchuk, nullptr);
  EXPECT_EQ(nunchuk->getController(), 0);
  EXPECT_FALSE(nunchuk->isCancelButtonAllowed());
}

TEST_F(MainMenuStateTest, CheatEntryCollectsDirectionsWhileHeldAndFiresOnAMatch) {
  toMainScreen();
  input_.controllers().activateController(0);
  services_.cheatLength = 3;
  frame(KPAD_BUTTON_2);  // not listening: nothing
  frame();
  EXPECT_TRUE(services_.take().empty());
  answer("listenForCheatsEvent");
  frame(KPAD_BUTTON_2);
  EXPECT_EQ(joined(services_.take()), "sound SELECT, parse 0");
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP);
  frame(KPAD_BUTTON_2);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP);
  EXPECT_EQ(joined(services_.take()), "sound TOGGLE, parse 1, parse 1, sound TOGGLE, parse 2");
  frame(KPAD_BUTTON_2);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP);
  EXPECT_EQ(joined(services_.take()), "parse 2, sound TOGGLE, parse 3, sound CHEAT");
  EXPECT_TRUE(menu_->getCheatSequence().isSequenceEmpty());
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP);  // held: not a new direction
  frame();
  EXPECT_EQ(joined(services_.take()), "parse 0, sound BACK");
  EXPECT_FALSE(menu_->isCheatEntryActive());
  answer("ignoreCheatsEvent");
  EXPECT_FALSE(menu_->isListeningForCheats());
}

TEST_F(MainMenuStateTest, TheScreenIsRebuiltAfterAnotherStateCoveredItButKeptUnderItsOwn) {
  toMainScreen();
  answer("missionEvent", {{"propertyValue", "M1"}});
  // The level's states go on top in the frame that starts it: the screen goes.
  auto* other = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log_, "level", false);
  engine_.pushState(other);
  frame();
  EXPECT_EQ(joined(services_.take()), "continue 0, start M1");
  EXPECT_EQ(menu_->getPresentation(), nullptr);
  engine_.popState(*other);
  frame();
  ASSERT_NE(menu_->getPresentation(), nullptr);
  fronttest::takeFired();
  frame();
  // Back from a level the new screen goes straight to its main screen, with music again.
  const std::vector<std::string> fired = firedByState(fronttest::takeFired());
  ASSERT_GE(fired.size(), 2u);
  EXPECT_EQ(fired.front(), "moveToScreenEvent");
  EXPECT_EQ(fired.back(), "musicEvent enabled=true");
  EXPECT_TRUE(Screens::menu->isHandlingInput());
}

TEST_F(MainMenuStateTest, HardwareEventsAreSwallowedOnPressStartAndAnsweredOnTheMainScreen) {
  const aHardwareEventManager::aeEventData battery = {0, aHardwareEventManager::eEventBatteryLow};
  const aHardwareEventManager::aeEventData unplugged = {0, aHardwareEventManager::eEventControllerDisconnected};
  EXPECT_TRUE(menu_->onHardwareEvent(engine_, battery));
  EXPECT_TRUE(menu_->onHardwareEvent(engine_, {0, aHardwareEventManager::eEventNone}));
  frame();
  EXPECT_EQ(engine_.getCurrentState(), menu_);
  toMainScreen();
  EXPECT_FALSE(menu_->onHardwareEvent(engine_, {0, aHardwareEventManager::eEventNone}));
  answer("activateSecondPlayerEvent");
  EXPECT_FALSE(menu_->onHardwareEvent(engine_, battery));  // waits for the second remote
  answer("deactivateSecondPlayerEvent");
  EXPECT_TRUE(menu_->onHardwareEvent(engine_, battery));
  EXPECT_FALSE(menu_->isRebuildPending());
  EXPECT_FALSE(menu_->onHardwareEvent(engine_, battery));  // shown once
  frame();
  EXPECT_STREQ(engine_.getCurrentState()->getName().str(), "BatteryLowReminderState");
  EXPECT_TRUE(menu_->onHardwareEvent(engine_, unplugged));
}

}  // namespace
