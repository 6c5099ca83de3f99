#include "game/TranslationSystem/aTranslationSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/TranslationSystem/TranslationFixture.h"

using translationtest::translationFile;

namespace {

class aTranslationSystemTest : public translationtest::TranslationFixture {};

constexpr const char* FILE_A = "GAMEDATA\\LANGUAGES\\A.XML";
constexpr const char* FILE_B = "GAMEDATA/LANGUAGES/B.XML";

}  // namespace

TEST_F(aTranslationSystemTest, LanguageCodesAndVoiceOverNames) {
  struct Case {
    s32 language;
    const char* code;
    const char* voiceOver;
  };
  const Case cases[] = {
      {-1, "", "None"},          {0, "", "None"},           {1, "en_us", "English"},  {2, "en_gb", "English"},
      {3, "fr_fr", "French"},    {4, "de_de", "German"},    {5, "it_it", "Italian"},  {6, "es_es", "Spanish"},
      {7, "ja_jp", "Japanese"},  {8, "ko_kr", "Korean"},    {9, "zh_cn", "Chinese"},  {10, "za_cn", "Chinese"},
      {11, "pt_pt", "Portuguese"}, {12, "pl_pl", "Polish"}, {13, "ru_ru", "Russian"}, {14, "nl_nl", "Dutch"},
      {15, "", "None"},          {255, "", "None"},
  };
  aTranslationSystem system;
  for (const Case& c : cases) {
    const keLanguage language = static_cast<keLanguage>(c.language);
    EXPECT_STREQ(system.keLanguageToRFC(language).str(), c.code) << c.language;
    // With no shipped list a forced language is the current one, whatever its number (0
    // removes the force instead).
    if (language == eLanguageNone) continue;
    kLanguage::setSystemLanguageOverride(language);
    EXPECT_STREQ(system.getVOLanguage().str(), c.voiceOver) << c.language;
  }
}

