// The pause menu as the in-game menu component drives it: the phone opening and closing on its
// timeline, the pages, the options pushed in and the changes sent back, the player label and
// the controls page closed to arcade and flying levels.
#include "game/Presentations/aInGamePresentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "tests/game/Presentations/ScreenDisc.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

using screentest::prop;
using Log = std::vector<std::string>;
using InGameMenu = aInGamePresentation;

namespace {

class InGame : public aInGamePresentation {
 public:
  using aBasePresentation::getPresentation;
};

// The component's side: initialise, build, activate and listen; open fires what a pause fires.
class InGameTest : public screentest::ScreenRig {
 protected:
  void TearDown() override {
    menu.reset();
    ScreenRig::TearDown();
  }
  void start(s32 players = 1, bool controlsDisabled = false) {
    menu = std::make_unique<InGame>();
    menu->initialise(players, controlsDisabled);
    ASSERT_TRUE(menu->createPresentation());
    menu->loadPresentation();
    menu->activate();
    for (const kToken* event : {&InGameMenu::cResumeEvent, &InGameMenu::cQuitEvent, &InGameMenu::cInvertXChangedEvent,
                                &InGameMenu::cInvertYChangedEvent, &InGameMenu::cVibrateChangedEvent, &InGameMenu::cMusicChangedEvent,
                                &InGameMenu::cEffectsChangedEvent})
      menu->registerEventListener(*event, &listener);
  }
  // A pause by the player: name, filter, options, then focus.
  void open(const char* player = "Player 1") {
    fire(InGameMenu::cPlayerSetEvent, {{"propertyValue", player}});
    menu->setControllerFilter(0);
    fire(InGameMenu::cInvertXSetEvent, {{"invertX", "offState"}});
    fire(InGameMenu::cInvertYSetEvent, {{"invertY", "onState"}});
    fire(InGameMenu::cVibrateSetEvent, {{"vibrate", "onState"}});
    fire(InGameMenu::cMusicSetEvent, {{"music", "0.5"}});
    fire(InGameMenu::cEffectsSetEvent, {{"effects", "0.8"}});
    fire(InGameMenu::cFocusEvent);
  }
  void tick() { menu->tick(1.0f / 60.0f); }
  void run(double seconds) {
    for (long i = std::lround(seconds * 60.0); i > 0; --i) tick();
  }
  void fire(const kToken& event, std::initializer_list<std::pair<const char*, const char*>> args = {}) {
    screentest::fireWith(*menu, event, args);
  }
  void press(const kToken& button) {
    screentest::pressButton(*menu, button);
    tick();
  }
  void act(const kGuiAction& action) { screentest::perform(menu->getPresentation(), action); }
  // The pointer comes onto the object, then accept.
  void choose(kGuiObject& object) {
    if (m_picked != nullptr) act(kGuiPickObjectAction(m_picked->getName(), false, 0));
    m_picked = &object;
    act(kGuiPickObjectAction(object.getName(), true, 0));
    run(0.1);
    taken();
    press(kGuiPressEvent::accept());
  }
  kGuiObject& object(const kToken& name) {
    kGuiObject* found = menu->getPresentation().findObject(name);
    EXPECT_NE(found, nullptr) << name.str();
    return *found;
  }
  kGuiObject& mainButton(u32 index) { return *menu->getPresentation().findSlide(InGameMenu::cMainSlide)->getChildAt(index); }
  std::string flags(const kToken& name) { return screentest::flagsOf(object(name)); }
  // The shown pages.
  std::string pages() {
    std::string text;
    for (const kToken* slide : {&InGameMenu::cMainSlide, &InGameMenu::cSoundSlide, &InGameMenu::cControlsSlide})
      if (object(*slide).isVisible()) text += std::string(slide->str()) + " ";
    return text + (object(InGameMenu::cHintGroup).isVisible() ? "hints" : "");
  }
  std::string scale() { return prop(object(InGameMenu::cPhone), kGuiProperties::localScale()); }

  std::unique_ptr<InGame> menu;
  kGuiObject* m_picked = nullptr;
};

}  // namespace

