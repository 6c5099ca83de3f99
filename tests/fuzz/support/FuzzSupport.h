#pragma once
// Shared pieces of the fuzz targets: a scratch folder for the process, an input split into
// named files, a flash memory holding one save slot, the text-pack services, and a disc whose
// MAIN.PAK (written from given members or given as raw bytes) is served through the
// asynchronous reader, the file-system facade and optionally the asset system, set up and
// torn down per input the way start-up and shut-down do it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"
#include "tools/src/devtools/PakWriter.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace qvfuzz {

inline std::string text(const uint8_t* data, size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

inline kTokenPath path(const char* text) { return kTokenPath(kString(text)); }

// The input as named files: it is the file firstName until a line "==> NAME" starts another
// file of that name, so inputs can hold a file and those it inherits from.
inline std::vector<std::pair<std::string, std::string>> files(const uint8_t* data, size_t size, const char* firstName) {
  const std::string input = text(data, size);
  std::vector<std::pair<std::string, std::string>> out;
  std::string name = firstName;
  size_t at = 0;
  for (;;) {
    const size_t next = input.find("\n==> ", at);
    out.emplace_back(name, input.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    const size_t nameEnd = input.find('\n', next + 5);
    name = input.substr(next + 5, nameEnd == std::string::npos ? std::string::npos : nameEnd - next - 5);
    at = nameEnd == std::string::npos ? input.size() : nameEnd + 1;
  }
  return out;
}

// A folder of this process's own under the temporary folder, removed at exit. Kept in a
// block that is never freed, so the exit handler still finds it after statics are gone.
inline const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path* const folder = [] {
    auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("qv-fuzz-" + std::to_string(static_cast<long>(getpid()))));
    std::filesystem::remove_all(*made);
    std::filesystem::create_directories(*made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

inline void writeFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The flash memory for one input: a fresh save root whose only file is slot 0's, holding the
// bytes (a description header, then the data).
inline void flashWithSlot0(const uint8_t* data, size_t size) {
  const std::filesystem::path root = scratchFolder() / "nand";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  writeFile(root / "0", data, size);
  NANDHostReset();
  NANDHostSetRoot(root.c_str());
}

// The text-pack system and a service owning the pack of a directory, made as start-up makes
// them; stopTextPakService destroys both.
template <class S>
S& startTextPakService(const char* directory) {
  kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
  S::set(new (kMemorySystem::getDefaultHeap()) S());
  S::get()->setPakDirectory(kString(directory), kString());
  return *S::get();
}

template <class S>
void stopTextPakService() {
  S::destroy();
  kTextPakSystem::destroy();
}

// The disc for one input; everything it started stops when it goes.
class Disc {
 public:
  Disc() {
    root_ = scratchFolder() / "disc";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    DVDHostReset();
    DVDHostSetRoot(root_.c_str());
  }
  ~Disc() {
    if (assets_ != nullptr) {
      delete assets_;
      kAssetSystem::set(nullptr);
    }
    if (facade_ != nullptr) {
      delete facade_;
      kFileSystem::set(nullptr);
    }
    if (reader_ != nullptr) {
      delete reader_;
      kNativeAsyncFileRequestsWii::set(nullptr);
    }
    DVDHostReset();
    DVDHostSetRoot(nullptr);
  }
  Disc(const Disc&) = delete;
  Disc& operator=(const Disc&) = delete;

  // MAIN.PAK holding the members; false when the writer refuses them.
  bool pak(const std::vector<qvtools::PakMember>& members) {
    std::vector<uint8_t> image;
    std::string error;
    if (!qvtools::buildPak(members, qvtools::ByteOrder::Big, image, error)) return false;
    rawPak(image.data(), image.size());
    return true;
  }
  void rawPak(const uint8_t* data, size_t size) { writeFile(root_ / "MAIN.PAK", data, size); }
  // A file on the disc outside the archive, as streamed tracks lie.
  void loose(const char* name, const uint8_t* data, size_t size) { writeFile(root_ / name, data, size); }

  // The reader with MAIN.PAK as file 0, the facade with the archive and, when asked, the
  // asset system; false when the archive does not open.
  bool start(bool withAssets) {
    reader_ = new (kMemorySystem::getDefaultHeap()) kNativeAsyncFileRequestsWii();
    kNativeAsyncFileRequestsWii::set(reader_);
    if (!reader_->initialise()) return false;
    reader_->addAsyncFile(path("MAIN.PAK"));
    facade_ = new (kMemorySystem::getDefaultHeap()) kFileSystem();
    kFileSystem::set(facade_);
    if (!facade_->addPakFileSystem(kString())) return false;
    if (withAssets) {
      assets_ = new (kMemorySystem::getDefaultHeap()) kAssetSystem();
      kAssetSystem::set(assets_);
    }
    return true;
  }

  // MAIN.PAK holding one member of those bytes, started with the asset system.
  bool serve(const char* name, const uint8_t* data, size_t size) {
    return pak({{name, std::vector<uint8_t>(data, data + size)}}) && start(true);
  }

  // MAIN.PAK holding a text pack (at pakPath) of the named files, started with the asset
  // system; false when the writers refuse them (a repeated or empty name).
  bool serveTextPak(const char* pakPath, const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<qvtools::TextPakFile> members;
    for (const auto& [name, contents] : files) members.push_back({name, contents});
    std::vector<char> bytes;
    std::string error;
    if (!qvtools::buildTextPak(members, false, bytes, error)) return false;
    return pak({{pakPath, std::vector<uint8_t>(bytes.begin(), bytes.end())}}) && start(true);
  }

  kFileSystemPAK* archive() const { return facade_ != nullptr ? facade_->getPAKFileSystem() : nullptr; }
  kFileSystem* facade() const { return facade_; }

  // One frame of the read cache: its task's update, its stage and a disc poll.
  void frame() {
    if (kFileSystemPAK* pak = archive()) {
      pak->onUpdate();
      pak->tickAsyncLoading_stage0();
    }
    reader_->pollAsyncReadRequests();
    if (assets_ != nullptr) assets_->tick(1.0f / 60.0f);
  }

 private:
  std::filesystem::path root_;
  kNativeAsyncFileRequestsWii* reader_ = nullptr;
  kFileSystem* facade_ = nullptr;
  kAssetSystem* assets_ = nullptr;
};

}  // namespace qvfuzz
