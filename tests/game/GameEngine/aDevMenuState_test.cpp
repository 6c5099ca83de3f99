// The developer menu over a levels file on a test disc: the texts' places (a thirteenth
// chapter and crowded lists included), title, hint and colours, navigation, the forced act, the profiling entry and an
// empty file.
#include "game/GameEngine/aDevMenuState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kDebugFont.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

namespace dev_menu_test {

// Chapter 2 has no level; chapter 4 has three.
const char* const kLevels = R"(<Levels first="A1" last="D3">
  <Tier>
    <Chapter number="1" name="One"><Level ref="A1" name="Alpha" sequence="1"/><Level ref="A2" sequence="2"/></Chapter>
    <Chapter number="2" name="Two"/>
    <Chapter number="3" name="Three"><Level ref="FT4_C1" name="Duo" sequence="3"/></Chapter>
    <Chapter number="4" name="Four"><Level ref="D1" sequence="4"/><Level ref="D2" sequence="5"/>
      <Level ref="D3" sequence="6"/></Chapter>
  </Tier>
</Levels>)";

std::string thirteenChapters() {
  std::string text = "<Levels><Tier>";
  for (int i = 1; i <= 13; ++i)
    text += "<Chapter number=\"" + std::to_string(i) + "\" name=\"C" + std::to_string(i) + "\"><Level ref=\"L" +
            std::to_string(i) + "\" sequence=\"" + std::to_string(i) + "\"/></Chapter>";
  return text + "</Tier></Levels>";
}

// Four chapters, the second with twenty levels, the third with a name far wider than a column.
std::string crowdedChapters() {
  std::string text = "<Levels><Tier><Chapter number=\"1\" name=\"One\"><Level ref=\"A1\" name=\"Alpha\" sequence=\"1\"/></Chapter>";
  text += "<Chapter number=\"2\" name=\"Many\">";
  for (int i = 1; i <= 20; ++i)
    text += "<Level ref=\"M" + std::to_string(i) + "\" name=\"Level" + std::to_string(i) + "\" sequence=\"" +
            std::to_string(i + 1) + "\"/>";
  text += "</Chapter><Chapter number=\"3\" name=\"Wide\"><Level ref=\"W1\" name=\"AVeryLongLevelNameThatIsWiderThanItsColumn\" sequence=\"30\"/></Chapter>";
  text += "<Chapter number=\"4\" name=\"Four\"><Level ref=\"F1\" name=\"Fourth\" sequence=\"31\"/></Chapter>";
  return text + "</Tier></Levels>";
}

class DevMenuTest : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    qvtest::AssetFixture::SetUp();
    kSoundSystem::set(new (kMemorySystem::getDefaultHeap()) kSoundSystem());
    kVideoSystem::set(new (kMemorySystem::getDefaultHeap()) kVideoSystem());
    start({{"GAMEDATA/LEVELS.XML", qvtest::text(kLevels)},
           {"GAMEDATA/THIRTEEN.XML", qvtest::text(thirteenChapters().c_str())},
           {"GAMEDATA/CROWDED.XML", qvtest::text(crowdedChapters().c_str())},
           {"GAMEDATA/EMPTY.XML", qvtest::text("<Levels><Tier><Chapter number=\"1\" name=\"Empty\"/></Tier></Levels>")}});
  }
  void TearDown() override {
    engine.release();
    delete menu;
    kVideoSystem::destroy();
    kSoundSystem::destroy();
    qvtest::AssetFixture::TearDown();
  }
  aDevMenuState* make(const char* entry) {
    kXmlDocument document;
    document.LoadString(kString(entry), kXML_ENCODING_UNKNOWN);
    aDevMenuState* state = new (kMemorySystem::getDefaultHeap()) aDevMenuState();
    if (document.FirstChildElement() == nullptr || !state->initialise(*document.FirstChildElement())) {
      delete state;
      return nullptr;
    }
    return state;
  }
  std::string current() const {
    const aDevMenuState::tChapter& chapter = menu->getChapters()[menu->getCurrentChapter()];
    return chapter.levels[menu->getCurrentLevel()].ref.str();
  }

  aGameEngine engine;
  aDevMenuState* menu = nullptr;
};