TEST_F(InGameTest, TheNamesAreTheGamesOwn) {
  struct Case {
    const kToken& name;
    const char* text;
  };
  const Case cases[] = {
      {InGameMenu::cPresentationName, "ingame"}, {InGameMenu::cResumeEvent, "resumeEvent"},
      {InGameMenu::cQuitEvent, "quitEvent"},     {InGameMenu::cVibrateChangedEvent, "vibrateChangedEvent"},
      {InGameMenu::cPlayerSetEvent, "playerSetEvent"}, {InGameMenu::cEffectsSetEvent, "effectsSetEvent"},
      {InGameMenu::cPhone, "phone"},             {InGameMenu::cFocusState, "focusState"},
      {InGameMenu::cPhoneAnimationName, "phoneAnim"}, {InGameMenu::cPauseSound, "PAUSE"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.name.str(), c.text);
  start();
  EXPECT_TRUE(menu->isHandlingInput());
  const kCameraParams camera = menu->getPresentation().getDefaultCamera()->getParams();
  EXPECT_FLOAT_EQ(camera.getFar(), 5000.0f);
  EXPECT_EQ(camera.getProjectionType(), kCameraParams::PROJECTION_PERSPECTIVE);
  // Phone, main, sound, controls, hints, cursor.
  EXPECT_EQ(menu->getPresentation().getSlides().getCount(), 6);
}

TEST_F(InGameTest, ThePhoneGrowsOpensAndShowsTheMainPageOnItsTimeline) {
  start();
  EXPECT_STREQ(object(InGameMenu::cPhone).getCurrentStateName().str(), "defocusState");
  EXPECT_EQ(scale(), "0.01,0.01,0.01");
  open();
  tick();
  EXPECT_EQ(taken(), Log{"cue PAUSE"});
  struct Row {
    double until;  // seconds after the focus event
    const char* scale;
    bool opening;  // the phone's animation on its way to half open
    const char* pages;
  };
  const Row rows[] = {
      {0.45, nullptr, false, ""},
      {0.55, "1,1,1", true, ""},
      {0.95, "1,1,1", true, ""},
      {1.05, "1,1,1", true, "mainSlide hints"},
      {1.2, "1,1,1", false, "mainSlide hints"},
  };
  double at = 1.0 / 60.0;
  for (const Row& row : rows) {
    run(row.until - at);
    at = row.until;
    if (row.scale != nullptr) {
      EXPECT_EQ(scale(), row.scale) << row.until;
    }
    EXPECT_EQ(object(InGameMenu::cPhone).isInterpolating(kGuiProperties::animTimeFraction()), row.opening) << row.until;
    EXPECT_EQ(pages(), row.pages) << row.until;
  }
  EXPECT_EQ(flags(InGameMenu::cMainSlide), "vei");
  EXPECT_EQ(taken(), Log{});
}

TEST_F(InGameTest, BackOnTheMainPageClosesThePhoneAndResumesASecondLater) {
  start();
  open();
  run(1.1);
  taken();
  press(kGuiPressEvent::back());
  EXPECT_EQ(pages(), "") << "the page and hints go at once";
  EXPECT_EQ(taken(), Log{"cue PAUSE"});
  run(0.55);
  EXPECT_EQ(scale(), "1,1,1");
  run(0.35);
  EXPECT_EQ(taken(), Log{}) << "not yet";
  run(0.1);
  EXPECT_EQ(taken(), Log{"heard: resumeEvent"});
  EXPECT_NE(scale(), "1,1,1") << "still shrinking";
  run(2.0);
  EXPECT_EQ(scale(), "0.01,0.01,0.01");
  EXPECT_EQ(taken(), Log{}) << "once";

  // Opened again, the resume button closes it the same way.
  open();
  run(1.1);
  choose(mainButton(0));
  EXPECT_EQ(pages(), "");
  run(1.0);
  EXPECT_EQ(taken(), (Log{"cue SELECT", "cue PAUSE", "heard: resumeEvent"}));
}

TEST_F(InGameTest, PagesReplaceTheMainPageAndBackReturnsToIt) {
  start();
  open();
  run(1.1);
  choose(mainButton(2));
  EXPECT_EQ(pages(), "soundSlide hints");
  press(kGuiPressEvent::back());
  EXPECT_EQ(pages(), "mainSlide hints") << "back on a page returns, it does not close";
  choose(mainButton(3));
  EXPECT_EQ(pages(), "controlsSlide hints");
  press(kGuiPressEvent::back());
  EXPECT_EQ(pages(), "mainSlide hints");
  // Quit only tells the owner.
  choose(mainButton(1));
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: quitEvent"}));
  run(1.5);
  EXPECT_EQ(pages(), "mainSlide hints");
  EXPECT_EQ(taken(), Log{});
}

TEST_F(InGameTest, SetEventsMoveTheControlsAndChangesSendTheirValues) {
  start();
  open();
  run(1.1);
  EXPECT_EQ(prop(object(aWidgets::cMusicSlider), kGuiProperties::slider()), "0.50");
  EXPECT_EQ(prop(object(aWidgets::cEffectsSlider), kGuiProperties::slider()), "0.80");
  EXPECT_STREQ(object(kToken("musicSliderModel")).getCurrentStateName().str(), "updateState");
  EXPECT_STREQ(object(kToken("effectsSliderModel")).getCurrentStateName().str(), "updateState");
  const struct {
    const kToken& button;
    const char* state;
  } checks[] = {{aWidgets::cInvertXButton, "offState"},
                {aWidgets::cInvertYButton, "onState"},
                {aWidgets::cVibrationButton, "onState"}};
  for (const auto& c : checks) EXPECT_EQ(prop(object(c.button), kGuiProperties::toggleState()), c.state);
  taken();

  choose(mainButton(2));
  taken();
  act(kGuiUpdateSliderAction(aWidgets::cMusicSlider, 0.1f, kGuiSlider::cChangedState, kGuiSlider::cCappedState, 0.0f,
                             1.0f));
  tick();
  act(kGuiUpdateSliderAction(aWidgets::cEffectsSlider, -0.1f, kGuiSlider::cChangedState, kGuiSlider::cCappedState,
                             0.0f, 1.0f));
  tick();
  EXPECT_EQ(taken(), (Log{"heard: musicChangedEvent music=0.60", "heard: effectsChangedEvent effects=0.70"}));
  press(kGuiPressEvent::back());
  choose(mainButton(3));
  choose(object(aWidgets::cInvertXButton));
  choose(object(aWidgets::cVibrationButton));
  EXPECT_EQ(taken(), (Log{"cue TOGGLE", "heard: vibrateChangedEvent vibrate=offState"}));
  // A set event while the page is open moves the button and sends nothing.
  fire(InGameMenu::cInvertXSetEvent, {{"invertX", "offState"}});
  tick();
  EXPECT_EQ(prop(object(aWidgets::cInvertXButton), kGuiProperties::toggleState()), "offState");
  EXPECT_EQ(taken(), Log{});
}

TEST_F(InGameTest, OnlyATwoPlayerMenuNamesThePlayer) {
  for (s32 players : {1, 2}) {
    start(players);
    open("Player 2");
    run(1.1);
    kGuiObject* label = menu->getPresentation().findObject(InGameMenu::cPlayerText);
    if (players == 1) {
      EXPECT_EQ(label, nullptr);
      EXPECT_EQ(object(InGameMenu::cHintGroup).getChildCount(), 4u);
    } else {
      ASSERT_NE(label, nullptr);
      EXPECT_STREQ(static_cast<kGuiText*>(label)->getString().str(), "Player 2");
      EXPECT_EQ(object(InGameMenu::cHintGroup).getChildAt(0), label);
    }
    menu.reset();
  }
}

TEST_F(InGameTest, WithControlsDisabledTheControlsButtonIsThereButOff) {
  start(1, true);
  open();
  run(1.1);
  kGuiObject& controls = mainButton(3);
  EXPECT_FALSE(controls.isEnabled());
  choose(controls);
  EXPECT_EQ(pages(), "mainSlide hints");
  EXPECT_EQ(taken(), Log{});
  choose(mainButton(2));
  EXPECT_EQ(pages(), "soundSlide hints") << "the other buttons work";
}

namespace {
class InGameOnDisc : public screentest::ScreenDisc {};
}  // namespace

// The phone's clip: half open once the page shows, shut again when it has closed.
TEST_F(InGameOnDisc, ThePhoneOpensToHalfItsClipAndShutsAgain) {
  startDisc();
  InGame menu;
  menu.initialise(2, false);
  ASSERT_TRUE(build(menu));
  menu.activate();
  menu.fireEvent(kGuiEvent(InGameMenu::cFocusEvent, kGuiNamedArgs()));
  kGuiObject* phone = menu.getPresentation().findObject(InGameMenu::cPhone);
  const auto fraction = [&]() { return phone->getFloatProperty(kGuiProperties::animTimeFraction(), 0); };
  for (int i = 0; i < 72; ++i) menu.tick(1.0f / 60.0f);
  EXPECT_NEAR(fraction(), 0.5f, 1e-3f);
  screentest::pressButton(menu, kGuiPressEvent::back());
  for (int i = 0; i < 66; ++i) menu.tick(1.0f / 60.0f);
  EXPECT_NEAR(fraction(), 0.0f, 1e-3f);
  EXPECT_STREQ(static_cast<kGuiText*>(menu.getPresentation().findObject(InGameMenu::cHintGroup)->getChildAt(1))
                   ->getString()
                   .str(),
               "Select >");
  menu.unloadPresentation();
}
