#include "engine/core/Foundation/kLanguage.h"

#include "platform/sc/sc.h"

ktArray<keLanguage> kLanguage::s_allowedLanguages;
keLanguage kLanguage::s_systemLanguage = eLanguageNone;
keLanguage kLanguage::s_systemLanguageOverride = eLanguageNone;

namespace {
// Position of a language in the allowed list; a missing one stands after every entry.
int32_t kLanguageAllowedPosition(const ktArray<keLanguage>& list, keLanguage language) {
  for (int32_t i = 0; i < list.getCount(); ++i) {
    if (list[i] == language) return i;
  }
  return list.getCount();
}
}  // namespace

keLanguage kLanguage::getSystemLanguage() {
  if (s_systemLanguageOverride != eLanguageNone) return s_systemLanguageOverride;
  if (s_systemLanguage != eLanguageNone) return s_systemLanguage;

  keLanguage language;
  switch (SCGetLanguage() & 0xFF) {
    case SC_LANG_JAPANESE: language = eLanguageJapanese; break;
    case SC_LANG_ENGLISH:
      // The console has one English setting: British English only when the game prefers it.
      language = kLanguageAllowedPosition(s_allowedLanguages, eLanguageEnglishUK) <
                         kLanguageAllowedPosition(s_allowedLanguages, eLanguageEnglishUS)
                     ? eLanguageEnglishUK
                     : eLanguageEnglishUS;
      break;
    case SC_LANG_GERMAN: language = eLanguageGerman; break;
    case SC_LANG_FRENCH: language = eLanguageFrench; break;
    case SC_LANG_SPANISH: language = eLanguageSpanish; break;
    case SC_LANG_ITALIAN: language = eLanguageItalian; break;
    case SC_LANG_DUTCH: language = eLanguageDutch; break;
    case SC_LANG_SIMP_CHINESE: language = eLanguageChineseSimplified; break;
    case SC_LANG_TRAD_CHINESE: language = eLanguageChineseTraditional; break;
    case SC_LANG_KOREAN: language = eLanguageKorean; break;
    default: language = eLanguageEnglishUS; break;
  }
  s_systemLanguage = language;
  return language;
}

keLanguage kLanguage::getLanguage() {
  const keLanguage language = getSystemLanguage();
  const int32_t count = s_allowedLanguages.getCount();
  if (count > 0 && kLanguageAllowedPosition(s_allowedLanguages, language) == count) {
    return s_allowedLanguages[0];
  }
  return language;
}

void kLanguage::setAllowedLanguages(const ktArray<keLanguage>& languages) {
  s_allowedLanguages = languages;
  s_systemLanguage = eLanguageNone;
  getSystemLanguage();
}

void kLanguage::setSystemLanguageOverride(keLanguage language) { s_systemLanguageOverride = language; }
