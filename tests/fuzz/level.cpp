// Level files: a level's record archive (its world and its game-object records, whose
// archetypes come from the sample's DDF files) loaded with every engine, framework and game
// class registered, as the level load does; the records are then bound again to their
// archetypes as the load's next step does.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "game/aBrindleObjectRegistrations.h"
#include "game/kQuorvelRegistrations.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace {

// The sample's DDF files by name, read once.
ddftest::tMemoryDDFOwner& sampleDDF() {
  static ddftest::tMemoryDDFOwner* const owner = [] {
    auto* made = new ddftest::tMemoryDDFOwner;
    const std::filesystem::path root(QV_PROJECT_SOURCE_DIR "/data/sample/textpaks/GAMEDATA/DDF/DDF_PAK");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      made->add(entry.path().stem().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return made;
  }();
  return *owner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    registerTessericClasses();
    registerWardlowClasses();
    registerQuorvelClasses();
    registerBrindleObjectClasses();
    kWorldSystem::set(new kWorldSystem);
    return true;
  }();
  (void)registered;
  ddftest::tMemoryDDFOwner& owner = sampleDDF();
  for (kScribe::keScribeMode mode : {kScribe::eScribeTextRead, kScribe::eScribeBinaryRead}) {
    kGameLevelRecord* level = new (kMemorySystem::getDefaultHeap()) kGameLevelRecord;
    kScribe scribe(static_cast<s32>(size), data, mode);
    kString errors;
    if (level->load(scribe, &owner, errors) != 0) {
      kWorld* world = level->yieldWorld();
      kRecordManager* manager = level->yieldRecordManager();
      if (manager != nullptr) {
        ktArray<kGameObjectRecord*> records(manager->getGameObjectRecords());
        for (s32 i = 0; i < records.getCount(); ++i) manager->reSyncGameObjectRecord(records[i], errors);
        manager->del();
      }
      if (world != nullptr) kWorldSystem::get()->releaseWorld(*world);
    }
    level->del();
  }
  return 0;
}
