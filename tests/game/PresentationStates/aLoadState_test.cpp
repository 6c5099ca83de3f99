#include "game/PresentationStates/aLoadState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameEngine/aGameEngine.h"
#include "platform/kpad/kpad.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/PresentationStates/FrontEndStateSupport.h"

namespace {

using fronttest::dialogOf;
using fronttest::joined;
using fronttest::Screens;

constexpr float kLoadFrame = 0.25f;

struct LoadFrame {
  u32 session;
  const char* press;  // "ok", "cancel", "file1" to "file3", "option" (minus on remote 0) or ""
  float dt;
  const char* dialog;
  const char* calls;  // the save system's and then the services' calls this frame
};

class LoadStateTest : public testing::Test {
 protected:
  void SetUp() override {
    fronttest::installScreens();
    input_.start();
    below_ = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log_, "below", false);
    engine_.pushState(below_);
    mainMenu_ = new (kMemorySystem::getDefaultHeap()) fronttest::ScreenDouble("mainMenu");
    mainMenu_->createPresentation();
    mainMenu_->loadPresentation();
    mainMenu_->activate();
    saves_.record = fronttest::recordOfVersion(aSaveGameData::SAVE_FILE_VERSION);
  }
  void TearDown() override {
    engine_.release();
    delete mainMenu_;
    input_.stop();
    fronttest::removeScreens();
  }
  aLoadState* start(bool activeController = true) {
    if (activeController) input_.controllers().activateController(0);
    auto* state = new (kMemorySystem::getDefaultHeap()) aLoadState();
    state->initialiseLoadState(kToken("aLoadState"), &services_, mainMenu_);
    engine_.pushState(state);
    engine_.tick(kLoadFrame);  // into focus
    return state;
  }
  void run(const std::vector<LoadFrame>& frames) {
    int n = 0;
    for (const LoadFrame& f : frames) {
      SCOPED_TRACE("frame " + std::to_string(++n));
      saves_.state = f.session;
      const std::string press(f.press);
      u32 hold = 0;
      if (press == "option") hold = KPAD_BUTTON_MINUS;
      input_.sample(screentest::buttons(hold), screentest::buttons(0));
      if (press == "ok") Screens::saveAndLoad->press("okPressedEvent");
      if (press == "cancel") Screens::saveAndLoad->press("cancelPressedEvent");
      if (press.rfind("file", 0) == 0) Screens::saveAndLoad->press((press + "PressedEvent").c_str());
      engine_.tick(f.dt);
      fired = fronttest::takeFired();
      EXPECT_EQ(dialogOf(fired), f.dialog);
      std::vector<std::string> calls = saves_.take();
      for (const std::string& call : services_.take()) calls.push_back(call);
      EXPECT_EQ(joined(calls), f.calls);
    }
  }
  bool stillUp(aLoadState* state) { return engine_.getStates().contains(state); }

  screentest::MenuInput input_;
  fronttest::SaveSystemDouble saves_;
  fronttest::ServicesDouble services_;
  aGameEngine engine_;
  std::vector<std::string> log_;
  std::vector<std::string> fired;
  gamestate_test::ScriptedState* below_ = nullptr;
  fronttest::ScreenDouble* mainMenu_ = nullptr;
};

TEST_F(LoadStateTest, ATypicalLoadPicksAFileChecksTheVersionAndPressesAcceptOnTheMenu) {
  saves_.descriptions[1] = "Quorvel Save - 45%";
  aLoadState* state = start();
  run({
      {1u << 18, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},  // starting
      {1u << 18, "", kLoadFrame, "wait", ""},                                  // initialising
      {1u << 16, "", kLoadFrame, "-", "selectDevice 0"},
      {1u << 17, "", kLoadFrame, "file:UNDEFINED_LINE_ID]", ""},
  });
  EXPECT_EQ(fronttest::slotTextsOf(fired),
            "UNDEFINED_LINE_ID 1 - (UNDEFINED_LINE_ID)|UNDEFINED_LINE_ID 2 - 45%|UNDEFINED_LINE_ID 3 - (UNDEFINED_LINE_ID)");
  run({
      {1u << 17, "file2", kLoadFrame, "-", "requestLoad 1 5120, slot 1"},
      {1u << 21, "", kLoadFrame, "wait", ""},   // loading, held 1 s
      {1u << 25, "", kLoadFrame, "wait", ""},   // a success of one frame during the hold is never shown
      {1u << 27, "", kLoadFrame, "wait", ""},
      {1u << 27, "", kLoadFrame, "wait", ""},
      {1u << 27, "", kLoadFrame, "-", ""},      // finished: the version check follows
      {1u << 27, "", kLoadFrame, "-", "end, loadGameData 5120"},
      {1u << 27, "", kLoadFrame, "-", "end, end"},  // finished, and the state's own end
  });
  EXPECT_FALSE(stillUp(state));
  EXPECT_EQ(services_.slot, 1);
  bool pressed = false;
  for (const std::string& line : fired) pressed = pressed || line == "mainMenu: press button=accept channel=0";
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(mainMenu_->isHandlingInput());
}

