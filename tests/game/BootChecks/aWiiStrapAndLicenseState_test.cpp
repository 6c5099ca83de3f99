#include "game/BootChecks/aWiiStrapAndLicenseState.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/kQuorvelRegistrations.h"
#include "platform/kpad/kpad.h"
#include "platform/sc/sc.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

namespace {

using Strap = aWiiStrapAndLicenseState;

// Paths as the token path keeps them (upper case).
std::string pathText(const kTokenPath& path) { return path.asString('\\').str(); }

// The state over scripted loading: a request answers a token pointer (none for a missing
// file), a texture counts as loaded once the test says so, and the renderer makes no pictures
// (as the display back end does today).
class ScriptedStrap : public Strap {
 public:
  std::set<std::string> missing;  // files that cannot be requested
  std::set<std::string> loaded;   // files whose texture has arrived
  std::vector<std::string> requests;

 protected:
  kAssetTexture* requestTexture(const kTokenPath& path) override {
    const std::string name = pathText(path);
    requests.push_back(name);
    if (missing.count(name) != 0) return nullptr;
    m_names.push_back(name);
    // Never dereferenced: the pointer only names the request.
    return reinterpret_cast<kAssetTexture*>(&m_names.back());
  }
  bool isTextureLoaded(const kAssetTexture& asset) const override {
    return loaded.count(*reinterpret_cast<const std::string*>(&asset)) != 0;
  }
  kScreenTexture createPicture(const kAssetTexture&) override { return kScreenTexture(); }

 private:
  std::list<std::string> m_names;
};

class StrapTest : public testing::Test {
 protected:
  void SetUp() override {
    input_.start();
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    kLanguage::setSystemLanguageOverride(eLanguageEnglishUK);
    below_ = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log_, "authority", false);
    engine_.pushState(below_);
  }
  void TearDown() override {
    engine_.release();
    kLanguage::setSystemLanguageOverride(eLanguageNone);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    input_.stop();
  }
  ScriptedStrap* push() {
    auto* strap = new (kMemorySystem::getDefaultHeap()) ScriptedStrap();
    kXmlDocument document;
    document.LoadString(kString("<GameState type='aWiiStrapAndLicenseState' name='x' translucent='true'/>"),
                        kXML_ENCODING_UNKNOWN);
    strap->initialise(*document.FirstChildElement());
    engine_.pushState(strap);
    return strap;
  }
  // Frames of 0.1 s until the state is gone or the limit passes; the phase and the picture
  // of each frame, as "phase:picture".
  std::vector<std::string> run(ScriptedStrap* strap, int frames, std::vector<std::pair<int, u32>> presses = {}) {
    std::vector<std::string> out;
    for (int i = 0; i < frames && engine_.getStates().contains(strap); ++i) {
      u32 hold = 0;
      for (const auto& press : presses)
        if (press.first == i) hold = press.second;
      input_.sample(screentest::buttons(hold), screentest::buttons(0));
      engine_.tick(0.1f);
      if (engine_.getStates().contains(strap))
        out.push_back(std::to_string(strap->getPhase()) + ":" + std::to_string(strap->getCurrentPicture()));
    }
    return out;
  }
  // The frame index at which the phase was first seen, -1 never.
  static int firstOf(const std::vector<std::string>& frames, const std::string& what) {
    for (size_t i = 0; i < frames.size(); ++i)
      if (frames[i] == what) return static_cast<int>(i);
    return -1;
  }

  screentest::MenuInput input_;
  aGameEngine engine_;
  std::vector<std::string> log_;
  gamestate_test::ScriptedState* below_ = nullptr;
};

struct PathCase {
  u8 aspect;
  keLanguage language;
  const char* a;
  const char* b;
};

class StrapPathTest : public StrapTest, public testing::WithParamInterface<PathCase> {};

TEST_P(StrapPathTest, AspectAndLanguagePickThePictures) {
  SCHostSetAspectRatio(GetParam().aspect);
  kLanguage::setSystemLanguageOverride(GetParam().language);
  ScriptedStrap* strap = push();
  EXPECT_EQ(pathText(strap->getStrapPathA()), GetParam().a);
  EXPECT_EQ(pathText(strap->getStrapPathB()), GetParam().b);
  EXPECT_EQ(pathText(strap->getNoticePath()), "WIILICENSEDISPLAY\\LICENSE.NIF");
  EXPECT_TRUE(strap->getName().isEmpty());  // the entry's name and translucency are not read
  EXPECT_FALSE(strap->isTranslucent());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrapPathTest,
    testing::Values(
        PathCase{SC_ASPECT_RATIO_16x9, eLanguageGerman, "WIISTRAPSCREEN\\STRAPA_W_GERMAN.NIF",
                 "WIISTRAPSCREEN\\STRAPB_W_GERMAN.NIF"},
        PathCase{SC_ASPECT_RATIO_4x3, eLanguageJapanese, "WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF",
                 "WIISTRAPSCREEN\\STRAPB_ENGLISH.NIF"},
        PathCase{SC_ASPECT_RATIO_4x3, eLanguageFrench, "WIISTRAPSCREEN\\STRAPA_FRENCH.NIF",
                 "WIISTRAPSCREEN\\STRAPB_FRENCH.NIF"},
        PathCase{SC_ASPECT_RATIO_16x9, eLanguageItalian, "WIISTRAPSCREEN\\STRAPA_W_ITALIAN.NIF",
                 "WIISTRAPSCREEN\\STRAPB_W_ITALIAN.NIF"},
        PathCase{SC_ASPECT_RATIO_4x3, eLanguageSpanish, "WIISTRAPSCREEN\\STRAPA_SPANISH.NIF",
                 "WIISTRAPSCREEN\\STRAPB_SPANISH.NIF"},
        PathCase{SC_ASPECT_RATIO_16x9, eLanguageDutch, "WIISTRAPSCREEN\\STRAPA_W_DUTCH.NIF",
                 "WIISTRAPSCREEN\\STRAPB_W_DUTCH.NIF"}));

