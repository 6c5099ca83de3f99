#pragma once
// The front end's on-screen text in the current language. Translation files list lines, each
// with one translation per language; loading keeps only the current language's text under the
// line's id, so a lookup is one hash probe. One instance, created and destroyed by the game's
// object-systems aggregate.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/keLanguage.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kXmlElement;

class aTranslationSystem : public kObject, public ktSingleton<aTranslationSystem> {
 public:
  struct tLineData {
    kToken text;      // the line in the current language
    kToken resource;  // kept with the line; no lookup returns it
  };

  // Elements and attributes of a translation file.
  static const kToken DATA_TAG_LINE, DATA_TAG_SOURCE, DATA_TAG_TRANSLATION, DATA_ATTR_ID, DATA_ATTR_LANG,
      DATA_ATTR_TEXT, DATA_ATTR_RESOURCE;

  // The language codes of translation files, by language number 1 to 14.
  static const kToken LANG_EN_US, LANG_EN_GB, LANG_FR_FR, LANG_DE_DE, LANG_IT_IT, LANG_ES_ES, LANG_JA_JP,
      LANG_KO_KR, LANG_ZH_CN, LANG_ZA_CN, LANG_PT_PT, LANG_PL_PL, LANG_RU_RU, LANG_NL_NL;

  // The voice-over language names.
  static const kString VOLANG_NONE, VOLANG_ENGLISH, VOLANG_FRENCH, VOLANG_GERMAN, VOLANG_ITALIAN, VOLANG_SPANISH,
      VOLANG_JAPANESE, VOLANG_KOREAN, VOLANG_CHINESE, VOLANG_PORTUGUESE, VOLANG_POLISH, VOLANG_RUSSIAN, VOLANG_DUTCH;

  aTranslationSystem() = default;
  ~aTranslationSystem() = default;
  aTranslationSystem(const aTranslationSystem&) = delete;
  aTranslationSystem& operator=(const aTranslationSystem&) = delete;

  // Loads one translation file for the current language. A line id already loaded takes the
  // new text and resource. Problems go into error (a file-level problem replaces its text,
  // bad lines are appended; a file that does not parse names the parser's error after the
  // path); the good lines of a file with bad ones are kept.
  bool loadDataFile(const kString& path, kString& error);

  // The current language's text of a line; false, with text untouched, for an unknown id.
  bool getLineText(const kToken& id, kToken& text) const;

  // The voice-over language name of the current language.
  kString getVOLanguage() const;
  // The language code of a language; the empty token for none and for unknown numbers.
  const kToken& keLanguageToRFC(keLanguage language) const;

 private:
  typedef ktHashMap<kToken, tLineData, 0, 31> tLineMap;

  bool readLines(const kXmlElement& root, const kToken& language, kString& error);
  static bool readLineData(const kXmlElement& line, const kToken& language, tLineData& data);

  tLineMap m_lines;
};
