// Level profile files as a profiling run writes them. The input is what a level and its run
// hand the profile data: byte 0 the grid size (1 to 64), then the field of view and the view
// distance (two floats), then per instance its centre and radius (four floats, up to 32
// instances); what follows is spread over the cells as their prime times, memory and view
// results. The grid is walked over a fixed floor with steps on it, the file is written through
// the file system, and its size, header and cell records must be what the walk produced.
// Seeds (written with Python's struct.pack, floats big-endian): the sample's two pads on a
// 64 grid, the fixed world's steps on a 16 grid, and one point on a grid of 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PlayStates/aLevelProfileData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/support/KeptFile.h"

namespace {

constexpr u32 kSurface = 1u;

class KeepingFileSystem : public kFileSystem {
 public:
  kFile* open(const kTokenPath&, s32, s32) override {
    ++opened;
    return new (kMemorySystem::getDefaultHeap()) testsupport::tKeptFile(bytes);
  }
  std::vector<u8> bytes;
  int opened = 0;
};

// A floor under the origin with steps of several heights, made once.
colltest::tCollisionWorld& floorWorld() {
  static colltest::tCollisionWorld* const world = [] {
    auto* made = new (kMemorySystem::getDefaultHeap()) colltest::tCollisionWorld();
    colltest::placeBox(made->collision(), kVectorF3(0, 0, -1), kVectorF3(200, 200, 1), kSurface);
    for (int i = 0; i < 6; ++i)
      colltest::placeBox(made->collision(), kVectorF3(-100.0f + 40.0f * i, 20.0f * (i % 3) - 20.0f, 2.0f * i),
                         kVectorF3(10, 10, 1.0f + i), kSurface);
    made->flushSceneDatabase();
    return made;
  }();
  return *world;
}

// The input read front to back; zeros once it runs out.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  u8 byte() { return more() ? m_data[m_at++] : 0; }
  u32 word() {
    u32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }
  float number() {
    const u32 bits = word();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

u32 bigEndian32(const std::vector<u8>& bytes, size_t at) {
  return (u32(bytes[at]) << 24) | (u32(bytes[at + 1]) << 16) | (u32(bytes[at + 2]) << 8) | u32(bytes[at + 3]);
}

void fail(const char* what) {
  std::fprintf(stderr, "level_profile: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  colltest::tCollisionWorld& world = floorWorld();
  if (size < 9) return 0;
  Reader in(data, size);
  const u32 grid = 1 + in.byte() % 64;
  const float fieldOfView = in.number(), viewDistance = in.number();
  const u32 instances = in.more() ? 1 + in.byte() % 32 : 0;
  ktArray<kVectorF3> centres;
  ktArray<float> radii;
  for (u32 i = 0; i < instances; ++i) {
    const float x = in.number(), y = in.number(), z = in.number();
    centres.add(kVectorF3(x, y, z));
    radii.add(in.number());
  }

  KeepingFileSystem files;
  kFileSystem* const game = kFileSystem::get();
  kFileSystem::set(&files);
  aLevelProfileData profile;
  profile.initialise(grid, centres, radii, kTokenPath(kString("LEVEL.KPF")), fieldOfView, viewDistance,
                     world.collision(), kSurface);
  kVectorF3 positions[aLevelProfileData::MAX_HEIGHTS];
  u32 count = 0;
  u32 cells = 0;
  while (profile.getNextCell(positions, count)) {
    if (++cells > grid * grid) fail("the walk visits a cell twice");
    if (count == 0 || count > aLevelProfileData::MAX_HEIGHTS) fail("a cell without its camera heights");
    profile.getCompletionPercentage();
    profile.reportCellResults(static_cast<double>(in.number()), in.word());
    for (u32 view = 0; view < aLevelProfileData::VIEW_COUNT && in.more(); ++view)
      profile.reportViewResults(static_cast<aLevelProfileData::aeViewDirection>(view), in.word(), in.word(),
                                in.word(), static_cast<double>(in.number()), in.byte(), in.byte());
  }
  kFileSystem::set(game);

  // The file: its header, then one record for each cell handed out, in that order.
  const std::vector<u8>& bytes = files.bytes;
  if (files.opened != 1) fail("the file was not written once");
  const ktArray<aLevelProfileData::aCellRecord>& records = profile.getCellRecords();
  if (static_cast<u32>(records.getCount()) != cells) fail("a record for each cell handed out");
  if (bytes.size() != aLevelProfileData::HEADER_SIZE + size_t(cells) * aLevelProfileData::RECORD_SIZE)
    fail("the file size is not the header and its records");
  if (bigEndian32(bytes, 0) != aLevelProfileData::FILE_MAGIC || bigEndian32(bytes, 4) != aLevelProfileData::FILE_VERSION ||
      bigEndian32(bytes, 8) != grid || bigEndian32(bytes, 12) != cells)
    fail("the header does not describe the walk");
  for (u32 cell = 0; cell < cells; ++cell) {
    const size_t at = aLevelProfileData::HEADER_SIZE + size_t(cell) * aLevelProfileData::RECORD_SIZE;
    const u32 column = (u32(bytes[at]) << 8) | bytes[at + 1], row = (u32(bytes[at + 2]) << 8) | bytes[at + 3];
    const aLevelProfileData::aCellRecord& record = records[static_cast<s32>(cell)];
    if (column >= grid || row >= grid || column != record.column || row != record.row) fail("a record off the grid");
    if (bigEndian32(bytes, at + 68) != record.primeTimeMs || bigEndian32(bytes, at + 72) != record.memory)
      fail("a record's results were not written as reported");
  }
  return 0;
}
