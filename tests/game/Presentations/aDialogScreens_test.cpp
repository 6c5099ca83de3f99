// The prompt and the save-and-load screen as their owners drive them: filled by events after
// activate, answered through the pointer and accept, and the save-and-load groups shown one at
// a time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "game/Presentations/aPromptPresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "tests/game/Presentations/ScreenDisc.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

using screentest::pointer;
using screentest::prop;
using screentest::Remote;
using Log = std::vector<std::string>;

namespace {

// Where the dialog buttons are for the pointer (x right, y down): the panel is in back-buffer
// pixels around the centre of a 640 x 480 screen.
const Remote cOnOk = pointer(-0.375f, 0.583f);
const Remote cOnCancel = pointer(0.375f, 0.583f);
const Remote cOnNothing = pointer(0.0f, -0.8f);
const Remote cOnFile2 = pointer(0.0f, 0.075f);

// The rig of both screens: remote 0 active with its pointer, the screen listened to for its
// answers, one frame at a time with drawing (which places the boxes the pointer picks).
class DialogTest : public screentest::ScreenRig {
 protected:
  void SetUp() override {
    ScreenRig::SetUp();
    kInputSystem::get()->enablePointerOnAllControllers();
    input.controllers().activateController(0);
  }
  void frame(Remote remote) {
    input.sample(remote, Remote());
    screen->tick(1.0f / 60.0f);
    screen->render();
  }
  void frames(Remote remote, int count) {
    for (int i = 0; i < count; ++i) frame(remote);
  }
  // Points for a while, then presses and lets go of A there; what the listener heard.
  Log pressAt(Remote at) {
    frames(at, 12);
    taken();
    Remote held = at;
    held.hold = KPAD_BUTTON_A;
    frame(held);
    frame(at);
    return answers();
  }
  // The log without the cursor's moves.
  Log answers() {
    Log out;
    for (const std::string& line : taken())
      if (line.rfind("heard: cursor", 0) != 0) out.push_back(line);
    return out;
  }
  void fire(const kToken& event, const char* value = nullptr) {
    kGuiNamedArgs args;
    if (value != nullptr) args.setText(kGuiParams::propertyValue(), kString(value));
    screen->fireEvent(kGuiEvent(event, args));
  }
  // The screen's own slide: the first.
  kGuiSlide* mainSlide() { return screentest::sceneSlide(*gui); }

  template <class Screen>
  struct Exposed : Screen {
    kGuiPresentation& gui() { return this->getPresentation(); }
  };
  std::unique_ptr<aBasePresentation> owned;
  aBasePresentation* screen = nullptr;
  kGuiPresentation* gui = nullptr;
  void TearDown() override {
    owned.reset();
    ScreenRig::TearDown();
  }
  template <class Screen>
  Screen& make() {
    auto made = std::make_unique<Exposed<Screen>>();
    gui = &made->gui();
    Screen& result = *made;
    owned = std::move(made);
    screen = owned.get();
    return result;
  }
};

// The prompt's owner: filter, listening, build and load; after activate the contract's order.
struct PromptOwnerTest : DialogTest {
  aPromptPresentation& open(const char* title, const char* body, const char* ok, const char* cancel,
                            bool fillBeforeActivate = false) {
    aPromptPresentation& prompt = make<aPromptPresentation>();
    prompt.setControllerFilter(0);
    prompt.registerEventListener(aPromptPresentation::cOkPressedEvent, &listener);
    prompt.registerEventListener(aPromptPresentation::cCancelPressedEvent, &listener);
    prompt.createPresentation();
    prompt.loadPresentation();
    EXPECT_TRUE(prompt.isPresentationLoaded());
    if (!fillBeforeActivate) prompt.activate();
    fire(aPromptPresentation::cTitleEvent, title);
    fire(aPromptPresentation::cBodyEvent, body);
    if (*ok != '\0')
      fire(aPromptPresentation::cOkEvent, ok);
    else
      fire(aPromptPresentation::cHideOkEvent);
    if (*cancel != '\0')
      fire(aPromptPresentation::cCancelEvent, cancel);
    else
      fire(aPromptPresentation::cHideCancelEvent);
    fire(aPromptPresentation::cFocusEvent);
    if (fillBeforeActivate) prompt.activate();
    return prompt;
  }
  // Title, body, and each button's label and visibility ("-" when hidden).
  std::string shown() {
    kGuiSlide* slide = mainSlide();
    std::string text = std::string(static_cast<kGuiText*>(slide->getChildAt(1))->getString().str()) + "|" +
                       static_cast<kGuiText*>(slide->getChildAt(2))->getString().str();
    for (u32 i = 3; i < 5; ++i) {
      kGuiObject* button = slide->getChildAt(i);
      text += std::string("|") + (button->isVisible() ? "" : "-") +
              static_cast<kGuiText*>(button->getChildAt(0))->getString().str();
    }
    return text;
  }
};

}  // namespace

