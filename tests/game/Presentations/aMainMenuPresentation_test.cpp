#include "game/Presentations/aMainMenuPresentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/Presentations/aMainMenuPresentationNames.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

using screentest::prop;
using Log = std::vector<std::string>;
using Menu = aMainMenuPresentation;
namespace names = aMainMenuNames;

namespace {

// The menu as its owner holds it: the listener hears every event that goes to the game.
class MainMenuTest : public screentest::ScreenRig {
 protected:
  void TearDown() override {
    menu.reset();
    ScreenRig::TearDown();
  }
  // Builds and activates the menu and runs its first frame.
  void start() {
    menu = std::make_unique<Screen>();
    for (const kToken* event :
         {&Menu::cDeactivateControllersEvent, &Menu::cSetUpMenuEvent, &Menu::cListenForCheatsEvent,
          &Menu::cIgnoreCheatsEvent, &Menu::cContinueEvent, &Menu::cLaunchMissionEvent, &Menu::cUnlockExtrasEvent,
          &Menu::cInvertXChangedEvent, &Menu::cInvertYChangedEvent, &Menu::cVibrateChangedEvent,
          &Menu::cMusicChangedEvent, &Menu::cEffectsChangedEvent, &Menu::cFMVEvent, &Menu::cCostumeEvent,
          &Menu::cArcadeWorldSelectEvent, &Menu::cArcadeModeSelectEvent, &Menu::cLaunchArcadeEvent,
          &Menu::cActivateSecondPlayerEvent, &Menu::cDeactivateSecondPlayerEvent})
      menu->registerEventListener(*event, &listener);
    ASSERT_TRUE(menu->createPresentation());
    menu->activate();
    tick();
  }
  // Built, activated and at the main screen at once, as after a level; the log is empty.
  void startOnScreen() {
    start();
    taken();
    fire(Menu::cMoveToScreenEvent);
  }
  void tick() { menu->tick(1.0f / 60.0f); }
  void run(double seconds) {
    for (long i = std::lround(seconds * 60.0); i > 0; --i) tick();
  }
  void fire(const kToken& event, std::initializer_list<std::pair<const char*, const char*>> args = {}) {
    screentest::fireWith(*menu, event, args);
  }
  void press(const kToken& button) { screentest::pressButton(*menu, button); }
  // What the pointer does to an object it comes onto; focus arrives on the next tick.
  void pick(const kToken& object) {
    presentation().performTargetedAction(object, kGuiPickObjectAction(object, true, 0), kGuiNamedArgs());
    presentation().performDeferredActions();
    tick();
  }
  void act(const kGuiAction& action) { screentest::perform(presentation(), action); }
  kGuiPresentation& presentation() { return menu->presentation(); }
  kGuiObject& object(const kToken& name) {
    kGuiObject* found = presentation().findObject(name);
    EXPECT_NE(found, nullptr) << name.str();
    return found != nullptr ? *found : *presentation().getDefaultCamera();
  }
  kGuiCamera& camera() { return *presentation().getDefaultCamera(); }
  std::string state(const kToken& name) { return object(name).getCurrentStateName().str(); }
  // "x,y,z tilt" of the camera, the tilt in whole degrees about X.
  std::string view() {
    const kTransform& t = camera().getLocalTransform();
    const kQuatF4& q = t.getRotate();
    char text[96];
    std::snprintf(text, sizeof(text), "%.1f,%.1f,%.1f %.0f", t.getTranslate().x + 0.0f, t.getTranslate().y + 0.0f,
                  t.getTranslate().z + 0.0f, 2.0 * std::atan2(q.x, q.w) * 180.0 / 3.14159265358979 + 0.0);
    return text;
  }
  std::string flags(const kToken& name) { return screentest::flagsOf(object(name)); }

  class Screen : public aMainMenuPresentation {
   public:
    kGuiPresentation& presentation() { return getPresentation(); }
  };

  std::unique_ptr<Screen> menu;
};

// The shuttle slide's children in creation order: background, four consoles, three horizons,
// doors, level-select model, light.
kGuiObject* shuttleChild(kGuiPresentation& presentation, u32 index) {
  return presentation.findSlide(names::cShuttleSlide)->getChildAt(index);
}

}  // namespace

