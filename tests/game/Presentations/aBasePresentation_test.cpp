#include "game/Presentations/aBasePresentation.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GuiSystem/kGuiText.h"
#include "game/Presentations/aWidgets.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"
#include "tests/game/Presentations/ScreenTestSupport.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

using screentest::buttons;
using screentest::LogListener;
using screentest::TestScreen;
using Log = std::vector<std::string>;

namespace {

class BasePresentationTest : public ::testing::Test {
 protected:
  void SetUp() override { input.start(); }
  void TearDown() override { input.stop(); }

  // One frame: remote 0's buttons, then the screen's tick.
  void frame(u32 hold0, u32 hold1 = 0, float timeStep = 1.0f / 60.0f) {
    input.sample(buttons(hold0), buttons(hold1));
    screen.tick(timeStep);
  }
  void ping() { screen.fireEvent(kGuiEvent(TestScreen::cPing, kGuiNamedArgs())); }
  // Listens to the menu events and to the screen's own answer to "ping".
  void listenToMenuEvents(LogListener& listener) {
    for (const char* name : {"move", "press", "pinged"}) screen.registerEventListener(kToken(name), &listener);
  }

  screentest::MenuInput input;
  TestScreen screen;
  Log log;
};

}  // namespace

TEST_F(BasePresentationTest, AnOwnersCallingOrderReachesListenersOnlyOnceActiveAndAfterTheScreensHandlers) {
  LogListener first(log, "first"), second(log, "second"), own(log, "own");
  // Registered before the screen is built, as owners may.
  screen.registerEventListener(TestScreen::cPing, &first);
  screen.registerEventListener(TestScreen::cPing, &second);
  screen.registerEventListener(TestScreen::cPinged, &own);
  EXPECT_FALSE(screen.isActive());

  ASSERT_TRUE(screen.createPresentation());
  screen.loadPresentation();
  ASSERT_TRUE(screen.isPresentationLoaded());  // nothing of the test screen needs loading
  ping();
  frame(KPAD_BUTTON_A);
  EXPECT_EQ(log, Log{}) << "events before activate are lost, input included";

  screen.activate();
  EXPECT_TRUE(screen.isActive());
  ping();
  EXPECT_EQ(log, (Log{"own: pinged", "first: ping", "second: ping"}));

  // A listener added while active hears the next event, after the earlier ones.
  log.clear();
  LogListener late(log, "late");
  screen.registerEventListener(TestScreen::cPing, &late);
  ping();
  EXPECT_EQ(log, (Log{"own: pinged", "first: ping", "second: ping", "late: ping"}));

  // Unloading ends the active state: events are lost again.
  log.clear();
  screen.unloadPresentation();
  EXPECT_FALSE(screen.isActive());
  ping();
  EXPECT_EQ(log, Log{});
}

TEST_F(BasePresentationTest, AListenerHearsAnEventOncePerNameItRegisteredFor) {
  LogListener twice(log, "twice"), both(log, "both");
  screen.registerEventListener(TestScreen::cPing, &twice);
  screen.registerEventListener(TestScreen::cPing, &twice);
  screen.registerEventListener(TestScreen::cPing, &both);
  screen.registerEventListener(TestScreen::cPinged, &both);
  screen.registerEventListener(TestScreen::cPing, nullptr);
  screen.createPresentation();
  screen.activate();
  ping();
  EXPECT_EQ(log, (Log{"both: pinged", "twice: ping", "both: ping"}));
}

TEST_F(BasePresentationTest, MenuInputReachesTheScreenOnlyWhileHandlingInputAndTimelinesRunEitherWay) {
  LogListener listener(log, "heard");
  listenToMenuEvents(listener);
  screen.createPresentation();
  screen.activate();
  ASSERT_NE(screen.marker, nullptr);
  EXPECT_TRUE(screen.isHandlingInput());

  screen.setHandleInput(false);
  EXPECT_FALSE(screen.isHandlingInput());
  frame(KPAD_BUTTON_UP, 0, 0.3f);
  frame(KPAD_BUTTON_A, 0, 0.3f);
  EXPECT_EQ(log, Log{});
  EXPECT_FALSE(screen.marker->isVisible()) << "the slide's timeline passed 0.5 s without input";

  screen.setHandleInput(true);
  frame(KPAD_BUTTON_B);
  EXPECT_EQ(log, Log{"heard: press button=back channel=0"});
}