TEST_F(PromptOwnerTest, BuildsItsPanelOnAFlatCameraAndFillsItInTheContractsOrder) {
  aPromptPresentation& prompt = open("Quit?", "Progress is lost.", "OK", "Cancel");
  EXPECT_STREQ(prompt.getName().str(), "prompt");
  EXPECT_TRUE(prompt.isHandlingInput());
  kGuiPresentation& p = *gui;
  const kCameraParams camera = p.getDefaultCamera()->getParams();
  EXPECT_EQ(camera.getProjectionType(), kCameraParams::PROJECTION_ORTHOGRAPHIC);
  EXPECT_FLOAT_EQ(camera.getFar(), 100.0f);
  EXPECT_FLOAT_EQ(camera.getFovVerticalRad(), 480.0f) << "one unit a back-buffer pixel";
  EXPECT_FALSE(p.getDefaultLight()->isVisible());
  kGuiSlide* slide = mainSlide();
  EXPECT_EQ(prop(*slide, kGuiProperties::localTranslate()), "0,50,0");
  ASSERT_EQ(slide->getChildCount(), 5u);
  EXPECT_EQ(prop(*slide->getChildAt(0), kGuiProperties::localScale()), "7,7,7");
  EXPECT_EQ(prop(*slide->getChildAt(1), kGuiProperties::localTranslate()), "0,-1,140");
  EXPECT_EQ(prop(*slide->getChildAt(2), kGuiProperties::localScale()), "1.1,1.1,1.1");
  EXPECT_EQ(prop(*slide->getChildAt(3), kGuiProperties::localTranslate()), "-120,-1,-140");
  EXPECT_EQ(prop(*slide->getChildAt(4), kGuiProperties::localTranslate()), "120,-1,-140");
  EXPECT_EQ(p.getSlides().getCount(), 2) << "the cursor's slide last";
  frame(cOnNothing);
  EXPECT_EQ(shown(), "Quit?|Progress is lost.|OK|Cancel");

  // Texts keep their last value; a hidden button comes back only with its show event.
  fire(aPromptPresentation::cTitleEvent, "Really quit?");
  fire(aPromptPresentation::cHideCancelEvent);
  frame(cOnNothing);
  EXPECT_EQ(shown(), "Really quit?|Progress is lost.|OK|-Cancel");
  fire(aPromptPresentation::cDefocusEvent);
  fire(aPromptPresentation::cFocusEvent);
  frame(cOnNothing);
  EXPECT_EQ(shown(), "Really quit?|Progress is lost.|OK|-Cancel");
  fire(aPromptPresentation::cCancelEvent, "No");
  frame(cOnNothing);
  EXPECT_EQ(shown(), "Really quit?|Progress is lost.|OK|No");
}

TEST_F(PromptOwnerTest, APromptFilledBeforeActivateStaysBlank) {
  open("Quit?", "Progress is lost.", "OK", "Cancel", true);
  frame(cOnNothing);
  EXPECT_EQ(shown(), "|||") << "the buttons keep the empty labels they were built with";
  EXPECT_FLOAT_EQ(mainSlide()->getAlpha(), 0.0f) << "and it never faded in";
}

TEST_F(PromptOwnerTest, FadesInAndOutOverAFifthOfASecond) {
  open("Saved", "Your game was saved.", "OK", "");
  struct Step {
    int frames;
    float alpha;
  };
  const Step in[] = {{6, 0.5f}, {6, 1.0f}, {30, 1.0f}};
  for (const Step& s : in) {
    frames(cOnNothing, s.frames);
    EXPECT_NEAR(mainSlide()->getAlpha(), s.alpha, 0.06f) << "in, " << s.frames;
  }
  fire(aPromptPresentation::cDefocusEvent);
  const Step out[] = {{6, 0.5f}, {6, 0.0f}, {30, 0.0f}};
  for (const Step& s : out) {
    frames(cOnNothing, s.frames);
    EXPECT_NEAR(mainSlide()->getAlpha(), s.alpha, 0.06f) << "out, " << s.frames;
  }
}

TEST_F(PromptOwnerTest, AnOkOnlyPromptAnswersOnceWhenPointedAtAndNothingElsewhere) {
  open("Saved", "Your game was saved.", "OK", "");
  frame(cOnNothing);
  EXPECT_EQ(shown(), "Saved|Your game was saved.|OK|-");
  EXPECT_EQ(pressAt(cOnOk), Log{"heard: okPressedEvent"});
  // Where Cancel would be, and off both: nothing.
  EXPECT_EQ(pressAt(cOnCancel), Log{});
  EXPECT_EQ(pressAt(cOnNothing), Log{});
}