TEST(MainMenuNames, HaveExactlyTheirTexts) {
  struct Case {
    const kToken& name;
    const char* text;
  };
  const Case cases[] = {
      {names::cPresentationName, "presentation"},
      {names::cSelectSound, "SELECT"},
      {names::cSettleSound, "SETTLE"},
      {names::SELECT_BUTTON_TOKEN, ">"},
      {names::BACK_BUTTON_TOKEN, "<"},
      {names::cConsoleCenterAnimationName, "consoleCenterAnim"},
      {names::cHorizon01AnimationName, "horizon01Anim"},
      {names::cShuttleAnimationName, "shuttleAnim"},
      {names::cLevelSelectInAnimationName, "levelSelectInAnim"},
      {names::cLevelSelectRotateAnimationName, "levelSelectRotateAnim"},
      {names::cWideRedButtonAnimationName, "wideRedButtonAnim"},
      {names::cConceptSlide, "concept"},
      {names::cChapterSelectSlide, "chapterSelect"},
      {names::cSorrelCostumeSlide, "sorrelCostume"},
      {names::cPalaceSlide, "palace"},
      {names::cFirstFMVButton, "firstFMVButton"},
      {names::cChapterSelectBacking, "chapterSelectBacking"},
      {names::cMissionButton[0], "m1Button"},
      {names::cMissionButton[13], "m14Button"},
      {names::cPulseState, "cPulseState"},
      {names::cForcePressState, "forcePressState"},
      {names::cMoveFromExtrasState, "moveFromExtrasState"},
      {names::cMoveToLevelState, "moveToLevelState"},
      {Menu::cOnState, "onState"},
      {Menu::cOffState, "offState"},
      {Menu::cFMVEvent, "FMVevent"},
      {Menu::cFMVUnlockEvent, "FMVUnlockEvent"},
      {Menu::cLaunchMissionEvent, "missionEvent"},
      {Menu::cDeactivateSecondPlayerEvent, "deactivateSecondPlayerEvent"},
      {Menu::cSetUpMenuEvent, "setUpMenuEvent"},
      {Menu::cMoveToScreenEvent, "moveToScreenEvent"},
      {Menu::cEffectsChangedEvent, "effectsChangedEvent"},
      {Menu::cInvertYSetEvent, "invertYSetEvent"},
      {Menu::cDeactivateControllersEvent, "deactivateControllersEvent"},
      {Menu::cVibrate, "vibrate"},
      {Menu::cEffects, "effects"},
      {names::cC6, "6"},
      {names::cMissionToken[13], "M14"},
      {names::cPellUnlockCostumeToken[4], "UnlockPellRedFlightSuit"},
      {names::cSorrelCostumeToken[2], "SelectSorrelBumblebee"},
      {names::cFMVTokens[9], "FMVUNLOCK10"},
      {names::cFMVFiles[0], "VIDEO\\EXTRAS\\MV_1"},
      {names::cFMVFiles[9], "VIDEO\\EXTRAS\\XA_6"},
      {names::cMiniGameToken[1], "MINIGAMEUNLOCK2"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.name.str(), c.text);

  struct PathCase {
    const kTokenPath& path;
    const char* text;
  };
  const PathCase paths[] = {
      {names::cGuiPath, "GAMEDATA/VISUALS/GUI/"},
      {names::cMusicPath, "MUSIC/MENU/NORMAL1.wav"},
      {names::cAmbientMusicPath, "MUSIC/MENU/AMBIENT.wav"},
      {names::cSoundPath, "SOUNDS/MENU"},
      {names::cFontTemplatePath, "UI/FONT.xml"},
      {names::cBackgroundModelFilename, "BACKGROUND/BACKGROUND.KM"},
      {names::cDoorsMeshFilename, "DOORS/DOORS.NIF"},
      {names::cDoorsAnimationFilename, "DOORS/DOORS.KA"},
      {names::cShuttleModelFilename, "ENTIREMODEL/ENTIREMODEL.KM"},
      {names::cLevelSelectInAnimationFilename, "LEVELSELECT/LEVELSELECT_ANIM_IN.KA"},
      {names::cLevelSelectRotateAnimationFilename, "LEVELSELECT/LEVELSELECT_ROTATE.KA"},
      {names::cWideButtonModelFilename, "WIDEBUTTON/WIDEBUTTON.KM"},
  };
  // Paths compare without regard to case.
  for (const PathCase& c : paths) EXPECT_EQ(c.path, kTokenPath(kString(c.text))) << c.text;
  EXPECT_STREQ(kGuiStringConverter::toString(names::cFocusedColour).str(),
               kGuiStringConverter::toString(kColour(0.0f, 1.0f, 1.0f, 1.0f)).str());
  EXPECT_STREQ(kGuiStringConverter::toString(names::cDefocusedColour).str(),
               kGuiStringConverter::toString(kColour(0.0f, 0.7f, 0.7f, 1.0f)).str());
}

// The slides in creation order (render order) with their starting flags and places.
TEST_F(MainMenuTest, BuildsItsSlidesInOrderWithTheirFlagsAndPlaces) {
  menu = std::make_unique<Screen>();
  ASSERT_TRUE(menu->createPresentation());
  std::vector<const kGuiSlide*> slides(presentation().getSlides().getCount());
  for (s32 i = 0; i < presentation().getSlides().getCount(); ++i) {
    const kGuiSlide* slide = presentation().getSlides()[i].data();
    slides[static_cast<size_t>(slide->getRenderOrder())] = slide;
  }
  Log got;
  for (const kGuiSlide* slide : slides) {
    const bool cursor = std::string(slide->getName().str()).rfind("slide", 0) == 0;
    got.push_back((cursor ? std::string("(cursor)") : std::string(slide->getName().str())) + " " +
                  (slide->isVisible() ? "v" : "-") + (slide->isEnabled() ? "e" : "-") +
                  (slide->isEventEnabled() ? "i" : "-") + " " + prop(*slide, kGuiProperties::localTranslate()) + " x" +
                  prop(*slide, kGuiProperties::localScale()));
  }
  const Log expected = {"shuttle vei 0,0,0 x1,1,1",
                        "screen ve- 0.5,64,30 x0.8,0.8,0.8",
                        "chapterSelect --- 17.056,83.5,47.771 x1,1,1",
                        "options ve- -22.5,64.5,26.3 x0.8,0.8,0.8",
                        "control -e- -22.5,64.5,26.3 x0.8,0.8,0.8",
                        "sound -e- -22.5,64.5,26.3 x0.8,0.8,0.8",
                        "extras ve- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "media -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "concept -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "enemy -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "arcade -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "arcadeMode --- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "players -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "activate -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "pellCostume -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "sorrelCostume -e- 22.5,64.5,26.3 x0.8,0.8,0.8",
                        "(cursor) vei 0,0,0 x1,1,1",
                        "beast --- 17.056,83.5,47.771 x1,1,1",
                        "jungle --- 17.056,83.5,47.771 x1,1,1",
                        "temple --- 17.056,83.5,47.771 x1,1,1",
                        "garden --- 17.056,83.5,47.771 x1,1,1",
                        "cave --- 17.056,83.5,47.771 x1,1,1",
                        "palace --- 17.056,83.5,47.771 x1,1,1",
                        "hud vei 0,0,0 x1,1,1"};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(presentation().getFirstSlideName(), names::cShuttleSlide);
  const kQuatF4 tilt = presentation().findSlide(names::cScreenSlide)->getLocalTransform().getRotate();
  EXPECT_NEAR(2.0 * std::atan2(tilt.x, tilt.w), -1.115265, 1e-5);

  // The menu takes no pad input until its owner turns it on; it follows the first controller.
  EXPECT_FALSE(menu->isHandlingInput());
  // The overlay: its own orthographic camera 45 units high, a layer that clears depth, and an
  // ambient light of strength 2 for that layer alone, which its texts are drawn on.
  const kGuiSlide& hud = *presentation().findSlide(names::cHudSlide);
  ASSERT_GE(hud.getChildCount(), 5u);
  const auto* hudCamera = dynamic_cast<const kGuiCamera*>(hud.getChildAt(0));
  const auto* hudLayer = dynamic_cast<const kGuiLayer*>(hud.getChildAt(1));
  const auto* hudLight = dynamic_cast<const kGuiLight*>(hud.getChildAt(2));
  ASSERT_TRUE(hudCamera != nullptr && hudLayer != nullptr && hudLight != nullptr);
  EXPECT_EQ(hudCamera->getParams().getProjectionType(), kCameraParams::PROJECTION_ORTHOGRAPHIC);
  EXPECT_FLOAT_EQ(hudCamera->getFloatProperty(kGuiProperties::fovHeight(), 0), 45.0f);
  EXPECT_TRUE(hudLayer->getClearDepth());
  EXPECT_EQ(hudLight->getDesc().type, eLightAmbient);
  EXPECT_FLOAT_EQ(hudLight->getDesc().strength, 2.0f);
  ASSERT_EQ(hudLight->getLayers().getCount(), 1);
  EXPECT_EQ(hudLight->getLayers()[0], hudLayer->getName());
  const auto* pressStart = dynamic_cast<const kGuiText*>(presentation().findObject(names::cStartText)->getChildAt(0));
  ASSERT_NE(pressStart, nullptr);
  EXPECT_EQ(pressStart->getLayerName(), hudLayer->getName());

  // Only the menu's own lights light it; the temple keeps its literal texts.
  EXPECT_FALSE(presentation().getDefaultLight()->isEnabled());
  EXPECT_FALSE(presentation().getDefaultLight()->isVisible());
  const kGuiSlide* temple = presentation().findSlide(names::cTempleSlide);
  EXPECT_STREQ(static_cast<const kGuiText*>(temple->getChildAt(1))->getString().str(), "Temple");
  const kGuiObject* m6 = presentation().findObject(names::cMissionButton[5]);
  ASSERT_NE(m6, nullptr);
  EXPECT_STREQ(static_cast<const kGuiText*>(m6->getChildAt(0))->getString().str(), "Mission 6");
  // The hints: the select word then ">", "<" then the back word.
  const kGuiObject& hints = *presentation().findObject(names::cHintGroup);
  EXPECT_STREQ(static_cast<const kGuiText*>(hints.getChildAt(0))->getString().str(), "UNDEFINED_LINE_ID >");
  EXPECT_STREQ(static_cast<const kGuiText*>(hints.getChildAt(2))->getString().str(), "< UNDEFINED_LINE_ID");
}

TEST_F(MainMenuTest, ListsItsSoundBankOnce) {
  class Listed : public Screen {
   public:
    bool createPresentation() override {
      getPresentation().addAudioBank(kTokenPath(kString("SOUNDS/MENU")));
      return Screen::createPresentation();
    }
  };
  menu = std::make_unique<Listed>();
  ASSERT_TRUE(menu->createPresentation());
  ASSERT_EQ(presentation().getAudioBanks().getCount(), 1);
  EXPECT_STREQ(presentation().getAudioBanks()[0].asString('/').str(), "SOUNDS/MENU");
}

// The fly-in from the title, sampled over time: the camera's place and tilt, what was heard
// and which cues played since the last row, and the main screen's input.
TEST_F(MainMenuTest, FliesFromTheTitleIntoTheMenu) {
  start();
  EXPECT_EQ(taken(), Log{"heard: deactivateControllersEvent"});
  EXPECT_EQ(view(), "0.0,-110.0,45.0 -86");
  EXPECT_EQ(state(names::cShuttleSlide), "waitState");
  press(kGuiPressEvent::accept());
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToScreenState);
  EXPECT_EQ(state(names::cShuttleSlide), "activeState");
  struct Row {
    double until;
    const char* view;
    Log heard;
    const char* screen;
  };
  const Row rows[] = {
      {0.1, "0.0,-110.0,45.0 -85", {"cue ENTER"}, "ve-"},
      {1.25, "0.0,-110.0,45.0 -21", {"cue DOOR"}, "ve-"},
      {1.35, "0.0,-110.0,45.0 -15", {"heard: setUpMenuEvent"}, "ve-"},
      {3.45, "0.0,0.7,52.9 0", {}, "ve-"},
      {3.6, "0.0,7.8,52.6 -0", {"cue SETTLE"}, "ve-"},
      {4.95, "0.0,56.8,40.0 -43", {}, "ve-"},
      {5.05, "0.0,56.8,40.0 -46", {"heard: listenForCheatsEvent"}, "vei"},
      {6.0, "0.0,56.8,40.0 -54", {}, "vei"},
  };
  double now = 1.0 / 60.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.until);
    run(row.until - now);
    now = row.until;
    EXPECT_EQ(view(), row.view);
    EXPECT_EQ(taken(), row.heard);
    EXPECT_EQ(flags(names::cScreenSlide), row.screen);
    if (row.until > 1.25) {
      EXPECT_EQ(state(names::cShuttleDoors), "openState");
    }
  }
  EXPECT_FALSE(object(names::cStartText).isVisible());
  EXPECT_TRUE(object(names::cHintGroup).isVisible());
}

