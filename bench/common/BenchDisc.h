#pragma once
// A disc archive made by a benchmark from its own files, with the archive reader, the file
// system and the asset system up while the benchmark runs, so game code reads its data
// files through the engine's file system as it does from the game disc.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/dvd/dvd.h"
#include "tools/src/devtools/PakWriter.h"

namespace qvbench {

class tBenchDisc {
 public:
  // folder: a name for the disc root under the temporary directory.
  tBenchDisc(const char* folder, const std::vector<qvtools::PakMember>& members)
      : m_root(std::filesystem::temp_directory_path() / folder) {
    std::vector<uint8_t> image;
    std::string error;
    std::filesystem::create_directories(m_root);
    if (!qvtools::buildPak(members, qvtools::ByteOrder::Big, image, error) ||
        !qvtools::writeFile(m_root / "MAIN.PAK", image, error)) {
      std::fprintf(stderr, "cannot build the archive: %s\n", error.c_str());
      std::exit(1);
    }
    DVDHostSetRoot(m_root.c_str());
    kABCHeap& heap = kMemorySystem::getDefaultHeap();
    kNativeAsyncFileRequestsWii::set(new (heap) kNativeAsyncFileRequestsWii());
    kNativeAsyncFileRequestsWii::get()->initialise();
    kNativeAsyncFileRequestsWii::get()->addAsyncFile(kTokenPath(kString("MAIN.PAK")));
    kFileSystem::set(new (heap) kFileSystem());
    m_ok = kFileSystem::get()->addPakFileSystem(kString());
    kAssetSystem::set(new (heap) kAssetSystem());
  }
  ~tBenchDisc() {
    kAssetSystem::destroy();
    kFileSystem::destroy();
    kNativeAsyncFileRequestsWii::destroy();
    DVDHostSetRoot(nullptr);
    std::filesystem::remove_all(m_root);
  }
  tBenchDisc(const tBenchDisc&) = delete;
  tBenchDisc& operator=(const tBenchDisc&) = delete;
  bool ok() const { return m_ok; }

 private:
  std::filesystem::path m_root;
  bool m_ok = false;
};

// A text file as an archive member.
inline qvtools::PakMember textMember(const std::string& path, const std::string& text) {
  return {path, std::vector<uint8_t>(text.begin(), text.end())};
}

}  // namespace qvbench
