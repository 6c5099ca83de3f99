#include "tools/src/devtools/PakWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/PakMembers.h"

namespace {

using qvtools::ByteOrder;
using qvtools::PakMember;

std::vector<PakMember> threeFiles() {
  return {{"A/b.txt", {'a', 'b', 'c'}}, {"c", {'x'}}, {"D/E/f.bin", {}}};
}

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(static_cast<uint8_t>(b));
  return v;
}

TEST(PakWriter, NameParts) {
  using V = std::vector<std::string>;
  EXPECT_EQ(qvtools::pakNameParts("GAMEDATA/BOOT/Boot.xml"), (V{"GAMEDATA", "BOOT", "Boot", "xml"}));
  EXPECT_EQ(qvtools::pakNameParts("c"), (V{"c", ""}));
  EXPECT_EQ(qvtools::pakNameParts("a.b.c"), (V{"a.b", "c"}));
  EXPECT_TRUE(qvtools::pakNameParts("").empty());
}

// Three members: directory records of 21, 16 and 23 bytes follow the 32-byte header, so
// the directory ends at 92 and data starts at the first sector boundary, 2048.
TEST(PakWriter, BigEndianHeaderAndDirectory) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(qvtools::buildPak(threeFiles(), ByteOrder::Big, image, error)) << error;
  const std::vector<uint8_t> expected = bytes({
      0xD0, 0x0F, 0xD0, 0x0F, 0, 0, 0, 1,        // magic, version
      0, 0, 0, 0, 0, 0, 0, 92,                    // directory end
      0, 0, 0, 0, 0, 0, 0x08, 0x00,               // data start 2048
      0, 0, 0, 0, 0, 0, 0, 3,                     // file count
      0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1,         // size 3, offset 0, sector 1
      3, 1, 'A', 1, 'b', 3, 't', 'x', 't',        // parts A, b, txt
      0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2,         // size 1, sector 2
      2, 1, 'c', 0,                               // parts c, (no extension)
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3,         // size 0, sector 3
      4, 1, 'D', 1, 'E', 1, 'f', 3, 'b', 'i', 'n',
  });
  ASSERT_GE(image.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + expected.size()), expected);
  EXPECT_EQ(image.size(), 3u * 2048u);
  EXPECT_EQ(image[2048], 'a');
  EXPECT_EQ(image[2050], 'c');
  EXPECT_EQ(image[4096], 'x');
}

TEST(PakWriter, LittleEndianSwapsEveryNumberButNotPartBytes) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(qvtools::buildPak(threeFiles(), ByteOrder::Little, image, error)) << error;
  const std::vector<uint8_t> expected = bytes({
      0x0F, 0xD0, 0x0F, 0xD0, 1, 0, 0, 0,
      92, 0, 0, 0, 0, 0, 0, 0,
      0x00, 0x08, 0, 0, 0, 0, 0, 0,
      3, 0, 0, 0, 0, 0, 0, 0,
      3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
      3, 1, 'A', 1, 'b', 3, 't', 'x', 't',
      1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
      2, 1, 'c', 0,
      0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,
      4, 1, 'D', 1, 'E', 1, 'f', 3, 'b', 'i', 'n',
  });
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + expected.size()), expected);
}

TEST(PakWriter, RefusesWhatTheFormatCannotHold) {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_FALSE(qvtools::buildPak({}, ByteOrder::Big, image, error));
  EXPECT_FALSE(qvtools::buildPak({{std::string(300, 'n') + ".x", {}}}, ByteOrder::Big, image, error));
  EXPECT_NE(error.find("255"), std::string::npos);
}

}  // namespace

namespace {

std::string writeTemp(const std::vector<uint8_t>& image) {
  const std::string file = (std::filesystem::path(QV_TEST_BINARY_DIR) / "alias.pak").string();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  return file;
}

// A second path for a member's bytes takes no sectors of its own; an alias of no member is
// refused.
TEST(PakWriter, AnAliasSharesItsMembersBytes) {
  std::vector<PakMember> members = threeFiles();
  std::vector<uint8_t> plain, aliased;
  std::string error;
  ASSERT_TRUE(qvtools::buildPak(members, ByteOrder::Big, plain, error));
  ASSERT_TRUE(qvtools::buildPak(members, ByteOrder::Big, aliased, error, {{"Z/b.txt", "A/b.txt"}})) << error;
  EXPECT_EQ(aliased.size(), plain.size());
  qvtest::PakMemberMap read;
  ASSERT_TRUE(qvtest::readPakMembers(writeTemp(aliased), read, error)) << error;
  EXPECT_EQ(read["Z/b.txt"], read["A/b.txt"]);
  EXPECT_EQ(read["Z/b.txt"], (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(qvtools::buildPak(members, ByteOrder::Big, aliased, error, {{"Y", "NOPE"}}));
  EXPECT_NE(error.find("NOPE"), std::string::npos);
}

}  // namespace
