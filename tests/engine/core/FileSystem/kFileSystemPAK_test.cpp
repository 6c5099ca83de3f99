#include <cstring>
#include <functional>
#include <random>

#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFilePAK.h"
#include "tests/engine/core/FileSystem/DiscFixture.h"

namespace {

using namespace qvtest;
using qvtools::ByteOrder;
using qvtools::PakMember;

std::vector<PakMember> sampleMembers() {
  return {
      {"GAMEDATA/BOOT/Boot.xml", pattern(3000, 1)},
      {"GAMEDATA/levels/one.lvl", pattern(5000, 2)},
      {"README", pattern(7, 3)},
      {"empty.bin", {}},
      {"a.b.c", pattern(64, 4)},
  };
}

class PakArchive : public DiscFixture, public ::testing::WithParamInterface<ByteOrder> {};

TEST_P(PakArchive, OpensListsAndReadsInEitherByteOrder) {
  const auto members = sampleMembers();
  writePak(members, GetParam());
  startReader();
  ASSERT_TRUE(startFileSystem());
  ASSERT_NE(pak_, nullptr);
  EXPECT_TRUE(pak_->isValid());
  EXPECT_FALSE(pak_->isSuspended());
  EXPECT_EQ(pak_->getDirectoryCount(), 5);
  for (const PakMember& member : members) {
    EXPECT_TRUE(pak_->exists(path(member.path.c_str()))) << member.path;
    EXPECT_EQ(pak_->size(path(member.path.c_str())), member.data.size()) << member.path;
    EXPECT_EQ(readWhole(member.path.c_str()), member.data) << member.path;
  }
  // Parts become folders, file name and extension; an empty last part is no extension.
  EXPECT_TRUE(pak_->exists(path("gamedata\\boot\\BOOT.XML")));
  EXPECT_FALSE(pak_->exists(path("GAMEDATA/BOOT/Boot")));
  EXPECT_TRUE(pak_->exists(path("readme")));
  EXPECT_FALSE(pak_->exists(path("readme.")));
  EXPECT_TRUE(pak_->exists(path("A.B.C")));
  EXPECT_FALSE(pak_->exists(path("missing.bin")));
  EXPECT_FALSE(pak_->exists(kTokenPath()));
  EXPECT_EQ(pak_->size(kTokenPath()), 0u);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PakArchive, ::testing::Values(ByteOrder::Big, ByteOrder::Little));

class PakFiles : public DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    writePak(sampleMembers());
    startReader();
    ASSERT_TRUE(startFileSystem());
  }
};

TEST_F(PakFiles, MemberReadsStopAtTheMemberEnd) {
  kFile* file = pak_->open(path("GAMEDATA/BOOT/Boot.xml"), 0x8001, 0x1FF);
  ASSERT_NE(file, nullptr);
  const std::vector<uint8_t> data = pattern(3000, 1);
  std::vector<uint8_t> out(4000);
  EXPECT_EQ(file->lseek(2990, kFile::eSeekSet), 2990);
  EXPECT_FALSE(file->atEndOfFile());
  EXPECT_EQ(file->read(out.data(), 100), 10);  // cut at the member's size
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, data.begin() + 2990));
  EXPECT_EQ(file->read(out.data(), 100), 0);
  EXPECT_FALSE(file->atEndOfFile());  // a position equal to the size is not the end
  EXPECT_EQ(file->lseek(-1, kFile::eSeekCur), 2999);
  EXPECT_TRUE(file->atEndOfFile());  // the last byte is
  EXPECT_EQ(file->lseek(-5000, kFile::eSeekCur), 0);
  EXPECT_EQ(file->lseek(5000, kFile::eSeekSet), 3000);
  EXPECT_EQ(file->lseek(-3, kFile::eSeekEnd), 2997);
  EXPECT_EQ(file->lseek(0, static_cast<kFile::eSeekMode>(7)), -1);
  EXPECT_EQ(file->write(out.data(), 1), -1);
  EXPECT_EQ(file->read(nullptr, 1), -1);
  EXPECT_EQ(file->tell(), 2997);
  EXPECT_TRUE(file->close());
  EXPECT_FALSE(file->close());
  EXPECT_EQ(file->read(out.data(), 1), -1);
  EXPECT_EQ(file->size(), -1);
  EXPECT_TRUE(file->atEndOfFile());
  delete file;
}