TEST_F(StrapTest, WithoutInputTheStrapAlternatesEveryFiveSecondsThenShowsTheNotice) {
  ScriptedStrap* strap = push();
  strap->loaded = {"WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF", "WIISTRAPSCREEN\\STRAPB_ENGLISH.NIF",
                   "WIILICENSEDISPLAY\\LICENSE.NIF"};
  const std::vector<std::string> frames = run(strap, 400);
  // Frame 0 brings the state into focus; frame 1 finds picture A and fades in for 0.5 s.
  EXPECT_EQ(frames[1], "1:1");
  const int shown = firstOf(frames, "2:1");
  EXPECT_NEAR(shown, 5, 1);
  const int toB = firstOf(frames, "2:2");
  EXPECT_NEAR(toB - shown, 50, 2);
  const int backToA = firstOf(std::vector<std::string>(frames.begin() + toB, frames.end()), "2:1");
  EXPECT_NEAR(backToA, 50, 2);
  const int fadeOut = firstOf(frames, "3:2");  // 20 s: A, B, A, B
  EXPECT_NEAR(fadeOut - shown, 200, 2);
  const int notice = firstOf(frames, "5:3");
  EXPECT_GT(notice, fadeOut + 5);
  // The notice shows for 1.5 s, then the state pops.
  EXPECT_NEAR(static_cast<int>(frames.size()) - notice, 15, 1);
  EXPECT_FALSE(engine_.getStates().contains(strap));
}

struct SkipCase {
  const char* name;
  u32 button;
  int atFrame;  // frames after the strap is fully shown
  bool skips;
};

class StrapSkipTest : public StrapTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(StrapSkipTest, AButtonSkipsOnlyAfterOneSecondAndNeverHome) {
  ScriptedStrap* strap = push();
  strap->loaded = {"WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF", "WIISTRAPSCREEN\\STRAPB_ENGLISH.NIF"};
  const int shownFrame = 5;  // the first frame of phase 2
  const std::vector<std::string> frames =
      run(strap, shownFrame + 30, {{shownFrame + GetParam().atFrame, GetParam().button}});
  EXPECT_EQ(firstOf(frames, "3:1") >= 0, GetParam().skips);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrapSkipTest,
                         testing::Values(SkipCase{"AAtHalfASecond", KPAD_BUTTON_A, 5, false},
                                         SkipCase{"AAfterOneSecond", KPAD_BUTTON_A, 12, true},
                                         SkipCase{"TwoAfterOneSecond", KPAD_BUTTON_2, 12, true},
                                         SkipCase{"HomeNever", KPAD_BUTTON_HOME, 12, false}),
                         [](const testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST_F(StrapTest, AStrapThatCannotBeRequestedGoesStraightToTheNoticeTime) {
  ScriptedStrap* strap = push();
  strap->missing = {"WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF"};
  const std::vector<std::string> frames = run(strap, 40);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "5:0");
  EXPECT_NEAR(static_cast<int>(frames.size()), 15, 1);
  EXPECT_FALSE(engine_.getStates().contains(strap));
}

TEST_F(StrapTest, AStrapThatNeverLoadsWaitsAndAMissingSecondPictureKeepsTheFirst) {
  ScriptedStrap* strap = push();
  std::vector<std::string> frames = run(strap, 30);
  EXPECT_EQ(frames.back(), "0:0");
  strap->loaded = {"WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF"};
  frames = run(strap, 100);
  EXPECT_EQ(frames.back(), "2:1");
  EXPECT_EQ(firstOf(frames, "2:2"), -1);
}

TEST_F(StrapTest, ANoticeThatCannotBeRequestedEndsTheStateAndOneThatNeverLoadsWaits) {
  ScriptedStrap* strap = push();
  strap->loaded = {"WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF"};
  strap->missing = {"WIILICENSEDISPLAY\\LICENSE.NIF"};
  run(strap, 260);
  EXPECT_FALSE(engine_.getStates().contains(strap));

  ScriptedStrap* waiting = push();
  waiting->loaded = {"WIISTRAPSCREEN\\STRAPA_ENGLISH.NIF"};
  const std::vector<std::string> frames = run(waiting, 300);
  EXPECT_EQ(frames.back().substr(0, 2), "4:");
  EXPECT_TRUE(engine_.getStates().contains(waiting));
}

TEST_F(StrapTest, TheStateIsMadeByNameFromABootEntry) {
  registerQuorvelClasses();
  kXmlDocument document;
  document.LoadString(kString("<GameState type='aWiiStrapAndLicenseState'/>"), kXML_ENCODING_UNKNOWN);
  aGameState* state = aXmlGameState::createXmlGameState(document.FirstChildElement(), kMemorySystem::getDefaultHeap());
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->typeinfo().name, "aWiiStrapAndLicenseState");
  delete state;
}

}  // namespace
