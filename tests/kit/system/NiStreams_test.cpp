#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/system/NiFile.h"
#include "kit/system/NiMemStream.h"
#include "platform/dvd/dvd.h"
#include "tests/kit/NiTestAllocator.h"

namespace fs = std::filesystem;

namespace {

const u32 kOne[] = {1};
const u32 kFour[] = {4};

u32 Read(NiBinaryStream& s, std::vector<u8>& out, u32 n) {
  out.assign(n, 0xEE);
  return s.Read(out.data(), n, kOne, 1);
}

// Files on a disc root made by the test: bytes i & 0xFF (so every offset is visible).
class NiFiles : public NiKitTest {
 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    root = fs::path(QV_TEST_BINARY_DIR) / "kit_disc";
    fs::remove_all(root);
    fs::create_directories(root / "data");
    Write("data/hundred.bin", Pattern(100));
    Write("data/big.bin", Pattern(70000));
    Write("data/empty.bin", {});
    Write("data/lines.txt", {'a', 'b', '\r', '\n', 'c', 'd'});
    DVDInit();
    ASSERT_TRUE(DVDHostSetRoot(root.c_str()));
  }
  void TearDown() override {
    DVDHostReset();
    DVDHostSetRoot(nullptr);
    NiKitTest::TearDown();
  }
  static std::vector<u8> Pattern(size_t n) {
    std::vector<u8> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<u8>(i * 7 + i / 256);
    return bytes;
  }
  void Write(const char* name, const std::vector<u8>& bytes) {
    std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  fs::path root;
};

TEST_F(NiFiles, ReadsThroughTheBufferAndStopsAtTheEnd) {
  NiFile* file = NiFile::GetFile("data/hundred.bin", NiFile::OPEN_READ, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(static_cast<bool>(*file));
  EXPECT_EQ(file->GetBufferSize(), 128u);
  const std::vector<u8> expect = Pattern(100);
  std::vector<u8> got;
  EXPECT_EQ(Read(*file, got, 10), 10u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, expect.begin()));
  file->Seek(90, 0);
  EXPECT_EQ(Read(*file, got, 200), 10u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, expect.begin() + 90));
  EXPECT_EQ(got[10], 0xEE);
  EXPECT_EQ(Read(*file, got, 4), 0u);
  EXPECT_EQ(file->GetPosition(), 20u);  // the bytes that passed, not the file offset

  file->Seek(0, 2);  // from the last byte
  EXPECT_EQ(Read(*file, got, 8), 1u);
  EXPECT_EQ(got[0], expect[99]);
  delete file;
}

TEST_F(NiFiles, SeeksIntoUnbufferedBytesAndHoldsTargetsToTheFile) {
  const std::vector<u8> expect = Pattern(100);
  std::vector<u8> got;
  struct Case {
    int offset;
    int origin;
    u32 at;
  } cases[] = {{40, 0, 40}, {64, 0, 64}, {-1000, 1, 0}, {5000, 0, 100}, {-9, 2, 90}, {3, 7, 0}};
  for (const Case& c : cases) {
    NiFile file("data/hundred.bin", NiFile::OPEN_READ, 0);
    file.Seek(c.offset, c.origin);
    const u32 n = Read(file, got, 4);
    EXPECT_EQ(n, std::min<u32>(4, 100 - c.at)) << c.offset;
    if (n) {
      EXPECT_EQ(got[0], expect[c.at]) << c.offset;
    }
  }
  NiFile file("data/hundred.bin", NiFile::OPEN_READ, 0);
  Read(file, got, 20);
  file.Seek(-10);  // within the buffer
  EXPECT_EQ(Read(file, got, 1), 1u);
  EXPECT_EQ(got[0], expect[10]);
}

TEST_F(NiFiles, LargeReadsGoThroughOneTemporaryBlock) {
  const std::vector<u8> expect = Pattern(70000);
  NiFile file("data/big.bin", NiFile::OPEN_READ, 32768);
  EXPECT_EQ(file.GetFileSize(), 70000u);
  std::vector<u8> got;
  EXPECT_EQ(Read(file, got, 50000), 50000u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), expect.begin()));
  EXPECT_EQ(m_kAllocator.last.size, 50016u);  // one temporary block of whole disc units
  EXPECT_EQ(Read(file, got, 5), 5u);         // the buffer sits on the following byte
  EXPECT_TRUE(std::equal(got.begin(), got.end(), expect.begin() + 50000));
  EXPECT_EQ(Read(file, got, 30000), 70000u - 50005u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + (70000 - 50005), expect.begin() + 50005));
  EXPECT_EQ(Read(file, got, 1), 0u);
}

TEST_F(NiFiles, MissingEmptyAndWrittenFiles) {
  NiFile* missing = NiFile::GetFile("data/none.bin", NiFile::OPEN_READ, 0);
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(static_cast<bool>(*missing));
  std::vector<u8> got;
  EXPECT_EQ(Read(*missing, got, 4), 0u);
  missing->Seek(3, 0);
  delete missing;
  EXPECT_FALSE(NiFile::Access("data/none.bin", NiFile::OPEN_READ));
  EXPECT_FALSE(NiFile::Access("../outside.bin", NiFile::OPEN_READ));
  EXPECT_TRUE(NiFile::Access("DATA/Hundred.BIN", NiFile::OPEN_READ));

  NiFile empty("data/empty.bin", NiFile::OPEN_READ, 0);
  EXPECT_TRUE(static_cast<bool>(empty));
  EXPECT_EQ(empty.GetBufferSize(), 0u);
  EXPECT_EQ(Read(empty, got, 4), 0u);

  NiFile written("data/hundred.bin", NiFile::OPEN_WRITE, 0);
  EXPECT_EQ(written.PutS("abc"), 0u);  // the disc is read-only
}