TEST_F(PromptOwnerTest, EachButtonAnswersForItself) {
  open("Quit?", "Progress is lost.", "OK", "Cancel");
  EXPECT_EQ(pressAt(cOnCancel), Log{"heard: cancelPressedEvent"});
  EXPECT_EQ(pressAt(cOnOk), Log{"heard: okPressedEvent"});
  EXPECT_EQ(pressAt(cOnNothing), Log{});
}

namespace {

// The load state's side of the save-and-load screen: focus once active, and its dialogs as
// showDialog sends them (empty texts and labels are not sent).
struct SaveAndLoadOwnerTest : DialogTest {
  enum Kind { eWait = 0, eQuestion = 1, eFiles = 3 };
  aSaveAndLoadPresentation& open() {
    aSaveAndLoadPresentation& s = make<aSaveAndLoadPresentation>();
    s.createPresentation();
    s.loadPresentation();
    for (const kToken* event :
         {&aSaveAndLoadPresentation::cOkPressedEvent, &aSaveAndLoadPresentation::cCancelPressedEvent,
          &aSaveAndLoadPresentation::cFile1PressedEvent, &aSaveAndLoadPresentation::cFile2PressedEvent,
          &aSaveAndLoadPresentation::cFile3PressedEvent})
      s.registerEventListener(*event, &listener);
    s.activate();
    fire(aSaveAndLoadPresentation::cFocusEvent);
    return s;
  }
  void showDialog(Kind kind, const char* title, const char* body, const char* ok, const char* cancel,
                  const char* hint = "") {
    if (*title != '\0') fire(aSaveAndLoadPresentation::cTitleEvent, title);
    if (*body != '\0') fire(aSaveAndLoadPresentation::cBodyEvent, body);
    if (ok == nullptr)
      fire(aSaveAndLoadPresentation::cHideOkEvent);
    else if (*ok != '\0')
      fire(aSaveAndLoadPresentation::cOkEvent, ok);
    if (cancel == nullptr)
      fire(aSaveAndLoadPresentation::cHideCancelEvent);
    else if (*cancel != '\0')
      fire(aSaveAndLoadPresentation::cCancelEvent, cancel);
    if (kind == eWait) fire(aSaveAndLoadPresentation::cWaitEvent);
    if (kind == eQuestion) fire(aSaveAndLoadPresentation::cPromptEvent);
    if (kind == eFiles) {
      fire(aSaveAndLoadPresentation::cFileEvent);
      fire(aSaveAndLoadPresentation::cHintEvent, hint);
    }
  }
  // The main slide's children: backing, title, then the question, wait and file groups.
  kGuiObject* group(u32 index) { return mainSlide()->getChildAt(2 + index); }
  std::string flags() {
    std::string text;
    for (u32 g = 0; g < 3; ++g)
      text += std::string(group(g)->isVisible() ? "v" : "-") + (group(g)->isEventEnabled() ? "e" : "-") + " ";
    return text;
  }
  std::string title() { return static_cast<kGuiText*>(mainSlide()->getChildAt(1))->getString().str(); }
  std::string label(u32 file) {
    return static_cast<kGuiText*>(group(2)->getChildAt(file)->getChildAt(0))->getString().str();
  }
};

}  // namespace

TEST_F(SaveAndLoadOwnerTest, TheGroupEventsShowOneGroupAndStopTheOthersEvents) {
  aSaveAndLoadPresentation& s = open();
  EXPECT_STREQ(s.getName().str(), "saveAndLoad");
  frame(cOnNothing);
  EXPECT_EQ(flags(), "-- -- -- ") << "only the title and backing until a group is picked";
  struct Row {
    const kToken& event;
    const char* flags;
  };
  const Row rows[] = {
      {aSaveAndLoadPresentation::cPromptEvent, "ve -- -- "},
      {aSaveAndLoadPresentation::cWaitEvent, "-- ve -- "},
      {aSaveAndLoadPresentation::cFileEvent, "-- -- ve "},
      {aSaveAndLoadPresentation::cPromptEvent, "ve -- -- "},
      {aSaveAndLoadPresentation::cPromptEvent, "ve -- -- "},
  };
  for (const Row& row : rows) {
    fire(row.event);
    frame(cOnNothing);
    EXPECT_EQ(flags(), row.flags) << row.event.str();
  }
  // The backing fades in with focus.
  frames(cOnNothing, 12);
  EXPECT_FLOAT_EQ(mainSlide()->getChildAt(0)->getAlpha(), 1.0f);
}