TEST_F(BasePresentationTest, HeldCheatEntrySilencesMenuInputUntilTheTickAfterItIsReleased) {
  LogListener listener(log, "heard");
  listenToMenuEvents(listener);
  screen.createPresentation();
  screen.activate();

  // Button 2 holds cheat entry: presses in its ticks are not remembered for later.
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_A);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP | KPAD_BUTTON_PLUS);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_UP | KPAD_BUTTON_PLUS | KPAD_BUTTON_B);
  frame(KPAD_BUTTON_UP | KPAD_BUTTON_PLUS | KPAD_BUTTON_B);
  EXPECT_EQ(log, Log{});
  frame(KPAD_BUTTON_LEFT);
  EXPECT_EQ(log, Log{"heard: move channel=0 direction=0"});
}

TEST_F(BasePresentationTest, CheatEntryIsAskedOfTheFilteredControllerOrOfAllOfThem) {
  struct Case {
    const char* what;
    s32 filter;
    u32 cheatOn0, cheatOn1;
    bool silenced;
  };
  // Port 1 is the only active controller: filter 0 selects it.
  const Case cases[] = {
      {"-1: any remote's cheat entry counts", -1, 0, KPAD_BUTTON_2, true},
      {"-1: remote 0 is asked although not active", -1, KPAD_BUTTON_2, 0, true},
      {"0: the active remote's cheat entry", 0, 0, KPAD_BUTTON_2, true},
      {"0: another remote's cheat entry does not count", 0, KPAD_BUTTON_2, 0, false},
      {"past the active list: every remote is asked", 1, KPAD_BUTTON_2, 0, true},
  };
  input.controllers().activateController(1);
  LogListener listener(log, "heard");
  listenToMenuEvents(listener);
  screen.createPresentation();
  screen.activate();
  for (const Case& c : cases) {
    log.clear();
    screen.setControllerFilter(c.filter);
    frame(c.cheatOn0, c.cheatOn1 | KPAD_BUTTON_A);
    EXPECT_EQ(log.empty(), c.silenced) << c.what;
    frame(0);
  }
}

TEST_F(BasePresentationTest, NoControllerSystemMeansNoMenuInputButTheScreenStillTicks) {
  LogListener listener(log, "heard");
  listenToMenuEvents(listener);
  screen.createPresentation();
  screen.activate();
  input.sample(buttons(KPAD_BUTTON_A), buttons(0));
  aControllerSystem* controllers = aControllerSystem::get();
  aControllerSystem::set(nullptr);
  screen.tick(0.6f);
  aControllerSystem::set(controllers);
  EXPECT_EQ(log, Log{});
  EXPECT_FALSE(screen.marker->isVisible());
}

namespace {
void basePresentationTraceInto(const aBasePresentation& screen, const kGuiEvent& event, void* context) {
  auto* into = static_cast<Log*>(context);
  into->push_back(std::string(screen.getName().str()) + ": " + screentest::describe(event));
}
}  // namespace

TEST_F(BasePresentationTest, TheFireTraceHearsWhatTheOwnerFiresActiveOrNotButNotTheScreensOwnEvents) {
  Log traced;
  aBasePresentation::setFireEventTrace(&basePresentationTraceInto, &traced);
  LogListener own(log, "own");
  screen.registerEventListener(TestScreen::cPinged, &own);
  ASSERT_TRUE(screen.createPresentation());
  screen.loadPresentation();
  ping();  // lost by the inactive screen, still traced
  screen.activate();
  kGuiNamedArgs args;
  args.setArgumentValue(kToken("value"), 0.25f);
  screen.fireEvent(kGuiEvent(TestScreen::cPing, args));
  aBasePresentation::setFireEventTrace(nullptr, nullptr);
  ping();
  EXPECT_EQ(traced, (Log{"testScreen: ping", "testScreen: ping value=0.25"}))
      << "the \"pinged\" the screen fires itself is not the owner's";
  EXPECT_EQ(log, (Log{"own: pinged", "own: pinged"}));
}

