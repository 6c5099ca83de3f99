#pragma once
// Which language the game runs in: the console's setting (or a forced one), limited to
// the languages the game ships.
#include "engine/core/Foundation/keLanguage.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kLanguage {
 public:
  kLanguage() = delete;

  // The system language when the game ships it, else the first shipped language.
  static keLanguage getLanguage();
  // The override when set, else the console's setting (derived once and cached).
  static keLanguage getSystemLanguage();
  // The shipped languages in order of preference; re-derives the system language.
  static void setAllowedLanguages(const ktArray<keLanguage>& languages);
  // eLanguageNone removes the override.
  static void setSystemLanguageOverride(keLanguage language);

 private:
  static ktArray<keLanguage> s_allowedLanguages;
  static keLanguage s_systemLanguage;
  static keLanguage s_systemLanguageOverride;
};