TEST_F(PakFiles, WriteModesAreRefused) {
  EXPECT_EQ(pak_->open(path("README"), 0x8002, 0x1FF), nullptr);
  EXPECT_EQ(pak_->open(path("README"), 0x8102, 0x1FF), nullptr);
  EXPECT_EQ(pak_->open(kTokenPath(), 0x8001, 0x1FF), nullptr);
}

TEST_F(PakFiles, FirstOfTwoRecordsWithOnePathWins) {
  stopFileSystem();
  writePak({{"dup.bin", pattern(10, 1)}, {"DUP.BIN", pattern(20, 2)}, {"z.bin", pattern(5, 3)}});
  stopReader();
  startReader();
  ASSERT_TRUE(startFileSystem());
  EXPECT_EQ(pak_->getDirectoryCount(), 3);
  EXPECT_EQ(readWhole("dup.bin"), pattern(10, 1));
  EXPECT_EQ(readWhole("z.bin"), pattern(5, 3));
}

// ---- Refusals ----------------------------------------------------------------------

void putBig64(std::vector<uint8_t>& image, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) image[at + i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}
uint64_t getBig64(const std::vector<uint8_t>& image, size_t at) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | image[at + i];
  return value;
}

TEST_F(PakFiles, CorruptArchivesAreRefusedWhole) {
  stopFileSystem();
  const std::vector<uint8_t> good = buildPak(sampleMembers());
  const uint64_t directoryEnd = getBig64(good, 8);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> corrupt;
  };
  const Case cases[] = {
      {"bad magic", [](auto& im) { putBig32(im, 0, 0xD00FD00E); }},
      {"version 2", [](auto& im) { putBig32(im, 4, 2); }},
      {"file count 0", [](auto& im) { putBig64(im, 24, 0); }},
      {"data start before directory end", [&](auto& im) { putBig64(im, 16, directoryEnd - 1); }},
      {"directory end past the file", [&](auto& im) {
         putBig64(im, 8, im.size() + 1);
         putBig64(im, 16, im.size() + 1);
       }},
      {"directory end inside the header", [](auto& im) { putBig64(im, 8, 16); }},
      {"file count larger than the directory holds", [](auto& im) { putBig64(im, 24, 1000000); }},
      {"file count whose low 32 bits exceed the records", [](auto& im) { putBig64(im, 24, 0x100000006ull); }},
      {"record runs past the directory", [&](auto& im) { putBig64(im, 8, directoryEnd - 3); }},
      {"name part runs past the directory", [&](auto& im) {
         im[32 + 13] = 200;  // first part length of the first record
       }},
      {"truncated in the header", [](auto& im) { im.resize(20); }},
      {"truncated in the directory", [&](auto& im) { im.resize(directoryEnd - 5); }},
      {"empty file", [](auto& im) { im.clear(); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.corrupt(image);
    writeLoose("MAIN.PAK", image);
    writeLoose("loose.txt", pattern(3, 9));
    ASSERT_TRUE(startFileSystem(false));
    EXPECT_FALSE(facade_->addPakFileSystem(kString())) << c.what;
    EXPECT_EQ(facade_->getPAKFileSystem(), nullptr) << c.what;
    EXPECT_EQ(readWhole("loose.txt"), pattern(3, 9)) << c.what;  // loose files stay reachable
    stopFileSystem();
  }
  // The good image still opens, so the cases above fail for their own reason.
  writeLoose("MAIN.PAK", good);
  ASSERT_TRUE(startFileSystem(false));
  EXPECT_TRUE(facade_->addPakFileSystem(kString()));
}

// Records out of disc order, an empty member at sector 0 and members lying past the end
// are all listed: a member that cannot be read fails on its own, with a warning, and the
// rest of the archive serves as before.
TEST_F(PakFiles, DamagedMembersFailAloneAndTheRestServes) {
  stopFileSystem();
  const std::vector<PakMember> members = sampleMembers();
  const std::vector<uint8_t> good = buildPak(members);
  const std::vector<size_t> records = pakRecordOffsets(good);
  ASSERT_EQ(records.size(), members.size());
  const uint64_t dataStart = getBig64(good, 16);
  // The member whose bytes end last, and where they end.
  int last = 0;
  uint64_t lastEnd = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    uint64_t start = 0;
    for (int b = 0; b < 4; ++b) start = start << 8 | good[records[i] + 8 + b];
    start = start * 2048 + (static_cast<uint64_t>(good[records[i] + 6]) << 8 | good[records[i] + 7]);
    if (start + members[i].data.size() > lastEnd) {
      lastEnd = start + members[i].data.size();
      last = static_cast<int>(i);
    }
  }
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    int unreadable;  // the member that fails to open, -1 for none
    int moved;       // the member whose record points elsewhere: its bytes are not its own
  };
  const Case cases[] = {
      {"second record before the first on the disc",
       [&](auto& im) { putBig32(im, records[1] + 8, static_cast<uint32_t>(dataStart / 2048 - 1)); }, -1, 1},
      {"empty member at sector 0", [&](auto& im) {
         putBig32(im, records[3] + 4, 0);
         putBig32(im, records[3] + 8, 0);
       }, -1, -1},
      {"member past the archive end", [&](auto& im) { putBig32(im, records[0], 0x7FFFFFFF); }, 0, -1},
      {"member sector past 4 GB", [&](auto& im) { putBig32(im, records[4] + 8, 0xFFFFFFFF); }, 4, -1},
      {"archive cut inside the last member", [&](auto& im) { im.resize(lastEnd - 1); }, last, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.change(image);
    writeLoose("MAIN.PAK", image);
    stopReader();
    startReader();
    ASSERT_TRUE(startFileSystem()) << c.what;
    EXPECT_EQ(pak_->getDirectoryCount(), 5) << c.what;
    for (size_t i = 0; i < members.size(); ++i) {
      const PakMember& member = members[i];
      EXPECT_TRUE(pak_->exists(path(member.path.c_str()))) << c.what << ": " << member.path;
      if (static_cast<int>(i) == c.unreadable) {
        EXPECT_EQ(pak_->open(path(member.path.c_str()), 0x8001, 0x1FF), nullptr) << c.what;
        EXPECT_EQ(facade_->requestAsyncLoad(path(member.path.c_str())), kFileSystemPAK::eAsyncRefused) << c.what;
      } else if (static_cast<int>(i) != c.moved) {
        EXPECT_EQ(readWhole(member.path.c_str()), member.data) << c.what << ": " << member.path;
      }
    }
    stopFileSystem();
  }
}