// A flight set while another runs starts from where the camera is.
TEST_F(MainMenuTest, AFlightSetMidwayStartsFromWhereTheCameraIs) {
  start();
  press(kGuiPressEvent::accept());
  run(2.5);
  const kVectorF3 before = camera().getLocalTransform().getTranslate();
  act(kGuiSetStateAction(kGuiAction::cTargetDefaultCamera, names::cMoveToWindowState, true, true, true));
  tick();
  const kVectorF3 after = camera().getLocalTransform().getTranslate();
  EXPECT_LT(std::fabs(after.y - before.y) + std::fabs(after.z - before.z), 0.5f);
  run(1.0);
  EXPECT_EQ(view(), "8.0,60.0,48.0 0");
}

// The pans between the main screen and the consoles and window: what each flight has done at
// its switching time and where it has brought the camera once it has settled. What the pans
// do to the consoles' pages is tested with the pages.
TEST_F(MainMenuTest, ThePansReachTheirViewpointsAndOpenTheirPagesOnTime) {
  startOnScreen();
  tick();
  struct Row {
    const kToken& state;
    double early;
    double late;
    Log heardEarly;
    Log heardLate;
    const char* screenLate;
    const char* view;
  };
  const Row rows[] = {
      {names::cMoveToControlsState, 0.25, 0.35, {"cue PAN"}, {}, "ve-", "-22.5,56.5,36.5 -54"},
      {names::cMoveFromControlsState,
       0.25,
       0.35,
       {"cue PAN"},
       {"heard: listenForCheatsEvent"},
       "vei",
       "0.0,56.8,40.0 -54"},
      {names::cMoveToExtrasState, 0.25, 0.35, {"cue PAN"}, {"heard: unlockExtrasEvent"}, "ve-", "22.5,56.5,36.5 -54"},
      {names::cMoveFromExtrasState,
       0.25,
       0.35,
       {"cue PAN"},
       {"heard: listenForCheatsEvent"},
       "vei",
       "0.0,56.8,40.0 -54"},
      {names::cMoveToWindowState, 0.7, 0.85, {"cue PAN"}, {}, "ve-", "8.0,60.0,48.0 0"},
      {names::cMoveFromWindowState, 0.7, 0.8, {"cue PAN"}, {"heard: listenForCheatsEvent"}, "vei", "0.0,56.8,40.0 -54"},
      {names::cMoveToLevelState, 0.7, 0.8, {}, {}, "ve-", "15.0,65.0,47.0 -54"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state.str());
    act(kGuiSetPropertyAction<bool>(names::cScreenSlide, kGuiProperties::eventEnabled(), false, 0, 1.0f));
    taken();
    act(kGuiSetStateAction(kGuiAction::cTargetDefaultCamera, row.state, true, true, true));
    run(row.early);
    EXPECT_EQ(taken(), row.heardEarly);
    EXPECT_EQ(flags(names::cScreenSlide), "ve-");
    run(row.late - row.early);
    EXPECT_EQ(taken(), row.heardLate);
    EXPECT_EQ(flags(names::cScreenSlide), row.screenLate);
    run(1.0);
    EXPECT_EQ(view(), row.view);
  }
}

TEST_F(MainMenuTest, TheTitleHearsOnlyAcceptAndTheShortcut) {
  start();
  taken();
  press(kGuiPressEvent::back());
  press(kGuiPressEvent::start());
  fire(Menu::cResetEvent);
  fire(kToken("unknownEvent"));
  run(0.5);
  EXPECT_EQ(state(names::cShuttleSlide), "waitState");
  EXPECT_TRUE(camera().getCurrentStateName().isEmpty());
  EXPECT_EQ(view(), "0.0,-110.0,45.0 -86");

  // Meanwhile "press start" fades out and in every 2 s.
  const kGuiObject& startText = object(names::cStartText);
  EXPECT_EQ(startText.getCurrentStateName(), names::cPulseState);
  EXPECT_TRUE(startText.isInterpolating(kGuiProperties::alpha()));
  run(1.5);
  EXPECT_LT(startText.getStateTime(), 0.5f) << "the pulse restarted at 2 s";

  press(kGuiPressEvent::accept());
  run(1.0);
  const float flown = camera().getStateTime();
  press(kGuiPressEvent::accept());  // the title has gone: a second press changes nothing
  fire(Menu::cMoveToScreenEvent);
  tick();
  EXPECT_GT(camera().getStateTime(), flown);
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToScreenState);
}

// Back from a level: the main screen at once, without the flight; back on it flies to the
// title, which waits again and asks for the controllers to be switched off again.
TEST_F(MainMenuTest, TheShortcutAndTheReturnFlight) {
  startOnScreen();
  EXPECT_EQ(view(), "0.0,56.8,40.0 -54");
  EXPECT_EQ(flags(names::cScreenSlide), "vei");
  EXPECT_EQ(flags(names::cStartText), "--i") << "hidden and switched off";
  EXPECT_TRUE(object(names::cHintGroup).isVisible());
  EXPECT_EQ(state(names::cShuttleSlide), "activeState");
  EXPECT_EQ(taken(), Log{"heard: listenForCheatsEvent"});
  EXPECT_TRUE(camera().getCurrentStateName().isEmpty());

  tick();
  press(kGuiPressEvent::back());
  EXPECT_EQ(flags(names::cScreenSlide), "ve-");
  EXPECT_FALSE(object(names::cHintGroup).isVisible());
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveFromScreenState);
  EXPECT_EQ(taken(), (Log{"cue BACK", "heard: ignoreCheatsEvent"}));
  run(0.1);
  EXPECT_EQ(state(names::cShuttleDoors), "closeState");
  run(4.8);
  EXPECT_EQ(state(names::cShuttleSlide), "activeState");
  run(0.2);
  EXPECT_EQ(state(names::cShuttleSlide), "waitState");
  EXPECT_TRUE(object(names::cStartText).isVisible());
  const Log heard = taken();
  EXPECT_EQ(heard.back(), "heard: deactivateControllersEvent");
  run(1.5);
  EXPECT_EQ(view(), "0.0,-110.0,45.0 -86");
  // The title takes accept again.
  press(kGuiPressEvent::accept());
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToScreenState);
}

