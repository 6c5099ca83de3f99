#include "game/TranslationSystem/aTranslationSystem.h"

#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Foundation/kStaticString.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"

#define A_TRANSLATION_TOKEN(member, text) const kToken aTranslationSystem::member = kToken(kStaticString(text))

A_TRANSLATION_TOKEN(DATA_TAG_LINE, "Line");
A_TRANSLATION_TOKEN(DATA_TAG_SOURCE, "Source");
A_TRANSLATION_TOKEN(DATA_TAG_TRANSLATION, "Translation");
A_TRANSLATION_TOKEN(DATA_ATTR_ID, "id");
A_TRANSLATION_TOKEN(DATA_ATTR_LANG, "lang");
A_TRANSLATION_TOKEN(DATA_ATTR_TEXT, "text");
A_TRANSLATION_TOKEN(DATA_ATTR_RESOURCE, "resource");

A_TRANSLATION_TOKEN(LANG_EN_US, "en_us");
A_TRANSLATION_TOKEN(LANG_EN_GB, "en_gb");
A_TRANSLATION_TOKEN(LANG_FR_FR, "fr_fr");
A_TRANSLATION_TOKEN(LANG_DE_DE, "de_de");
A_TRANSLATION_TOKEN(LANG_IT_IT, "it_it");
A_TRANSLATION_TOKEN(LANG_ES_ES, "es_es");
A_TRANSLATION_TOKEN(LANG_JA_JP, "ja_jp");
A_TRANSLATION_TOKEN(LANG_KO_KR, "ko_kr");
A_TRANSLATION_TOKEN(LANG_ZH_CN, "zh_cn");
A_TRANSLATION_TOKEN(LANG_ZA_CN, "za_cn");
A_TRANSLATION_TOKEN(LANG_PT_PT, "pt_pt");
A_TRANSLATION_TOKEN(LANG_PL_PL, "pl_pl");
A_TRANSLATION_TOKEN(LANG_RU_RU, "ru_ru");
A_TRANSLATION_TOKEN(LANG_NL_NL, "nl_nl");

#undef A_TRANSLATION_TOKEN

const kString aTranslationSystem::VOLANG_NONE("None");
const kString aTranslationSystem::VOLANG_ENGLISH("English");
const kString aTranslationSystem::VOLANG_FRENCH("French");
const kString aTranslationSystem::VOLANG_GERMAN("German");
const kString aTranslationSystem::VOLANG_ITALIAN("Italian");
const kString aTranslationSystem::VOLANG_SPANISH("Spanish");
const kString aTranslationSystem::VOLANG_JAPANESE("Japanese");
const kString aTranslationSystem::VOLANG_KOREAN("Korean");
const kString aTranslationSystem::VOLANG_CHINESE("Chinese");
const kString aTranslationSystem::VOLANG_PORTUGUESE("Portuguese");
const kString aTranslationSystem::VOLANG_POLISH("Polish");
const kString aTranslationSystem::VOLANG_RUSSIAN("Russian");
const kString aTranslationSystem::VOLANG_DUTCH("Dutch");

bool aTranslationSystem::loadDataFile(const kString& path, kString& error) {
  kXmlDocument document;
  if (!document.LoadFile(path.str(), kXML_ENCODING_UNKNOWN)) {
    error = "ERROR: Unable to find the file " + path + " for reading of translation data";
    // A file that is there but does not parse says where the parser stopped.
    if (kXmlLoadReport::parseFailed(document)) error += ": " + kXmlLoadReport::describe(document);
    return false;
  }
  const kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    error = "ERROR: Unable to get the root element from translation data file " + path;
    return false;
  }
  const kToken& language = keLanguageToRFC(kLanguage::getLanguage());
  if (language.isEmpty()) {
    error = "ERROR: Unable to find selected language.";
    return false;
  }
  if (!readLines(*root, language, error)) {
    error += " - File: " + path + ".";
    return false;
  }
  return true;
}

namespace {
// One problem line of a file: the message, the line's id and the end of the entry.
void aTranslationAddProblem(kString& problems, const char* message, const kToken& id) {
  problems += message;
  problems += id.str();
  problems += ".\n";
}
}  // namespace