TEST_F(LoadStateTest, AWrongVersionIsNotHandedOverAndAnEarlierRecordNeverPassesTheCheck) {
  saves_.descriptions[0] = "Quorvel Save - 10%";
  start();
  run({
      {1u << 17, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
      {1u << 17, "file1", kLoadFrame, "-", "requestLoad 0 5120, slot 0"},  // a good record arrives
      {1u << 5, "", kLoadFrame, "ok", ""},                                 // then the card goes
      {1u << 5, "ok", kLoadFrame, "ok", "ok"},
      {1u << 27, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
      {1u << 27, "", kLoadFrame, "-", ""},
      // Finished without a new load: the buffer was cleared, so the old record is not taken.
      {1u << 27, "", kLoadFrame, "-", "end"},
      {1u << 27, "", kLoadFrame, "ok", ""},
      {1u << 27, "ok", kLoadFrame, "ok", ""},
      {1u << 27, "", kLoadFrame, "-", "end, end"},
  });
}

TEST_F(LoadStateTest, ButtonTextsComeFromTheDescriptionsLastWord) {
  aLoadState* state = start();
  const struct {
    const char* description;
    const char* text;
  } cases[] = {
      {"Quorvel Save - 45%", "UNDEFINED_LINE_ID 2 - 45%"},
      {"Quorvel Save - 100%", "UNDEFINED_LINE_ID 2 - 100%"},
      {"Save 7", "UNDEFINED_LINE_ID 2 - 7%"},
      {"Save", ""},  // no space: no number to read
      {"NoSpaceHere%", ""},
      {"", "UNDEFINED_LINE_ID 2 - (UNDEFINED_LINE_ID)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(state->slotButtonText(1, kString(c.description)).str(), c.text) << c.description;
}

TEST_F(LoadStateTest, DeleteModeAsksConfirmsShowsTheMessageAndStartsAgain) {
  saves_.descriptions[0] = "Quorvel Save - 10%";
  start();
  run({
      {1u << 17, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
      {1u << 17, "option", kLoadFrame, "-", ""},  // delete mode from the next frame
      {1u << 17, "option", kLoadFrame, "file:UNDEFINED_LINE_ID]", ""},  // held, not pressed again
  });
  EXPECT_EQ(fronttest::slotTextsOf(fired), "UNDEFINED_LINE_ID 1 - 10%|----|----");
  fired.clear();
  run({{1u << 17, "", kLoadFrame, "file:UNDEFINED_LINE_ID]", ""}});
  long emptySlotTexts = 0;
  for (const std::string& line : fired)
    if (line.rfind("saveAndLoad: file2SetTextEvent", 0) == 0) ++emptySlotTexts;
  EXPECT_EQ(emptySlotTexts, 1) << "an empty slot is sent its dash alone each frame, not a description first";
  run({
      {1u << 17, "file2", kLoadFrame, "-", "slot 1"},                     // an empty slot: nothing
      {1u << 17, "", kLoadFrame, "file:UNDEFINED_LINE_ID]", ""},
      {1u << 17, "file1", kLoadFrame, "ok+cancel", "slot 0"},            // delete it?
      {1u << 17, "ok", kLoadFrame, "ok+cancel", "end, delete 0"},
      {1u << 17, "", 1.0f, "wait", ""},
      {1u << 17, "", 1.0f, "wait", ""},
      {1u << 17, "", 1.0f, "wait", ""},
      {1u << 17, "", 1.0f, "-", ""},                                      // 3 s passed
      {1u << 17, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
  });
}

TEST_F(LoadStateTest, TheOptionInputOutsideSlotSelectionOrWithoutFilesDoesNothing) {
  aLoadState* state = start();
  run({{1u << 18, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
       {1u << 18, "option", kLoadFrame, "wait", ""},
       {1u << 17, "", kLoadFrame, "file", ""},
       {1u << 17, "option", kLoadFrame, "file", ""}});
  EXPECT_EQ(state->getMenuState(), aLoadState::LoadMenuProcessing);
}

TEST_F(LoadStateTest, AnEmptySlotCanBeKeptForSavingOrChosenAgain) {
  aLoadState* state = start();
  run({
      {1u << 17, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
      {1u << 17, "file3", kLoadFrame, "ok+cancel", "slot 2"},
      {1u << 17, "", kLoadFrame, "ok+cancel", ""},
      {1u << 17, "cancel", kLoadFrame, "ok+cancel", ""},  // play on with the empty slot
      {1u << 17, "", kLoadFrame, "-", "end, end"},
  });
  EXPECT_FALSE(stillUp(state));
  EXPECT_EQ(services_.slot, 2);
}

TEST_F(LoadStateTest, NoRoomForANewFileLetsThePlayerGoOnWithoutSaving) {
  saves_.space = 2;
  start();
  run({
      {1u << 17, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
      {1u << 17, "file1", kLoadFrame, "ok+cancel", "slot 0"},
      {1u << 17, "ok", kLoadFrame, "ok+cancel", "slot -1"},
      {1u << 17, "", kLoadFrame, "-", "end, end"},
  });
  EXPECT_EQ(services_.slot, -1);
}

struct LoadErrorCase {
  const char* name;
  u32 session;
  const char* dialog;
  const char* press;
  const char* calls;
  aLoadState::aeLoadMenuState after;
};

class LoadErrorTest : public LoadStateTest, public testing::WithParamInterface<LoadErrorCase> {};

TEST_P(LoadErrorTest, EachReportedConditionHasItsDialogAndAnswer) {
  const LoadErrorCase& c = GetParam();
  aLoadState* state = start();
  run({{c.session, "", kLoadFrame, "-", "end, startLoad 0, slot -1, resetAll"},
       {c.session, "", kLoadFrame, c.dialog, ""},
       {c.session, c.press, kLoadFrame, c.dialog, c.calls}});
  EXPECT_EQ(state->getMenuState(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadErrorTest,
    testing::Values(
        LoadErrorCase{"Corrupt", 1u << 3, "ok", "ok", "", aLoadState::LoadMenuSelectFile},
        LoadErrorCase{"CorruptWithErrorKind", 0x20000008u, "ok", "ok", "", aLoadState::LoadMenuSelectFile},
        LoadErrorCase{"UnformattedRetry", 1u << 4, "ok+cancel", "cancel", "", aLoadState::LoadMenuStartLoad},
        LoadErrorCase{"InvalidContinue", 1u << 6, "ok+cancel", "cancel", "", aLoadState::LoadMenuFinished},
        LoadErrorCase{"UnreadableFileDeleted", 1u << 14, "ok+cancel", "cancel", "yes",
                      aLoadState::LoadMenuProcessing},
        LoadErrorCase{"DeleteDeclined", 1u << 15, "ok+cancel", "cancel", "no", aLoadState::LoadMenuProcessing},
        LoadErrorCase{"NoDeviceStays", 1u << 0, "ok", "ok", "", aLoadState::LoadMenuProcessing},
        LoadErrorCase{"UnknownValue", 0x3u, "-", "ok", "", aLoadState::LoadMenuProcessing}),
    [](const testing::TestParamInfo<LoadErrorCase>& info) { return info.param.name; });

TEST_F(LoadStateTest, WithoutAnActiveControllerTheStateLeavesWithoutLoading) {
  aLoadState* state = start(false);
  run({{0, "", kLoadFrame, "-", "end, slot -1"}, {0, "", kLoadFrame, "-", "end, end"}});
  EXPECT_FALSE(stillUp(state));
}

}  // namespace
