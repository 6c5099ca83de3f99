#pragma once
// A disc whose MAIN.PAK holds the given translation files, the asset system that reads them,
// a translation system held as the game holds it, and the build's languages with the console
// set to a chosen language. Language settings are restored after each test.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Foundation/kLanguage.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "game/aSkuSettings.h"
#include "platform/sc/sc.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

namespace translationtest {

// Disc paths of the three files start-up loads; the first is the one the sample boot file names.
constexpr const char* FRONTEND_FILE = "GAMEDATA\\LANGUAGES\\FRONTEND_TRANSLATIONDATA.XML";
constexpr const char* ALL_FILE = "GAMEDATA\\LANGUAGES\\PRESENTATION_TRANSLATIONDATA_ALL.XML";
constexpr const char* PLATFORM_FILE = "GAMEDATA\\LANGUAGES\\PRESENTATION_TRANSLATIONDATA_WII.XML";

// A translation file: the given Line elements under a root element.
inline std::vector<uint8_t> translationFile(const std::string& lines) {
  return qvtest::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TranslationData>\n" + lines +
                      "</TranslationData>\n");
}

// The archive member path of a disc path written with backslashes.
inline std::string memberPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

class TranslationFixture : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    resetLanguages();
  }

  void TearDown() override {
    ktSingleton<aTranslationSystem>::destroy();
    resetLanguages();
    AssetFixture::TearDown();
  }

  static void resetLanguages() {
    SCHostSetLanguage(SC_LANG_ENGLISH);
    kLanguage::setSystemLanguageOverride(eLanguageNone);
    kLanguage::setAllowedLanguages(ktArray<keLanguage>());
  }

  // The console's language setting with the build's languages, as start-up hands them over.
  static void useConsoleLanguage(u8 setting) {
    SCHostSetLanguage(setting);
    kLanguage::setAllowedLanguages(aSkuSettings::getSupportedLanguages());
  }

  // The disc with the files (disc path with either separator, contents), and an empty
  // translation system.
  void startWith(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    std::vector<qvtools::PakMember> members;
    for (const auto& file : files) members.push_back({memberPath(file.first), file.second});
    if (members.empty()) members.push_back({"GAMEDATA/README.TXT", qvtest::text("empty disc")});
    start(members);
    freshTranslations();
  }

  // Drops every loaded line.
  void freshTranslations() {
    ktSingleton<aTranslationSystem>::destroy();
    ktSingleton<aTranslationSystem>::set(new (kMemorySystem::getDefaultHeap()) aTranslationSystem());
  }

  aTranslationSystem& translations() { return *ktSingleton<aTranslationSystem>::get(); }

  bool load(const char* path, std::string* report = nullptr) {
    kString error;
    const bool ok = translations().loadDataFile(kString(path), error);
    if (report != nullptr) *report = error.str();
    return ok;
  }

  // The line's text, or "<none>" when the id is unknown.
  std::string line(const char* id) {
    kToken text("<none>");
    translations().getLineText(kToken(id), text);
    return text.str();
  }
};

}  // namespace translationtest