TEST_F(PakFiles, RandomDamageNeverCrashes) {
  stopFileSystem();
  const std::vector<uint8_t> good = buildPak(sampleMembers(), ByteOrder::Little);
  const size_t directoryEnd = 32 + 200;
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> image = good;
    const int flips = 1 + random() % 4;
    for (int i = 0; i < flips; ++i) image[random() % std::min(image.size(), directoryEnd)] ^= 1u << (random() % 8);
    writeLoose("MAIN.PAK", image);
    ASSERT_TRUE(startFileSystem(false));
    if (facade_->addPakFileSystem(kString())) {
      kFileSystemPAK* pak = facade_->getPAKFileSystem();
      for (const PakMember& member : sampleMembers()) {
        if (kFile* file = pak->open(path(member.path.c_str()), 0x8001, 0x1FF)) {
          std::vector<uint8_t> out(static_cast<size_t>(file->size()) + 1);
          file->read(out.data(), static_cast<u32>(out.size()));
          delete file;
        }
      }
    }
    stopFileSystem();
  }
}

TEST_F(PakFiles, NamedArchiveAndMissingArchive) {
  stopFileSystem();
  writeLoose("OTHER.PAK", buildPak({{"x.bin", pattern(4, 5)}}));
  ASSERT_TRUE(startFileSystem(false));
  EXPECT_TRUE(facade_->addPakFileSystem(kString("other.pak")));
  EXPECT_EQ(readWhole("x.bin"), pattern(4, 5));
  stopFileSystem();
  ASSERT_TRUE(startFileSystem(false));
  EXPECT_FALSE(facade_->addPakFileSystem(kString("nothere.pak")));
  stopFileSystem();
  // Without a facade the archive cannot be opened at all.
  kFileSystemPAK orphan;
  EXPECT_FALSE(orphan.initialise(kString()));
  EXPECT_FALSE(orphan.isValid());
  EXPECT_TRUE(orphan.isSuspended());
}