TEST_F(SaveAndLoadOwnerTest, AButtonOfAHiddenGroupIsNeverPressed) {
  open();
  showDialog(eQuestion, "Load", "Load this game?", "OK", "Cancel");
  EXPECT_EQ(pressAt(cOnOk), Log{"heard: okPressedEvent"});
  // The file list over the question: OK's place answers nothing any more.
  showDialog(eFiles, "", "", "", "", "Choose a file");
  EXPECT_EQ(pressAt(cOnOk), Log{});
  EXPECT_EQ(pressAt(cOnFile2), Log{"heard: file2PressedEvent"});
  showDialog(eWait, "", "Loading...", nullptr, nullptr);
  EXPECT_EQ(pressAt(cOnFile2), Log{});
  EXPECT_EQ(pressAt(cOnOk), Log{});
}

TEST_F(SaveAndLoadOwnerTest, SlotLabelsTitlesAndHintsKeepTheirLastValue) {
  open();
  frame(cOnNothing);
  EXPECT_EQ(label(0) + "|" + label(1) + "|" + label(2), "File 1|File 2|File 3");
  fire(aSaveAndLoadPresentation::cFile2SetTextEvent, "Chapter 2 - 40%");
  frame(cOnNothing);
  EXPECT_EQ(label(0) + "|" + label(1) + "|" + label(2), "File 1|Chapter 2 - 40%|File 3");

  showDialog(eQuestion, "Load", "Load this game?", "OK", "Cancel");
  frame(cOnNothing);
  EXPECT_EQ(title(), "Load");
  // A dialog with an empty title sends none: the last one stays.
  showDialog(eFiles, "", "", "", "", "Choose a file");
  frame(cOnNothing);
  EXPECT_EQ(title(), "Load");
  EXPECT_STREQ(static_cast<kGuiText*>(group(2)->getChildAt(3))->getString().str(), "Choose a file");
  EXPECT_EQ(label(1), "Chapter 2 - 40%");
}

TEST_F(SaveAndLoadOwnerTest, TheWaitGroupShowsTheLastBodyOverItsLoopingAnimation) {
  open();
  showDialog(eQuestion, "Save", "Overwrite?", "OK", "Cancel");
  showDialog(eWait, "", "Saving...", nullptr, nullptr);
  frame(cOnNothing);
  kGuiObject* wait = group(1);
  EXPECT_STREQ(static_cast<kGuiText*>(wait->getChildAt(0))->getString().str(), "Saving...");
  EXPECT_STREQ(static_cast<kGuiText*>(group(0)->getChildAt(0))->getString().str(), "Saving...")
      << "the question's text hears the body too";
  kGuiObject* animation = wait->getChildAt(1);
  EXPECT_EQ(prop(*animation, kGuiProperties::localTranslate()), "0,-1,-140");
  EXPECT_STREQ(animation->getCurrentStateName().str(), "initialState");
}

namespace {
class WaitMarkOnDisc : public screentest::ScreenDisc {};
}  // namespace

// The wait mark's clip (a quarter turn every quarter second) goes round again and again: a
// second apart its spin bone stands the same, a quarter second on it has turned.
TEST_F(WaitMarkOnDisc, TheWaitMarkTurnsOverAndOverUnderTheBody) {
  startDisc();
  struct Save : aSaveAndLoadPresentation {
    using aBasePresentation::getPresentation;
  } save;
  ASSERT_TRUE(build(save));
  save.activate();
  for (const char* event : {"focusEvent", "waitEvent"}) save.fireEvent(kGuiEvent(kToken(event), kGuiNamedArgs()));
  kGuiObject* wait = screentest::sceneSlide(save.getPresentation())->getChildAt(3);
  kAnimatedModel* model = static_cast<kGuiModel*>(wait->getChildAt(1))->getModel();
  ASSERT_NE(model, nullptr);
  const u32 spin = model->getBoneIndex(kToken("spin"));
  const auto pose = [&](int frames) {
    for (int i = 0; i < frames; ++i) save.tick(1.0f / 60.0f);
    EXPECT_TRUE(model->updateForTransform(spin, true));
    return model->getBoneTransform(spin).getRotate();
  };
  // The cosine of half the angle between two poses (1: the same pose).
  const auto alike = [](const kQuatF4& a, const kQuatF4& b) {
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  };
  pose(15);
  EXPECT_STREQ(model->getState().m_name.str(), "waitAnim");
  const kQuatF4 at = pose(1);
  const kQuatF4 quarterOn = pose(15);
  EXPECT_LT(alike(at, quarterOn), 0.95f) << "it turns";
  for (int second = 1; second <= 3; ++second) EXPECT_GT(alike(pose(60), quarterOn), 0.999f) << second << " s on";
  save.unloadPresentation();
}
