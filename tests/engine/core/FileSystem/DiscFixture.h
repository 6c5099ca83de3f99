#pragma once
// A disc root for tests: loose files and PAK archives written into a folder under the test's
// binary directory, the disc stand-in pointed at it, and the asynchronous reader, the
// file-system facade and (optionally) the archive file system set up as start-up does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/dvd/dvd.h"
#include "tools/src/devtools/PakWriter.h"

namespace qvtest {

namespace fs = std::filesystem;

inline kTokenPath path(const char* text) { return kTokenPath(kString(text)); }

// Bytes that differ per member and per offset, so a read from the wrong place shows.
inline std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

inline void putBig32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Where each directory record of a big-endian archive image starts, in directory order.
inline std::vector<size_t> pakRecordOffsets(const std::vector<uint8_t>& image) {
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count = count << 8 | image[28 + i];
  std::vector<size_t> offsets;
  size_t at = 32;
  for (uint32_t r = 0; r < count; ++r) {
    offsets.push_back(at);
    const uint8_t parts = image[at + 12];
    at += 13;
    for (uint8_t k = 0; k < parts; ++k) at += 1 + image[at];
  }
  return offsets;
}

class CountingFailureHandler : public kiDvdReadFailureHandler {
 public:
  void dvdReadFailure() override { ++calls; }
  int calls = 0;
};

class DiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(QV_TEST_BINARY_DIR) / ("disc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    DVDHostReset();
    ASSERT_TRUE(DVDHostSetRoot(root_.c_str()));
  }

  void TearDown() override {
    stopFileSystem();
    stopReader();
    kiDvdReadFailureHandler::setHandler(nullptr);
    DVDHostReset();
    DVDHostSetRoot(nullptr);
    fs::remove_all(root_);
  }

  void writeLoose(const std::string& rel, const std::vector<uint8_t>& bytes) {
    const fs::path file = root_ / rel;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<uint8_t> buildPak(const std::vector<qvtools::PakMember>& members,
                                qvtools::ByteOrder order = qvtools::ByteOrder::Big) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(qvtools::buildPak(members, order, image, error)) << error;
    return image;
  }

  void writePak(const std::vector<qvtools::PakMember>& members, qvtools::ByteOrder order = qvtools::ByteOrder::Big) {
    writeLoose("MAIN.PAK", buildPak(members, order));
  }

  // The asynchronous reader with "MAIN.PAK" as file 0, as the platform set-up makes it.
  void startReader() {
    reader_ = new (kMemorySystem::getDefaultHeap()) kNativeAsyncFileRequestsWii();
    kNativeAsyncFileRequestsWii::set(reader_);
    ASSERT_TRUE(reader_->initialise());
    EXPECT_EQ(static_cast<s32>(reader_->addAsyncFile(path("MAIN.PAK"))), 0);
  }

  void stopReader() {
    if (reader_ == nullptr) return;
    delete reader_;
    reader_ = nullptr;
    kNativeAsyncFileRequestsWii::set(nullptr);
  }

  // The facade, with the archive when withPak.
  bool startFileSystem(bool withPak = true) {
    facade_ = new (kMemorySystem::getDefaultHeap()) kFileSystem();
    kFileSystem::set(facade_);
    if (!withPak) return true;
    const bool ok = facade_->addPakFileSystem(kString());
    pak_ = facade_->getPAKFileSystem();
    return ok;
  }

  void stopFileSystem() {
    if (facade_ == nullptr) return;
    delete facade_;
    facade_ = nullptr;
    pak_ = nullptr;
    kFileSystem::set(nullptr);
  }

  // One frame of the cache: the task's update, its scheduler stage and a disc poll.
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      pak_->onUpdate();
      pak_->tickAsyncLoading_stage0();
      reader_->pollAsyncReadRequests();
    }
  }

  std::vector<uint8_t> readWhole(const char* text) {
    kFile* file = facade_->open(path(text), kABCFileSystem::READ_MODE, kABCFileSystem::DEFAULT_PERMISSIONS);
    std::vector<uint8_t> bytes;
    if (file == nullptr) return bytes;
    bytes.resize(static_cast<size_t>(file->size()));
    if (bytes.empty()) {
      delete file;
      return bytes;
    }
    const s32 got = file->read(bytes.data(), static_cast<u32>(bytes.size()));
    EXPECT_EQ(got, static_cast<s32>(bytes.size()));
    delete file;
    return bytes;
  }

  fs::path root_;
  kNativeAsyncFileRequestsWii* reader_ = nullptr;
  kFileSystem* facade_ = nullptr;
  kFileSystemPAK* pak_ = nullptr;
};

}  // namespace qvtest