// The set: four consoles looping every 15 s, the doors shut until the fly-in and opened
// fully before "closeState" shuts them, and the level-select model off until the window.
TEST_F(MainMenuTest, TheSetLoopsItsConsolesAndMovesItsDoors) {
  start();
  kGuiPresentation& p = presentation();
  for (u32 i = 1; i <= 4; ++i) {
    kGuiObject* console = shuttleChild(p, i);
    ASSERT_NE(console, nullptr);
    EXPECT_STREQ(console->getCurrentStateName().str(), "activeState");
    EXPECT_TRUE(console->isInterpolating(kGuiProperties::animTimeFraction()));
  }
  run(14.9);
  EXPECT_GT(shuttleChild(p, 1)->getStateTime(), 14.8f);
  run(0.2);
  EXPECT_LT(shuttleChild(p, 1)->getStateTime(), 0.2f) << "restarted at 15 s";
  EXPECT_TRUE(shuttleChild(p, 4)->isInterpolating(kGuiProperties::animTimeFraction()));
  for (u32 i = 5; i <= 7; ++i) EXPECT_EQ(shuttleChild(p, i)->getStateCount(), 0u) << "horizons stand still";

  EXPECT_EQ(state(names::cShuttleDoors), "waitState");
  EXPECT_FALSE(object(names::cShuttleDoors).isInterpolating(kGuiProperties::animTimeFraction()));
  act(kGuiSetStateAction(names::cShuttleDoors, names::cCloseState, true, true, true));
  run(0.5);
  EXPECT_TRUE(object(names::cShuttleDoors).isInterpolating(kGuiProperties::animTimeFraction()));
  run(1.5);
  EXPECT_FALSE(object(names::cShuttleDoors).isInterpolating(kGuiProperties::animTimeFraction())) << "open, waiting";
  run(1.0);
  EXPECT_TRUE(object(names::cShuttleDoors).isInterpolating(kGuiProperties::animTimeFraction())) << "closing";

  EXPECT_FALSE(object(names::cLevelSelectModel).isEnabled());
  EXPECT_EQ(state(names::cLevelSelectModel), "animateInState");
  const kGuiLight* light = static_cast<const kGuiLight*>(shuttleChild(p, 10));
  EXPECT_EQ(light->getDesc().type, eLightPoint);
  EXPECT_FLOAT_EQ(light->getDesc().radius, 275.0f);
  EXPECT_FLOAT_EQ(light->getDesc().strength, 0.55f);
  ASSERT_EQ(light->getLayers().getCount(), 1);
  EXPECT_EQ(light->getLayers()[0], p.getDefaultLayer()->getName());
}

// Into the chapter select and out by both back paths, with chapters 1, 2 and 4 open.
TEST_F(MainMenuTest, ChapterSelectStepsOverOpenChaptersAndOpensMissions) {
  startOnScreen();
  fire(Menu::cResetEvent);
  for (const char* chapter : {"1", "2", "3", "4", "5", "6"}) {
    const bool open = std::string("124").find(chapter) != std::string::npos;
    fire(Menu::cChapterUnlockEvent, {{"propertyValue", chapter}, {"enabled", open ? "true" : "false"}});
  }
  fire(Menu::cMissionUnlockEvent, {{"propertyValue", "M1"}});
  tick();
  taken();
  pick(names::cMissionsButton);
  press(kGuiPressEvent::accept());
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToWindowState);
  EXPECT_EQ(flags(names::cScreenSlide), "ve-");
  run(0.3);
  EXPECT_TRUE(object(names::cLevelSelectModel).isEnabled());
  EXPECT_EQ(flags(names::cChapterSelectSlide), "---");
  run(0.6);
  EXPECT_EQ(flags(names::cChapterSelectSlide), "vei");
  EXPECT_EQ(state(names::cChapterSelectSlide), "activeState");

  // The toggle's children after the chapter button the backing: one button shown at a time.
  kGuiObject& toggle = object(names::cChapterToggle);
  const auto shown = [&toggle]() {
    std::string text;
    for (u32 i = 1; i < toggle.getChildCount(); ++i)
      if (toggle.getChildAt(i)->isVisible()) text += std::to_string(i);
    return text + " " + toggle.getProperty(kGuiProperties::toggleState(), 0).str();
  };
  EXPECT_EQ(shown(), "1 1");
  const kGuiAction forward(kGuiToggleAction(names::cChapterToggle, false));
  const kGuiAction backward(kGuiToggleAction(names::cChapterToggle, true));
  const std::pair<const kGuiAction*, const char*> steps[] = {
      {&forward, "2 2"}, {&forward, "3 4"}, {&forward, "1 1"}, {&backward, "3 4"}, {&backward, "2 2"}};
  for (const auto& step : steps) {
    act(*step.first);
    tick();
    EXPECT_EQ(shown(), step.second);
  }
  act(backward);
  tick();
  EXPECT_EQ(shown(), "1 1");

  // Focus turns the level-select model to the chapter within 0.3 s.
  const kToken beast = toggle.getChildAt(1)->getName();
  pick(beast);
  tick();
  EXPECT_EQ(state(beast), "focused");
  EXPECT_EQ(state(names::cChapterSelectBacking), "focused");
  EXPECT_TRUE(object(names::cLevelSelectModel).isInterpolating(kGuiProperties::animTimeFraction()));
  run(0.3);
  EXPECT_FALSE(object(names::cLevelSelectModel).isInterpolating(kGuiProperties::animTimeFraction()));

  taken();
  press(kGuiPressEvent::accept());
  EXPECT_EQ(flags(names::cChapterSelectSlide), "---");
  EXPECT_EQ(flags(names::cBeastSlide), "vei");
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToLevelState);
  EXPECT_EQ(taken(), Log{"cue SELECT"});
  run(0.8);
  EXPECT_EQ(view(), "15.0,65.0,47.0 0");

  // A locked mission fires nothing; an open one fires its token.
  tick();
  pick(names::cMissionButton[1]);
  press(kGuiPressEvent::accept());
  tick();
  pick(names::cMissionButton[0]);
  press(kGuiPressEvent::accept());
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: missionEvent propertyValue=M1"}));

  // Back to the window, which opens the chapter select again, then back to the main screen.
  press(kGuiPressEvent::back());
  EXPECT_EQ(flags(names::cBeastSlide), "---");
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToWindowState);
  run(0.9);
  EXPECT_EQ(flags(names::cChapterSelectSlide), "vei");
  taken();
  press(kGuiPressEvent::back());
  EXPECT_EQ(flags(names::cChapterSelectSlide), "---");
  EXPECT_EQ(state(names::cLevelSelectModel), "animateOutState");
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveFromWindowState);
  EXPECT_EQ(taken(), Log{"cue BACK"});
  run(0.7);
  EXPECT_EQ(flags(names::cScreenSlide), "ve-");
  run(0.1);
  EXPECT_EQ(flags(names::cScreenSlide), "vei");
  run(0.3);
  EXPECT_FALSE(object(names::cLevelSelectModel).isEnabled());
  EXPECT_EQ(state(names::cLevelSelectModel), "animateInState");
  EXPECT_EQ(taken(), (Log{"cue PAN", "heard: listenForCheatsEvent"}));
}

