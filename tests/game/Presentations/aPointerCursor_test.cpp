// The pointer cursor of aBasePresentation: the slide it builds, the smoothed position it
// fires every input tick, when it fires nothing, and picking through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimationTemplateData.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "game/Presentations/aWidgets.h"
#include "tests/game/Presentations/ScreenTestSupport.h"
#include "tests/support/RecordingRenderer.h"

using screentest::buttons;
using screentest::LogListener;
using screentest::pointer;
using screentest::prop;
using screentest::Remote;
using Log = std::vector<std::string>;

namespace {

// A dialog button low on the screen, under the default camera, then the cursor.
class CursorScreen : public aBasePresentation {
 public:
  CursorScreen() : aBasePresentation(kToken("cursorScreen"), kCameraParams(), true) {}
  bool createPresentation() override {
    kGuiSlide* slide = m_presentation.createSlide(false, kToken("dialog"));
    button = aWidgets::createDialogButton(m_presentation, kToken("OK"), kToken(), kToken("okPressed"), kToken(), false);
    if (slide == nullptr || button == nullptr) return false;
    // A fifth of its size, 50 ahead: its box spans about -0.87 to -0.1 of the screen's height.
    button->setLocalScale(kVectorF3(0.2f, 0.2f, 0.2f));
    button->setLocalTranslate(kVectorF3(0.0f, 50.0f, -10.0f));
    slide->addChild(button);
    return createCursorSlide();
  }
  using aBasePresentation::getPresentation;
  using aBasePresentation::m_cursorPresent;
  using aBasePresentation::m_cursorX;
  using aBasePresentation::m_cursorY;

  // The cursor's slide: the one that is not the screen's own.
  kGuiSlide* cursorSlide() const {
    for (const auto& entry : m_presentation.getSlides())
      if (!(entry.key() == kToken("dialog"))) return entry.data();
    return nullptr;
  }
  template <class T>
  T* cursorPart() const {
    kGuiSlide* slide = cursorSlide();
    for (u32 i = 0; slide != nullptr && i < slide->getChildCount(); ++i)
      if (auto* part = dynamic_cast<T*>(slide->getChildAt(i))) return part;
    return nullptr;
  }
  kGuiGroup* cursorGroup() const {
    kGuiSlide* slide = cursorSlide();
    for (u32 i = 0; slide != nullptr && i < slide->getChildCount(); ++i) {
      kGuiObject* child = slide->getChildAt(i);
      if (child->getChildCount() > 0) return static_cast<kGuiGroup*>(child);
    }
    return nullptr;
  }

  kGuiInputButton* button = nullptr;
};

class PointerCursorTest : public screentest::ScreenRig {
 protected:
  void SetUp() override {
    ScreenRig::SetUp();
    kInputSystem::get()->enablePointerOnAllControllers();
    input.controllers().activateController(0);
    for (const char* name : {"cursor", "hideCursorEvent", "okPressed"})
      screen->registerEventListener(kToken(name), &listener);
    ASSERT_TRUE(screen->createPresentation());
    screen->activate();
    screen->setControllerFilter(0);
  }
  void TearDown() override {
    screen.reset();
    ScreenRig::TearDown();
  }
  void frame(Remote remote0, Remote remote1 = Remote()) {
    input.sample(remote0, remote1);
    screen->tick(1.0f / 60.0f);
    // Drawing places the pickable boxes the next pick uses.
    screen->render();
  }
  std::unique_ptr<CursorScreen> screen = std::make_unique<CursorScreen>();
};

}  // namespace

