#include "engine/core/Foundation/kLanguage.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/sc/sc.h"

namespace {
ktArray<keLanguage> languageList(std::initializer_list<keLanguage> values) {
  ktArray<keLanguage> list;
  for (keLanguage l : values) list.add(l);
  return list;
}

// Each test starts from the console's English setting, no override and no shipped list.
class kLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    SCHostSetLanguage(SC_LANG_ENGLISH);
    kLanguage::setSystemLanguageOverride(eLanguageNone);
    kLanguage::setAllowedLanguages(ktArray<keLanguage>());
  }
  // Changing the console setting takes effect when the cached language is derived again.
  static void useConsoleLanguage(u8 setting, std::initializer_list<keLanguage> allowed) {
    SCHostSetLanguage(setting);
    kLanguage::setAllowedLanguages(languageList(allowed));
  }
};
}  // namespace

TEST_F(kLanguageTest, ConsoleSettingTable) {
  struct Case {
    u8 setting;
    keLanguage language;
  };
  const Case cases[] = {
      {SC_LANG_JAPANESE, eLanguageJapanese},
      {SC_LANG_ENGLISH, eLanguageEnglishUS},
      {SC_LANG_GERMAN, eLanguageGerman},
      {SC_LANG_FRENCH, eLanguageFrench},
      {SC_LANG_SPANISH, eLanguageSpanish},
      {SC_LANG_ITALIAN, eLanguageItalian},
      {SC_LANG_DUTCH, eLanguageDutch},
      {SC_LANG_SIMP_CHINESE, eLanguageChineseSimplified},
      {SC_LANG_TRAD_CHINESE, eLanguageChineseTraditional},
      {SC_LANG_KOREAN, eLanguageKorean},
      {10, eLanguageEnglishUS},  // any other setting
      {255, eLanguageEnglishUS},
  };
  for (const Case& c : cases) {
    useConsoleLanguage(c.setting, {});
    EXPECT_EQ(kLanguage::getSystemLanguage(), c.language) << int(c.setting);
    EXPECT_EQ(kLanguage::getLanguage(), c.language) << int(c.setting);
  }
}

TEST_F(kLanguageTest, EnglishFollowsThePreferenceOfTheShippedList) {
  struct Case {
    std::initializer_list<keLanguage> allowed;
    keLanguage language;
  };
  const Case cases[] = {
      {{eLanguageEnglishUK, eLanguageEnglishUS}, eLanguageEnglishUK},
      {{eLanguageEnglishUS, eLanguageEnglishUK}, eLanguageEnglishUS},
      {{eLanguageFrench, eLanguageGerman}, eLanguageEnglishUS},  // neither English
      {{eLanguageEnglishUK}, eLanguageEnglishUK},
      {{eLanguageFrench, eLanguageEnglishUK}, eLanguageEnglishUK},
      {{eLanguageEnglishUS}, eLanguageEnglishUS},
  };
  for (const Case& c : cases) {
    useConsoleLanguage(SC_LANG_ENGLISH, c.allowed);
    EXPECT_EQ(kLanguage::getSystemLanguage(), c.language);
  }
}

TEST_F(kLanguageTest, LanguageNotShippedFallsBackToTheFirstShipped) {
  useConsoleLanguage(SC_LANG_GERMAN, {eLanguageEnglishUS, eLanguageFrench});
  EXPECT_EQ(kLanguage::getSystemLanguage(), eLanguageGerman);
  EXPECT_EQ(kLanguage::getLanguage(), eLanguageEnglishUS);

  useConsoleLanguage(SC_LANG_FRENCH, {eLanguageEnglishUS, eLanguageFrench});
  EXPECT_EQ(kLanguage::getLanguage(), eLanguageFrench);
}

TEST_F(kLanguageTest, TheSystemLanguageIsCachedUntilTheListChanges) {
  useConsoleLanguage(SC_LANG_ITALIAN, {});
  SCHostSetLanguage(SC_LANG_KOREAN);
  EXPECT_EQ(kLanguage::getSystemLanguage(), eLanguageItalian);
  kLanguage::setAllowedLanguages(languageList({eLanguageKorean}));
  EXPECT_EQ(kLanguage::getSystemLanguage(), eLanguageKorean);
}

TEST_F(kLanguageTest, OverrideWinsUntilCleared) {
  kLanguage::setSystemLanguageOverride(eLanguageFrench);
  for (u8 setting : {SC_LANG_JAPANESE, SC_LANG_ENGLISH, SC_LANG_GERMAN, SC_LANG_KOREAN}) {
    useConsoleLanguage(setting, {});
    EXPECT_EQ(kLanguage::getSystemLanguage(), eLanguageFrench) << int(setting);
  }
  // Limited by the shipped list like any other language.
  useConsoleLanguage(SC_LANG_GERMAN, {eLanguageEnglishUS});
  EXPECT_EQ(kLanguage::getLanguage(), eLanguageEnglishUS);

  kLanguage::setSystemLanguageOverride(eLanguageNone);
  EXPECT_EQ(kLanguage::getSystemLanguage(), eLanguageGerman);

  // A number from the command line outside the table is held as given.
  kLanguage::setSystemLanguageOverride(static_cast<keLanguage>(99));
  EXPECT_EQ(kLanguage::getSystemLanguage(), static_cast<keLanguage>(99));
}
