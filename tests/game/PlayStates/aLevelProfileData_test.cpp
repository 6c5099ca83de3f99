// The profile grid over a collision world: bounds and each instance's cells, the heights of a
// row, the serpentine walk and its completion fraction, the file byte for byte, an empty
// world and an output that cannot be written.
#include "game/PlayStates/aLevelProfileData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/support/KeptFile.h"

namespace profile_data_test {

constexpr u32 kFloor = 1u;

std::string vecText(const kVectorF3& v) {
  return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}
constexpr u32 kWall = 2u;

// A file system that hands out capturing files and logs the paths and modes asked for.
class CaptureFileSystem : public kFileSystem {
 public:
  kFile* open(const kTokenPath& path, s32 mode, s32 permissions) override {
    opened.push_back(std::string(path.asString('/').str()) + " " + std::to_string(mode) + " " + std::to_string(permissions));
    if (!openable) return nullptr;
    return new (kMemorySystem::getDefaultHeap()) testsupport::tKeptFile(bytes, writable);
  }
  std::vector<u8> bytes;
  std::vector<std::string> opened;
  bool openable = true;
  bool writable = true;
};

class LevelProfileDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = kFileSystem::get();
    files_ = new (kMemorySystem::getDefaultHeap()) CaptureFileSystem();
    kFileSystem::set(files_);
  }
  void TearDown() override {
    kFileSystem::set(previous_);
    delete files_;
  }
  kCollisionComponent& collision() { return world_.collision(); }
  // A floor slab whose top is at z over the square of half-size half around (x, y).
  void floorAt(float x, float y, float z, float half = 200.0f) {
    colltest::placeBox(collision(), kVectorF3(x, y, z - 0.5f), kVectorF3(half, half, 0.5f), kFloor);
  }
  void initialise(aLevelProfileData& data, u32 grid, std::vector<std::pair<kVectorF3, float>> instances) {
    ktArray<kVectorF3> centres;
    ktArray<float> radii;
    for (const auto& i : instances) {
      centres.add(i.first);
      radii.add(i.second);
    }
    world_.flushSceneDatabase();
    data.initialise(grid, centres, radii, kTokenPath(kString("LEVEL.KPF")), 1.0f, 250.0f, collision(), kFloor | kWall);
  }
  // A 2 x 2 grid over one instance on a floor, walked to its first cell.
  void firstCellOfSmallGrid(aLevelProfileData& data) {
    floorAt(0, 0, 0);
    initialise(data, 2, {{kVectorF3(0, 0, 0), 10.0f}});
    kVectorF3 positions[4];
    u32 count = 0;
    ASSERT_TRUE(data.getNextCell(positions, count));
  }
  // The (column, row) of every cell the walk gives, to the end.
  std::vector<std::pair<int, int>> walk(aLevelProfileData& data) {
    std::vector<std::pair<int, int>> cells;
    kVectorF3 positions[4];
    u32 count = 0;
    while (data.getNextCell(positions, count)) {
      const auto& record = data.getCellRecords()[data.getCellRecords().getCount() - 1];
      cells.emplace_back(record.column, record.row);
    }
    return cells;
  }

  colltest::tCollisionWorld world_;
  kFileSystem* previous_ = nullptr;
  CaptureFileSystem* files_ = nullptr;
};

