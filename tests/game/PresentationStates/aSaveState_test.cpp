#include "game/PresentationStates/aSaveState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SaveSystem/kSink.h"
#include "game/GameEngine/aGameEngine.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/PresentationStates/FrontEndStateSupport.h"

namespace {

using fronttest::Screens;
using fronttest::dialogOf;
using fronttest::joined;

struct SaveFrame {
  u32 session;        // what the save system reports this frame
  const char* press;  // "ok", "cancel", "both" or ""
  float dt;
  const char* dialog;
  const char* calls;  // the save system's calls this frame, joined
};

class SaveStateTest : public testing::Test {
 protected:
  void SetUp() override {
    fronttest::installScreens();
    input_.start();
    menu_ = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log_, "below", false);
    engine_.pushState(menu_);
    services_.slot = 1;
  }
  void TearDown() override {
    engine_.release();
    input_.stop();
    fronttest::removeScreens();
  }
  // The state pushed as the authority pushes it, ticked until its question shows.
  aSaveState* start() {
    input_.controllers().activateController(0);
    auto* state = new (kMemorySystem::getDefaultHeap()) aSaveState();
    state->initialise(kToken("aSaveState"), &services_);
    engine_.pushState(state);
    engine_.tick(kFrame);  // into focus
    engine_.tick(kFrame);  // the screen is active and asks
    saves_.take();
    fronttest::takeFired();
    return state;
  }
  void press(const char* which) {
    const std::string p(which);
    if (p == "ok" || p == "both") Screens::saveAndLoad->press("okPressedEvent");
    if (p == "cancel" || p == "both") Screens::saveAndLoad->press("cancelPressedEvent");
  }
  void run(const std::vector<SaveFrame>& frames) {
    int n = 0;
    for (const SaveFrame& f : frames) {
      SCOPED_TRACE("frame " + std::to_string(++n));
      saves_.state = f.session;
      press(f.press);
      engine_.tick(f.dt);
      EXPECT_EQ(dialogOf(fronttest::takeFired()), f.dialog);
      EXPECT_EQ(joined(saves_.take()), f.calls);
    }
  }
  bool stillUp(aSaveState* state) { return engine_.getStates().contains(state); }

  static constexpr float kFrame = 0.25f;
  screentest::MenuInput input_;
  fronttest::SaveSystemDouble saves_;
  fronttest::ServicesDouble services_;
  aGameEngine engine_;
  std::vector<std::string> log_;
  gamestate_test::ScriptedState* menu_ = nullptr;
};

TEST_F(SaveStateTest, ASuccessfulSessionHoldsEachMessageAndRequestsTheSaveOnce) {
  aSaveState* state = start();
  run({
      {0, "ok", kFrame, "ok+cancel", ""},                      // the question, answered yes
      {0, "", kFrame, "wait", ""},                              // initialising, before the session
      {0, "", kFrame, "-", "end, startSave 5120 1 0"},          // the session starts
      {1u << 18, "", kFrame, "wait", ""},                       // initialising, held 1 s
      {1u << 16, "", kFrame, "wait", ""},                       // queued behind it
      {1u << 17, "", kFrame, "wait", ""},                       // queued
      {1u << 17, "", kFrame, "wait", ""},                       // not queued twice
      {1u << 17, "", kFrame, "-", "selectDevice 0"},            // the device, in its turn
      // The record handed over; "Saving" waits for the save system, after any question.
      {1u << 17, "", kFrame, "-", "requestSave Quorvel Save - 0%"},
      {1u << 17, "", kFrame, "-", ""},                          // not asked again
      {1u << 20, "", kFrame, "wait", ""},                       // saving, held 3 s
      {1u << 24, "", 3.0f, "wait", ""},
      {1u << 27, "", kFrame, "wait", ""},                       // saved, held 1.5 s
      {1u << 27, "", 1.5f, "wait", ""},
      {1u << 27, "", kFrame, "-", ""},                          // finished
      {1u << 27, "", kFrame, "-", "end"},
  });
  engine_.tick(kFrame);
  EXPECT_FALSE(stillUp(state));
  ASSERT_EQ(saves_.saved.size(), aSaveGameData::SAVE_FILE_SIZE);
  EXPECT_EQ(saves_.saved[3], aSaveGameData::SAVE_FILE_VERSION);
}

TEST_F(SaveStateTest, AnsweringNoTwiceAsksAgainAndNoThenYesEndsWithoutASession) {
  aSaveState* state = start();
  run({
      {0, "cancel", kFrame, "ok+cancel", ""},
      {0, "cancel", kFrame, "ok+cancel", ""},  // "don't save?" no
      {0, "", kFrame, "ok+cancel", ""},        // the question again
      {0, "cancel", kFrame, "ok+cancel", ""},
      {0, "ok", kFrame, "ok+cancel", ""},      // "don't save?" yes
      {0, "", kFrame, "-", "end"},
  });
  engine_.tick(kFrame);
  EXPECT_FALSE(stillUp(state));
}

