// Reading every member of a 50 MB archive through the PAK file system (facade, archive
// file system, native disc file, disc stand-in) against reading the same byte ranges of
// the archive with plain POSIX read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/disc/BenchRatio.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/dvd/dvd.h"
#include "tools/src/devtools/PakWriter.h"

namespace {

namespace fs = std::filesystem;

struct Member {
  std::string name;
  u64 offset;
  u32 size;
};

struct Archive {
  fs::path root;
  std::vector<Member> members;
  u64 totalBytes = 0;
  u32 largest = 0;
};

// Members of 1 KB to 1 MB (most a few tens of KB, like models and textures), 50 MB in all.
const Archive& archive() {
  static const Archive s_archive = [] {
    Archive a;
    a.root = fs::temp_directory_path() / "quorvel_bench_disc";
    fs::create_directories(a.root);
    std::vector<qvtools::PakMember> members;
    u32 state = 12345;
    u64 total = 0;
    int index = 0;
    while (total < 50u * 1024 * 1024) {
      state = state * 1103515245u + 12345u;
      const u32 kind = (state >> 16) % 10;
      const u32 size = kind < 6 ? 1024 + (state >> 8) % 65536 : kind < 9 ? 65536 + (state >> 4) % 262144 : 1048576;
      qvtools::PakMember m;
      m.path = "DATA/F" + std::to_string(index / 100) + "/M" + std::to_string(index) + ".BIN";
      m.data.resize(size);
      for (u32 i = 0; i < size; ++i) m.data[i] = static_cast<uint8_t>(i * 31 + index);
      members.push_back(std::move(m));
      total += size;
      ++index;
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!qvtools::buildPak(members, qvtools::ByteOrder::Big, image, error) ||
        !qvtools::writeFile(a.root / "MAIN.PAK", image, error)) {
      std::fprintf(stderr, "cannot build the archive: %s\n", error.c_str());
      std::exit(1);
    }
    // Recover each member's offset the way the writer laid it out: from the data start,
    // every member starts a fresh sector.
    u64 directoryBytes = 0;
    for (const auto& m : members) {
      directoryBytes += 13;
      for (const std::string& part : qvtools::pakNameParts(m.path)) directoryBytes += 1 + part.size();
    }
    u64 at = (32 + directoryBytes + 2047) / 2048 * 2048;
    for (const auto& m : members) {
      a.members.push_back({m.path, at, static_cast<u32>(m.data.size())});
      a.totalBytes += m.data.size();
      if (m.data.size() > a.largest) a.largest = static_cast<u32>(m.data.size());
      at = (at + m.data.size() + 2047) / 2048 * 2048;
    }
    return a;
  }();
  return s_archive;
}

// The destination: 32-byte aligned (what the drive reads into directly) plus an offset; an
// offset of 16 is what memory aligned only to 16 bytes looks like half of the time.
u8* destination(std::vector<uint8_t>& storage, u32 size, int64_t offset) {
  storage.assign(size + 64, 0);
  u8* aligned = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
  return aligned + offset;
}

std::string pairName(int64_t offset) {
  return offset == 0 ? "PAK read, aligned" : "PAK read, 16-byte aligned";
}

void BM_PakFileSystem_ReadAllMembers(benchmark::State& state) {
  const Archive& a = archive();
  DVDHostSetRoot(a.root.c_str());
  kFileSystem* files = new (kMemorySystem::getDefaultHeap()) kFileSystem();
  kFileSystem::set(files);
  if (!files->addPakFileSystem(kString())) {
    state.SkipWithError("archive did not open");
    return;
  }
  std::vector<uint8_t> storage;
  std::vector<kTokenPath> paths;
  for (const Member& m : a.members) paths.emplace_back(kString(m.name.c_str()));
  u8* buffer = destination(storage, a.largest, state.range(0));
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const kTokenPath& path : paths) {
      kFile* file = files->open(path, 0x8001, 0x1FF);
      const s64 size = file->size();
      if (file->read(buffer, static_cast<u32>(size)) != size) state.SkipWithError("short read");
      delete file;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(buffer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.totalBytes));
  qvbench::RatioBook::get().record(pairName(state.range(0)), true, static_cast<double>(state.iterations()) * a.totalBytes, seconds);
  kFileSystem::destroy();
  DVDHostSetRoot(nullptr);
}

void BM_PlainRead_ReadAllMembers(benchmark::State& state) {
  const Archive& a = archive();
  const int fd = ::open((a.root / "MAIN.PAK").c_str(), O_RDONLY);
  std::vector<uint8_t> storage;
  u8* buffer = destination(storage, a.largest, state.range(0));
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const Member& m : a.members) {
      ::lseek(fd, static_cast<off_t>(m.offset), SEEK_SET);
      if (::read(fd, buffer, m.size) != static_cast<ssize_t>(m.size)) state.SkipWithError("short read");
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(buffer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.totalBytes));
  qvbench::RatioBook::get().record(pairName(state.range(0)), false, static_cast<double>(state.iterations()) * a.totalBytes, seconds);
  ::close(fd);
}

BENCHMARK(BM_PlainRead_ReadAllMembers)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PakFileSystem_ReadAllMembers)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
