// The load screen under its owner, the level load progress bar: the desk it shows, the gauge
// following each load event, the tip, and input that reaches nothing.
#include "game/Presentations/aLoadScreenPresentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "engine/core/External/kSystem.h"
#include "game/PlayStates/aComponentLoadProgressBar.h"
#include "tests/game/Presentations/ScreenDisc.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

using screentest::prop;
using Log = std::vector<std::string>;

namespace {

class LoadScreen : public aComponentLoadProgressBar {
 public:
  using aBasePresentation::getPresentation;
  kGuiSlide* slide() { return screentest::sceneSlide(getPresentation()); }
  // The slide's overlay group: the last child.
  kGuiObject* overlay() { return slide()->getChildAt(slide()->getChildCount() - 1); }
  kGuiObject* gauge() { return overlay()->getChildAt(0); }
  std::string tip() { return static_cast<kGuiText*>(overlay()->getChildAt(2))->getString().str(); }
  std::string caption() { return static_cast<kGuiText*>(overlay()->getChildAt(1))->getString().str(); }
};

class LoadScreenTest : public screentest::ScreenDisc {
 protected:
  // The progress bar built and loaded as the load state does it, and its first tick.
  void open(const std::string& lines = "") {
    startDisc(lines);
    bar_ = std::make_unique<LoadScreen>();
    bar_->initialize();
    for (int frame = 0; frame < 600 && !bar_->isLoaded(); ++frame) appFrame();
    ASSERT_TRUE(bar_->isLoaded());
    bar_->tick(1.0f / 60.0f);
    ASSERT_TRUE(bar_->isActive());
  }
  // The screen goes before the renderer, as its lights go back to it.
  void TearDown() override {
    bar_.reset();
    ScreenDisc::TearDown();
  }
  float fraction() { return bar_->gauge()->getFloatProperty(kGuiProperties::animTimeFraction(), 0); }
  // How far the gauge's fill bone has grown: its clip scales it from nothing to full over the
  // clip's second, so the pose shows which frame is up.
  float fill() {
    kAnimatedModel* model = static_cast<kGuiModel*>(bar_->gauge())->getModel();
    if (model == nullptr) return -1.0f;
    const u32 bone = model->getBoneIndex(kToken("fill"));
    if (!model->updateForTransform(bone, true)) return -1.0f;
    return model->getBoneTransform(bone).getScale();
  }
  std::unique_ptr<LoadScreen> bar_;
};

}  // namespace

TEST_F(LoadScreenTest, ShowsTheLitDeskFromAboveWithTheCaptionAndTheDefaultTip) {
  open();
  EXPECT_STREQ(bar_->getName().str(), "loadScreen");
  EXPECT_FALSE(bar_->isHandlingInput());
  kGuiPresentation& p = bar_->getPresentation();
  const kCameraParams camera = p.getDefaultCamera()->getParams();
  EXPECT_EQ(camera.getProjectionType(), kCameraParams::PROJECTION_PERSPECTIVE);
  EXPECT_NEAR(camera.getFovVerticalRad(), 58.5f * 3.14159265f / 180.0f, 1e-5f);
  EXPECT_FLOAT_EQ(camera.getFar(), 2000.0f);
  EXPECT_EQ(prop(*p.getDefaultCamera(), kGuiProperties::localTranslate()), "0,57,39");
  EXPECT_FLOAT_EQ(p.getDefaultLight()->getFloatProperty(kGuiProperties::strength(), 0), 0.5f);
  // Layer, light, dash, console centre, overlay layer, overlay group.
  kGuiSlide* slide = bar_->slide();
  ASSERT_EQ(slide->getChildCount(), 6u);
  EXPECT_NE(dynamic_cast<kGuiLayer*>(slide->getChildAt(0)), nullptr);
  EXPECT_NE(dynamic_cast<kGuiLight*>(slide->getChildAt(1)), nullptr);
  EXPECT_EQ(prop(*slide->getChildAt(1), kGuiProperties::localTranslate()), "0,-35,40");
  EXPECT_NE(dynamic_cast<kGuiLayer*>(slide->getChildAt(4)), nullptr);
  EXPECT_EQ(prop(*bar_->overlay(), kGuiProperties::localTranslate()), "1,68,31");
  EXPECT_EQ(prop(*bar_->gauge(), kGuiProperties::localScale()), "0.08,0.08,0.08");
  EXPECT_EQ(bar_->caption(), "Loading");
  EXPECT_EQ(bar_->tip(), "Default tip") << "no loading tip has a line on this disc";
}

