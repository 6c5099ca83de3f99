// The results screen as the statistics state drives it: the panel each type builds, the one
// stats event filling it, the banana and new-content rows, and the menu music; and beside the
// save-and-load screen, whose name it shares.
#include "game/Presentations/aStatsPresentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "tests/game/Presentations/ScreenDisc.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

using screentest::prop;
using Log = std::vector<std::string>;
using Stats = aStatsPresentation;

namespace {

class Results : public aStatsPresentation {
 public:
  using aBasePresentation::getPresentation;
  // The panel group: the scene slide's last child.
  kGuiObject* panel() {
    kGuiSlide* slide = screentest::sceneSlide(getPresentation());
    return slide->getChildAt(slide->getChildCount() - 1);
  }
};

std::string statsText(const kGuiObject* o) {
  const auto* t = dynamic_cast<const kGuiText*>(o);
  return t != nullptr ? t->getString().str() : "?";
}

// A table's rows as "label=value" lines.
Log rowsOf(const kGuiObject* table) {
  Log rows;
  const kGuiObject* labels = table->getChildAt(0);
  const kGuiObject* values = table->getChildAt(1);
  for (u32 i = 0; i < labels->getChildCount(); ++i)
    rows.push_back(statsText(labels->getChildAt(i)) + "=" +
                   (i < values->getChildCount() ? statsText(values->getChildAt(i)) : std::string("(none)")));
  return rows;
}

class StatsTest : public screentest::ScreenDisc {
 protected:
  void SetUp() override {
    ScreenDisc::SetUp();
    startDisc();
  }
  void TearDown() override {
    stats.reset();
    ScreenDisc::TearDown();
  }
  // The state's side: type, build, load, activate.
  Results& open(Stats::eStatsType type, u32 heldRows = Stats::eRowsAll) {
    stats = std::make_unique<Results>();
    stats->initialize(type, heldRows);
    EXPECT_TRUE(build(*stats));
    stats->activate();
    return *stats;
  }
  void fire(aBasePresentation& screen, const kToken& event,
            std::initializer_list<std::pair<const char*, const char*>> args) {
    screentest::fireWith(screen, event, args);
  }
  void run(aBasePresentation& screen, double seconds) {
    for (long i = std::lround(seconds * 60.0); i > 0; --i) screen.tick(1.0f / 60.0f);
  }

  Log log;
  screentest::CueLog sounds{log};
  std::unique_ptr<Results> stats;
};

}  // namespace