TEST_F(LevelProfileDataTest, BoundsAndObjectCells) {
  const struct {
    const char* name;
    std::vector<std::pair<kVectorF3, float>> instances;
    kVectorF3 min, max;
    std::vector<std::vector<int>> cells;  // first row, first column, last row, last column
  } cases[] = {
      {"two instances",
       {{kVectorF3(0, 0, 0), 10.0f}, {kVectorF3(90, 40, 5), 10.0f}},
       kVectorF3(-10, -10, -10),
       kVectorF3(100, 50, 15),
       {{0, 0, 3, 1}, {6, 8, 10, 10}}},
      // A single point: no extent on any axis, taken as 1, so every fraction is 0.
      {"one point", {{kVectorF3(3, 4, 5), 0.0f}}, kVectorF3(3, 4, 5), kVectorF3(3, 4, 5), {{0, 0, 0, 0}}},
      // A flat row of instances: no extent along Y.
      {"flat along Y",
       {{kVectorF3(0, 7, 0), 0.0f}, {kVectorF3(100, 7, 0), 0.0f}},
       kVectorF3(0, 7, 0),
       kVectorF3(100, 7, 0),
       {{0, 0, 0, 0}, {0, 10, 0, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    aLevelProfileData data;
    initialise(data, 11, c.instances);
    EXPECT_EQ(vecText(data.getBoundsMin()), vecText(c.min));
    EXPECT_EQ(vecText(data.getBoundsMax()), vecText(c.max));
    ASSERT_EQ(data.getObjectBounds().getCount(), static_cast<s32>(c.cells.size()));
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      const aLevelProfileData::aObjectBounds& b = data.getObjectBounds()[static_cast<s32>(i)];
      EXPECT_EQ((std::vector<int>{b.firstRow, b.firstColumn, b.lastRow, b.lastColumn}), c.cells[i]) << i;
      EXPECT_EQ(b.centreHeight, c.instances[i].first.z);
    }
  }
}

TEST_F(LevelProfileDataTest, ARowTakesAtMostFourHeights) {
  for (float z : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f}) floorAt(0, 0, z);
  // A wall the mask ignores would add nothing; an excluded category is left out.
  colltest::placeBox(collision(), kVectorF3(0, 0, 45), kVectorF3(200, 200, 0.5f), 4u);
  aLevelProfileData data;
  initialise(data, 3, {{kVectorF3(0, 0, 30), 40.0f}});
  kVectorF3 positions[4];
  u32 count = 0;
  ASSERT_TRUE(data.getNextCell(positions, count));
  EXPECT_EQ(count, 4u);
  std::vector<float> heights;
  for (u32 i = 0; i < count; ++i) heights.push_back(positions[i].z);
  std::sort(heights.begin(), heights.end());
  // Four of the five tops (at 0 to 40) lifted by 15: the list has no duplicates.
  for (std::size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i], heights[i - 1]);
  for (float h : heights) EXPECT_EQ(static_cast<int>(h + 0.5f) % 10, 5) << h;
  EXPECT_EQ(positions[0].x, -40.0f);
  EXPECT_EQ(positions[0].y, -40.0f);
}

TEST_F(LevelProfileDataTest, TheWalkIsASerpentineOverCoveredCells) {
  floorAt(0, 0, 0);
  aLevelProfileData data;
  initialise(data, 4, {{kVectorF3(0, 0, 0), 30.0f}});
  const std::vector<std::pair<int, int>> expected = {
      {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1},
      {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}};
  EXPECT_EQ(walk(data), expected);
  EXPECT_EQ(data.getCompletionPercentage(), 1.0f);
  kVectorF3 positions[4];
  u32 count = 0;
  EXPECT_FALSE(data.getNextCell(positions, count));
  EXPECT_EQ(files_->opened.size(), 1u) << "the file is written once";
}

TEST_F(LevelProfileDataTest, CellsWithoutSurfaceOrInstanceAreSkipped) {
  // The instances cover every cell, the floor only the left half.
  colltest::placeBox(collision(), kVectorF3(-50, 0, -0.5f), kVectorF3(45, 200, 0.5f), kFloor);
  aLevelProfileData data;
  initialise(data, 4, {{kVectorF3(-60, 0, 0), 30.0f}, {kVectorF3(60, 0, 0), 30.0f}});
  // Columns 0 and 1 lie over the floor (x = -90 and -30), columns 2 and 3 (x = 30, 90) not.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {0, 3}};
  EXPECT_EQ(walk(data), expected);
}

