#include "engine/framework/TextPakSystem/kTextPak.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_text_pak_test {

// A pack whose loading is driven by the test.
class tMemoryPak : public kTextPak {
 public:
  tMemoryPak() : kTextPak(kTokenPath(kString("memory/TEST_PAK.PAK")), kString("memory"), kString("TEST")) {}
  bool load(bool) override { return true; }
  bool isLoaded() override { return loadedFlag(); }
};

std::string word(u32 v) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  return out;
}
std::string str(const std::string& s) { return word(static_cast<u32>(s.size())) + s; }

std::string toString(const ktArray<char>& bytes) {
  return std::string(bytes.getRaw() != nullptr ? bytes.getRaw() : "", static_cast<size_t>(bytes.getCount()));
}

kTokenPath path(const char* text) { return kTokenPath(kString(text)); }

TEST(kTextPak, ArchiveBytesComputedByHand) {
  tMemoryPak pak;
  pak.addFile(path("a/b.txt"), kString("hi"));
  ktArray<char> bytes;
  ASSERT_TRUE(pak.writeArchive(bytes, false));
  const std::string expected = word(0) + word(0) + word(1) + word(0) + str("A\\B.TXT") +  // FileList
                               word(0) + word(0) + word(1) +                          // TextPakFiles, Count
                               word(0) + word(0) + str("A\\B.TXT") + word(0) + str("hi");
  EXPECT_EQ(toString(bytes), expected);

  // With the swap flag every word is reversed, the text bytes are not.
  ktArray<char> swapped;
  ASSERT_TRUE(pak.writeArchive(swapped, true));
  EXPECT_EQ(toString(swapped).substr(8, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(toString(swapped).substr(20, 7), "A\\B.TXT");
}

TEST(kTextPak, WriteThenReadGivesTheSamePack) {
  tMemoryPak written;
  written.addFile(path("ddf/Door.ddf"), kString("door text"));
  written.addFile(path("ddf/base/Actor.ddf"), kString(""));
  written.addFile(path("sel/Guard.xml"), kString("<xml>\r\n\t\"q\"</xml>"));
  ktArray<char> bytes;
  ASSERT_TRUE(written.writeArchive(bytes, false));

  tMemoryPak read;
  EXPECT_FALSE(read.isLoaded());
  ASSERT_TRUE(read.readArchive(bytes.getCount(), bytes.getRaw()));
  EXPECT_TRUE(read.isLoaded());
  ASSERT_EQ(read.getFileList().getCount(), 3);
  for (s32 i = 0; i < 3; ++i) EXPECT_TRUE(read.getFileList()[i] == written.getFileList()[i]) << i;
  for (const kTokenPath& p : written.getFileList()) {
    kString a, b;
    ASSERT_TRUE(written.getFile(p, a));
    ASSERT_TRUE(read.getFile(p, b));
    EXPECT_TRUE(a == b);
  }
  // Lookups ignore letter case; a missing file leaves the output alone.
  kString text("unchanged");
  EXPECT_TRUE(read.getFile(path("DDF/DOOR.DDF"), text));
  EXPECT_STREQ(text.str(), "door text");
  kString missing("unchanged");
  EXPECT_FALSE(read.getFile(path("ddf/Window.ddf"), missing));
  EXPECT_STREQ(missing.str(), "unchanged");

  // Unload empties the pack; loading again fills it.
  read.unload();
  EXPECT_FALSE(read.isLoaded());
  EXPECT_EQ(read.getFileList().getCount(), 0);
  EXPECT_FALSE(read.getFile(path("ddf/Door.ddf"), text));
  ASSERT_TRUE(read.readArchive(bytes.getCount(), bytes.getRaw()));
  EXPECT_TRUE(read.getFile(path("ddf/door.ddf"), text));
}

TEST(kTextPak, EmptyArchive) {
  const std::string bytes = word(0) + word(0) + word(0) + word(0) + word(0) + word(0);
  tMemoryPak pak;
  ASSERT_TRUE(pak.readArchive(static_cast<s32>(bytes.size()), bytes.data()));
  EXPECT_TRUE(pak.isLoaded());
  EXPECT_EQ(pak.getFileList().getCount(), 0);
  kString text;
  EXPECT_FALSE(pak.getFile(path("anything.txt"), text));
}

TEST(kTextPak, LaterDuplicateWins) {
  const std::string bytes = word(0) + word(0) + word(1) + word(0) + str("x.txt") + word(0) + word(0) + word(2) +  //
                            word(0) + word(0) + str("X.TXT") + word(0) + str("first") +                     //
                            word(0) + word(0) + str("x.txt") + word(0) + str("second");
  tMemoryPak pak;
  ASSERT_TRUE(pak.readArchive(static_cast<s32>(bytes.size()), bytes.data()));
  kString text;
  ASSERT_TRUE(pak.getFile(path("X.txt"), text));
  EXPECT_STREQ(text.str(), "second");
}

TEST(kTextPak, DamagedArchivesFailCleanly) {
  tMemoryPak written;
  written.addFile(path("a.txt"), kString("alpha"));
  written.addFile(path("b.txt"), kString("beta"));
  ktArray<char> bytes;
  ASSERT_TRUE(written.writeArchive(bytes, false));
  const std::string whole = toString(bytes);
  for (size_t length = 0; length < whole.size(); ++length) {
    tMemoryPak pak;
    EXPECT_FALSE(pak.readArchive(static_cast<s32>(length), whole.data())) << length;
    EXPECT_TRUE(pak.isLoaded());
  }
  // Counts that the data cannot hold.
  for (u32 count : {0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
    const std::string bad = word(0) + word(0) + word(count) + word(0) + str("a");
    tMemoryPak pak;
    EXPECT_FALSE(pak.readArchive(static_cast<s32>(bad.size()), bad.data()));
    EXPECT_EQ(pak.getFileList().getCount(), 0);
  }
  // A file written with the swap flag reads back with reversed words: a bad count, not a crash.
  ktArray<char> swapped;
  ASSERT_TRUE(written.writeArchive(swapped, true));
  tMemoryPak pak;
  EXPECT_FALSE(pak.readArchive(swapped.getCount(), swapped.getRaw()));
}

}  // namespace k_text_pak_test
