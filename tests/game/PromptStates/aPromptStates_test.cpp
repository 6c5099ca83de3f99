#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameEngine/aGameEngine.h"
#include "game/PromptStates/aPromptComponent.h"
#include "game/PromptStates/aPromptState.h"
#include "game/PromptStates/aPromptStatesUtility.h"
#include "game/PromptStates/aiPromptListener.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/PresentationStates/FrontEndStateSupport.h"

namespace {

using fronttest::Screens;

class Answers : public aiPromptListener {
 public:
  void onPromptOk(const kToken& id) override { heard.push_back(std::string("ok ") + id.str()); }
  void onPromptCancel(const kToken& id) override { heard.push_back(std::string("cancel ") + id.str()); }
  std::vector<std::string> heard;
};

class PromptTest : public testing::Test {
 protected:
  void SetUp() override {
    fronttest::installScreens();
    input_.start();
    below_ = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log_, "below", false);
    engine_.pushState(below_);
    engine_.tick(kFrame);
  }
  void TearDown() override {
    engine_.release();
    input_.stop();
    fronttest::removeScreens();
  }
  static constexpr float kFrame = 1.0f / 60.0f;
  screentest::MenuInput input_;
  aGameEngine engine_;
  std::vector<std::string> log_;
  gamestate_test::ScriptedState* below_ = nullptr;
};

TEST_F(PromptTest, AComponentShowsItsTextsOnceActiveAndReportsEachPressOnceOnTheNextTick) {
  aPromptComponent prompt;
  prompt.initialise(kToken("T"), kToken("B"), kToken("Yes"), kToken(), 1);
  ASSERT_NE(Screens::prompt, nullptr);
  EXPECT_TRUE(fronttest::takeFired().empty());  // nothing before the first tick
  bool ok = true, cancel = true;
  prompt.tick(kFrame, ok, cancel);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(fronttest::takeFired(),
            (std::vector<std::string>{"prompt: titleEvent propertyValue=T", "prompt: bodyEvent propertyValue=B",
                                      "prompt: okEvent propertyValue=Yes", "prompt: hideCancelEvent",
                                      "prompt: focusEvent"}));
  Screens::prompt->press("okPressedEvent");
  Screens::prompt->press("cancelPressedEvent");
  prompt.tick(kFrame, ok, cancel);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(cancel);
  prompt.tick(kFrame, ok, cancel);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(cancel);
  // New texts reach a visible prompt at once; an empty OK text hides the button.
  fronttest::takeFired();
  prompt.setText(kToken("T2"), kToken("B2"), kToken(), kToken("No"));
  EXPECT_EQ(fronttest::takeFired(),
            (std::vector<std::string>{"prompt: titleEvent propertyValue=T2", "prompt: bodyEvent propertyValue=B2",
                                      "prompt: hideOkEvent", "prompt: cancelEvent propertyValue=No",
                                      "prompt: focusEvent"}));
}

TEST_F(PromptTest, AComponentWithoutAPromptScreenReportsNothing) {
  fronttest::removeScreens();
  aPromptComponent prompt;
  prompt.initialise(kToken("T"), kToken("B"), kToken(), kToken(), -1);
  bool ok = true, cancel = true;
  prompt.tick(kFrame, ok, cancel);
  EXPECT_FALSE(ok || cancel);
  EXPECT_FALSE(prompt.isLoaded());
  prompt.render();
}

TEST_F(PromptTest, APromptStateWithoutCancelTextShowsOnlyOkAndPopsOnTheTickAfterAnAnswer) {
  below_->displayPrompt(engine_, kToken("T"), kToken("B"), kToken(), 0);
  engine_.tick(kFrame);  // the prompt comes into focus and starts loading
  aGameState* prompt = engine_.getCurrentState();
  ASSERT_NE(prompt, below_);
  EXPECT_TRUE(prompt->getName().isEmpty());
  EXPECT_FALSE(prompt->isTranslucent());
  fronttest::takeFired();
  engine_.tick(kFrame);
  // The OK button is never hidden, even with an empty text.
  EXPECT_EQ(fronttest::takeFired(),
            (std::vector<std::string>{"prompt: titleEvent propertyValue=T", "prompt: bodyEvent propertyValue=B",
                                      "prompt: okEvent propertyValue=", "prompt: hideCancelEvent",
                                      "prompt: focusEvent"}));
  engine_.tick(kFrame);
  EXPECT_EQ(engine_.getCurrentState(), prompt);
  Screens::prompt->press("okPressedEvent");  // a plain prompt has no listener
  engine_.tick(kFrame);
  EXPECT_EQ(engine_.getCurrentState(), below_);
}

TEST_F(PromptTest, BothPressesOfOneFrameReachTheListenerAndThePromptPopsOnce) {
  Answers answers;
  below_->displayPromptOkCancel(engine_, kToken("quit"), kToken("T"), kToken("B"), kToken("Yes"), kToken("No"),
                                &answers, -1);
  engine_.tick(kFrame);
  engine_.tick(kFrame);
  const std::vector<std::string> shown = fronttest::takeFired();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "prompt: cancelEvent propertyValue=No");
  Screens::prompt->press("okPressedEvent");
  Screens::prompt->press("cancelPressedEvent");
  EXPECT_EQ(answers.heard, (std::vector<std::string>{"ok quit", "cancel quit"}));
  log_.clear();
  engine_.tick(kFrame);
  EXPECT_EQ(engine_.getCurrentState(), below_);
  EXPECT_EQ(log_, (std::vector<std::string>{"focus below"}));
  engine_.tick(kFrame);
  EXPECT_EQ(engine_.getStates().getCount(), 1);
}

TEST_F(PromptTest, APromptStateWithoutAScreenLeavesAtOnce) {
  fronttest::removeScreens();
  aPromptStatesUtility::invokePrompt(kMemorySystem::getDefaultHeap(), engine_, kToken("T"), kToken("B"), kToken("Ok"),
                                     -1);
  engine_.tick(kFrame);
  EXPECT_NE(engine_.getCurrentState(), below_);
  engine_.tick(kFrame);
  EXPECT_EQ(engine_.getCurrentState(), below_);
}

struct FillCase {
  const char* format;
  bool number;  // fill the number 2, else the text "NAND"
  const char* expected;
};

class FillFormatTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillFormatTest, OnlyTheOneExpectedConversionIsFilled) {
  const FillCase& c = GetParam();
  const kString out = c.number ? aGameState::fillFormat(kToken(c.format), 2)
                               : aGameState::fillFormat(kToken(c.format), kString("NAND"));
  EXPECT_STREQ(out.str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillFormatTest,
                         testing::Values(FillCase{"Controller %d", true, "Controller 2"},
                                         FillCase{"Remote %u of %d", true, "Remote 2 of %d"},
                                         FillCase{"%s: no remote", true, "2: no remote"},
                                         FillCase{"%ld %n %x", true, "2 %n %x"},
                                         FillCase{"100%% and %s %p", true, "100% and 2 %p"},
                                         FillCase{"No text", true, "No text"},
                                         FillCase{"On %s, not %d or %s", false, "On NAND, not %d or %s"},
                                         FillCase{"%d %s", false, "%d NAND"},
                                         FillCase{"Trailing %", false, "Trailing %"},
                                         FillCase{"%5s|", false, " NAND|"}));

}  // namespace