// The chapter select's arrows are locked (hidden, neither focusable nor enabled) while only one
// chapter is open, and come back as built when a second one opens; the mission pages' title
// plates are faded, since they are not buttons.
TEST_F(MainMenuTest, ChapterArrowsLockWhileNoOtherChapterIsOpen) {
  start();
  kGuiSlide* slide = presentation().findSlide(names::cChapterSelectSlide);
  ASSERT_NE(slide, nullptr);
  // Open, as the flight to the window leaves it: a switched-off page's timelines stand.
  slide->setEnabled(true);
  tick();
  // The slide's children: its light, the two arrows, the toggle.
  const kGuiObject* arrows[] = {slide->getChildAt(1), slide->getChildAt(2)};
  const auto look = [&arrows]() {
    std::string text;
    for (const kGuiObject* arrow : arrows) {
      text += std::string(arrow->getCurrentStateName().str()) + " " + (arrow->isEnabled() ? "e" : "-") +
              (arrow->getBooleanProperty(kGuiProperties::focusable(), 0) ? "f" : "-") +
              (arrow->getChildAt(0)->isVisible() ? "v" : "-") + "; ";
    }
    return text;
  };
  EXPECT_EQ(look(), "disabled ---; disabled ---; ") << "only the first chapter is open";
  const struct {
    const char* chapter;
    const char* enabled;
    const char* look;
  } steps[] = {
      {"2", "true", "defocused efv; defocused efv; "},
      {"5", "true", "defocused efv; defocused efv; "},
      {"2", "false", "defocused efv; defocused efv; "},
      {"5", "false", "disabled ---; disabled ---; "},
      {"1", "false", "disabled ---; disabled ---; "},
  };
  for (const auto& step : steps) {
    fire(Menu::cChapterUnlockEvent, {{"propertyValue", step.chapter}, {"enabled", step.enabled}});
    tick();
    EXPECT_EQ(look(), step.look) << step.chapter << " " << step.enabled;
  }
  // Locked arrows stay so when the menu is activated again.
  menu->activate();
  slide->setEnabled(true);
  tick();
  EXPECT_EQ(look(), "disabled ---; disabled ---; ");
  // Each mission page's title plate (after its light and title) is faded.
  for (const kToken* page : {&names::cBeastSlide, &names::cJungleSlide, &names::cPalaceSlide}) {
    const kGuiSlide* mission = presentation().findSlide(*page);
    ASSERT_NE(mission, nullptr);
    EXPECT_FLOAT_EQ(mission->getChildAt(2)->getFloatProperty(kGuiProperties::alpha(), 0), 0.4f) << page->str();
  }
}

// The d-pad alone works the main screen: focus goes from play to the panel drawn that way,
// and accept on it does what the pointer's press would. With nothing focused (the pointer
// has left the screen) the first move gives focus back to the panel that had it last.
TEST_F(MainMenuTest, TheDPadMovesFocusOverTheMainScreen) {
  startOnScreen();
  fire(Menu::cResetEvent);
  run(1.0);
  const auto holder = [this]() {
    std::string text;
    for (const kToken* button :
         {&names::cPlayButton, &names::cMissionsButton, &names::cOptionsButton, &names::cExtrasButton})
      if (object(*button).getBooleanProperty(kGuiProperties::focused(), 0)) text += button->str();
    return text;
  };
  const auto move = [this](const kGuiEvent& event) {
    menu->render();
    menu->fireEvent(event);
    tick();
  };
  ASSERT_EQ(holder(), names::cPlayButton.str());
  const struct {
    kGuiEvent event;
    const kToken& to;
  } moves[] = {
      {kGuiMoveDownEvent(0), names::cOptionsButton}, {kGuiMoveRightEvent(0), names::cExtrasButton},
      // Nothing lies right of missions: the lower row, wider in perspective, is off that way.
      {kGuiMoveUpEvent(0), names::cMissionsButton},  {kGuiMoveRightEvent(0), names::cMissionsButton},
      {kGuiMoveLeftEvent(0), names::cPlayButton},    {kGuiMoveRightEvent(0), names::cMissionsButton},
  };
  for (const auto& m : moves) {
    move(m.event);
    EXPECT_EQ(holder(), m.to.str());
  }
  // The pointer leaves the missions panel for nothing; a move gives it focus back.
  object(names::cMissionsButton).setBooleanProperty(kGuiProperties::focused(), false, 0);
  move(kGuiMoveDownEvent(0));
  EXPECT_EQ(holder(), names::cMissionsButton.str());
  taken();
  press(kGuiPressEvent::accept());
  EXPECT_EQ(camera().getCurrentStateName(), names::cMoveToWindowState);
}

// The level-select model turns from where it stands: every clip it is played, by a chapter
// button gaining or losing focus and by the chapter select being left, goes on without reset,
// so the model never snaps to a clip's start first.
TEST_F(MainMenuTest, TheLevelSelectModelTurnsOnFromWhereItStands) {
  start();
  // "name reset" of each play-animation action for the model in a state's lists.
  const auto plays = [](const kGuiTimeline* timeline) {
    std::string text;
    if (timeline == nullptr) return text;
    const auto add = [&text](const kGuiActionList& list) {
      for (u32 i = 0; i < list.getActionCount(); ++i) {
        const kGuiAction& action = list.getAction(i);
        if (!(action.getName() == kGuiActions::playAnimationName())) continue;
        kString animation, reset;
        action.getArguments().retrieveArgumentValue(kGuiParams::animationName(), animation);
        action.getArguments().retrieveArgumentValue(kGuiParams::reset(), reset);
        text += std::string(text.empty() ? "" : " ") + animation.str() + " " + reset.str();
      }
    };
    for (const auto& entry : timeline->getEntries()) add(entry.data());
    add(timeline->getTerminatingActionList());
    return text;
  };
  const kGuiObject& beast = *object(names::cChapterToggle).getChildAt(1);
  EXPECT_EQ(plays(beast.getTimeline(kGuiInputButton::cFocusedState)), "levelSelectRotateAnim false");
  EXPECT_EQ(plays(beast.getTimeline(kGuiInputButton::cDefocusedState)), "levelSelectRotateAnim false");
  const kGuiObject& model = object(names::cLevelSelectModel);
  EXPECT_EQ(plays(model.getTimeline(names::cAnimateOutState)), "levelSelectRotateAnim false levelSelectInAnim false");
  EXPECT_EQ(plays(model.getTimeline(names::cAnimateInState)), "levelSelectInAnim false");
}

// The background's handlers: each event against what it changes.
TEST_F(MainMenuTest, HandlersAnswerTheGamesEvents) {
  startOnScreen();
  taken();
  struct Case {
    const char* what;
    const kToken& event;
    std::vector<std::pair<const char*, const char*>> args;
    Log heard;
  };
  const Case music[] = {
      {"on",
       Menu::cMusicEvent,
       {{"enabled", "true"}},
       {"stream start MUSIC\\MENU\\AMBIENT.WAV", "stream start MUSIC\\MENU\\NORMAL1.WAV"}},
      {"off",
       Menu::cMusicEvent,
       {{"enabled", "false"}},
       {"stream stop MUSIC\\MENU\\AMBIENT.WAV", "stream stop MUSIC\\MENU\\NORMAL1.WAV"}},
      {"neither", Menu::cMusicEvent, {{"enabled", "yes"}}, {}},
      {"none", Menu::cMusicEvent, {}, {}},
  };
  for (const Case& c : music) {
    kGuiNamedArgs args;
    for (const auto& arg : c.args) args.setText(kToken(arg.first), kString(arg.second));
    menu->fireEvent(kGuiEvent(c.event, args));
    EXPECT_EQ(taken(), c.heard) << c.what;
  }

  // The reset: every mission locked (switched off once its page runs), play focused and enabled.
  fire(Menu::cResetEvent);
  tick();
  for (const kToken& button : names::cMissionButton) EXPECT_EQ(state(button), "disabled") << button.str();
  const auto focus = [this]() {
    std::string text;
    for (const kToken* button :
         {&names::cPlayButton, &names::cMissionsButton, &names::cOptionsButton, &names::cExtrasButton}) {
      const kGuiObject& o = object(*button);
      text += std::string(o.getBooleanProperty(kGuiProperties::focused(), 0) ? "F" : "-") +
              (o.isEnabled() ? "e" : "-") + " ";
    }
    return text;
  };
  EXPECT_EQ(focus(), "Fe -e -e -e ");

  // Chapters: only toggle states the chapter toggle has change.
  kGuiInputButton& toggle = static_cast<kGuiInputButton&>(object(names::cChapterToggle));
  const auto chapters = [&toggle]() {
    std::string text;
    for (const auto& entry : toggle.getToggleStates())
      text += std::string(entry.state.str()) + (entry.enabled ? "+" : "-");
    return text + " " + toggle.getProperty(kGuiProperties::toggleState(), 0).str();
  };
  EXPECT_EQ(chapters(), "1+2-4-5-6- 1");
  fire(Menu::cChapterUnlockEvent, {{"propertyValue", "3"}, {"enabled", "true"}});
  EXPECT_EQ(chapters(), "1+2-4-5-6- 1");
  fire(Menu::cChapterUnlockEvent, {{"propertyValue", "5"}, {"enabled", "true"}});
  EXPECT_EQ(chapters(), "1+2-4-5+6- 1");
  fire(Menu::cChapterUnlockEvent, {{"propertyValue", "1"}, {"enabled", "false"}});
  EXPECT_EQ(chapters(), "1-2-4-5+6- 1");

  // A mission unlock opens its button; the last one moves focus from play to missions.
  fire(Menu::cMissionUnlockEvent, {{"propertyValue", "M3"}});
  fire(Menu::cMissionUnlockEvent, {{"propertyValue", "Sample"}});
  tick();
  EXPECT_TRUE(object(names::cMissionButton[2]).isEnabled());
  EXPECT_EQ(state(names::cMissionButton[2]), "initialState");
  EXPECT_EQ(state(names::cMissionButton[3]), "disabled");
  EXPECT_EQ(focus(), "Fe -e -e -e ");
  fire(Menu::cMissionUnlockEvent, {{"propertyValue", "M14"}});
  tick();
  EXPECT_TRUE(object(names::cMissionButton[13]).isEnabled());
  EXPECT_EQ(state(names::cMissionButton[13]), "initialState");
  EXPECT_EQ(state(names::cPlayButton), "disabled");
  EXPECT_EQ(state(names::cMissionsButton), "refocused");
  EXPECT_EQ(focus(), "-- Fe -e -e ");

  // The reset again locks every mission and gives play the focus back.
  fire(Menu::cResetEvent);
  tick();
  EXPECT_EQ(state(names::cMissionButton[2]), "disabled");
  EXPECT_EQ(state(names::cMissionButton[13]), "disabled");
  EXPECT_EQ(focus(), "Fe -e -e -e ");
  // The option and video events set the pages' controls and send nothing back.
  fire(Menu::cMusicSetEvent, {{"music", "0.5"}});
  fire(Menu::cVibrateSetEvent, {{"vibrate", "onState"}});
  fire(Menu::cFMVUnlockEvent, {{"propertyValue", "FMVUNLOCK5"}, {"enabled", "true"}});
  tick();
  EXPECT_EQ(taken(), Log{});
}