TEST_F(DevMenuTest, TextsNameChaptersAndLevelsInTheirPlaces) {
  menu = make(R"(<GameState type="aDevMenuState" name="Dev" file="GAMEDATA/LEVELS.XML"/>)");
  ASSERT_NE(menu, nullptr);
  const auto& chapters = menu->getChapters();
  ASSERT_EQ(chapters.getCount(), 4);
  EXPECT_STREQ(chapters[0].text->m_text.str(), "One");
  EXPECT_EQ(chapters[0].number, 1);
  ASSERT_EQ(chapters[0].levels.getCount(), 2);
  // The friendly name with the reference an act names; the reference alone when the level has
  // no friendly name or one that is its reference.
  EXPECT_STREQ(chapters[0].levels[0].text->m_text.str(), "Alpha (A1)");
  EXPECT_STREQ(chapters[0].levels[1].text->m_text.str(), "A2") << "no friendly name";
  EXPECT_TRUE(chapters[0].levels[1].friendlyName.isEmpty());
  EXPECT_STREQ(chapters[3].levels[0].text->m_text.str(), "D1");
  // Three columns of chapters, the levels indented below each; the second row starts below
  // the first row's longest chapter (two levels) and half a line.
  const float pitch = menu->getLinePitch();
  EXPECT_FLOAT_EQ(pitch, aDevMenuState::kMaxLinePitch);
  const struct {
    s32 chapter;
    float x, y;  // pixels of the 1024 x 768 screen
  } places[] = {{0, 50, 100}, {1, 440, 100}, {2, 730, 100}, {3, 50, 100 + 3.5f * pitch}};
  for (const auto& p : places) {
    EXPECT_FLOAT_EQ(chapters[p.chapter].text->m_fraction.x, p.x / 1024.0f) << p.chapter;
    EXPECT_FLOAT_EQ(chapters[p.chapter].text->m_fraction.y, p.y / 768.0f) << p.chapter;
  }
  EXPECT_FLOAT_EQ(chapters[3].levels[2].text->m_fraction.x, 70.0f / 1024.0f);
  EXPECT_FLOAT_EQ(chapters[3].levels[2].text->m_fraction.y, (100 + 6.5f * pitch) / 768.0f);
  // The text is as tall as fits its lines, with a gap: the stroke font's line is 17/16 of its size.
  const float size = chapters[0].levels[0].text->m_size;
  EXPECT_FLOAT_EQ(size, aDevMenuState::textSizeForPitch(pitch));
  EXPECT_LT(size * 17.0f / 16.0f, pitch * 480.0f / 768.0f);
  EXPECT_GT(size, kDebugTextData::DEFAULT_SIZE);
  // A title above the list and a hint of the inputs below it.
  ASSERT_TRUE(menu->getTitleText().isValid());
  ASSERT_TRUE(menu->getHintText().isValid());
  EXPECT_STREQ(menu->getTitleText()->m_text.str(), "Choose a level");
  EXPECT_NE(std::string(menu->getHintText()->m_text.str()).find("A: start"), std::string::npos);
  EXPECT_LT(menu->getTitleText()->m_fraction.y, 100.0f / 768.0f);
  EXPECT_GT(menu->getHintText()->m_fraction.y, (100 + 7.0f * pitch) / 768.0f);
}

// However many chapters and levels, and however long their names, no line runs into another
// or into the next column, and the list stays between the title and the hint.
TEST_F(DevMenuTest, CrowdedListsShrinkToFitWithoutOverlapping) {
  for (const char* file : {"GAMEDATA/THIRTEEN.XML", "GAMEDATA/CROWDED.XML"}) {
    SCOPED_TRACE(file);
    delete menu;
    menu = make((std::string(R"(<GameState type="aDevMenuState" file=")") + file + "\"/>").c_str());
    ASSERT_NE(menu, nullptr);
    const float pitch = menu->getLinePitch();
    float lowest = 0.0f;
    for (s32 c = 0; c < menu->getChapters().getCount(); ++c) {
      const aDevMenuState::tChapter& chapter = menu->getChapters()[c];
      const float x = chapter.text->m_fraction.x * 1024.0f;
      EXPECT_FLOAT_EQ(x, (c % 3 == 0 ? 50.0f : c % 3 == 1 ? 440.0f : 730.0f)) << c;
      if (c >= 3) {  // below the whole chapter above
        const aDevMenuState::tChapter& above = menu->getChapters()[c - 3];
        const float aboveEnd = above.text->m_fraction.y * 768.0f + pitch * static_cast<float>(above.levels.getCount());
        EXPECT_GE(chapter.text->m_fraction.y * 768.0f, aboveEnd + pitch - 0.01f) << c;
      }
      const float end = c % 3 == 2 ? 1024.0f : (c % 3 == 0 ? 440.0f : 730.0f);
      for (const aDevMenuState::tLevel& level : chapter.levels) {
        float units = 0.0f;
        for (const char* ch = level.text->m_text.str(); *ch != '\0'; ++ch) {
          u32 width = 0, count = 0;
          kDebugFont::get(*ch, width, count);
          units += static_cast<float>(width);
        }
        EXPECT_LE(level.text->m_fraction.x * 1024.0f + units * level.text->m_size / 32.0f * 1024.0f / 640.0f, end)
            << level.text->m_text.str();
        lowest = std::max(lowest, level.text->m_fraction.y * 768.0f);
      }
    }
    EXPECT_LE(lowest + pitch, menu->getHintText()->m_fraction.y * 768.0f);
    if (std::string(file) == "GAMEDATA/CROWDED.XML") {
      EXPECT_LT(pitch, aDevMenuState::kMaxLinePitch);
    }
    EXPECT_LT(menu->getChapters()[0].levels[0].text->m_size * 17.0f / 16.0f, pitch * 480.0f / 768.0f);
  }
}