TEST_F(NiFiles, ADriveErrorGivesAShortRead) {
  NiFile file("data/hundred.bin", NiFile::OPEN_READ, 0);
  DVDHostSetDriveError(DVD_STATE_FATAL_ERROR, 1);
  std::vector<u8> got;
  EXPECT_EQ(Read(file, got, 10), 0u);
  EXPECT_EQ(DVDHostQueuedReadCount(), 0u);
}

TEST_F(NiFiles, ReadsLinesAndSwapsOnlyTheBytesDelivered) {
  NiFile lines("data/lines.txt", NiFile::OPEN_READ, 0);
  char buffer[128];
  EXPECT_EQ(lines.GetLine(buffer, sizeof(buffer)), 4u);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(lines.GetLine(buffer, sizeof(buffer)), 2u);
  EXPECT_STREQ(buffer, "cd");

  NiFile file("data/hundred.bin", NiFile::OPEN_READ, 0);
  file.SetEndianSwap(true);
  file.Seek(92, 0);
  u8 words[12];
  std::memset(words, 0xEE, sizeof(words));
  EXPECT_EQ(file.Read(words, 12, kFour, 1), 8u);
  const std::vector<u8> expect = Pattern(100);
  const u8 want[12] = {expect[95], expect[94], expect[93], expect[92], expect[99], expect[98],
                       expect[97], expect[96], 0xEE,       0xEE,       0xEE,       0xEE};
  EXPECT_EQ(std::memcmp(words, want, 12), 0);
}

TEST(NiBinaryStream, ByteSwapsWalkTheSizeListAndStopAtTheEnd) {
  struct Case {
    std::vector<u32> sizes;
    u32 bytes;
    std::vector<u8> expect;
  } cases[] = {
      {{2, 4}, 12, {1, 0, 5, 4, 3, 2, 7, 6, 11, 10, 9, 8}},
      {{1}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {{8}, 12, {7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11}},     // no partial component
      {{4}, 6, {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11}},      // only the bytes given
      {{0, 0}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // no endless walk
      {{}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {{0, 2}, 4, {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes(12);
    for (u8 i = 0; i < 12; ++i) bytes[i] = i;
    NiBinaryStream::DoByteSwap(bytes.data(), c.bytes, c.sizes.data(), static_cast<u32>(c.sizes.size()));
    EXPECT_EQ(bytes, c.expect) << c.sizes.size() << " entries, " << c.bytes << " bytes";
  }
  EXPECT_TRUE(NiBinaryStream::HostIsLittleEndian());  // the host this project runs on
  EXPECT_FALSE(NiBinaryStream::GetEndianMatchHint());
}

class NiMemStreams : public NiKitTest {};

TEST_F(NiMemStreams, GrowByDoublingUnlessOneWriteNeedsMore) {
  std::vector<u8> data(5000, 0x5A);
  struct Case {
    u32 write;
    u32 capacity;
  } cases[] = {{1500, 2048}, {5000, 5000}, {1024, 1024}, {0, 1024}};
  for (const Case& c : cases) {
    NiMemStream stream;
    EXPECT_EQ(stream.Write(data.data(), c.write, kOne, 1), c.write);
    EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.write;
    EXPECT_EQ(stream.GetSize(), c.write);
  }
  NiMemStream stream;
  stream.Write(data.data(), 1000, kOne, 1);
  stream.Write(data.data(), 100, kOne, 1);  // 1100 > 1024: doubled
  EXPECT_EQ(stream.GetCapacity(), 2048u);
  EXPECT_EQ(stream.GetSize(), 1100u);
  EXPECT_EQ(stream.GetPosition(), 1100u);
  std::vector<u8> got;
  EXPECT_EQ(Read(stream, got, 4), 0u);  // a write stream refuses reads
  char* buffer = stream.Str();
  EXPECT_EQ(static_cast<u8>(buffer[1099]), 0x5A);
  _NiFree(buffer);
}

TEST_F(NiMemStreams, CallerBuffersAreCutAndSeeksStayInside) {
  u8 bytes[100];
  for (u8 i = 0; i < 100; ++i) bytes[i] = i;
  NiMemStream reader(bytes, 100, false);
  EXPECT_TRUE(static_cast<bool>(reader));
  reader.Seek(100);
  EXPECT_EQ(reader.GetPosition(), 0u);
  reader.Seek(-1);
  EXPECT_EQ(reader.GetPosition(), 0u);
  reader.Seek(99);
  EXPECT_EQ(reader.GetPosition(), 99u);
  std::vector<u8> got;
  EXPECT_EQ(Read(reader, got, 8), 1u);
  EXPECT_EQ(got[0], 99);
  EXPECT_EQ(reader.Write(bytes, 4, kOne, 1), 0u);

  // Swapped reads turn only what was delivered.
  NiMemStream swapped(bytes, 6, false);
  swapped.SetEndianSwap(true);
  u8 words[8];
  std::memset(words, 0xEE, sizeof(words));
  EXPECT_EQ(swapped.Read(words, 8, kFour, 1), 6u);
  const u8 want[8] = {3, 2, 1, 0, 4, 5, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(words, want, 8), 0);

  u8 target[6] = {};
  NiMemStream writer(target, 6, true);
  writer.SetEndianSwap(true);
  const u8 source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(writer.Write(source, 8, kFour, 1), 6u);  // cut to the room left
  const u8 written[6] = {4, 3, 2, 1, 8, 7};
  EXPECT_EQ(std::memcmp(target, written, 6), 0);
  EXPECT_EQ(writer.Write(source, 1, kOne, 1), 0u);
}

}  // namespace
