#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nand/nand.h"

namespace {

namespace fs = std::filesystem;

class NandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(QV_TEST_BINARY_DIR) / ("nand-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
  }
  void TearDown() override {
    NANDHostReset();
    fs::remove_all(root_);
  }

  std::string contents(const char* name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void writeWhole(const char* name, const std::string& bytes) {
    NANDFileInfo info;
    ASSERT_EQ(NANDSafeOpen(name, &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, bytes.data(), static_cast<u32>(bytes.size())), static_cast<s32>(bytes.size()));
    ASSERT_EQ(NANDSafeClose(&info), NAND_RESULT_OK);
  }

  std::vector<std::string> listing() {
    u32 count = 0;
    EXPECT_EQ(NANDReadDir("/home", nullptr, &count), NAND_RESULT_OK);
    std::vector<char> names(count * (NAND_MAX_NAME + 1) + 1);
    EXPECT_EQ(NANDReadDir("/home", names.data(), &count), NAND_RESULT_OK);
    std::vector<std::string> out;
    const char* at = names.data();
    for (u32 i = 0; i < count; ++i) {
      out.emplace_back(at);
      at += out.back().size() + 1;
    }
    return out;
  }

  fs::path root_;
  alignas(32) u8 work_[4096];
};

TEST_F(NandTest, CreateWriteReadDelete) {
  char home[NAND_MAX_PATH];
  ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
  EXPECT_STREQ(home, "/home");
  EXPECT_EQ(NANDCreate("0", 0x30, 0), NAND_RESULT_OK);
  EXPECT_EQ(NANDCreate("0", 0x30, 0), NAND_RESULT_EXISTS);
  writeWhole("0", "hello");
  EXPECT_EQ(contents("0"), "hello");

  NANDFileInfo info;
  ASSERT_EQ(NANDOpen("/home/0", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
  u32 length = 0;
  EXPECT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
  EXPECT_EQ(length, 5u);
  char buffer[16] = {};
  EXPECT_EQ(NANDRead(&info, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(NANDWrite(&info, "x", 1), NAND_RESULT_ACCESS);
  // An open file cannot be deleted.
  EXPECT_EQ(NANDDelete("0"), NAND_RESULT_OPENFD);
  EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
  EXPECT_EQ(NANDDelete("0"), NAND_RESULT_OK);
  EXPECT_EQ(NANDDelete("0"), NAND_RESULT_NOEXISTS);
  EXPECT_EQ(NANDOpen("0", &info, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, NamesStayInsideTheHomeDirectory) {
  NANDFileInfo info;
  for (const char* bad : {"../x", "a/b", "/etc/passwd", "thirteen-char", ".hidden", ""})
    EXPECT_NE(NANDCreate(bad, 0x30, 0), NAND_RESULT_OK) << bad;
  EXPECT_EQ(NANDOpen(nullptr, &info, NAND_ACCESS_READ), NAND_RESULT_INVALID);
  EXPECT_EQ(NANDCreate("twelve-chars", 0x30, 0), NAND_RESULT_OK);
  EXPECT_EQ(NANDReadDir("/elsewhere", nullptr, nullptr), NAND_RESULT_INVALID);
  u32 count = 0;
  EXPECT_EQ(NANDReadDir("/elsewhere", nullptr, &count), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, DirectoryListsFilesSortedAndCapsTheNames) {
  for (const char* name : {"banner.bin", "3", "0"}) ASSERT_EQ(NANDCreate(name, 0x30, 0), NAND_RESULT_OK);
  EXPECT_EQ(listing(), (std::vector<std::string>{"0", "3", "banner.bin"}));
  char names[64];
  u32 count = 2;
  ASSERT_EQ(NANDReadDir("/home", names, &count), NAND_RESULT_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_STREQ(names, "0");
  EXPECT_STREQ(names + 2, "3");
}

TEST_F(NandTest, FailedSafeWriteKeepsThePreviousFile) {
  ASSERT_EQ(NANDCreate("1", 0x30, 0), NAND_RESULT_OK);
  writeWhole("1", "previous save");
  NANDHostFailWritesAfter(4);
  NANDFileInfo info;
  ASSERT_EQ(NANDSafeOpen("1", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&info, "new", 3), 3);
  EXPECT_EQ(NANDWrite(&info, "data", 4), NAND_RESULT_ECC_CRIT);
  EXPECT_NE(NANDSafeClose(&info), NAND_RESULT_OK);
  EXPECT_EQ(contents("1"), "previous save");
  EXPECT_EQ(listing(), (std::vector<std::string>{"1"}));
}

TEST_F(NandTest, InterruptedSafeWriteKeepsThePreviousFile) {
  ASSERT_EQ(NANDCreate("2", 0x30, 0), NAND_RESULT_OK);
  writeWhole("2", "old");
  NANDFileInfo info;
  ASSERT_EQ(NANDSafeOpen("2", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&info, "half", 4), 4);
  NANDHostReset();  // power cut before the safe close
  EXPECT_EQ(contents("2"), "old");
  ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
  EXPECT_EQ(contents("2"), "old");
  EXPECT_EQ(listing(), (std::vector<std::string>{"2"}));
  // Closing a safe copy without the safe close abandons it too.
  ASSERT_EQ(NANDSafeOpen("2", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&info, "abandoned", 9), 9);
  EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
  EXPECT_EQ(contents("2"), "old");
}

// A safe write may make the file it names: the file appears whole at the safe close, and a
// failed, abandoned or interrupted first write leaves no file at all.
TEST_F(NandTest, SafeWriteCreatesAMissingFileOnlyWhenItCommits) {
  NANDFileInfo info;
  ASSERT_EQ(NANDSafeOpen("6", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&info, "half", 4), 4);
  EXPECT_TRUE(listing().empty());
  NANDHostReset();  // power cut before the safe close
  ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
  EXPECT_TRUE(listing().empty());

  NANDHostFailWritesAfter(2);
  ASSERT_EQ(NANDSafeOpen("6", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&info, "half", 4), NAND_RESULT_ECC_CRIT);
  EXPECT_NE(NANDSafeClose(&info), NAND_RESULT_OK);
  NANDHostFailWritesAfter(0xFFFFFFFFu);
  ASSERT_EQ(NANDSafeOpen("6", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&info, "gone", 4), 4);
  EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
  EXPECT_TRUE(listing().empty());

  writeWhole("6", "whole");
  EXPECT_EQ(contents("6"), "whole");
  // Read-write access still needs the file, and a new file needs a free entry.
  EXPECT_EQ(NANDSafeOpen("7", &info, NAND_ACCESS_RW, work_, sizeof work_), NAND_RESULT_NOEXISTS);
  NANDHostSetCapacity(1024, 1);
  EXPECT_EQ(NANDSafeOpen("7", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_MAXFILES);
  // Two new files with room for one: the second to commit finds no entry left.
  NANDHostSetCapacity(1024, 2);
  NANDFileInfo other;
  ASSERT_EQ(NANDSafeOpen("7", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  ASSERT_EQ(NANDSafeOpen("8", &other, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDSafeClose(&info), NAND_RESULT_OK);
  EXPECT_EQ(NANDSafeClose(&other), NAND_RESULT_MAXFILES);
  EXPECT_EQ(listing(), (std::vector<std::string>{"6", "7"}));
}

TEST_F(NandTest, SafeWriteReplacesAShorterOrLongerFileWhole) {
  ASSERT_EQ(NANDCreate("4", 0x30, 0), NAND_RESULT_OK);
  writeWhole("4", "a much longer old save");
  writeWhole("4", "short");
  EXPECT_EQ(contents("4"), "short");
  // Read-write access starts from the file's bytes.
  NANDFileInfo info;
  ASSERT_EQ(NANDSafeOpen("4", &info, NAND_ACCESS_RW, work_, sizeof work_), NAND_RESULT_OK);
  EXPECT_EQ(NANDSeek(&info, 0, NAND_SEEK_END), 5);
  EXPECT_EQ(NANDWrite(&info, "er", 2), 2);
  ASSERT_EQ(NANDSafeClose(&info), NAND_RESULT_OK);
  EXPECT_EQ(contents("4"), "shorter");
}

TEST_F(NandTest, CapacityLimitsBlocksAndFiles) {
  NANDHostSetCapacity(3, 2);
  u32 blocks = 0, files = 0;
  ASSERT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_OK);
  EXPECT_EQ(blocks, 3u);
  EXPECT_EQ(files, 2u);
  u32 answer = 99;
  ASSERT_EQ(NANDCheck(3, 2, &answer), NAND_RESULT_OK);
  EXPECT_EQ(answer, 0u);
  ASSERT_EQ(NANDCheck(4, 3, &answer), NAND_RESULT_OK);
  EXPECT_EQ(answer, static_cast<u32>(NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOINODE));

  ASSERT_EQ(NANDCreate("a", 0x30, 0), NAND_RESULT_OK);
  writeWhole("a", std::string(NAND_FSBLOCK_SIZE + 1, 'x'));  // two blocks
  ASSERT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_OK);
  EXPECT_EQ(blocks, 1u);
  EXPECT_EQ(files, 1u);
  ASSERT_EQ(NANDCreate("b", 0x30, 0), NAND_RESULT_OK);
  EXPECT_EQ(NANDCreate("c", 0x30, 0), NAND_RESULT_MAXFILES);
  // Two more blocks do not fit; the file that failed stays empty.
  NANDFileInfo info;
  ASSERT_EQ(NANDSafeOpen("b", &info, NAND_ACCESS_WRITE, work_, sizeof work_), NAND_RESULT_OK);
  const std::string big(2 * NAND_FSBLOCK_SIZE, 'y');
  EXPECT_EQ(NANDWrite(&info, big.data(), static_cast<u32>(big.size())), NAND_RESULT_MAXBLOCKS);
  EXPECT_NE(NANDSafeClose(&info), NAND_RESULT_OK);
  EXPECT_EQ(contents("b"), "");
  // Rewriting a file may reuse its own blocks.
  writeWhole("a", std::string(3 * NAND_FSBLOCK_SIZE, 'z'));
  ASSERT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_OK);
  EXPECT_EQ(blocks, 0u);
}

TEST_F(NandTest, InitFailsWithoutAUsableRoot) {
  NANDHostSetInitResult(NAND_RESULT_FATAL_ERROR);
  EXPECT_EQ(NANDInit(), NAND_RESULT_FATAL_ERROR);
  NANDHostSetInitResult(NAND_RESULT_OK);
  std::ofstream(root_ / "plainfile") << "x";
  NANDHostSetRoot((root_ / "plainfile").c_str());
  EXPECT_NE(NANDInit(), NAND_RESULT_OK);
  NANDHostSetRoot("");
  EXPECT_NE(NANDInit(), NAND_RESULT_OK);
}

TEST(NandBanner, HeaderIsBigEndianWithSixteenBitTitle) {
  static NANDBanner banner;
  const char16_t title[] = u"Quorvel \u00e9";
  NANDInitBanner(&banner, 0x10, title, u"");
  const u8* h = banner.header;
  EXPECT_EQ(std::vector<u8>(h, h + 8), (std::vector<u8>{'W', 'I', 'B', 'N', 0, 0, 0, 0x10}));
  EXPECT_EQ(h[32], 0);
  EXPECT_EQ(h[33], 'Q');
  EXPECT_EQ(h[32 + 2 * 8], 0x00);
  EXPECT_EQ(h[33 + 2 * 8], 0xE9);
  EXPECT_EQ(h[32 + 2 * 9], 0);  // terminator
  EXPECT_EQ(h[33 + 2 * 9], 0);
  EXPECT_EQ(h[96], 0);
  EXPECT_EQ(h[97], 0);

  NANDSetIconSpeed(&banner, 0, 3);
  NANDSetIconSpeed(&banner, 1, 3);
  NANDSetIconSpeed(&banner, 2, 0);
  EXPECT_EQ(h[8], 0x00);
  EXPECT_EQ(h[9], 0x0F);
  EXPECT_EQ(NANDGetIconSpeed(&banner, 1), 3u);
  NANDSetIconSpeed(&banner, 7, 2);
  EXPECT_EQ(h[8], 0x80);

  // A title longer than 31 units is cut and still terminated.
  std::u16string longTitle(40, u'A');
  NANDInitBanner(&banner, 0, longTitle.c_str(), nullptr);
  EXPECT_EQ(h[33 + 2 * 30], 'A');
  EXPECT_EQ(h[33 + 2 * 31], 0);
}

}  // namespace
