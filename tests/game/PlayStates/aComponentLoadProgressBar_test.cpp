// The loading screen's progress bar: the tip chosen once on activation, the progress events,
// and nothing before the screen has loaded.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "game/PlayStates/aComponentLoadProgressBar.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

class LoadBarEventRecorder : public kiGuiEventListener {
 public:
  void onEvent(const kGuiEvent& event) override {
    kString value;
    const kString* text = event.getEventArguments().findText(kToken("propertyValue"));
    events.push_back(std::string(event.getName().str()) + " " + (text != nullptr ? text->str() : "<none>"));
  }
  std::vector<std::string> events;
};

// A progress bar whose events are recorded from activation on.
struct LoadBarHarness {
  LoadBarHarness() {
    bar.registerEventListener(aLoadScreenPresentation::cLoadEvent, &recorder);
    bar.registerEventListener(aLoadScreenPresentation::cTipEvent, &recorder);
  }
  aComponentLoadProgressBar bar;
  LoadBarEventRecorder recorder;
};

TEST(aComponentLoadProgressBar, TipNumbersRunFromOneToThirteen) {
  const struct {
    s32 random;
    const char* id;
  } cases[] = {
      {0, "load_text_1"},   {12, "load_text_13"}, {13, "load_text_1"},  {26, "load_text_1"},
      {14, "load_text_2"},  {-1, "load_text_2"},  {-13, "load_text_1"}, {32767, "load_text_8"},
      {INT_MAX, "load_text_11"},
      // The most negative number has no positive counterpart; its remainder does.
      {INT_MIN, "load_text_12"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(aComponentLoadProgressBar::tipTextId(c.random).str(), c.id) << c.random;
}

TEST(aComponentLoadProgressBar, NothingHappensBeforeTheScreenIsBuiltAndLoaded) {
  LoadBarHarness h;
  h.bar.tick(1.0f / 60.0f);
  h.bar.progressSet(0.5f);
  h.bar.render();
  EXPECT_FALSE(h.bar.isActive());
  EXPECT_TRUE(h.recorder.events.empty());
}

class LoadBarTipTest : public translationtest::TranslationFixture {
 protected:
  // Tips 1 to 13 but 5, in English.
  void loadTips() {
    std::string lines;
    for (int n = 1; n <= 13; ++n) {
      if (n == 5) continue;
      lines += "<Line id=\"load_text_" + std::to_string(n) + "\"><Source text=\"Tip " + std::to_string(n) +
               "\"/></Line>\n";
    }
    startWith({{"GAMEDATA/LANGUAGES/TIPS.XML", translationtest::translationFile(lines)}});
    ASSERT_TRUE(load("GAMEDATA/LANGUAGES/TIPS.XML"));
  }
  // A seed whose first random number picks the tip.
  static u32 seedForTip(int tip) {
    for (u32 seed = 1; seed < 100000; ++seed) {
      kSystem::srand(seed);
      if (kSystem::rand() % 13 + 1 == tip) return seed;
    }
    ADD_FAILURE() << "no seed picks tip " << tip;
    return 1;
  }
};

TEST_F(LoadBarTipTest, TheFirstTickAfterLoadingActivatesAndShowsOneRandomTip) {
  loadTips();
  const struct {
    int tip;
    const char* event;  // null: the tip has no line, so no tip event
  } cases[] = {{1, "tipEvent Tip 1"}, {13, "tipEvent Tip 13"}, {5, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip);
    LoadBarHarness h;
    h.bar.initialize();
    ASSERT_TRUE(h.bar.isPresentationLoaded());
    EXPECT_FALSE(h.bar.isActive());
    kSystem::srand(seedForTip(c.tip));
    h.bar.tick(1.0f / 60.0f);
    EXPECT_TRUE(h.bar.isActive());
    if (c.event != nullptr) {
      EXPECT_EQ(h.recorder.events, std::vector<std::string>{c.event});
    } else {
      EXPECT_TRUE(h.recorder.events.empty());
    }
    // The tip is chosen once: later ticks only tick the screen.
    h.recorder.events.clear();
    for (int i = 0; i < 3; ++i) h.bar.tick(1.0f / 60.0f);
    EXPECT_TRUE(h.recorder.events.empty());
  }
}

TEST_F(LoadBarTipTest, WithoutATranslationSystemTheScreenStillActivates) {
  startWith({});
  ktSingleton<aTranslationSystem>::destroy();
  LoadBarHarness h;
  h.bar.initialize();
  h.bar.tick(1.0f / 60.0f);
  EXPECT_TRUE(h.bar.isActive());
  EXPECT_TRUE(h.recorder.events.empty());
}

TEST_F(LoadBarTipTest, ProgressIsFiredAsTextOnceActive) {
  startWith({});
  LoadBarHarness h;
  h.bar.initialize();
  h.bar.tick(1.0f / 60.0f);
  h.recorder.events.clear();
  for (float progress : {0.0f, 0.1f, 0.5f, 1.0f}) h.bar.progressSet(progress);
  ASSERT_EQ(h.recorder.events.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(h.recorder.events[i].rfind("loadEvent ", 0), 0u) << h.recorder.events[i];
  kGuiNamedArgs parsed;
  float value = -1.0f;
  parsed.setText(kToken("v"), kString(h.recorder.events[2].substr(10).c_str()));
  ASSERT_TRUE(parsed.retrieveArgumentValue(kToken("v"), value));
  EXPECT_FLOAT_EQ(value, 0.5f);
}

}  // namespace