TEST_F(PointerCursorTest, TheCursorSlideHoldsAnOrthographicCameraADepthClearingLayerALightAndTheHiddenModel) {
  EXPECT_TRUE(screen->m_cursorPresent);
  kGuiSlide* slide = screen->cursorSlide();
  ASSERT_NE(slide, nullptr);
  EXPECT_FALSE(slide->getBooleanProperty(kGuiProperties::modal(), 0));
  auto* layer = screen->cursorPart<kGuiLayer>();
  auto* camera = screen->cursorPart<kGuiCamera>();
  auto* light = screen->cursorPart<kGuiLight>();
  kGuiGroup* group = screen->cursorGroup();
  ASSERT_TRUE(layer != nullptr && camera != nullptr && light != nullptr && group != nullptr);
  EXPECT_TRUE(layer->getClearDepth());

  const kCameraParams& params = camera->getParams();
  EXPECT_EQ(params.getProjectionType(), kCameraParams::PROJECTION_ORTHOGRAPHIC);
  EXPECT_EQ(params.getFovVerticalRad(), 2.0f);
  EXPECT_EQ(params.getNear(), 1.0f);
  EXPECT_EQ(params.getFar(), 100.0f);
  EXPECT_EQ(params.getAspectRatio(), 4.0f / 3.0f) << "the renderer's";
  EXPECT_EQ(rendertest::vec(params.getPosition()), "0,0,0");
  EXPECT_EQ(rendertest::vec(params.getDirection()), "0,1,0");
  EXPECT_EQ(rendertest::vec(params.getUp()), "0,0,1");
  EXPECT_TRUE(params.getViewport() == kViewport::FULLSCREEN);

  EXPECT_EQ(light->getDesc().type, eLightAmbient);
  EXPECT_EQ(light->getDesc().strength, 1.0f);
  ASSERT_EQ(light->getLayers().getCount(), 1);
  EXPECT_TRUE(light->getLayers()[0] == layer->getName());

  EXPECT_EQ(prop(*group, kGuiProperties::localTranslate()), "0,10,0");
  EXPECT_FALSE(group->isVisible());
  EXPECT_STREQ(group->getCurrentStateName().str(), "active");
  ASSERT_EQ(group->getChildCount(), 1u);
  auto* model = dynamic_cast<kGuiModel*>(group->getChildAt(0));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(prop(*model, kGuiProperties::localScale()), "0.03,0.03,0.03");
  EXPECT_EQ(prop(*model, kGuiProperties::localTranslate()), "0.03,0,-0.03");
  EXPECT_TRUE(model->getLayerName() == layer->getName());
  EXPECT_STREQ(model->getCurrentStateName().str(), "active");
  const kAnimationTemplateData* data = model->getData().getTemplate().getData();
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data->m_modelPath.asString('/').str(), "GAMEDATA/VISUALS/GUI/CURSOR/CURSOR.KM");
  EXPECT_STREQ(data->m_meshPath.asString('/').str(), "GAMEDATA/VISUALS/GUI/CURSOR/CURSOR.NIF");
  kToken anim;
  kTokenPath file;
  data->getAnimation(0, anim, file);
  EXPECT_STREQ(anim.str(), "cursorAnim");
  EXPECT_STREQ(file.asString('/').str(), "GAMEDATA/VISUALS/GUI/CURSOR/CURSOR.KA");
}

TEST_F(PointerCursorTest, TheCursorMovesHalfwayToThePointerEachTickWithYUp) {
  kGuiGroup* group = screen->cursorGroup();
  ASSERT_NE(group, nullptr);
  struct Tick {
    Remote remote;
    const char* heard;
    const char* translate;  // the cursor group's: X scaled by 4/3
  };
  const Tick ticks[] = {
      {pointer(1.0f, -1.0f), "heard: cursor channel=0 screenX=0.50 screenY=0.50", "0.665,10,0.5"},
      {pointer(1.0f, -1.0f), "heard: cursor channel=0 screenX=0.75 screenY=0.75", "0.9975,10,0.75"},
      {pointer(1.0f, -1.0f), "heard: cursor channel=0 screenX=0.88 screenY=0.88", "1.1704,10,0.88"},
      // Aimed off the screen: clamped to the edge, and the cursor stays shown.
      {pointer(3.0f, 0.0f), "heard: cursor channel=0 screenX=0.94 screenY=0.44", "1.2502,10,0.44"},
  };
  for (const Tick& t : ticks) {
    frame(t.remote);
    EXPECT_EQ(taken(), Log{t.heard});
    EXPECT_EQ(prop(*group, kGuiProperties::localTranslate()), t.translate) << t.heard;
    EXPECT_TRUE(group->isVisible());
  }
  EXPECT_FLOAT_EQ(screen->m_cursorX, 0.9375f);
}

