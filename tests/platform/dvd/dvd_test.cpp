#include "platform/dvd/dvd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DvdDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(QV_TEST_BINARY_DIR) / "disc_root";
    fs::remove_all(root_);
    fs::create_directories(root_ / "GameData" / "Boot");
    write("MAIN.PAK", std::string(100, 'p'));
    write("GameData/Boot/Boot.xml", "<Boot/>");
    std::string big(5000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    write("GameData/big.bin", big);
    fs::create_directories(root_.parent_path() / "outside");
    std::ofstream(root_.parent_path() / "outside" / "secret.txt") << "secret";
    fs::create_symlink(root_.parent_path() / "outside", root_ / "link");
    DVDHostReset();
    ASSERT_TRUE(DVDHostSetRoot(root_.c_str()));
  }
  void TearDown() override {
    DVDHostReset();
    DVDHostSetRoot(nullptr);
  }
  void write(const std::string& rel, const std::string& bytes) {
    std::ofstream out(root_ / rel, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path root_;
};

struct alignas(32) Buffer {
  u8 bytes[8192];
};

TEST_F(DvdDisc, LooksUpPathsWithoutRegardToCaseInsideTheRoot) {
  struct Case {
    const char* path;
    bool found;
  };
  const Case cases[] = {
      {"MAIN.PAK", true},           {"main.pak", true},           {"/MAIN.PAK", true},
      {"gamedata/boot/BOOT.XML", true}, {"GAMEDATA\\BOOT\\boot.xml", true}, {"GameData", true},
      {"GameData/../MAIN.PAK", false}, {"../disc_root/MAIN.PAK", false}, {"link/secret.txt", false},
      {"missing.bin", false},       {"", false},                  {"/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DVDConvertPathToEntrynum(c.path) >= 0, c.found) << c.path;
  }
  EXPECT_EQ(DVDConvertPathToEntrynum("MAIN.PAK"), DVDConvertPathToEntrynum("main.PAK"));
  EXPECT_LT(DVDConvertPathToEntrynum(nullptr), 0);
}

TEST_F(DvdDisc, OpensFilesButNotFolders) {
  DVDFileInfo info;
  EXPECT_FALSE(DVDFastOpen(DVDConvertPathToEntrynum("GameData"), &info));
  EXPECT_FALSE(DVDFastOpen(-1, &info));
  EXPECT_FALSE(DVDFastOpen(12345, &info));
  ASSERT_TRUE(DVDFastOpen(DVDConvertPathToEntrynum("gamedata/big.bin"), &info));
  EXPECT_EQ(DVDGetLength(&info), 5000u);
  EXPECT_TRUE(DVDClose(&info));
  EXPECT_FALSE(DVDClose(&info));
}

TEST_F(DvdDisc, ReadsCompleteOnALaterPollAndZeroFillPastTheEnd) {
  DVDFileInfo info;
  ASSERT_TRUE(DVDOpen("GameData/big.bin", &info));
  static Buffer buffer;
  std::memset(buffer.bytes, 0xAA, sizeof(buffer.bytes));
  ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer.bytes, 1024, 4096, nullptr, 2));
  EXPECT_EQ(DVDHostQueuedReadCount(), 1u);
  EXPECT_EQ(buffer.bytes[0], 0xAA);  // nothing happens inside the call
  EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_END);
  for (u32 i = 0; i < 904; ++i) ASSERT_EQ(buffer.bytes[i], static_cast<u8>((4096 + i) * 7)) << i;
  for (u32 i = 904; i < 1024; ++i) ASSERT_EQ(buffer.bytes[i], 0) << i;
  EXPECT_EQ(info.cb.transferredSize, 1024u);
  DVDClose(&info);
}

// Archive-sized files are read through a mapping of the file: the same bytes, the same zero
// fill past the end, and nothing written past the read's length.
TEST_F(DvdDisc, LargeFilesReadTheSameBytesAsSmallOnes) {
  const u32 size = (1u << 20) + 100;
  std::string bytes(size, '\0');
  for (u32 i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + i / 4096);
  write("GameData/large.pak", bytes);
  struct Case {
    s32 offset, length;
  };
  const Case cases[] = {{0, 8160}, {4, 32}, {524292, 4096}, {static_cast<s32>(size) - 36, 64},
                        {static_cast<s32>(size) - 100, 128}, {static_cast<s32>(size) + 400, 64}};
  for (int round = 0; round < 2; ++round) {  // the mapping goes with the close; a new open maps again
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("GameData/large.pak", &info));
    EXPECT_EQ(info.length, size);
    static Buffer buffer;
    for (const Case& c : cases) {
      std::memset(buffer.bytes, 0xAA, sizeof(buffer.bytes));
      ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer.bytes, c.length, c.offset, nullptr, 2));
      EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_END);
      EXPECT_EQ(info.cb.transferredSize, static_cast<u32>(c.length));
      for (s32 i = 0; i < c.length; ++i) {
        const u32 at = static_cast<u32>(c.offset + i);
        ASSERT_EQ(buffer.bytes[i], at < size ? static_cast<u8>(bytes[at]) : 0) << c.offset << "+" << i;
      }
      ASSERT_EQ(buffer.bytes[c.length], 0xAA) << c.offset;
    }
    EXPECT_TRUE(DVDClose(&info));
    EXPECT_FALSE(DVDReadAsyncPrio(&info, buffer.bytes, 32, 0, nullptr, 2));
  }
}

