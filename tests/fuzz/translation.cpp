// Translation files as start-up loads them from the disc: the input is the file, read in two
// languages (the second with accented letters in the sample's files), each line's text then
// looked up.
#include <cstdint>
#include <initializer_list>

#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  if (!disc.serve("GAMEDATA/LANGUAGES/FUZZ.XML", data, size)) return 0;
  for (keLanguage language : {eLanguageEnglishUS, eLanguageFrench}) {
    kLanguage::setSystemLanguageOverride(language);
    aTranslationSystem translations;
    kString error;
    if (!translations.loadDataFile(kString("GAMEDATA\\LANGUAGES\\FUZZ.XML"), error)) continue;
    translations.getVOLanguage();
    // The ids the file names, looked up as the front end asks for them.
    const std::string bytes = qvfuzz::text(data, size);
    kXmlDocument document;
    if (!document.LoadMemory(static_cast<u32>(bytes.size()), bytes.data(), kXML_ENCODING_UNKNOWN)) continue;
    const kXmlElement* root = document.FirstChildElement();
    for (const kXmlElement* line = root != nullptr ? root->FirstChildElement() : nullptr; line != nullptr;
         line = line->NextSiblingElement()) {
      kToken text;
      if (const char* id = line->Attribute(aTranslationSystem::DATA_ATTR_ID.str())) translations.getLineText(kToken(id), text);
    }
  }
  kLanguage::setSystemLanguageOverride(eLanguageNone);
  return 0;
}