TEST_F(PointerCursorTest, NoCursorEventWithoutOneConnectedControllerToFollow) {
  struct Case {
    const char* what;
    s32 filter;
    bool disconnect, noInputSystem;
  };
  const Case cases[] = {
      {"filter -1: every controller", -1, false, false},     {"filter past the active list", 1, false, false},
      {"a negative filter other than -1", -2, false, false}, {"no input system", 0, false, true},
      {"the remote disconnected", 0, true, false},
  };
  for (const Case& c : cases) {
    screen->setControllerFilter(c.filter);
    if (c.disconnect) WPADHostDisconnect(0);
    kInputSystem* system = kInputSystem::get();
    if (c.noInputSystem) {
      input.sample(pointer(0.5f, 0.5f), Remote());
      kInputSystem::set(nullptr);
      screen->tick(1.0f / 60.0f);
      kInputSystem::set(system);
    } else {
      frame(pointer(0.5f, 0.5f));
      frame(pointer(0.5f, 0.5f));
    }
    EXPECT_EQ(taken(), Log{}) << c.what;
    EXPECT_FALSE(screen->cursorGroup()->isVisible()) << c.what;
    EXPECT_EQ(screen->m_cursorX, 0.0f) << c.what;
  }
}

TEST_F(PointerCursorTest, HiddenUntilTheFirstEventByTheHideEventAndBackAtTheNextInputTick) {
  kGuiGroup* group = screen->cursorGroup();
  EXPECT_FALSE(group->isVisible());
  frame(pointer(0.0f, 0.0f));
  EXPECT_TRUE(group->isVisible());
  screen->fireEvent(kGuiEvent(aBasePresentation::cHideCursorEvent, kGuiNamedArgs()));
  EXPECT_FALSE(group->isVisible());
  screen->tick(1.0f / 60.0f);
  EXPECT_TRUE(group->isVisible()) << "the next input tick fires the cursor again";
  EXPECT_EQ(taken(), (Log{"heard: cursor channel=0 screenX=0.00 screenY=0.00", "heard: hideCursorEvent",
                          "heard: cursor channel=0 screenX=0.00 screenY=0.00"}));
}

TEST_F(PointerCursorTest, TheCursorFreezesWhileInputHandlingIsOff) {
  frame(pointer(1.0f, 0.0f));
  taken();
  screen->setHandleInput(false);
  for (int i = 0; i < 3; ++i) frame(pointer(-1.0f, 1.0f));
  EXPECT_EQ(taken(), Log{});
  EXPECT_EQ(screen->m_cursorX, 0.5f);
  EXPECT_EQ(prop(*screen->cursorGroup(), kGuiProperties::localTranslateX()), "0.67");
  screen->setHandleInput(true);
  frame(pointer(-1.0f, 1.0f));
  EXPECT_EQ(taken(), Log{"heard: cursor channel=0 screenX=-0.25 screenY=-0.50"});
}