TEST_F(LevelProfileDataTest, CompletionCountsColumnsBackwardsOnOddRows) {
  floorAt(0, 0, 0);
  const u32 n = 8;
  aLevelProfileData data;
  initialise(data, n, {{kVectorF3(0, 0, 0), 30.0f}});
  kVectorF3 positions[4];
  u32 count = 0;
  EXPECT_EQ(data.getCompletionPercentage(), 0.0f);
  for (u32 i = 0; i < n + 1; ++i) ASSERT_TRUE(data.getNextCell(positions, count));
  // The record for column N - 1 of row 1 leaves the column at N - 2.
  EXPECT_EQ(data.getCurrentRow(), 1u);
  EXPECT_EQ(data.getCurrentColumn(), n - 2);
  EXPECT_FLOAT_EQ(data.getCompletionPercentage(), static_cast<float>(n + 2) / static_cast<float>(n * n));
}

u32 be32(const std::vector<u8>& b, std::size_t at) {
  return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}
u32 be16(const std::vector<u8>& b, std::size_t at) { return (u32(b[at]) << 8) | u32(b[at + 1]); }
float beFloat(const std::vector<u8>& b, std::size_t at) {
  const u32 bits = be32(b, at);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

TEST_F(LevelProfileDataTest, TheFileHeaderAndRecordsByteForByte) {
  aLevelProfileData data;
  ASSERT_NO_FATAL_FAILURE(firstCellOfSmallGrid(data));
  kVectorF3 positions[4];
  u32 count = 0;
  data.reportCellResults(0.0425, 123456789u);
  data.reportViewResults(aLevelProfileData::VIEW_NEG_Y, 7, 8, 0x12345, 1.5, 0, 0);
  while (data.getNextCell(positions, count)) {
  }
  ASSERT_EQ(files_->opened, std::vector<std::string>{"LEVEL.KPF 32770 511"});
  const std::vector<u8>& b = files_->bytes;
  ASSERT_EQ(b.size(), 64u + 4u * 76u);
  const std::vector<u8> magic = {0x4C, 0x54, 0x50, 0x44, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4};
  EXPECT_EQ(std::vector<u8>(b.begin(), b.begin() + 16), magic);
  EXPECT_EQ(beFloat(b, 16), -10.0f);
  EXPECT_EQ(beFloat(b, 20), -10.0f);
  EXPECT_EQ(beFloat(b, 24), -10.0f);
  EXPECT_EQ(be32(b, 28), 0u);
  EXPECT_EQ(beFloat(b, 32), 10.0f);
  EXPECT_EQ(beFloat(b, 40), 10.0f);
  EXPECT_EQ(be32(b, 44), 0u);
  EXPECT_EQ(beFloat(b, 48), 1.0f);
  EXPECT_EQ(beFloat(b, 52), 250.0f);
  EXPECT_EQ(be32(b, 56), 3u);
  EXPECT_EQ(be32(b, 60), 0u);
  // The first record: column 0, row 0, views 0..2 empty, view 3 filled, prime 42 ms.
  EXPECT_EQ(be16(b, 64), 0u);
  EXPECT_EQ(be16(b, 66), 0u);
  for (std::size_t at = 68; at < 68 + 48; ++at) EXPECT_EQ(b[at], 0) << at;
  EXPECT_EQ(be32(b, 116), 7u);
  EXPECT_EQ(be32(b, 120), 8u);
  EXPECT_EQ(be32(b, 124), 1500u);
  EXPECT_EQ(be16(b, 128), 0x2345u) << "the third counter is kept in 16 bits";
  EXPECT_EQ(be16(b, 130), 0u);
  EXPECT_EQ(be32(b, 132), 42u);
  EXPECT_EQ(be32(b, 136), 123456789u);
  // The serpentine order: (0,0), (1,0), (1,1), (0,1).
  EXPECT_EQ(be16(b, 64 + 76), 1u);
  EXPECT_EQ(be16(b, 64 + 2 * 76), 1u);
  EXPECT_EQ(be16(b, 64 + 2 * 76 + 2), 1u);
  EXPECT_EQ(be16(b, 64 + 3 * 76), 0u);
  EXPECT_EQ(be16(b, 64 + 3 * 76 + 2), 1u);
}

// Times are whole milliseconds, truncated; a time the 32-bit field cannot hold keeps its
// largest value rather than wrapping, and no time is below 0.
TEST_F(LevelProfileDataTest, TimesBecomeMillisecondsHeldToTheField) {
  aLevelProfileData data;
  ASSERT_NO_FATAL_FAILURE(firstCellOfSmallGrid(data));
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double seconds;
    u32 ms;
  } cases[] = {{0.0425, 42u},      {4294967.2949, 4294967294u}, {4294967.296, 0xFFFFFFFFu}, {1.0e10, 0xFFFFFFFFu},
               {inf, 0xFFFFFFFFu}, {-3.0, 0u},                  {-inf, 0u},                 {nan, 0u}};
  for (const auto& c : cases) {
    data.reportCellResults(c.seconds, 1u);
    data.reportViewResults(aLevelProfileData::VIEW_POS_X, 0, 0, 0, c.seconds, 0, 0);
    const aLevelProfileData::aCellRecord& record = data.getCellRecords()[0];
    EXPECT_EQ(record.primeTimeMs, c.ms) << c.seconds;
    EXPECT_EQ(record.views[0].timeMs, c.ms) << c.seconds;
  }
}

