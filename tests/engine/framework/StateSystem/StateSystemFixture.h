#pragma once
// A disc whose MAIN.PAK holds the state-machine text pack "GAMEDATA/SEL/SEL_PAK.PAK" made from
// the given files, the text-pack system, and an initialised state-engine system whose pack
// is set up and loaded as start-up does it.
#include <map>

#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace statetest {

class StateSystemFixture : public qvtest::AssetFixture {
 protected:
  static constexpr const char* PAK_DIRECTORY = "GAMEDATA/SEL";
  static constexpr const char* PAK_FILE = "GAMEDATA/SEL/SEL_PAK.PAK";

  static std::vector<uint8_t> textPak(const std::vector<qvtools::TextPakFile>& files) {
    std::vector<char> bytes;
    std::string error;
    EXPECT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  // Starts everything with the files in the state-machine pack and loads the pack.
  void startStates(const std::vector<qvtools::TextPakFile>& files, bool loadThePak = true) {
    start({{PAK_FILE, textPak(files)}});
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    system().initialise();
    system().setPakDirectory(kString(PAK_DIRECTORY), kString());
    if (loadThePak) {
      ASSERT_TRUE(system().loadPak(true));
      ASSERT_TRUE(system().isPakLoaded());
    }
  }

  void TearDown() override {
    kStateEngineSystem::destroy();
    kTextPakSystem::destroy();
    AssetFixture::TearDown();
  }

  kStateEngineSystem& system() { return *kStateEngineSystem::get(); }

  kStateEngineCommonData* load(const char* path, std::string* report = nullptr) {
    kString error("untouched");
    kStateEngineCommonData* definition = system().loadStateEngine(qvtest::path(path), error);
    if (report != nullptr) *report = error.str();
    return definition;
  }
  s32 count(const char* path) { return system().getReferenceCount(qvtest::path(path)); }
};

}  // namespace statetest