TEST_F(SaveStateTest, OkAndCancelInOneFrameActAsOk) {
  aSaveState* state = start();
  run({{0, "both", kFrame, "ok+cancel", ""}});
  EXPECT_EQ(state->getMenuState(), aSaveState::StartSave);
}

struct SaveErrorCase {
  const char* name;
  u32 session;
  const char* dialog;
  const char* press;
  const char* calls;
  aSaveState::aeSaveMenuState after;
};

class SaveErrorTest : public SaveStateTest, public testing::WithParamInterface<SaveErrorCase> {};

TEST_P(SaveErrorTest, EachReportedConditionHasItsDialogAndAnswer) {
  const SaveErrorCase& c = GetParam();
  aSaveState* state = start();
  run({{0, "ok", kFrame, "ok+cancel", ""}, {0, "", kFrame, "wait", ""}, {0, "", kFrame, "-", "end, startSave 5120 1 0"}});
  run({{c.session, "", kFrame, c.dialog, ""}, {c.session, c.press, kFrame, c.dialog, c.calls}});
  EXPECT_EQ(state->getMenuState(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveErrorTest,
    testing::Values(
        SaveErrorCase{"NoSpaceRetry", 1u << 1, "ok+cancel", "ok", "ok", aSaveState::SaveQuery},
        SaveErrorCase{"NoSpaceContinue", 1u << 1, "ok+cancel", "cancel", "", aSaveState::SaveFinished},
        SaveErrorCase{"NoFilesContinue", 1u << 2, "ok+cancel", "cancel", "", aSaveState::SaveFinished},
        SaveErrorCase{"Corrupt", 1u << 3, "ok", "ok", "ok", aSaveState::SaveQuery},
        SaveErrorCase{"Removed", 1u << 5, "ok", "ok", "ok", aSaveState::SaveQuery},
        SaveErrorCase{"InvalidContinue", 1u << 6, "ok+cancel", "cancel", "", aSaveState::SaveFinished},
        // A failure carries an error-kind bit in the top nibble; it still reaches its row.
        SaveErrorCase{"FailedSaveOnFlash", 0x10000100u, "ok", "ok", "ok", aSaveState::SaveQuery},
        SaveErrorCase{"FailedFormatWithKind", 0x10000080u, "ok", "ok", "ok", aSaveState::SaveQuery},
        SaveErrorCase{"FormatDeclined", 1u << 11, "ok+cancel", "cancel", "no", aSaveState::SaveQuery},
        SaveErrorCase{"FormatAccepted", 1u << 12, "ok+cancel", "ok", "yes", aSaveState::SavingData},
        SaveErrorCase{"OverwriteDeclined", 1u << 13, "ok+cancel", "cancel", "no", aSaveState::SaveQuery},
        SaveErrorCase{"NoDeviceStays", 1u << 0, "ok", "ok", "", aSaveState::SavingData},
        // Two bits at once have no row: nothing is shown and nothing happens.
        SaveErrorCase{"UnknownValue", 0x3u, "-", "ok", "", aSaveState::SavingData}),
    [](const testing::TestParamInfo<SaveErrorCase>& info) { return info.param.name; });

struct PowerOffCase {
  const char* name;
  u32 session;
  bool powerOffWaiting;
  const char* press;
  const char* calls;
};

class PowerOffTest : public SaveStateTest, public testing::WithParamInterface<PowerOffCase> {
 protected:
  void TearDown() override {
    kSaveSystem::setPowerOffWaiting(false);
    SaveStateTest::TearDown();
  }
};

// While powering off waits for the save, the question whether to overwrite the file being played
// is answered yes for the player, who chose to save to it; any other question, or the player's
// own answer, stands.
TEST_P(PowerOffTest, TheOverwriteQuestionDoesNotHoldUpPoweringOff) {
  const PowerOffCase& c = GetParam();
  start();
  run({{0, "ok", kFrame, "ok+cancel", ""}, {0, "", kFrame, "wait", ""}, {0, "", kFrame, "-", "end, startSave 5120 1 0"}});
  kSaveSystem::setPowerOffWaiting(c.powerOffWaiting);
  run({{c.session, c.press, kFrame, "ok+cancel", c.calls}});
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerOffTest,
                         testing::Values(PowerOffCase{"OverwriteTakenAsYes", 1u << 13, true, "", "yes"},
                                         PowerOffCase{"OverwriteAskedWithoutPowerOff", 1u << 13, false, "", ""},
                                         PowerOffCase{"ThePlayersNoStands", 1u << 13, true, "cancel", "no"},
                                         PowerOffCase{"FormatStillAsked", 1u << 11, true, "", ""}),
                         [](const testing::TestParamInfo<PowerOffCase>& info) { return info.param.name; });

TEST_F(SaveStateTest, AnUnknownValueStopsTheHoldTimer) {
  aSaveState* state = start();
  run({{0, "ok", kFrame, "ok+cancel", ""}, {0, "", kFrame, "wait", ""}, {0, "", kFrame, "-", "end, startSave 5120 1 0"}});
  run({{1u << 18, "", kFrame, "wait", ""}, {0x30000000u | 0x3u, "", kFrame, "-", ""}});
  EXPECT_FLOAT_EQ(state->getHoldTimeLeft(), 0.75f);
}

struct NoSaveCase {
  const char* name;
  s32 slot;
  bool cheat;
  bool controller;
  bool signedIn;
};

class NoSaveTest : public SaveStateTest, public testing::WithParamInterface<NoSaveCase> {};

TEST_P(NoSaveTest, ThereIsNothingToSaveAndTheStateLeavesAtOnce) {
  const NoSaveCase& c = GetParam();
  services_.slot = c.slot;
  if (c.cheat) services_.beneficialCheats.add(kToken("Invincible"));
  saves_.signedIn = c.signedIn;
  auto* state = new (kMemorySystem::getDefaultHeap()) aSaveState();
  state->initialise(kToken("aSaveState"), &services_);
  if (c.controller) input_.controllers().activateController(0);
  engine_.pushState(state);
  engine_.tick(kFrame);
  engine_.tick(kFrame);
  engine_.tick(kFrame);
  EXPECT_FALSE(stillUp(state));
  EXPECT_EQ(dialogOf(fronttest::takeFired()), "-");
  EXPECT_TRUE(saves_.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoSaveTest,
                         testing::Values(NoSaveCase{"NoSlot", -1, false, true, true},
                                         NoSaveCase{"ABeneficialCheat", 0, true, true, true},
                                         NoSaveCase{"NoActiveController", 0, false, false, true},
                                         NoSaveCase{"NotSignedIn", 0, false, true, false}),
                         [](const testing::TestParamInfo<NoSaveCase>& info) { return info.param.name; });

TEST_F(SaveStateTest, ARefusedRecordIsNotSavedAndTheFailureLeadsBackToTheQuestion) {
  // A record with more keys than a save holds: the mediator refuses to write it.
  std::vector<u8> record = fronttest::recordOfVersion(aSaveGameData::SAVE_FILE_VERSION);
  const u32 keys = (aSaveGameData::SAVE_FILE_SIZE - 20) / 4;
  record[16] = static_cast<u8>(keys >> 24);
  record[17] = static_cast<u8>(keys >> 16);
  record[18] = static_cast<u8>(keys >> 8);
  record[19] = static_cast<u8>(keys);
  for (u32 i = 0; i < keys; ++i) {
    record[20 + 4 * i + 2] = static_cast<u8>((i + 1) >> 8);
    record[20 + 4 * i + 3] = static_cast<u8>(i + 1);
  }
  services_.mediator.loadData(record.data(), static_cast<u32>(record.size()));
  kSink probe;
  ASSERT_FALSE(services_.mediator.saveData(probe, aSaveGameData::SAVE_FILE_SIZE));
  aSaveState* state = start();
  run({{0, "ok", kFrame, "ok+cancel", ""}, {0, "", kFrame, "wait", ""}, {0, "", kFrame, "-", "end, startSave 5120 1 0"}});
  run({
      {1u << 17, "", kFrame, "ok", ""},
      {1u << 17, "", kFrame, "ok", ""},
      {1u << 17, "ok", kFrame, "ok", ""},
  });
  EXPECT_EQ(state->getMenuState(), aSaveState::SaveQuery);
  EXPECT_TRUE(saves_.saved.empty());
}

TEST_F(SaveStateTest, ASignInChangeWithoutTheMainMenuIsNotHandled) {
  aSaveState* state = start();
  EXPECT_FALSE(state->onHardwareEvent(engine_, {0, aHardwareEventManager::eEventSignInChanged}));
  EXPECT_FALSE(state->onHardwareEvent(engine_, {0, aHardwareEventManager::eEventBatteryLow}));
  EXPECT_TRUE(state->onHardwareEvent(engine_, {0, aHardwareEventManager::eEventControllerDisconnected}));
}

}  // namespace
