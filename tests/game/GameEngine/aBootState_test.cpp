// The boot state over boot sequences given as XML: the release sequence's entries are pushed
// last to first, entries for other platforms or of unknown types are skipped, and without a
// release sequence (or with the boot-menu button held) the menu is shown and driven by the
// remote through the controller service.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kDebugText.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "game/GameEngine/aBootState.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameEngine/TestXmlStates.h"
#include "tests/game/GameStates/FrontEndInput.h"

namespace {

using frontend_test::sampleMapping;

using gamestate_test::xmlStateLog;
typedef std::vector<std::string> tLog;

const char* const kReleaseSequences = R"(<BootSequences>
  <BootSequence Name="Menu Only">
    <GameState type="TestXmlState" name="M"/>
  </BootSequence>
  <BootSequence Name="Release" type="release">
    <GameState type="TestXmlState" name="A"/>
    <!-- a comment between the entries -->
    <GameState type="TestXmlState" name="B" platform="WII"/>
    <GameState type="TestXmlState" name="X" platform="ps2"/>
    <GameState type="aNoSuchState" name="U"/>
    <GameState name="NoType"/>
    <GameState type="TestXmlState" name="C" platform=""/>
  </BootSequence>
  <BootSequence Name="Second Release" type="release">
    <GameState type="TestXmlState" name="S"/>
  </BootSequence>
</BootSequences>)";

const char* const kMenuSequences = R"(<BootSequences>
  <BootSequence Name="First"><GameState type="TestXmlState" name="F"/></BootSequence>
  <BootSequence Name="Second"><GameState type="TestXmlState" name="S"/></BootSequence>
  <BootSequence Name="Empty"/>
</BootSequences>)";

class BootStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gamestate_test::registerTestXmlStates();
    xmlStateLog().clear();
    WPADHostReset();
    VIHostReset();
    KPADHostClearScript();
    input_ = new (kMemorySystem::getDefaultHeap()) kInputSystem();
    kInputSystem::set(input_);
    ASSERT_TRUE(input_->initialise());
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    frame(0);  // the remote on port 0 is found
    ctltest::loadMappingText(*aControllerSystem::get(), sampleMapping().c_str());
  }
  void TearDown() override {
    engine_.release();
    aControllerSystem::destroy();
    kInputSystem::set(nullptr);
    delete input_;
    WPADHostReset();
  }
  aBootState* push(const char* sequences) {
    document_.LoadString(kString(sequences), kXML_ENCODING_UNKNOWN);
    aBootState* boot = new (kMemorySystem::getDefaultHeap()) aBootState();
    boot->initialise(*document_.FirstChildElement());
    engine_.pushState(boot);
    return boot;
  }
  // One frame with the remote's buttons held as given (pressed where they were not before).
  void frame(u32 held) {
    KPADStatus sample = KPADHostRestingSample();
    sample.hold = held;
    KPADHostPushSample(0, sample);
    input_->tick(1.0f / 60.0f);
    aControllerSystem::get()->tick(1.0f / 60.0f);
    engine_.tick(1.0f / 60.0f);
  }
  std::string stackNames() const {
    std::string names;
    for (s32 i = 0; i < engine_.getStates().getCount(); ++i) {
      const kToken& name = engine_.getStates()[i]->getName();
      names += name.isEmpty() ? "[boot]" : name.str();
    }
    return names;
  }

  kInputSystem* input_ = nullptr;
  kXmlDocument document_;
  aGameEngine engine_;
};

TEST_F(BootStateTest, TheFirstReleaseSequenceIsPushedSoItsFirstEntryEndsOnTop) {
  push(kReleaseSequences);
  ::testing::internal::CaptureStderr();
  frame(0);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stackNames(), "CBA");
  EXPECT_EQ(xmlStateLog(), (tLog{"made C", "made B", "made A", "focus A"}));
  EXPECT_EQ(engine_.getCurrentState()->getName(), kToken("A"));
  // The entries that make no state are named; the others still make the boot.
  EXPECT_EQ(report,
            "ERROR: Unable to make the game state (no type) (NoType) of the boot sequence Release\n"
            "ERROR: Unable to make the game state aNoSuchState (U) of the boot sequence Release\n");
  EXPECT_FALSE(engine_.hasBootFailed());
}