bool aTranslationSystem::readLines(const kXmlElement& root, const kToken& language, kString& error) {
  kString problems;
  for (const kXmlElement* line = root.FirstChildElement(DATA_TAG_LINE.str()); line != nullptr;
       line = line->NextSiblingElement(DATA_TAG_LINE.str())) {
    kToken id;
    if (!kXMLUtil::parseXMLToken(*line, DATA_ATTR_ID.str(), id, kToken::EMPTY)) {
      aTranslationAddProblem(problems, "ERROR: Line ID is missing - ", id);
      continue;
    }
    tLineData data;
    if (!readLineData(*line, language, data)) {
      aTranslationAddProblem(problems, "ERROR: Line could not be read - ", id);
      continue;
    }
    // A later file redefines a line in place; a new line goes to the head of its bucket.
    tLineMap::iterator entry = m_lines.insert(id, data);
    if (entry == m_lines.end()) {
      aTranslationAddProblem(problems, "ERROR: Line could not be stored - ", id);
      continue;
    }
    entry->data() = data;
  }
  if (problems.isEmpty()) return true;
  error += problems;
  return false;
}

bool aTranslationSystem::readLineData(const kXmlElement& line, const kToken& language, tLineData& data) {
  const kXmlElement* match = nullptr;
  bool lastHadLanguage = true;
  for (const kXmlElement* translation = line.FirstChildElement(DATA_TAG_TRANSLATION.str()); translation != nullptr;
       translation = translation->NextSiblingElement(DATA_TAG_TRANSLATION.str())) {
    kToken code;
    lastHadLanguage = kXMLUtil::parseXMLToken(*translation, DATA_ATTR_LANG.str(), code, kToken::EMPTY);
    if (lastHadLanguage && code == language) {
      match = translation;
      break;
    }
  }

  if (match != nullptr) {
    if (!kXMLUtil::parseXMLToken(*match, DATA_ATTR_TEXT.str(), data.text, kToken::EMPTY) || data.text.isEmpty()) {
      return false;
    }
    kXMLUtil::parseXMLToken(*match, DATA_ATTR_RESOURCE.str(), data.resource, kToken::EMPTY);
    return true;
  }

  // No translation for this language: a translation without a code marks the line as broken;
  // otherwise the source text stands in, and a line with neither is stored empty.
  if (!lastHadLanguage) return false;
  const kXmlElement* source = line.FirstChildElement(DATA_TAG_SOURCE.str());
  if (source == nullptr) {
    data = tLineData();
    return true;
  }
  if (!kXMLUtil::parseXMLToken(*source, DATA_ATTR_TEXT.str(), data.text, kToken::EMPTY)) return false;
  kXMLUtil::parseXMLToken(*source, DATA_ATTR_RESOURCE.str(), data.resource, kToken::EMPTY);
  return true;
}

bool aTranslationSystem::getLineText(const kToken& id, kToken& text) const {
  tLineMap::iterator entry = m_lines.find(id);
  if (entry == m_lines.end()) return false;
  text = entry->data().text;
  return true;
}

kString aTranslationSystem::getVOLanguage() const {
  switch (kLanguage::getLanguage()) {
    case eLanguageEnglishUS:
    case eLanguageEnglishUK: return VOLANG_ENGLISH;
    case eLanguageFrench: return VOLANG_FRENCH;
    case eLanguageGerman: return VOLANG_GERMAN;
    case eLanguageItalian: return VOLANG_ITALIAN;
    case eLanguageSpanish: return VOLANG_SPANISH;
    case eLanguageJapanese: return VOLANG_JAPANESE;
    case eLanguageKorean: return VOLANG_KOREAN;
    case eLanguageChineseTraditional:
    case eLanguageChineseSimplified: return VOLANG_CHINESE;
    case eLanguagePortuguese: return VOLANG_PORTUGUESE;
    case eLanguagePolish: return VOLANG_POLISH;
    case eLanguageRussian: return VOLANG_RUSSIAN;
    case eLanguageDutch: return VOLANG_DUTCH;
    default: return VOLANG_NONE;
  }
}

const kToken& aTranslationSystem::keLanguageToRFC(keLanguage language) const {
  static const kToken* const codes[] = {&LANG_EN_US, &LANG_EN_GB, &LANG_FR_FR, &LANG_DE_DE, &LANG_IT_IT,
                                        &LANG_ES_ES, &LANG_JA_JP, &LANG_KO_KR, &LANG_ZH_CN, &LANG_ZA_CN,
                                        &LANG_PT_PT, &LANG_PL_PL, &LANG_RU_RU, &LANG_NL_NL};
  constexpr s32 count = static_cast<s32>(sizeof(codes) / sizeof(codes[0]));
  if (language < eLanguageEnglishUS || language > count) return kToken::EMPTY;
  return *codes[language - eLanguageEnglishUS];
}