TEST_F(PointerCursorTest, PointingAtADialogButtonFocusesItAndAcceptPressesIt) {
  kGuiInputButton* button = screen->button;
  // High on the screen nothing is picked and accept fires nothing.
  for (int i = 0; i < 8; ++i) frame(pointer(0.0f, -0.9f));
  frame(pointer(0.0f, -0.9f, KPAD_BUTTON_A));
  frame(pointer(0.0f, -0.9f));
  EXPECT_FALSE(button->isFocused(0));
  Log heard = taken();
  for (const std::string& line : heard) EXPECT_EQ(line.rfind("heard: cursor", 0), 0u) << line;

  // Low: the box is picked once the cursor gets there.
  int ticks = 0;
  while (!button->isFocused(0) && ticks < 20) {
    frame(pointer(0.0f, 0.7f));
    ++ticks;
  }
  EXPECT_TRUE(button->isFocused(0));
  EXPECT_GT(ticks, 1) << "the cursor takes a few ticks to come down";
  frame(pointer(0.0f, 0.7f));
  EXPECT_STREQ(button->getCurrentStateName().str(), "focused");
  taken();
  frame(pointer(0.0f, 0.7f, KPAD_BUTTON_A));
  frame(pointer(0.0f, 0.7f));
  heard.clear();
  for (const std::string& line : taken())
    if (line.rfind("heard: cursor", 0) != 0) heard.push_back(line);
  EXPECT_EQ(heard, Log{"heard: okPressed"});

  // Away again: the pick ends and focus with it.
  for (int i = 0; i < 8; ++i) frame(pointer(0.0f, -0.9f));
  EXPECT_FALSE(button->isFocused(0));
  frame(pointer(0.0f, -0.9f, KPAD_BUTTON_A));
  heard.clear();
  for (const std::string& line : taken())
    if (line.rfind("heard: cursor", 0) != 0) heard.push_back(line);
  EXPECT_EQ(heard, Log{});
}

// Focus goes by the pointer, not by the cursor gliding after it: taken away (as the d-pad
// does) while the pointer rests on the button it stays away, and the pointer moving again,
// even within the button, gives it back. Aimed off the screen the pointer points at nothing:
// the button gives its focus up at once though the cursor still glides over it, accept presses
// nothing, and the first arrow gives the focus back to the button.
TEST_F(PointerCursorTest, FocusGoesByThePointerItselfAndOffTheScreenByNothing) {
  kGuiInputButton* button = screen->button;
  const auto pressesHeard = [&]() {
    Log heard;
    for (const std::string& line : taken())
      if (line.rfind("heard: cursor", 0) != 0) heard.push_back(line);
    return heard;
  };
  const auto press = [&](Remote held, Remote released) {
    frame(held);
    frame(released);
    return pressesHeard();
  };
  // The first frame draws the box the picks then find.
  for (int i = 0; i < 3 && !button->isFocused(0); ++i) frame(pointer(0.0f, 0.5f));
  ASSERT_TRUE(button->isFocused(0));
  button->dropFocus(0, kGuiNamedArgs());
  for (int i = 0; i < 4; ++i) {
    frame(pointer(0.0f, 0.5f));
    EXPECT_FALSE(button->isFocused(0)) << "the pointer rests while the cursor glides on, tick " << i;
  }
  frame(pointer(0.02f, 0.5f));
  EXPECT_TRUE(button->isFocused(0)) << "moved within the button";

  frame(pointer(0.0f, -0.9f));
  EXPECT_FALSE(button->isFocused(0)) << "moved onto nothing";
  EXPECT_EQ(press(pointer(0.0f, -0.9f, KPAD_BUTTON_A), pointer(0.0f, -0.9f)), Log{});

  for (int i = 0; i < 8 && !button->isFocused(0); ++i) frame(pointer(0.0f, 0.5f));
  ASSERT_TRUE(button->isFocused(0));
  frame(buttons(0));
  EXPECT_FALSE(button->isFocused(0)) << "off the screen";
  EXPECT_LT(screen->m_cursorY, -0.1f) << "the cursor is still over the button";
  EXPECT_EQ(press(buttons(KPAD_BUTTON_A), buttons(0)), Log{});
  frame(buttons(KPAD_BUTTON_DOWN));
  frame(buttons(0));
  EXPECT_TRUE(button->isFocused(0)) << "the first arrow gives it back";
  taken();
  EXPECT_EQ(press(buttons(KPAD_BUTTON_A), buttons(0)), Log{"heard: okPressed"});
}