TEST_F(BootStateTest, AReleaseSequenceThatMakesNoStateFailsTheBoot) {
  push(R"(<BootSequences><BootSequence Name="R" type="release"><GameState type="aNoSuchState"/></BootSequence>
          </BootSequences>)");
  ::testing::internal::CaptureStderr();
  frame(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Unable to make the game state aNoSuchState of the boot sequence R\n");
  EXPECT_TRUE(engine_.getStates().isEmpty());
  EXPECT_TRUE(engine_.hasBootFailed());
}

// A state of a known type that refuses its entry (its data file did not parse, say) fails the
// boot, wherever it stands in the sequence; the states that were made still run.
struct RefusalCase {
  const char* entries;
  const char* stack;
};

class BootRefusalTest : public BootStateTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BootRefusalTest, AStateThatRefusesItsEntryFailsTheBootButTheOthersRun) {
  const std::string sequences = std::string(R"(<BootSequences><BootSequence Name="R" type="release">)") +
                                GetParam().entries + "</BootSequence></BootSequences>";
  push(sequences.c_str());
  ::testing::internal::CaptureStderr();
  frame(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Unable to make the game state TestFailingXmlState (F) of the boot sequence R\n");
  EXPECT_EQ(stackNames(), GetParam().stack);
  EXPECT_TRUE(engine_.hasBootFailed());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BootRefusalTest,
    ::testing::Values(
        RefusalCase{R"(<GameState type="TestXmlState" name="A"/><GameState type="TestFailingXmlState" name="F"/>)", "A"},
        RefusalCase{R"(<GameState type="TestFailingXmlState" name="F"/><GameState type="TestXmlState" name="A"/>)", "A"},
        RefusalCase{R"(<GameState type="TestFailingXmlState" name="F"/>)", ""}));

TEST_F(BootStateTest, HoldingTheBootMenuButtonShowsTheMenu) {
  aBootState* boot = push(kReleaseSequences);
  frame(KPAD_BUTTON_1);
  EXPECT_EQ(stackNames(), "[boot]");
  ASSERT_NE(boot->getTitleText(), nullptr);
  EXPECT_TRUE(boot->getTitleText()->isVisible());
}

TEST_F(BootStateTest, WithoutAReleaseSequenceTheMenuShowsEverySequence) {
  aBootState* boot = push(kMenuSequences);
  frame(0);
  EXPECT_EQ(stackNames(), "[boot]");
  const kDebugTextData* title = boot->getTitleText();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->m_text, kString("Boot Menu"));
  EXPECT_EQ(title->m_colour, kColour::GREEN);
  EXPECT_EQ(title->m_x, 40);
  EXPECT_EQ(title->m_y, 150);
  ASSERT_EQ(boot->getEntryCount(), 3);
  const char* const names[] = {"First", "Second", "Empty"};
  for (s32 i = 0; i < 3; ++i) {
    const kDebugTextData* text = boot->getEntry(i).text;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, kString(names[i]));
    EXPECT_EQ(text->m_colour, i == 0 ? kColour::BLUE : kColour::WHITE) << i;
    EXPECT_EQ(text->m_x, 50);
    EXPECT_EQ(text->m_y, 170 + 20 * i);
    EXPECT_TRUE(text->isVisible());
  }
}

struct MenuStep {
  u32 held;
  s32 selected;
};

TEST_F(BootStateTest, TheMenuSelectionMovesWithinItsEntries) {
  aBootState* boot = push(kMenuSequences);
  frame(0);
  const MenuStep steps[] = {
      {KPAD_BUTTON_UP, 0},                      // up on the first entry stays there
      {0, 0},
      {KPAD_BUTTON_DOWN, 1},
      {0, 1},
      {KPAD_BUTTON_UP | KPAD_BUTTON_DOWN, 1},  // up and down together cancel out
      {0, 1},
      {KPAD_BUTTON_DOWN, 2},
      {0, 2},
      {KPAD_BUTTON_DOWN, 2},                    // down on the last entry stays there
  };
  for (const MenuStep& step : steps) {
    frame(step.held);
    EXPECT_EQ(boot->getSelected(), step.selected);
  }
  for (s32 i = 0; i < boot->getEntryCount(); ++i)
    EXPECT_EQ(boot->getEntry(i).text->m_colour, i == 2 ? kColour::BLUE : kColour::WHITE) << i;
}

TEST_F(BootStateTest, AcceptPushesTheChosenSequenceOverTheMenuAndItComesBack) {
  aBootState* boot = push(kMenuSequences);
  frame(0);
  frame(KPAD_BUTTON_DOWN);
  frame(0);
  frame(KPAD_BUTTON_A);
  EXPECT_EQ(stackNames(), "[boot]S");
  EXPECT_FALSE(boot->getTitleText()->isVisible());  // defocused under an opaque state
  engine_.popState(*engine_.getTop());
  frame(0);
  EXPECT_EQ(stackNames(), "[boot]");
  EXPECT_TRUE(boot->getTitleText()->isVisible());
}

TEST_F(BootStateTest, AnEmptySequenceChosenFromTheMenuLeavesTheMenuShown) {
  aBootState* boot = push(kMenuSequences);
  frame(0);
  frame(KPAD_BUTTON_DOWN);
  frame(0);
  frame(KPAD_BUTTON_DOWN);
  frame(0);
  ::testing::internal::CaptureStderr();
  frame(KPAD_BUTTON_A);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: The boot sequence Empty has no GameState\n");
  EXPECT_EQ(stackNames(), "[boot]");
  EXPECT_TRUE(boot->getTitleText()->isVisible());
  EXPECT_FALSE(engine_.hasBootFailed());  // the menu is still there to choose from
}

TEST_F(BootStateTest, LoadingBySequenceName) {
  document_.LoadString(kString(kMenuSequences), kXML_ENCODING_UNKNOWN);
  aBootState boot;
  boot.parseBootEntries(*document_.FirstChildElement());
  EXPECT_EQ(boot.getTitleText(), nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(boot.load(kToken("No Such Sequence"), engine_));
  EXPECT_FALSE(boot.load(kToken("Empty"), engine_));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: There is no boot sequence No Such Sequence\nERROR: The boot sequence Empty has no GameState\n");
  EXPECT_TRUE(engine_.getStates().isEmpty());
  EXPECT_TRUE(boot.load(kToken("Second"), engine_));
  EXPECT_EQ(stackNames(), "S");
}

}  // namespace
