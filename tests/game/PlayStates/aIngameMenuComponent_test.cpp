#include "game/PlayStates/aIngameMenuComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"
#include "platform/sc/sc.h"
#include "tests/game/PlayStates/aHudTestSupport.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

// A screen that loads at once; the in-game menu's and the prompt's stand-ins. The menu keeps
// the arguments it was made with.
class ScreenDouble : public aBasePresentation {
 public:
  ScreenDouble(const char* name, s32 players, bool rail)
      : aBasePresentation(kToken(name), kCameraParams(), false), players(players), rail(rail) {}
  bool createPresentation() override { return true; }
  s32 players;
  bool rail;
};

ScreenDouble* g_menu = nullptr;
ScreenDouble* g_prompt = nullptr;
aBasePresentation* makeMenu(kABCHeap& heap, s32 players, u32 rail) {
  return g_menu = new (heap) ScreenDouble("menu", players, rail != 0);
}
aBasePresentation* makePrompt(kABCHeap& heap, s32, u32) { return g_prompt = new (heap) ScreenDouble("prompt", 0, false); }

std::vector<std::string>& fired() {
  static std::vector<std::string> events;
  return events;
}
void recordFired(const aBasePresentation& screen, const kGuiEvent& event, void*) {
  fired().push_back(std::string(screen.getName().str()) + " " + hudtest::describeHudEvent(event));
}

kGuiEvent event(const char* name) { return kGuiEvent(kToken(name), kGuiNamedArgs()); }
kGuiEvent event(const char* name, const char* arg, const char* value) {
  return kGuiEvent(kToken(name), kGuiNamedArgs(kToken(arg), kString(value)));
}

struct tReport {
  bool resume, quit, options;
  bool operator==(const tReport& o) const { return resume == o.resume && quit == o.quit && options == o.options; }
};
void PrintTo(const tReport& r, std::ostream* os) {
  *os << "resume " << r.resume << " quit " << r.quit << " options " << r.options;
}

class IngameMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    aPresentationCreators::reg(aPresentationCreators::INGAME_PRESENTATION, &makeMenu);
    aPresentationCreators::reg(aPresentationCreators::PROMPT_PRESENTATION, &makePrompt);
    aBasePresentation::setFireEventTrace(&recordFired, nullptr);
    g_menu = nullptr;
    g_prompt = nullptr;
    fired().clear();
  }
  void TearDown() override {
    aBasePresentation::setFireEventTrace(nullptr, nullptr);
    aPresentationCreators::reg(aPresentationCreators::INGAME_PRESENTATION, nullptr);
    aPresentationCreators::reg(aPresentationCreators::PROMPT_PRESENTATION, nullptr);
  }
  // Made, initialised and loaded as the play and load states do it.
  void load(aIngameMenuComponent& menu) {
    menu.initialise(2, true);
    EXPECT_TRUE(menu.beginAsyncLoad());
    EXPECT_TRUE(menu.updateAsyncLoad(0.1f));
    EXPECT_TRUE(menu.finishAsyncLoad());
  }
  tReport update(aIngameMenuComponent& menu) {
    tReport report{};
    menu.updateInGameMenuComponent(data_, report.resume, report.quit, report.options);
    return report;
  }

  aGameData data_;
  aGameEngine engine_;
};

TEST_F(IngameMenuTest, OpeningFillsTheScreenWithTheGameDataAndThePlayerLabel) {
  aIngameMenuComponent menu;
  EXPECT_TRUE(menu.getUseRumble());
  EXPECT_FALSE(menu.getInvertX());
  EXPECT_FALSE(menu.getInvertY());
  load(menu);
  ASSERT_NE(g_menu, nullptr);
  EXPECT_EQ(g_menu->players, 2);
  EXPECT_TRUE(g_menu->rail);
  EXPECT_TRUE(g_menu->isActive());
  data_.setInvertX(true);
  data_.setUseRumble(false);
  data_.setMusicVolumeFloat(0.25f);
  data_.setSoundVolumeFloat(1.0f);
  const struct {
    s32 controller;
    const char* label;
  } cases[] = {{0, "UNDEFINED_LINE_ID"}, {1, "UNDEFINED_LINE_ID"}};
  for (const auto& c : cases) {
    fired().clear();
    menu.activate(data_, c.controller);
    EXPECT_EQ(fired(), (std::vector<std::string>{
                           std::string("menu playerSetEvent propertyValue=") + c.label,
                           "menu invertXSetEvent invertX=onState", "menu invertYSetEvent invertY=offState",
                           "menu vibrateSetEvent vibrate=offState", "menu musicSetEvent music=0.25",
                           "menu effectsSetEvent effects=1.00", "menu focusEvent"}));
    EXPECT_EQ(menu.getController(), c.controller);
  }
  EXPECT_TRUE(menu.getInvertX());
  EXPECT_FALSE(menu.getUseRumble());
  EXPECT_EQ(update(menu), (tReport{false, false, false}));
}