// The heard trace tells each event a listener hears, once however many listen, just before them;
// events nobody listens to and listeners registered without the trace go untold.
TEST_F(BasePresentationTest, TheHeardTraceTellsWhatTheListenersHearBeforeThem) {
  LogListener early(log, "early");
  screen.registerEventListener(TestScreen::cPinged, &early);
  aBasePresentation::setHeardEventTrace(&basePresentationTraceInto, &log);
  LogListener first(log, "first");
  LogListener second(log, "second");
  screen.registerEventListener(TestScreen::cPing, &first);
  screen.registerEventListener(TestScreen::cPing, &second);
  ASSERT_TRUE(screen.createPresentation());
  screen.loadPresentation();
  screen.activate();
  ping();
  aBasePresentation::setHeardEventTrace(nullptr, nullptr);
  ping();
  // The screen's own objects answer "ping" with "pinged" before the listeners of "ping" hear it.
  EXPECT_EQ(log, (Log{"early: pinged", "testScreen: ping", "first: ping", "second: ping", "early: pinged",
                      "first: ping", "second: ping"}));
}

TEST(BasePresentationLifetime, AScreenIsDestroyedWholeThroughItsBase) {
  static_assert(std::has_virtual_destructor_v<aBasePresentation>);
  bool destroyed = false;
  aBasePresentation* screen = new TestScreen(true, &destroyed);
  screen->createPresentation();
  delete screen;
  EXPECT_TRUE(destroyed);
}

namespace {
class BasePresentationTranslationTest : public translationtest::TranslationFixture {};
}  // namespace

TEST_F(BasePresentationTranslationTest, LabelsComeFromTheCurrentLanguageOrShowTheUndefinedLineText) {
  useConsoleLanguage(SC_LANG_FRENCH);
  startWith({{"GAMEDATA/LANGUAGES/SCREENS.XML",
              translationtest::translationFile(R"(
    <Line id="MainMenuBack"><Source text="Back"/><Translation lang="fr_fr" text="Retour"/></Line>
    <Line id="MainMenuQuit"><Source text="Quit"/></Line>
    <Line id="Empty"><Source text=""/></Line>)")}});
  ASSERT_TRUE(load("GAMEDATA/LANGUAGES/SCREENS.XML"));
  TestScreen screen;
  struct Case {
    const char* id;
    const char* text;
  };
  const Case cases[] = {
      {"MainMenuBack", "Retour"},
      {"MainMenuQuit", "Quit"},  // no French line: the source text
      {"Empty", ""},
      {"mainmenuback", "UNDEFINED_LINE_ID"},
      {"NoSuchLine", "UNDEFINED_LINE_ID"},
      {"", "UNDEFINED_LINE_ID"},
  };
  for (const Case& c : cases) EXPECT_STREQ(screen.getTranslationText(kToken(c.id)).str(), c.text) << c.id;

  // Without a translation system every label is the undefined text.
  ktSingleton<aTranslationSystem>::destroy();
  EXPECT_STREQ(screen.getTranslationText(kToken("MainMenuBack")).str(), "UNDEFINED_LINE_ID");
}

// A screen's labels come from the one shared key table: a button's text is the line of its
// key, or the undefined text when the language has none.
TEST_F(BasePresentationTranslationTest, WidgetLabelsTakeTheLineOfASharedKey) {
  useConsoleLanguage(SC_LANG_ENGLISH);
  startWith({{"GAMEDATA/LANGUAGES/SCREENS.XML",
              translationtest::translationFile(R"(<Line id="MainMenuBack"><Source text="Back"/></Line>)")}});
  ASSERT_TRUE(load("GAMEDATA/LANGUAGES/SCREENS.XML"));
  TestScreen screen;
  kGuiPresentation& presentation = screen.presentation();
  kGuiInputButton* back = aWidgets::createSquareButton(presentation, screen.getTranslationText(MAIN_MENU_BACK),
                                                       kGuiActionList(), false, kToken("back"), false);
  kGuiInputButton* quit = aWidgets::createWideButton(presentation, screen.getTranslationText(MAIN_MENU_PLAY_BUTTON),
                                                     kGuiActionList(), false, kToken("quit"), false);
  ASSERT_TRUE(back != nullptr && quit != nullptr);
  EXPECT_STREQ(static_cast<kGuiText*>(back->getChildAt(0))->getString().str(), "Back");
  EXPECT_STREQ(static_cast<kGuiText*>(quit->getChildAt(0))->getString().str(), "UNDEFINED_LINE_ID");
}