TEST_F(LevelProfileDataTest, AnEmptyWorldCompletesAtOnceWithAnEmptyFile) {
  aLevelProfileData data;
  initialise(data, 64, {});
  EXPECT_EQ(data.getBoundsMin().x, FLT_MAX);
  EXPECT_EQ(data.getBoundsMax().z, -FLT_MAX);
  EXPECT_EQ(walk(data), (std::vector<std::pair<int, int>>{}));
  ASSERT_EQ(files_->bytes.size(), 64u);
  EXPECT_EQ(be32(files_->bytes, 12), 0u);
  EXPECT_EQ(data.getCompletionPercentage(), 1.0f);
}

TEST_F(LevelProfileDataTest, AnOutputThatCannotBeWrittenStillEndsTheWalk) {
  const struct {
    const char* name;
    bool openable, writable;
  } cases[] = {{"cannot open", false, true}, {"write refused", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_->openable = c.openable;
    files_->writable = c.writable;
    files_->bytes.clear();
    floorAt(0, 0, 0);
    aLevelProfileData data;
    initialise(data, 2, {{kVectorF3(0, 0, 0), 10.0f}});
    EXPECT_EQ(walk(data).size(), 4u);
    EXPECT_FALSE(data.save());
    EXPECT_TRUE(files_->bytes.empty());
  }
}

TEST_F(LevelProfileDataTest, ViewVectorsAndMemoryUsage) {
  const struct {
    int view;
    kVectorF3 forward;
  } cases[] = {{0, kVectorF3(1, 0, 0)}, {1, kVectorF3(-1, 0, 0)}, {2, kVectorF3(0, 1, 0)}, {3, kVectorF3(0, -1, 0)}};
  for (const auto& c : cases) {
    kVectorF3 forward(9, 9, 9), up(9, 9, 9);
    aLevelProfileData::getViewVectors(static_cast<aLevelProfileData::aeViewDirection>(c.view), forward, up);
    EXPECT_EQ(vecText(forward), vecText(c.forward)) << c.view;
    EXPECT_EQ(vecText(up), vecText(kVectorF3(0, 0, 1))) << c.view;
  }
  kVectorF3 forward(9, 9, 9), up(9, 9, 9);
  aLevelProfileData::getViewVectors(static_cast<aLevelProfileData::aeViewDirection>(4), forward, up);
  EXPECT_EQ(vecText(forward), vecText(kVectorF3(9, 9, 9)));
  aLevelProfileData data;
  EXPECT_EQ(data.getMemoryUsage(), sizeof(aLevelProfileData));
}

}  // namespace profile_data_test