// The menu is rebuilt after every level: building, loading, running and destroying it leaves
// the heap where it was.
TEST_F(MainMenuTest, RebuildingLeavesTheHeapAsItWas) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const auto cycle = [this]() {
    start();
    menu->loadPresentation();
    fire(Menu::cResetEvent);
    press(kGuiPressEvent::accept());
    run(2.0);
    menu->unloadPresentation();
    menu.reset();
    taken();
    renderer->clear();  // the test's own record of the renderer's calls
  };
  cycle();  // first use of statics and caches
  const s32 level = heap.getAllocationBytes();
  for (int i = 0; i < 3; ++i) {
    cycle();
    EXPECT_EQ(heap.getAllocationBytes(), level) << "cycle " << i;
  }
}

namespace {

// The console pages at the main screen with their input as the camera leaves it: the pages
// open by the game's set-up (reset then unlocks) and the camera's pans.
class MainMenuConsoleTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    startOnScreen();
    fire(Menu::cResetEvent);
    // The camera's pan has taken the main screen's input.
    act(kGuiSetPropertyAction<bool>(names::cScreenSlide, kGuiProperties::eventEnabled(), false, 0, 1.0f));
    tick();
    taken();
  }
  // A page opened as its parent's button opens it.
  void open(const kToken& slide) {
    act(kGuiActivateSlideAction(slide, false, true, true, true, false));
    tick();
    taken();
  }
  // The pointer leaves the last object for this one, then accept; the log keeps what the
  // press did.
  void choose(const kToken& object) {
    if (!m_picked.isEmpty()) act(kGuiPickObjectAction(m_picked, false, 0));
    m_picked = object;
    pick(object);
    run(0.1);
    taken();
    press(kGuiPressEvent::accept());
    tick();
  }
  kToken m_picked;
  // A page's child by creation order.
  kGuiObject& child(const kToken& slide, u32 index) {
    kGuiObject* found = presentation().findSlide(slide)->getChildAt(index);
    EXPECT_NE(found, nullptr) << slide.str() << " " << index;
    return found != nullptr ? *found : camera();
  }
  // The shown pages with their flags.
  std::string pages() {
    std::string text;
    for (const kToken* slide : {&names::cOptionsSlide, &names::cControlSlide, &names::cSoundSlide,
                                &names::cExtrasSlide, &names::cMediaSlide, &names::cConceptSlide, &names::cEnemySlide,
                                &names::cArcadeSlide, &names::cArcadeModeSlide, &names::cPlayersSlide,
                                &names::cActivateSlide, &names::cPellCostumeSlide, &names::cSorrelCostumeSlide})
      if (object(*slide).isVisible()) text += std::string(slide->str()) + ":" + flags(*slide) + " ";
    return text;
  }
};

}  // namespace

