// Every line of the sample's translation files, in each language the build offers, is drawn
// with glyphs of the sample font: text is drawn a byte a glyph, so a character the font lacks
// shows as a gap.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/game/TranslationSystem/TranslationFixture.h"
#include "tools/src/devtools/FontPacker.h"

namespace {

using namespace translationtest;

std::string sourceText(const std::string& path) {
  std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SampleTranslationGlyphs : public TranslationFixture {};

TEST_F(SampleTranslationGlyphs, EveryLineInEveryLanguageHasItsGlyphs) {
  std::vector<qvtools::FontGlyph> glyphs;
  std::string error;
  ASSERT_TRUE(qvtools::ParseFontSource(sourceText("data/sample/fonts/font.txt"), glyphs, error)) << error;
  std::set<unsigned> font;
  for (const qvtools::FontGlyph& glyph : glyphs) font.insert(glyph.code);

  const char* const files[] = {FRONTEND_FILE, ALL_FILE, PLATFORM_FILE};
  std::vector<std::pair<std::string, std::vector<uint8_t>>> disc;
  for (const char* file : files) {
    std::string path = memberPath(file);
    const std::string text = sourceText("data/sample/disc/" + path);
    ASSERT_FALSE(text.empty()) << path;
    disc.push_back({file, qvtest::text(text)});
  }
  startWith(disc);

  static const std::regex kLineId("<Line id=\"([^\"]+)\"");
  const struct {
    const char* name;
    u8 console;
  } languages[] = {{"English", SC_LANG_ENGLISH}, {"French", SC_LANG_FRENCH}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.name);
    useConsoleLanguage(language.console);
    for (size_t f = 0; f < std::size(files); ++f) {
      freshTranslations();
      std::string report;
      ASSERT_TRUE(load(files[f], &report)) << report;
      const std::string text(disc[f].second.begin(), disc[f].second.end());
      size_t lines = 0;
      for (std::sregex_iterator it(text.begin(), text.end(), kLineId), end; it != end; ++it, ++lines) {
        const std::string id = (*it)[1];
        const std::string drawn = line(id.c_str());
        for (unsigned char c : drawn) {
          if (c == '\n') continue;
          EXPECT_TRUE(font.count(c)) << files[f] << " line " << id << " \"" << drawn << "\": no glyph for byte "
                                     << static_cast<unsigned>(c);
        }
      }
      EXPECT_GT(lines, 0u) << files[f];
    }
  }
}

}  // namespace