// ---- Facade -------------------------------------------------------------------------

TEST_F(PakFiles, ArchiveMembersHideLooseFiles) {
  writeLoose("GAMEDATA/BOOT/Boot.xml", pattern(11, 99));
  writeLoose("loose/only.txt", pattern(12, 98));
  EXPECT_EQ(readWhole("GAMEDATA/BOOT/Boot.xml"), pattern(3000, 1));
  EXPECT_EQ(readWhole("LOOSE/ONLY.TXT"), pattern(12, 98));
  EXPECT_EQ(facade_->size(path("GAMEDATA/BOOT/Boot.xml")), 3000u);
  EXPECT_EQ(facade_->size(path("loose/only.txt")), 12u);
  EXPECT_TRUE(facade_->exists(path("loose/only.txt")));
  EXPECT_TRUE(facade_->isValid());
}

TEST_F(PakFiles, FacadeRefusalsAndWriteRequests) {
  writeLoose("disc.txt", pattern(5, 1));
  EXPECT_EQ(facade_->open(kTokenPath(), 0x8001, 0x1FF), nullptr);
  EXPECT_FALSE(facade_->exists(kTokenPath()));
  EXPECT_EQ(facade_->size(kTokenPath()), 0u);
  // A write request finds a read-only disc file; an archive-only path gives nothing.
  kFile* file = facade_->open(path("disc.txt"), 0x8002, 0x1FF);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->write("x", 1), -1);
  delete file;
  EXPECT_EQ(facade_->open(path("README"), 0x8002, 0x1FF), nullptr);
  // A zero-length member reads as size 0, like a missing file.
  EXPECT_EQ(facade_->size(path("empty.bin")), 0u);
  EXPECT_EQ(facade_->size(path("nothing.bin")), 0u);
  EXPECT_TRUE(facade_->exists(path("empty.bin")));
  EXPECT_NE(facade_->getNativeFileSystem(), nullptr);
}

TEST_F(PakFiles, WithoutAnArchiveAsynchronousCallsFindNothing) {
  stopFileSystem();
  ASSERT_TRUE(startFileSystem(false));
  EXPECT_EQ(facade_->requestAsyncLoad(path("README")), kFileSystemPAK::eAsyncNotFound);
  u32 size = 5;
  EXPECT_EQ(facade_->getAsyncFileData(path("README"), &size), nullptr);
  EXPECT_EQ(size, 0u);
  facade_->releaseAsyncFileData(path("README"));
  EXPECT_EQ(facade_->getPAKFileSystem(), nullptr);
}

TEST_F(PakFiles, StaticPaths) {
  EXPECT_STREQ(kFileSystem::BASE_PATH.asString('\\').str(), "BASE\\");
  EXPECT_STREQ(kFileSystem::PLATFORM_PATH.asString('/').str(), "WII/");
  EXPECT_STREQ(kFileSystemPAK::cDefaultPakFileName.asString('/').str(), "MAIN.PAK");
}

}  // namespace