TEST_F(aTranslationSystemTest, TheBuildsLanguagesPickTheCurrentOne) {
  const ktArray<keLanguage> supported = aSkuSettings::getSupportedLanguages();
  ASSERT_EQ(supported.getCount(), 2);
  EXPECT_EQ(supported[0], eLanguageEnglishUS);
  EXPECT_EQ(supported[1], eLanguageFrench);

  struct Case {
    u8 console;
    keLanguage current;
    const char* voiceOver;
  };
  const Case cases[] = {
      {SC_LANG_ENGLISH, eLanguageEnglishUS, "English"}, {SC_LANG_FRENCH, eLanguageFrench, "French"},
      {SC_LANG_GERMAN, eLanguageEnglishUS, "English"},  {SC_LANG_JAPANESE, eLanguageEnglishUS, "English"},
      {SC_LANG_DUTCH, eLanguageEnglishUS, "English"},
  };
  startWith({{FILE_A, translationFile(R"(<Line id="Hello">
      <Source text="Hello from the source"/>
      <Translation lang="en_us" text="Hello"/>
      <Translation lang="fr_fr" text="Bonjour"/>
      <Translation lang="de_de" text="Hallo"/>
    </Line>)")}});
  for (const Case& c : cases) {
    useConsoleLanguage(c.console);
    EXPECT_EQ(kLanguage::getLanguage(), c.current) << int(c.console);
    EXPECT_STREQ(translations().getVOLanguage().str(), c.voiceOver) << int(c.console);
    ASSERT_TRUE(load(FILE_A));
    EXPECT_EQ(line("Hello"), c.current == eLanguageFrench ? "Bonjour" : "Hello") << int(c.console);
  }
}

// One line at a time: which text is kept for the current language, or that the line fails.
TEST_F(aTranslationSystemTest, ChoosingALinesText) {
  struct Case {
    const char* what;
    u8 console;
    const char* children;
    const char* stored;  // null when the line fails
  };
  const Case cases[] = {
      {"the translation beats the source", SC_LANG_ENGLISH,
       R"(<Source text="Src"/><Translation lang="en_us" text="US"/>)", "US"},
      {"the first matching translation wins", SC_LANG_ENGLISH,
       R"(<Translation lang="en_us" text="One"/><Translation lang="en_us" text="Two"/>)", "One"},
      {"French for a French console", SC_LANG_FRENCH,
       R"(<Translation lang="en_us" text="US"/><Translation lang="fr_fr" text="FR"/>)", "FR"},
      {"the source stands in for a missing language", SC_LANG_FRENCH,
       R"(<Source text="Src" resource="snd"/><Translation lang="en_us" text="US"/>)", "Src"},
      {"only a source", SC_LANG_ENGLISH, R"(<Source text="Src"/>)", "Src"},
      {"an empty source text is accepted", SC_LANG_ENGLISH, R"(<Source text=""/>)", ""},
      {"neither translation nor source stores an empty line", SC_LANG_ENGLISH, "", ""},
      {"no match and no source stores an empty line", SC_LANG_ENGLISH, R"(<Translation lang="fr_fr" text="FR"/>)",
       ""},
      {"a translation without a code before the last is passed over", SC_LANG_ENGLISH,
       R"(<Source text="Src"/><Translation text="X"/><Translation lang="fr_fr" text="FR"/>)", "Src"},
      {"a code that differs in case does not match", SC_LANG_ENGLISH,
       R"(<Source text="Src"/><Translation lang="EN_US" text="US"/>)", "Src"},
      {"a matching translation with an empty text fails", SC_LANG_FRENCH, R"(<Translation lang="fr_fr" text=""/>)",
       nullptr},
      {"a matching translation without a text fails", SC_LANG_ENGLISH,
       R"(<Source text="Src"/><Translation lang="en_us"/>)", nullptr},
      {"the last translation without a code fails the line", SC_LANG_ENGLISH,
       R"(<Source text="Src"/><Translation lang="fr_fr" text="FR"/><Translation text="X"/>)", nullptr},
      {"a source without a text fails", SC_LANG_ENGLISH, R"(<Source resource="snd"/>)", nullptr},
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const Case& c : cases) {
    files.push_back({"GAMEDATA/CASE_" + std::to_string(files.size()) + ".XML",
                     translationFile(std::string("<Line id=\"Probe\">") + c.children + "</Line>\n" +
                                     "<Line id=\"Good\"><Source text=\"fine\"/></Line>\n")});
  }
  startWith(files);
  for (size_t i = 0; i < files.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    freshTranslations();
    useConsoleLanguage(c.console);
    std::string report;
    const bool ok = load(files[i].first.c_str(), &report);
    EXPECT_EQ(line("Good"), "fine");
    if (c.stored != nullptr) {
      EXPECT_TRUE(ok) << report;
      EXPECT_EQ(report, "");
      EXPECT_EQ(line("Probe"), c.stored);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(report, "ERROR: Line could not be read - Probe.\n - File: " + files[i].first + ".");
      EXPECT_EQ(line("Probe"), "<none>");
    }
  }
}

TEST_F(aTranslationSystemTest, FileProblemsReplaceTheErrorTextAndKeepTheLines) {
  useConsoleLanguage(SC_LANG_ENGLISH);
  startWith({{FILE_A, translationFile(R"(<Line id="Kept"><Translation lang="en_us" text="kept"/></Line>)")},
             {"GAMEDATA/LANGUAGES/BROKEN.XML", qvtest::text("<TranslationData><Line id=\"x\"></TranslationData>")},
             {"GAMEDATA/LANGUAGES/EMPTY.XML", qvtest::text("")},
             {"GAMEDATA/LANGUAGES/NOROOT.XML", qvtest::text("<?xml version=\"1.0\"?>\n<!-- nothing here -->\n")}});
  ASSERT_TRUE(load(FILE_A));

  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"GAMEDATA\\LANGUAGES\\MISSING.XML",
       "ERROR: Unable to find the file GAMEDATA\\LANGUAGES\\MISSING.XML for reading of translation data"},
      {"GAMEDATA/LANGUAGES/BROKEN.XML",
       "ERROR: Unable to find the file GAMEDATA/LANGUAGES/BROKEN.XML for reading of translation data: Error reading "
       "end tag. (line 1)"},
      {"GAMEDATA/LANGUAGES/EMPTY.XML",
       "ERROR: Unable to find the file GAMEDATA/LANGUAGES/EMPTY.XML for reading of translation data"},
      {"GAMEDATA/LANGUAGES/NOROOT.XML",
       "ERROR: Unable to get the root element from translation data file GAMEDATA/LANGUAGES/NOROOT.XML"},
  };
  for (const Case& c : cases) {
    kString error("an earlier problem");
    EXPECT_FALSE(translations().loadDataFile(kString(c.path), error)) << c.path;
    EXPECT_STREQ(error.str(), c.error);
    EXPECT_EQ(line("Kept"), "kept") << c.path;
  }
}

TEST_F(aTranslationSystemTest, ALanguageWithoutACodeLoadsNothing) {
  startWith({{FILE_A, translationFile(R"(<Line id="Hello"><Source text="Hello"/></Line>)")}});
  // No shipped list, so a forced number beyond the table is the current language.
  kLanguage::setSystemLanguageOverride(static_cast<keLanguage>(15));
  kString error("an earlier problem");
  EXPECT_FALSE(translations().loadDataFile(kString(FILE_A), error));
  EXPECT_STREQ(error.str(), "ERROR: Unable to find selected language.");
  EXPECT_EQ(line("Hello"), "<none>");

  kLanguage::setSystemLanguageOverride(eLanguageDutch);
  EXPECT_TRUE(load(FILE_A));
  EXPECT_EQ(line("Hello"), "Hello");
}

TEST_F(aTranslationSystemTest, BadLinesAreAppendedAndTheGoodOnesStored) {
  useConsoleLanguage(SC_LANG_ENGLISH);
  startWith({{FILE_B, translationFile(R"(
    <Line id="First"><Translation lang="en_us" text="first"/></Line>
    <Line><Translation lang="en_us" text="no id"/></Line>
    <Line id="Broken"><Translation lang="en_us" text=""/></Line>
    <Other id="Ignored"><Translation lang="en_us" text="not a line"/></Other>
    <Line id="Last"><Translation lang="en_us" text="last"/></Line>)")}});
  kString error("Earlier. ");
  EXPECT_FALSE(translations().loadDataFile(kString(FILE_B), error));
  EXPECT_STREQ(error.str(),
               "Earlier. ERROR: Line ID is missing - .\n"
               "ERROR: Line could not be read - Broken.\n"
               " - File: GAMEDATA/LANGUAGES/B.XML.");
  EXPECT_EQ(line("First"), "first");
  EXPECT_EQ(line("Last"), "last");
  EXPECT_EQ(line("Broken"), "<none>");
  EXPECT_EQ(line("Ignored"), "<none>");
}

TEST_F(aTranslationSystemTest, LaterFilesRedefineLinesAndFailedFilesLeaveThemAlone) {
  useConsoleLanguage(SC_LANG_FRENCH);
  startWith({{translationtest::FRONTEND_FILE, translationFile(R"(
               <Line id="Shared"><Translation lang="fr_fr" text="from the boot file"/></Line>
               <Line id="BootOnly"><Translation lang="fr_fr" text="boot"/></Line>)")},
             {translationtest::ALL_FILE, translationFile(R"(
               <Line id="AllOnly"><Translation lang="fr_fr" text="all"/></Line>
               <Line id="BootOnly"><Translation lang="fr_fr" text=""/></Line>)")},
             {translationtest::PLATFORM_FILE, translationFile(R"(
               <Line id="Shared"><Translation lang="fr_fr" text="from the platform file"/></Line>)")}});
  EXPECT_TRUE(load(translationtest::FRONTEND_FILE));
  std::string report;
  EXPECT_FALSE(load(translationtest::ALL_FILE, &report));  // its BootOnly line is broken
  EXPECT_NE(report.find("Line could not be read - BootOnly."), std::string::npos) << report;
  EXPECT_FALSE(load("GAMEDATA\\LANGUAGES\\NOT_ON_THE_DISC.XML"));
  EXPECT_TRUE(load(translationtest::PLATFORM_FILE));

  EXPECT_EQ(line("Shared"), "from the platform file");
  EXPECT_EQ(line("BootOnly"), "boot");
  EXPECT_EQ(line("AllOnly"), "all");
  EXPECT_EQ(line("Unknown"), "<none>");
}

// Enough lines that every one of the map's buckets holds a chain; loading the file again
// replaces each line in place.
TEST_F(aTranslationSystemTest, ManyLinesStayApart) {
  useConsoleLanguage(SC_LANG_ENGLISH);
  std::string lines;
  for (int i = 0; i < 500; ++i) {
    lines += "<Line id=\"line_" + std::to_string(i) + "\"><Translation lang=\"en_us\" text=\"text " +
             std::to_string(i) + "\"/></Line>\n";
  }
  std::string changed = "<Line id=\"line_7\"><Translation lang=\"en_us\" text=\"changed\"/></Line>\n";
  startWith({{FILE_A, translationFile(lines)}, {FILE_B, translationFile(changed)}});
  ASSERT_TRUE(load(FILE_A));
  ASSERT_TRUE(load(FILE_A));
  ASSERT_TRUE(load(FILE_B));
  for (int i = 0; i < 500; ++i) {
    const std::string id = "line_" + std::to_string(i);
    EXPECT_EQ(line(id.c_str()), i == 7 ? "changed" : "text " + std::to_string(i));
  }
}