// Every console page's frame: its place, starting flags and light, and what back does once the
// page is open.
TEST_F(MainMenuConsoleTest, ConsolePagesShareOneFrameAndGoBackWhereTheyCameFrom) {
  struct Row {
    const kToken& slide;
    const char* at;
    const char* start;
    const char* light;
    const char* camera;  // the camera's state after back, or ""
    const char* after;   // the open pages after back
    Log heard;
  };
  const Row rows[] = {
      {names::cOptionsSlide, "-22.5,64.5,26.3", "ve-", "black", "moveFromControlsState", "options:ve- extras:ve- ",
       {"cue BACK"}},
      {names::cControlSlide, "-22.5,64.5,26.3", "-e-", "black", "", "options:vei extras:ve- ", {"cue BACK"}},
      {names::cSoundSlide, "-22.5,64.5,26.3", "-e-", "default", "", "options:vei extras:ve- ", {"cue BACK"}},
      {names::cExtrasSlide, "22.5,64.5,26.3", "ve-", "black", "moveFromExtrasState", "options:ve- extras:ve- ",
       {"cue BACK"}},
      {names::cMediaSlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:vei ", {"cue BACK"}},
      {names::cConceptSlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:ve- media:vei ", {"cue BACK"}},
      {names::cEnemySlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:ve- media:vei ", {"cue BACK"}},
      {names::cArcadeSlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:vei ", {"cue BACK"}},
      {names::cArcadeModeSlide, "22.5,64.5,26.3", "---", "black", "", "options:ve- extras:ve- arcade:vei ",
       {"cue BACK"}},
      {names::cPlayersSlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:ve- arcadeMode:vei ",
       {"cue BACK", "heard: deactivateSecondPlayerEvent"}},
      {names::cActivateSlide, "22.5,64.5,26.3", "-e-", "none", "", "options:ve- extras:ve- players:vei ",
       {"cue BACK", "heard: deactivateSecondPlayerEvent"}},
      {names::cPellCostumeSlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:vei ", {"cue BACK"}},
      {names::cSorrelCostumeSlide, "22.5,64.5,26.3", "-e-", "black", "", "options:ve- extras:vei ", {"cue BACK"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slide.str());
    // A fresh menu for each page, so that one page's back leaves no trace in the next.
    TearDown();
    SetUp();
    const kGuiSlide& slide = *presentation().findSlide(row.slide);
    EXPECT_EQ(prop(slide, kGuiProperties::localTranslate()), row.at);
    EXPECT_EQ(prop(slide, kGuiProperties::localScale()), "0.8,0.8,0.8");
    const kQuatF4 tilt = slide.getLocalTransform().getRotate();
    EXPECT_NEAR(2.0 * std::atan2(tilt.x, tilt.w), -1.0471976, 1e-5);
    EXPECT_EQ(flags(row.slide), row.start);
    const auto* light = dynamic_cast<const kGuiLight*>(slide.getChildAt(0));
    std::string tint = "none";
    if (light != nullptr) {
      EXPECT_EQ(light->getDesc().type, eLightPoint);
      EXPECT_EQ(prop(*light, kGuiProperties::localTranslate()), "0,-20,0");
      tint = prop(*light, kGuiProperties::tintAmbient()) == "0,0,0,1" ? "black" : "default";
    }
    EXPECT_EQ(tint, row.light);
    // Back is heard only once the page is open.
    press(kGuiPressEvent::back());
    EXPECT_EQ(taken(), Log{});
    open(row.slide);
    EXPECT_EQ(state(row.slide), "activeState");
    press(kGuiPressEvent::back());
    tick();
    EXPECT_EQ(camera().getCurrentStateName().str(), std::string(row.camera));
    EXPECT_EQ(pages(), row.after);
    Log heard = taken();
    heard.erase(std::remove(heard.begin(), heard.end(), "cue PAN"), heard.end());
    EXPECT_EQ(heard, row.heard);
  }
}

// Options opens sound and control, and back returns to it; the check buttons send their new
// state and the sliders their new value, and the game's set events move both.
TEST_F(MainMenuConsoleTest, OptionPagesSendTheirChangesAndShowTheStoredOptions) {
  open(names::cOptionsSlide);
  choose(child(names::cOptionsSlide, 2).getName());
  EXPECT_EQ(pages(), "control:vei extras:ve- ");
  choose(names::cInvertYButton);
  EXPECT_EQ(taken(), (Log{"cue TOGGLE", "heard: invertYChangedEvent invertY=onState"}));
  run(0.1);
  press(kGuiPressEvent::accept());
  tick();
  EXPECT_EQ(taken(), (Log{"cue TOGGLE", "heard: invertYChangedEvent invertY=offState"}));
  choose(names::cInvertXButton);
  run(0.1);
  press(kGuiPressEvent::back());
  tick();
  EXPECT_EQ(pages(), "options:vei extras:ve- ");
  EXPECT_EQ(prop(object(names::cInvertXButton), kGuiProperties::toggleState()), "onState") << "kept after back";

  choose(child(names::cOptionsSlide, 1).getName());
  EXPECT_EQ(pages(), "sound:vei extras:ve- ");
  taken();
  fire(Menu::cMusicSetEvent, {{"music", "0.5"}});
  tick();
  EXPECT_EQ(prop(object(names::cMusicSlider), kGuiProperties::slider()), "0.50");
  EXPECT_EQ(state(kToken("musicSliderModel")), "updateState");
  const auto move = [this](float step) {
    act(kGuiUpdateSliderAction(names::cMusicSlider, step, kGuiSlider::cChangedState, kGuiSlider::cCappedState, 0.0f,
                               1.0f));
    tick();
    return taken();
  };
  EXPECT_EQ(move(0.1f), (Log{"heard: musicChangedEvent music=0.60", "cue TOGGLE"}));
  fire(Menu::cEffectsSetEvent, {{"effects", "1.0"}});
  act(kGuiUpdateSliderAction(names::cEffectsSlider, 0.1f, kGuiSlider::cChangedState, kGuiSlider::cCappedState, 0.0f,
                             1.0f));
  tick();
  EXPECT_EQ(taken(), Log{}) << "capped";
  EXPECT_EQ(prop(object(names::cEffectsSlider), kGuiProperties::slider()), "1.00");

  // The stored options come back through the set events.
  const struct {
    const kToken& event;
    const char* argument;
    const kToken& button;
  } checks[] = {{Menu::cInvertXSetEvent, "invertX", names::cInvertXButton},
                {Menu::cInvertYSetEvent, "invertY", names::cInvertYButton},
                {Menu::cVibrateSetEvent, "vibrate", names::cVibrationButton}};
  for (const auto& check : checks) {
    for (const char* value : {"onState", "offState"}) {
      fire(check.event, {{check.argument, value}});
      tick();
      EXPECT_EQ(prop(object(check.button), kGuiProperties::toggleState()), value) << check.argument;
    }
  }
  EXPECT_EQ(taken(), Log{}) << "setting sends nothing back";
}

// Media and concept art: locked by the reset, opened one by one by the unlock events.
TEST_F(MainMenuConsoleTest, VideoButtonsWaitForTheirUnlocks) {
  const auto locks = [this]() {
    std::string text;
    for (const kToken* button : {&names::cFMVTokens[0], &names::cFMVTokens[4], &names::cFirstFMVButton,
                                 &names::cFMVTokens[1], &names::cFMVTokens[2], &names::cFMVTokens[3]})
      text += std::string(object(*button).isEnabled() ? "+" : "-") +
              (state(*button) == "disabled" ? "x" : (object(*button).getChildAt(0)->isVisible() ? "L" : "."));
    return text;
  };
  EXPECT_EQ(locks(), "-x-x+L-x-x-x");
  fire(Menu::cFMVUnlockEvent, {{"propertyValue", "FMVUNLOCK2"}, {"enabled", "true"}});
  tick();
  EXPECT_EQ(locks(), "-x-x+L+L-x-x") << "only its concept button";
  fire(Menu::cFMVUnlockEvent, {{"propertyValue", "FMVUNLOCK1"}, {"enabled", "true"}});
  tick();
  EXPECT_EQ(locks(), "+L-x+L+L-x-x");

  open(names::cMediaSlide);
  choose(names::cFMVTokens[4]);
  EXPECT_EQ(pages(), "options:ve- extras:ve- media:vei ") << "the gallery is locked";
  choose(names::cFMVTokens[0]);
  EXPECT_EQ(pages(), "options:ve- extras:ve- concept:vei ");
  choose(names::cFMVTokens[2]);
  EXPECT_EQ(taken(), Log{}) << "locked";
  choose(names::cFirstFMVButton);
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: FMVevent propertyValue=VIDEO\\EXTRAS\\MV_1"}));
  choose(names::cFMVTokens[1]);
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: FMVevent propertyValue=VIDEO\\EXTRAS\\MV_2"}));

  // The reset locks them again (their state alone: a locked button takes no accept).
  fire(Menu::cResetEvent);
  tick();
  EXPECT_EQ(locks(), "+x-x+L-x-x-x");
  choose(names::cFMVTokens[1]);
  EXPECT_EQ(taken(), Log{}) << "locked again";
}

// The carousels: arrows step over the enabled entries and wrap; the reset and each opening
// return to the first entry.
TEST_F(MainMenuConsoleTest, CarouselsStepOverTheirEnabledEntries) {
  struct Carousel {
    const kToken& slide;
    const kToken& toggle;
    const kToken& unlock;
    const kToken* states;
  };
  const Carousel carousels[] = {
      {names::cEnemySlide, names::cEnemyToggle, Menu::cFMVUnlockEvent, names::cFMVTokens + 4},
      {names::cPellCostumeSlide, names::cPellCostumeToggle, Menu::cCostumeUnlockEvent, names::cPellUnlockCostumeToken},
      {names::cSorrelCostumeSlide, names::cSorrelCostumeToggle, Menu::cCostumeUnlockEvent,
       names::cSorrelUnlockCostumeToken},
  };
  for (const Carousel& c : carousels) {
    SCOPED_TRACE(c.slide.str());
    kGuiObject& toggle = object(c.toggle);
    // The shown entries, 1 to 6 (the toggle's first child is the highlight).
    const auto shown = [&toggle]() {
      std::string text;
      for (u32 i = 1; i < toggle.getChildCount(); ++i)
        if (toggle.getChildAt(i)->isVisible()) text += std::to_string(i);
      return text;
    };
    const auto step = [&](bool backward) {
      act(kGuiToggleAction(c.toggle, backward));
      tick();
      return shown();
    };
    const auto unlock = [&](int entry, bool enabled) {
      fire(c.unlock, {{"propertyValue", c.states[entry - 1].str()}, {"enabled", enabled ? "true" : "false"}});
      tick();
    };
    open(c.slide);
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(step(false), "1") << "only entry 1";
    EXPECT_EQ(step(true), "1");
    unlock(2, true);
    unlock(4, true);
    struct Move {
      bool backward;
      const char* shown;
    };
    for (const Move& move : {Move{false, "2"}, Move{false, "4"}, Move{false, "1"}, Move{true, "4"}}) {
      EXPECT_EQ(step(move.backward), move.shown);
    }
    // A shown entry locked stays until the toggle moves.
    unlock(4, false);
    EXPECT_EQ(shown(), "4");
    EXPECT_EQ(step(false), "1");
    EXPECT_EQ(step(false), "2");
    fire(Menu::cResetEvent);
    tick();
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(prop(toggle, kGuiProperties::toggleState()), c.states[0].str());
    // Opening it again restarts the entries and arms back.
    act(kGuiSetStateAction(c.slide, names::cResetState, true, true, true));
    tick();
    EXPECT_EQ(state(c.slide), "activeState");
  }
  // A video unlock that is no gallery entry leaves the gallery alone.
  fire(Menu::cFMVUnlockEvent, {{"propertyValue", "FMVUNLOCK2"}, {"enabled", "true"}});
  tick();
  const auto* gallery = static_cast<const kGuiInputButton*>(&object(names::cEnemyToggle));
  std::string enabled;
  for (const auto& entry : gallery->getToggleStates()) enabled += entry.enabled ? "+" : "-";
  EXPECT_EQ(enabled, "++----") << "the reset keeps the unlocks";
}

// Accept on a shown carousel entry: a video plays; a costume goes to the game before both
// costume pages close and extras opens again.
TEST_F(MainMenuConsoleTest, CarouselEntriesSendTheirVideoOrCostume) {
  act(kGuiSetStateAction(names::cPellCostumeSlide, names::cResetState, true, true, true));
  open(names::cPellCostumeSlide);
  kGuiObject& pell = object(names::cPellCostumeToggle);
  EXPECT_STREQ(static_cast<const kGuiText*>(pell.getChildAt(1)->getChildAt(0))->getString().str(),
               "UNDEFINED_LINE_ID");
  choose(pell.getChildAt(1)->getName());
  EXPECT_EQ(state(pell.getChildAt(1)->getName()), "focused");
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: costumeEvent propertyValue=SelectPellStandard"}));
  EXPECT_EQ(pages(), "options:ve- extras:vei ");

  fire(Menu::cFMVUnlockEvent, {{"propertyValue", "FMVUNLOCK5"}, {"enabled", "true"}});
  fire(Menu::cFMVUnlockEvent, {{"propertyValue", "FMVUNLOCK7"}, {"enabled", "true"}});
  act(kGuiSetStateAction(names::cEnemySlide, names::cResetState, true, true, true));
  open(names::cEnemySlide);
  act(kGuiToggleAction(names::cEnemyToggle, false));
  tick();
  const kGuiObject& third = *object(names::cEnemyToggle).getChildAt(3);
  ASSERT_TRUE(third.isVisible());
  choose(third.getName());
  Log heard = taken();
  heard.erase(std::remove(heard.begin(), heard.end(), "cue FOCUS"), heard.end());
  EXPECT_EQ(heard, Log{"heard: FMVevent propertyValue=VIDEO\\EXTRAS\\XA_3"});
  EXPECT_TRUE(object(names::cEnemySlide).isVisible()) << "the gallery stays";
}

// The arcade steps against what the game hears.
TEST_F(MainMenuConsoleTest, ArcadeStepsSendTheLevelsParts) {
  const kGuiSlide* arcade = presentation().findSlide(names::cArcadeSlide);
  const kGuiSlide* players = presentation().findSlide(names::cPlayersSlide);
  const kToken cave = arcade->getChildAt(1)->getName();
  const kToken cloud = arcade->getChildAt(2)->getName();
  const kToken one = players->getChildAt(1)->getName();
  const kToken two = players->getChildAt(2)->getName();
  struct Press {
    const kToken& button;
    Log heard;
    const char* pages;
  };
  open(names::cArcadeSlide);
  // The worlds: locked until the game says each has a level to play.
  const auto worlds = [&]() {
    std::string text;
    for (const kToken* button : {&cave, &cloud})
      text += object(*button).isEnabled() && state(*button) != "disabled" ? "+" : "-";
    return text;
  };
  EXPECT_EQ(worlds(), "--");
  choose(cave);
  EXPECT_EQ(taken(), Log{});
  fire(Menu::cArcadeWorldUnlockEvent, {{"propertyValue", "F1"}});
  tick();
  EXPECT_EQ(worlds(), "+-");
  EXPECT_EQ(cave, names::cArcadeWorldButton[0]);
  const Press presses[] = {
      {cave, {"cue SELECT", "heard: arcadeWorldSelectEvent propertyValue=F1"}, "options:ve- extras:ve- arcadeMode:vei "},
      {names::cMiniGameToken[0], {}, "options:ve- extras:ve- arcadeMode:vei "},
      {names::cClassicButton,
       {"cue SELECT", "heard: arcadeModeSelectEvent propertyValue=C"},
       "options:ve- extras:ve- players:vei "},
      {two, {"cue SELECT", "heard: activateSecondPlayerEvent"}, "options:ve- extras:ve- activate:vei "},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.pages);
    choose(p.button);
    EXPECT_EQ(taken(), p.heard);
    EXPECT_EQ(pages(), p.pages);
  }
  press(kGuiPressEvent::back());
  tick();
  EXPECT_EQ(taken(), (Log{"cue BACK", "heard: deactivateSecondPlayerEvent"}));
  choose(one);
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: launchArcadeEvent"}));
  EXPECT_EQ(pages(), "options:ve- extras:ve- players:vei ") << "until the game starts the level";
  press(kGuiPressEvent::back());
  tick();
  press(kGuiPressEvent::back());
  tick();
  taken();
  choose(cloud);
  EXPECT_EQ(taken(), Log{}) << "no level of the cloud world";
  EXPECT_EQ(pages(), "options:ve- extras:ve- arcade:vei ");
  fire(Menu::cArcadeWorldUnlockEvent, {{"propertyValue", "F2"}});
  tick();
  choose(cloud);
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: arcadeWorldSelectEvent propertyValue=F2"}));

  // The mini-games: locked by the reset without their labels, opened by their unlocks.
  fire(Menu::cResetEvent);
  tick();
  const auto games = [this]() {
    std::string text;
    for (const kToken* button : {&names::cClassicButton, &names::cMiniGameToken[0], &names::cMiniGameToken[1]})
      text += std::string(object(*button).isEnabled() ? "+" : "-") + (state(*button) == "disabled" ? "x " : "L ");
    return text;
  };
  EXPECT_EQ(games(), "+L -x -x ");
  fire(Menu::cMiniGameUnlockEvent, {{"propertyValue", "MINIGAMEUNLOCK2"}});
  tick();
  EXPECT_EQ(games(), "+L -x +L ");
  choose(names::cMiniGameToken[1]);
  EXPECT_EQ(taken(), (Log{"cue SELECT", "heard: arcadeModeSelectEvent propertyValue=T"}));
  fire(Menu::cResetEvent);
  tick();
  EXPECT_EQ(games(), "+L -x +x ");
  choose(names::cMiniGameToken[1]);
  EXPECT_EQ(taken(), Log{}) << "locked again";
  EXPECT_EQ(worlds(), "--") << "the reset locks the worlds too";
}

// The pans to the consoles hand their input to the console's first page 0.3 s in.
TEST_F(MainMenuConsoleTest, PansToTheConsolesOpenTheirFirstPages) {
  for (const auto& pan : {std::make_pair(&names::cMoveToControlsState, &names::cOptionsSlide),
                          std::make_pair(&names::cMoveToExtrasState, &names::cExtrasSlide)}) {
    SCOPED_TRACE(pan.first->str());
    act(kGuiSetStateAction(kGuiAction::cTargetDefaultCamera, *pan.first, true, true, true));
    run(0.25);
    EXPECT_EQ(flags(*pan.second), "ve-");
    run(0.1);
    EXPECT_EQ(flags(*pan.second), "vei");
  }
  const Log heard = taken();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "heard: unlockExtrasEvent"), heard.end());
}