// The menu's texts through the translation system.
class IngameMenuTextTest : public translationtest::TranslationFixture {
 protected:
  void SetUp() override {
    TranslationFixture::SetUp();
    aPresentationCreators::reg(aPresentationCreators::INGAME_PRESENTATION, &makeMenu);
    aBasePresentation::setFireEventTrace(&recordFired, nullptr);
    useConsoleLanguage(SC_LANG_ENGLISH);
    startWith({{translationtest::FRONTEND_FILE, translationtest::translationFile(R"(
      <Line id="StatisticsArcadePlayer1"><Translation lang="en_us" text="Player One"/></Line>
      <Line id="StatisticsArcadePlayer2"><Translation lang="en_us" text="Player Two"/></Line>)")}});
    ASSERT_TRUE(load(translationtest::FRONTEND_FILE));
  }
  void TearDown() override {
    aBasePresentation::setFireEventTrace(nullptr, nullptr);
    aPresentationCreators::reg(aPresentationCreators::INGAME_PRESENTATION, nullptr);
    TranslationFixture::TearDown();
  }
  aGameData data_;
};

TEST_F(IngameMenuTextTest, ThePlayerLabelFollowsTheControllerAndMissingLinesShowTheWarning) {
  aIngameMenuComponent menu;
  menu.initialise(2, false);
  menu.beginAsyncLoad();
  menu.finishAsyncLoad();
  const struct {
    s32 controller;
    const char* label;
  } cases[] = {{0, "Player One"}, {1, "Player Two"}, {3, "Player Two"}};
  for (const auto& c : cases) {
    fired().clear();
    menu.activate(data_, c.controller);
    ASSERT_FALSE(fired().empty());
    EXPECT_EQ(fired()[0], std::string("menu playerSetEvent propertyValue=") + c.label);
  }
  EXPECT_EQ(menu.getTranslationText(aIngameMenuComponent::QUIT_ID), kToken("UNDEFINED_LINE_ID"));
}

// The menu's keys are the front end's table's own, not copies of them.
TEST(IngameMenuKeys, AreTheFrontEndTablesKeys) {
  EXPECT_EQ(&aIngameMenuComponent::QUIT_ID, &INGAME_MENU_QUIT);
  EXPECT_EQ(&aIngameMenuComponent::BACK_ID, &MAIN_MENU_BACK);
  EXPECT_EQ(&aIngameMenuComponent::PLAYER_1_ID, &STATISTICS_ARCADE_PLAYER1);
  EXPECT_EQ(&aIngameMenuComponent::PLAYER_2_ID, &STATISTICS_ARCADE_PLAYER2);
  EXPECT_STREQ(aIngameMenuComponent::QUIT_ID.str(), "InGameMenuQuit");
}

TEST_F(IngameMenuTest, ScreenEventsBecomeOneShotRequestsOfTheNextUpdate) {
  aIngameMenuComponent menu;
  load(menu);
  menu.activate(data_, 0);
  const struct {
    const char* what;
    std::vector<kGuiEvent> events;
    tReport report;
    bool invertX, invertY, rumble;
    float music, effects;
  } cases[] = {
      {"resume", {event("resumeEvent")}, {true, false, false}, false, false, true, 0.0f, 0.0f},
      {"music as text", {event("musicChangedEvent", "music", "0.50")}, {false, false, true}, false, false, true, 0.5f, 0.0f},
      {"empty music keeps the volume", {event("musicChangedEvent", "music", "")}, {false, false, true}, false, false, true, 0.5f, 0.0f},
      {"missing effects keeps the volume", {event("effectsChangedEvent")}, {false, false, true}, false, false, true, 0.5f, 0.0f},
      {"effects", {event("effectsChangedEvent", "effects", "0.75")}, {false, false, true}, false, false, true, 0.5f, 0.75f},
      {"merged in a frame",
       {event("invertXChangedEvent", "invertX", "onState"), event("invertYChangedEvent", "invertY", "onState"),
        event("resumeEvent"), event("vibrateChangedEvent", "vibrate", "offState")},
       {true, false, true}, true, true, false, 0.5f, 0.75f},
      {"a missing on/off argument is off", {event("invertXChangedEvent")}, {false, false, true}, false, true, false, 0.5f, 0.75f},
      {"anything but onState is off", {event("invertYChangedEvent", "invertY", "ON")}, {false, false, true}, false, false, false, 0.5f, 0.75f},
      {"other events are ignored", {event("focusEvent"), event("somethingElse")}, {false, false, false}, false, false, false, 0.5f, 0.75f},
  };
  // The game data starts from the screen's values so that each case shows its own change.
  data_.setMusicVolumeFloat(0.0f);
  data_.setSoundVolumeFloat(0.0f);
  data_.setUseRumble(true);
  menu.activate(data_, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const kGuiEvent& e : c.events) g_menu->fireEvent(e);
    EXPECT_EQ(update(menu), c.report);
    EXPECT_EQ(update(menu), (tReport{false, false, false}));  // one-shot
    if (c.report.options) {
      EXPECT_EQ(data_.getInvertX(), c.invertX);
      EXPECT_EQ(data_.getInvertY(), c.invertY);
      EXPECT_EQ(data_.getUseRumble(), c.rumble);
      EXPECT_FLOAT_EQ(data_.getMusicVolumeFloat(), c.music);
      EXPECT_FLOAT_EQ(data_.getSoundVolumeFloat(), c.effects);
    }
  }
}

TEST_F(IngameMenuTest, TheQuitPromptsCancelQuitsAndItsOkGoesBack) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "cancel: quit" : "ok: back");
    aIngameMenuComponent menu;
    load(menu);
    menu.activate(data_, 1);
    g_menu->fireEvent(event("quitEvent"));
    EXPECT_TRUE(menu.isQuitPromptShown());
    EXPECT_EQ(update(menu), (tReport{false, false, false}));
    fired().clear();
    menu.tick(engine_, 0.1f);  // the prompt is made and shown with its texts
    ASSERT_NE(g_prompt, nullptr);
    EXPECT_TRUE(menu.getQuitPrompt().isLoaded());
    EXPECT_EQ(fired(), (std::vector<std::string>{"prompt titleEvent propertyValue=UNDEFINED_LINE_ID",
                                                 "prompt bodyEvent propertyValue=UNDEFINED_LINE_ID",
                                                 "prompt okEvent propertyValue=UNDEFINED_LINE_ID",
                                                 "prompt cancelEvent propertyValue=UNDEFINED_LINE_ID",
                                                 "prompt focusEvent"}));
    g_prompt->fireEvent(event(confirm ? "cancelPressedEvent" : "okPressedEvent"));
    menu.tick(engine_, 0.1f);
    EXPECT_EQ(menu.isQuitPromptShown(), confirm);
    EXPECT_EQ(update(menu), (tReport{false, confirm, false}));
    EXPECT_EQ(update(menu), (tReport{false, false, false}));
    // Back in the menu, a second quit shows the same prompt again.
    if (!confirm) {
      g_menu->fireEvent(event("quitEvent"));
      EXPECT_TRUE(menu.isQuitPromptShown());
    }
  }
}

TEST_F(IngameMenuTest, WithoutItsScreenTheMenuClosesAtOnce) {
  aPresentationCreators::reg(aPresentationCreators::INGAME_PRESENTATION, nullptr);
  aIngameMenuComponent menu;
  load(menu);
  EXPECT_EQ(menu.getPresentation(), nullptr);
  menu.activate(data_, 0);
  menu.tick(engine_, 0.1f);
  menu.render();
  EXPECT_EQ(update(menu), (tReport{true, false, false}));
  EXPECT_EQ(update(menu), (tReport{false, false, false}));
}

}  // namespace