TEST_F(StatsTest, EachTypeBuildsItsRowsWithPlaceholdersThatOneEventFills) {
  struct Case {
    Stats::eStatsType type;
    u32 heldRows;
    Log before;
    Log after;
  };
  const u32 noBanana = Stats::eRowsAll & ~Stats::eRowBanana;
  // A row of a kind the level did not hold (a banana bonus, Puffwicks, enemies) is left out,
  // and the rest stand as they are, in their order; the banana flag means nothing to a flying
  // level, which has no banana row.
  const Case cases[] = {
      {Stats::eStatsStoryPlatforming, Stats::eRowsAll,
       {"Lives used=0", "Falls=0", "Enemies=0 / 0", "Time=00 : 00", "Goal=00 : 00", "Puffwicks=0 / 0", "Banana=Yes"},
       {"Lives used=3", "Falls=1", "Enemies=4/9", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00", "Puffwicks=12/40",
        "Banana=Yes"}},
      {Stats::eStatsStoryPlatforming, noBanana,
       {"Lives used=0", "Falls=0", "Enemies=0 / 0", "Time=00 : 00", "Goal=00 : 00", "Puffwicks=0 / 0"},
       {"Lives used=3", "Falls=1", "Enemies=4/9", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00", "Puffwicks=12/40"}},
      {Stats::eStatsStoryPlatforming, Stats::eRowEnemies,
       {"Lives used=0", "Falls=0", "Enemies=0 / 0", "Time=00 : 00", "Goal=00 : 00"},
       {"Lives used=3", "Falls=1", "Enemies=4/9", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00"}},
      {Stats::eStatsStoryPlatforming, Stats::eRowPuffwicks | Stats::eRowBanana,
       {"Lives used=0", "Falls=0", "Time=00 : 00", "Goal=00 : 00", "Puffwicks=0 / 0", "Banana=Yes"},
       {"Lives used=3", "Falls=1", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00", "Puffwicks=12/40", "Banana=Yes"}},
      {Stats::eStatsStoryPlatforming, 0u,
       {"Lives used=0", "Falls=0", "Time=00 : 00", "Goal=00 : 00"},
       {"Lives used=3", "Falls=1", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00"}},
      {Stats::eStatsStoryFlying, Stats::eRowsAll,
       {"Lives used=0", "Enemies=0 / 0", "Time=00 : 00", "Goal=00 : 00", "Puffwicks=0 / 0"},
       {"Lives used=3", "Enemies=4/9", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00", "Puffwicks=12/40"}},
      {Stats::eStatsStoryFlying, Stats::eRowEnemies,
       {"Lives used=0", "Enemies=0 / 0", "Time=00 : 00", "Goal=00 : 00"},
       {"Lives used=3", "Enemies=4/9", "Time= 00 : 02 : 05", "Goal= 00 : 03 : 00"}},
  };
  for (const Case& c : cases) {
    Results& screen = open(c.type, c.heldRows);
    EXPECT_EQ(screen.getHeldRows(), c.heldRows);
    EXPECT_EQ(screen.hasBananaRow(), (c.heldRows & Stats::eRowBanana) != 0);
    EXPECT_STREQ(screen.getName().str(), "saveAndLoad");
    EXPECT_FALSE(screen.isHandlingInput());
    kGuiObject* panel = screen.panel();
    ASSERT_EQ(panel->getChildCount(), 3u);
    EXPECT_EQ(prop(*panel, kGuiProperties::localTranslate()), "0,63,31");
    EXPECT_EQ(prop(*panel->getChildAt(0), kGuiProperties::localTranslate()), "0,0,4");
    EXPECT_EQ(prop(*panel->getChildAt(1), kGuiProperties::localScale()), "0.65,0.65,0.65");
    EXPECT_EQ(rowsOf(panel->getChildAt(1)), c.before) << c.type << " " << c.heldRows;
    screen.tick(1.0f / 60.0f);
    fire(screen, Stats::cStatsEvent,
         {{"deathsParam", "3"}, {"pitFallsParam", "1"}, {"enemy1Param", "4/9"}, {"timeTakenParam", " 00 : 02 : 05"},
          {"timeGoalParam", " 00 : 03 : 00"}, {"collectsParam", "12/40"}, {"bananaParam", "true"},
          {"rankParam", "?"}, {"unlockParam", "true"}});
    screen.tick(1.0f / 60.0f);
    EXPECT_EQ(rowsOf(panel->getChildAt(1)), c.after) << c.type << " " << c.heldRows;
  }
}

TEST_F(StatsTest, TheBananaRowSaysNoOnlyWhenTheEventSaysFalseAndMissingArgumentsKeepTheirPlaceholder) {
  struct Case {
    const char* banana;  // null: not sent
    const char* shown;
  };
  const Case cases[] = {{"true", "Yes"}, {"false", "No"}, {nullptr, "Yes"}};
  for (const Case& c : cases) {
    Results& screen = open(Stats::eStatsStoryPlatforming);
    kGuiNamedArgs args;
    args.setText(Stats::cDeathsParam, kString("2"));
    if (c.banana != nullptr) args.setText(Stats::cBananaParam, kString(c.banana));
    screen.fireEvent(kGuiEvent(Stats::cStatsEvent, args));
    screen.tick(1.0f / 60.0f);
    const Log rows = rowsOf(screen.panel()->getChildAt(1));
    EXPECT_EQ(rows[6], std::string("Banana=") + c.shown) << (c.banana ? c.banana : "missing");
    EXPECT_EQ(rows[0], "Lives used=2");
    EXPECT_EQ(rows[1], "Falls=0") << "not sent: the placeholder stays";
  }
}

TEST_F(StatsTest, TheNewContentLineFadesEveryTwoSecondsUnlessNothingWasUnlocked) {
  for (const char* unlock : {"true", "false"}) {
    Results& screen = open(Stats::eStatsStoryPlatforming);
    kGuiObject* line = screen.panel()->getChildAt(2);
    EXPECT_EQ(prop(*line, kGuiProperties::localTranslate()), "0,0,-3");
    screen.tick(1.0f / 60.0f);
    fire(screen, Stats::cStatsEvent, {{"unlockParam", unlock}});
    run(screen, 1.0);
    EXPECT_NEAR(line->getAlpha(), 0.5f, 0.05f) << unlock;
    run(screen, 1.1);
    EXPECT_NEAR(line->getAlpha(), 0.95f, 0.06f) << unlock << ": it starts over";
    EXPECT_EQ(line->isVisible(), std::string(unlock) == "true") << unlock;
  }
}

TEST_F(StatsTest, ArcadePanelsForOneAndTwoPlayers) {
  Results& one = open(Stats::eStatsArcade);
  kGuiObject* panel = one.panel();
  ASSERT_EQ(panel->getChildCount(), 4u) << "title, time and its label, one block; no player titles";
  EXPECT_EQ(prop(*panel->getChildAt(0), kGuiProperties::localTranslate()), "0,0,3.5");
  EXPECT_EQ(prop(*panel->getChildAt(1), kGuiProperties::localTranslate()), "0,0,-3.5");
  EXPECT_EQ(prop(*panel->getChildAt(2), kGuiProperties::localTranslate()), "-2.6,0,-3.5");
  EXPECT_EQ(statsText(panel->getChildAt(2)), "Time") << "the time says what it counts";
  EXPECT_EQ(prop(*panel->getChildAt(3), kGuiProperties::localTranslate()), "0,0,0.75");
  EXPECT_EQ(rowsOf(panel->getChildAt(3)), (Log{"Score=0", "Enemies=0", "Accuracy=0"}));
  fire(one, Stats::cStatsEvent,
       {{"score1Param", "0000012345"}, {"enemy1Param", "7/10"}, {"accuracy1Param", "70%"},
        {"timeTakenParam", " 00 : 01 : 30"}});
  one.tick(1.0f / 60.0f);
  EXPECT_EQ(rowsOf(panel->getChildAt(3)), (Log{"Score=0000012345", "Enemies=7/10", "Accuracy=70%"}));
  EXPECT_EQ(statsText(panel->getChildAt(1)), " 00 : 01 : 30");

  Results& two = open(Stats::eStatsArcadeCoop);
  panel = two.panel();
  ASSERT_EQ(panel->getChildCount(), 7u);
  struct Row {
    u32 child;
    const char* at;
    const char* text;
  };
  const Row rows[] = {{0, "0,0,4", nullptr},           {2, "-2.6,0,-3.5", "Time"},
                      {3, "-2.9,0,1.75", "Player 1"},   {4, "2,0,1.75", nullptr},
                      {5, "-2.9,0,-1.55", "Player 2"}, {6, "2,0,-1.55", nullptr}};
  for (const Row& r : rows) {
    EXPECT_EQ(prop(*panel->getChildAt(r.child), kGuiProperties::localTranslate()), r.at) << r.child;
    if (r.text != nullptr) {
      EXPECT_EQ(statsText(panel->getChildAt(r.child)), r.text);
    }
  }
  fire(two, Stats::cStatsEvent,
       {{"score1Param", "-"}, {"enemy1Param", "7/10"}, {"accuracy1Param", "70%"}, {"score2Param", "-"},
        {"enemy2Param", "3/10"}, {"accuracy2Param", "30%"}});
  two.tick(1.0f / 60.0f);
  EXPECT_EQ(rowsOf(panel->getChildAt(4)), (Log{"Score=-", "Enemies=7/10", "Accuracy=70%"}));
  EXPECT_EQ(rowsOf(panel->getChildAt(6)), (Log{"Score=-", "Enemies=3/10", "Accuracy=30%"}));
}

TEST_F(StatsTest, TheMenuMusicPlaysWhileShownAndStopsOnLeaving) {
  Results& screen = open(Stats::eStatsStoryFlying);
  log.clear();
  fire(screen, Stats::cMusicEvent, {{"enabled", "true"}});
  EXPECT_EQ(log, (Log{"stream start MUSIC\\MENU\\AMBIENT.WAV", "stream start MUSIC\\MENU\\NORMAL2.WAV"}));
  log.clear();
  fire(screen, Stats::cMusicEvent, {{"enabled", "false"}});
  EXPECT_EQ(log, (Log{"stream stop MUSIC\\MENU\\AMBIENT.WAV", "stream stop MUSIC\\MENU\\NORMAL2.WAV"}));
}

// A save offered after the results: both screens alive under one name, each hearing only the
// events fired into it and stopping only its own music.
TEST_F(StatsTest, BesideTheSaveScreenEachHearsOnlyItsOwnEvents) {
  Results& results = open(Stats::eStatsStoryPlatforming);
  struct Save : aSaveAndLoadPresentation {
    using aBasePresentation::getPresentation;
  } save;
  ASSERT_TRUE(build(save));
  save.activate();
  EXPECT_EQ(save.getName(), results.getName());
  Log heard;
  screentest::LogListener saveListener(heard, "save");
  screentest::LogListener resultsListener(heard, "results");
  save.registerEventListener(aSaveAndLoadPresentation::cOkPressedEvent, &saveListener);
  results.registerEventListener(aSaveAndLoadPresentation::cOkPressedEvent, &resultsListener);

  fire(results, Stats::cMusicEvent, {{"enabled", "true"}});
  fire(save, aSaveAndLoadPresentation::cTitleEvent, {{"propertyValue", "Save"}});
  fire(save, Stats::cMusicEvent, {{"enabled", "false"}});
  fire(results, Stats::cStatsEvent, {{"deathsParam", "5"}});
  results.tick(1.0f / 60.0f);
  save.tick(1.0f / 60.0f);
  EXPECT_EQ(rowsOf(results.panel()->getChildAt(1))[0], "Lives used=5");
  kGuiSlide* saveSlide = screentest::sceneSlide(save.getPresentation());
  EXPECT_EQ(statsText(saveSlide->getChildAt(1)), "Save");
  EXPECT_EQ(log, (Log{"stream start MUSIC\\MENU\\AMBIENT.WAV", "stream start MUSIC\\MENU\\NORMAL2.WAV"}))
      << "the save screen's music event stops nothing of the results'";

  // The save screen's answer reaches its own listener only.
  fire(save, aSaveAndLoadPresentation::cOkPressedEvent, {});
  EXPECT_EQ(heard, (Log{"save: okPressedEvent"}));
  log.clear();
  save.unloadPresentation();
  EXPECT_EQ(log, Log{}) << "unloading the save screen leaves the music";
  results.unloadPresentation();
  EXPECT_EQ(log, (Log{"stream stop MUSIC\\MENU\\NORMAL2.WAV", "stream stop MUSIC\\MENU\\AMBIENT.WAV"}));
}
