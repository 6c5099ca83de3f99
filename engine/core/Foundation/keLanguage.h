#pragma once
// The engine's language numbers. The translation system maps them to locale codes.
#include <cstdint>

// A fixed underlying type: values arrive from the command line as plain numbers.
enum keLanguage : int32_t {
  eLanguageNone = 0,
  eLanguageEnglishUS = 1,
  eLanguageEnglishUK = 2,
  eLanguageFrench = 3,
  eLanguageGerman = 4,
  eLanguageItalian = 5,
  eLanguageSpanish = 6,
  eLanguageJapanese = 7,
  eLanguageKorean = 8,
  eLanguageChineseTraditional = 9,  // the console's traditional Chinese setting
  eLanguageChineseSimplified = 10,  // the console's simplified Chinese setting
  eLanguagePortuguese = 11,
  eLanguagePolish = 12,
  eLanguageRussian = 13,
  eLanguageDutch = 14,
};
