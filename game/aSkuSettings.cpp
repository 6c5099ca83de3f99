#include "game/aSkuSettings.h"

ktArray<keLanguage> aSkuSettings::getSupportedLanguages() {
  ktArray<keLanguage> languages;
  languages.add(eLanguageEnglishUS);
  languages.add(eLanguageFrench);
  return languages;
}