TEST_F(LoadScreenTest, TheChosenTipReplacesTheDefault) {
  std::string lines;
  for (int n = 1; n <= 13; ++n)
    lines += "<Line id=\"load_text_" + std::to_string(n) + "\"><Source text=\"Tip " + std::to_string(n) +
             "\"/></Line>\n";
  open(lines);
  bar_->tick(1.0f / 60.0f);
  const std::string tip = bar_->tip();
  EXPECT_EQ(tip.rfind("Tip ", 0), 0u) << tip;
}

// The tip the generator will pick is the one line missing: the default stays; with the same
// pick and its line there, that line shows.
TEST_F(LoadScreenTest, TheDefaultTipStaysWhenThePickedTipHasNoLine) {
  for (const u32 seed : {1u, 7u, 12345u}) {
    for (const bool missing : {true, false}) {
      kSystem::srand(seed);
      const kToken picked = aComponentLoadProgressBar::tipTextId(kSystem::rand());
      std::string lines;
      for (int n = 1; n <= 13; ++n) {
        const std::string id = "load_text_" + std::to_string(n);
        if (missing && id == picked.str()) continue;
        lines += "<Line id=\"" + id + "\"><Source text=\"Tip " + std::to_string(n) + "\"/></Line>\n";
      }
      kSystem::srand(seed);
      open(lines);
      const std::string expected = missing ? "Default tip" : std::string("Tip ") + (picked.str() + 10);
      EXPECT_EQ(bar_->tip(), expected) << seed << " " << picked.str();
      bar_.reset();
      TearDown();
      SetUp();
    }
  }
}

TEST_F(LoadScreenTest, TheGaugeStandsAtEachReportedFraction) {
  open();
  struct Step {
    float progress;
    float fraction;
  };
  const Step steps[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.9f}, {1.0f, 1.0f}};
  for (const Step& s : steps) {
    bar_->progressSet(s.progress);
    for (int i = 0; i < 10; ++i) bar_->tick(1.0f / 60.0f);
    EXPECT_NEAR(fraction(), s.fraction, 1e-4f) << s.progress;
    EXPECT_NEAR(fill(), 0.001f + 0.999f * s.fraction, 1e-3f) << s.progress << ": the frame at that fraction";
  }
  // With no report the gauge stays where it is.
  for (int i = 0; i < 60; ++i) bar_->tick(1.0f / 60.0f);
  EXPECT_NEAR(fraction(), 1.0f, 1e-4f);
  EXPECT_NEAR(fill(), 1.0f, 1e-3f);
}

namespace {
class LoadScreenInputTest : public screentest::ScreenRig {};
}  // namespace

TEST_F(LoadScreenInputTest, AcceptAndBackReachNothing) {
  input.controllers().activateController(0);
  // The same presses on a screen that maps input, then on the load screen.
  for (bool load : {false, true}) {
    std::unique_ptr<aBasePresentation> screen;
    if (load)
      screen = std::make_unique<aLoadScreenPresentation>();
    else
      screen = std::make_unique<screentest::TestScreen>();
    screen->registerEventListener(kGuiPressEvent::name(), &listener);
    screen->createPresentation();
    screen->activate();
    for (u32 button : {u32(KPAD_BUTTON_A), 0u, u32(KPAD_BUTTON_B), 0u}) {
      input.sample(screentest::buttons(button), screentest::buttons(0));
      screen->tick(1.0f / 60.0f);
    }
    if (load)
      EXPECT_EQ(taken(), Log{});
    else
      EXPECT_EQ(taken(), (Log{"heard: press button=accept channel=0", "heard: press button=back channel=0"}));
  }
}