TEST_F(DvdDisc, HeldDriveServesByPriorityThenOrder) {
  DVDHostHoldDrive(TRUE);
  static Buffer buffers[4];
  DVDFileInfo infos[4];
  static std::vector<int> order;
  order.clear();
  const s32 prios[4] = {2, 2, 0, 3};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(DVDOpen("GameData/big.bin", &infos[i]));
    ASSERT_TRUE(DVDReadAsyncPrio(&infos[i], buffers[i].bytes, 32, 32 * i, [](s32, DVDFileInfo* fi) {
      order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(fi->cb.addr)));
    }, prios[i]));
  }
  EXPECT_FALSE(DVDReadAsyncPrio(&infos[0], buffers[0].bytes, 32, 0, nullptr, 2));  // one read per block
  EXPECT_EQ(DVDHostPeakQueuedReadCount(), 4u);
  EXPECT_EQ(DVDGetCommandBlockStatus(&infos[2].cb), DVD_STATE_BUSY);
  EXPECT_EQ(DVDGetCommandBlockStatus(&infos[0].cb), DVD_STATE_WAITING);
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);  // a held drive looks idle
  EXPECT_EQ(DVDHostStepDrive(1), 1u);
  EXPECT_EQ(DVDGetCommandBlockStatus(&infos[2].cb), DVD_STATE_END);
  EXPECT_EQ(DVDHostCompleteAllReads(), 3u);
  std::vector<int> expected;
  for (int i : {2, 0, 1, 3}) expected.push_back(static_cast<int>(reinterpret_cast<intptr_t>(buffers[i].bytes)));
  EXPECT_EQ(order, expected);
  for (auto& info : infos) DVDClose(&info);
}

TEST_F(DvdDisc, ScriptedErrorHoldsReadsForItsPollsThenRecovers) {
  DVDFileInfo info;
  ASSERT_TRUE(DVDOpen("MAIN.PAK", &info));
  static Buffer buffer;
  ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer.bytes, 128, 0, nullptr, 2));
  DVDHostSetDriveError(DVD_STATE_RETRY, 3);
  EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_RETRY);
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_RETRY);
  EXPECT_EQ(DVDHostStepDrive(1), 0u);  // no progress during an error
  EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_RETRY);  // third and last observation
  EXPECT_EQ(DVDHostGetDriveError(), DVD_STATE_END);
  EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_END);
  EXPECT_EQ(buffer.bytes[0], 'p');

  DVDHostSetDriveError(DVD_STATE_NO_DISK, -1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
  DVDHostClearDriveError();
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
  DVDClose(&info);
}

TEST_F(DvdDisc, CancelAndCloseEndQueuedReads) {
  DVDHostHoldDrive(TRUE);
  static Buffer buffer;
  DVDFileInfo a, b;
  ASSERT_TRUE(DVDOpen("MAIN.PAK", &a));
  ASSERT_TRUE(DVDOpen("MAIN.PAK", &b));
  ASSERT_TRUE(DVDReadAsyncPrio(&a, buffer.bytes, 32, 0, nullptr, 2));
  ASSERT_TRUE(DVDReadAsyncPrio(&b, buffer.bytes + 32, 32, 0, nullptr, 2));
  EXPECT_EQ(DVDCancel(&a.cb), 0);
  EXPECT_EQ(DVDCancel(&a.cb), -1);
  EXPECT_EQ(DVDGetCommandBlockStatus(&a.cb), DVD_STATE_CANCELED);
  EXPECT_TRUE(DVDClose(&b));
  EXPECT_EQ(DVDGetCommandBlockStatus(&b.cb), DVD_STATE_CANCELED);
  EXPECT_EQ(DVDHostQueuedReadCount(), 0u);
  DVDClose(&a);
}

TEST_F(DvdDisc, UnalignedReadsEndCancelled) {
  static Buffer buffer;
  DVDFileInfo info;
  ASSERT_TRUE(DVDOpen("MAIN.PAK", &info));
  ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer.bytes, 33, 0, nullptr, 2));
  EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_CANCELED);
  ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer.bytes + 4, 32, 0, nullptr, 2));
  EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_CANCELED);
  DVDClose(&info);
}

TEST_F(DvdDisc, DiskCheckReportsFatalState) {
  static s32 result = -5;
  DVDCommandBlock block{};
  ASSERT_TRUE(DVDCheckDiskAsync(&block, [](s32 r, DVDCommandBlock*) { result = r; }));
  EXPECT_EQ(result, 1);
  DVDHostSetDriveError(DVD_STATE_FATAL_ERROR, -1);
  ASSERT_TRUE(DVDCheckDiskAsync(&block, [](s32 r, DVDCommandBlock*) { result = r; }));
  EXPECT_EQ(result, 0);
}

TEST(DvdNoDisc, NothingIsFoundWithoutARoot) {
  ASSERT_TRUE(DVDHostSetRoot(nullptr));
  EXPECT_LT(DVDConvertPathToEntrynum("MAIN.PAK"), 0);
  EXPECT_FALSE(DVDHostSetRoot("/definitely/not/a/folder"));
}

}  // namespace