// Past twelve chapters the grid goes on in more rows rather than piling chapters in a corner.
TEST_F(DevMenuTest, AThirteenthChapterStartsAFifthRow) {
  menu = make(R"(<GameState type="aDevMenuState" file="GAMEDATA/THIRTEEN.XML"/>)");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->getChapters().getCount(), 13);
  const auto& chapters = menu->getChapters();
  EXPECT_FLOAT_EQ(chapters[12].text->m_fraction.x, 50.0f / 1024.0f);
  EXPECT_GT(chapters[12].text->m_fraction.y, chapters[9].text->m_fraction.y);
  EXPECT_FLOAT_EQ(chapters[11].text->m_fraction.x, 730.0f / 1024.0f);
}

// The list is drawn in three columns: One (A1, A2) over Four (D1 to D3) in the first, Two (no
// level) in the second, Three (FT4_C1) in the third. Up and down keep to the column, wrapping
// from its bottom to its top; left and right step by chapter.
TEST_F(DevMenuTest, NavigationMovesAsTheListIsDrawnAndSkipsChaptersWithoutLevels) {
  const struct {
    const char* name;
    std::vector<const char*> moves;  // each a tick: letters of d(own), u(p), l(eft), r(ight)
    const char* selected;
  } cases[] = {
      {"down within a chapter", {"d"}, "A2"},
      {"down past a chapter: the one drawn below it", {"d", "d"}, "D1"},
      {"up from the top of a column wraps to its bottom", {"u"}, "D3"},
      {"down from the bottom of a column wraps to its top", {"u", "d"}, "A1"},
      {"down in a column of one chapter stays in it", {"r", "d"}, "FT4_C1"},
      {"right skips the empty chapter", {"r"}, "FT4_C1"},
      {"left wraps to the last chapter's last level", {"l"}, "D3"},
      {"right then left", {"r", "l"}, "A2"},
      {"up and left in one tick: up, then left from there", {"r", "ul"}, "A2"},
      {"down and right in one tick", {"dr"}, "FT4_C1"},
      {"down and up: down only", {"du"}, "A2"},
      {"left and right: left only", {"lr"}, "D3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delete menu;
    menu = make(R"(<GameState type="aDevMenuState" file="GAMEDATA/LEVELS.XML"/>)");
    ASSERT_NE(menu, nullptr);
    for (const char* move : c.moves) {
      const std::string m = move;
      menu->navigate(m.find('d') != std::string::npos, m.find('u') != std::string::npos,
                     m.find('l') != std::string::npos, m.find('r') != std::string::npos);
    }
    EXPECT_EQ(current(), c.selected);
  }
  // Thirteen chapters of one level: the first column holds 1, 4, 7, 10 and 13.
  delete menu;
  menu = make(R"(<GameState type="aDevMenuState" file="GAMEDATA/THIRTEEN.XML"/>)");
  ASSERT_NE(menu, nullptr);
  std::string walked;
  for (int i = 0; i < 5; ++i) {
    menu->navigate(true, false, false, false);
    walked += current() + " ";
  }
  EXPECT_EQ(walked, "L4 L7 L10 L13 L1 ");
  menu->navigate(false, false, false, true);
  menu->navigate(false, true, false, false);
  EXPECT_EQ(current(), "L11") << "up from the top of the second column";
}

// Chapters yellow, the current one green; levels white, the chosen one green.
TEST_F(DevMenuTest, TheCurrentChapterAndItsChosenLevelAreGreen) {
  menu = make(R"(<GameState type="aDevMenuState" file="GAMEDATA/LEVELS.XML"/>)");
  ASSERT_NE(menu, nullptr);
  menu->navigate(false, false, true, false);  // D3
  menu->updateDisplayText();
  const auto& chapters = menu->getChapters();
  for (s32 c = 0; c < chapters.getCount(); ++c) {
    EXPECT_EQ(chapters[c].text->m_colour, c == 3 ? kColour::GREEN : kColour::YELLOW) << c;
    for (s32 l = 0; l < chapters[c].levels.getCount(); ++l)
      EXPECT_EQ(chapters[c].levels[l].text->m_colour, c == 3 && l == 2 ? kColour::GREEN : kColour::WHITE) << c << l;
  }
}

// The forced act starts once and the list stands on it; an unknown act stays set and moves
// nothing.
TEST_F(DevMenuTest, TheForcedActStartsOnceOrStaysWhenUnknown) {
  const struct {
    const char* act;
    bool started;
    const char* selected;
  } cases[] = {{"D2", true, "D2"}, {"NOPE", false, "A1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.act);
    engine.release();
    delete menu;
    menu = make(R"(<GameState type="aDevMenuState" file="GAMEDATA/LEVELS.XML"/>)");
    ASSERT_NE(menu, nullptr);
    engine.setForcedActRef(kToken(c.act));
    const s32 before = engine.getStates().getCount();
    menu->onFocus(engine);
    EXPECT_EQ(engine.getStates().getCount() > before, c.started);
    EXPECT_EQ(engine.getForcedActRef().isEmpty(), c.started);
    EXPECT_EQ(current(), c.selected);
    EXPECT_TRUE(menu->getChapters()[0].text->isVisible());
    menu->onDefocus(engine);
    EXPECT_FALSE(menu->getChapters()[0].text->isVisible());
  }
}

// Back from a level, whichever way it was started, the list stands on the level just played.
TEST_F(DevMenuTest, TheListReopensOnTheLevelJustPlayed) {
  menu = make(R"(<GameState type="aDevMenuState" file="GAMEDATA/LEVELS.XML"/>)");
  ASSERT_NE(menu, nullptr);
  menu->onFocus(engine);
  EXPECT_EQ(current(), "A1") << "nothing played yet";
  const struct {
    const char* played;
    const char* wandered;  // moves made before the level started
  } cases[] = {{"FT4_C1", "r"}, {"D3", "l"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.played);
    ASSERT_TRUE(menu->getMediator().loadLevel(kToken(c.played), ktArray<kToken>(), false, engine));
    menu->onDefocus(engine);
    menu->navigate(false, false, std::string(c.wandered) == "l", std::string(c.wandered) == "r");
    menu->navigate(true, false, false, false);
    menu->onFocus(engine);
    EXPECT_EQ(current(), c.played);
  }
}

TEST_F(DevMenuTest, AProfilingMenuSetsItsLevelsProfilingFlag) {
  const struct {
    const char* entry;
    bool profile;
  } cases[] = {
      {R"(<GameState type="aDevMenuState" file="GAMEDATA/LEVELS.XML" profile="true"/>)", true},
      {R"(<GameState type="aDevMenuState" file="GAMEDATA/LEVELS.XML"/>)", false},
  };
  for (const auto& c : cases) {
    delete menu;
    menu = make(c.entry);
    ASSERT_NE(menu, nullptr);
    for (const char* ref : {"A1", "FT4_C1", "D3"}) {
      const aGameMediator::tLevelData* level = menu->getMediator().findLevel(kToken(ref));
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->options->profile, c.profile) << ref;
    }
  }
}

TEST_F(DevMenuTest, AMenuWithoutALevelOrFileCannotStart) {
  const s32 texts = kRenderer::getDebugTextCount();
  for (const char* entry : {R"(<GameState type="aDevMenuState" file="GAMEDATA/EMPTY.XML"/>)",
                            R"(<GameState type="aDevMenuState" file="GAMEDATA/MISSING.XML"/>)",
                            R"(<GameState type="aDevMenuState"/>)"}) {
    EXPECT_EQ(make(entry), nullptr) << entry;
    EXPECT_EQ(kRenderer::getDebugTextCount(), texts) << "the texts go with the state";
  }
}

}  // namespace dev_menu_test
