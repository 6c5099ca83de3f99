#include "engine/framework/DDFSystem/kDDFSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

std::vector<uint8_t> packBytes(const std::vector<qvtools::TextPakFile>& files) {
  std::vector<char> bytes;
  std::string error;
  EXPECT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> namesOf(kDDFSystem& system) {
  ktArray<kToken> names;
  system.getDDFNameList(names);
  std::vector<std::string> out;
  for (s32 i = 0; i < names.getCount(); ++i) out.push_back(names[i].str());
  return out;
}

class DDFSystem : public qvtest::AssetFixture {
 protected:
  // A disc holding the DDF pack with these files; the system created with its directory set.
  void startSystem(const std::vector<qvtools::TextPakFile>& files, bool load = true) {
    start({{"GAMEDATA/DDF/DDF_PAK.PAK", packBytes(files)}});
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    system().setPakDirectory(kString("GAMEDATA/DDF"), kString());
    if (load) {
      ASSERT_TRUE(system().loadPak(true));
      ASSERT_TRUE(system().isPakLoaded());
    }
  }
  void TearDown() override {
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
    AssetFixture::TearDown();
  }
  kDDFSystem& system() { return *kDDFSystem::get(); }
  s32 countOf(const char* name) {
    const auto* entry = system().getImp().getCache().find(kToken(name));
    return entry != system().getImp().getCache().end() ? entry->data().refCount : 0;
  }

  const std::vector<qvtools::TextPakFile> files_ = {
      {"Actors/Ogre.ddf", "inherits Base;\nint health = 10;\nunspecified int team;"},
      {"Actors/Base.ddf", "static float speed = 1.5;"},
      {"Props/Door.ddf", "bool open = false;"},
      {"Props/Broken.ddf", "int x = ;"},
  };
};

TEST_F(DDFSystem, RecordsAreCachedAndCounted) {
  startSystem(files_);
  kString errors("untouched");
  kDDFRecord* first = system().loadDDFRecord(kToken("Door"), errors, false);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(errors.str(), "untouched");
  EXPECT_EQ(system().loadDDFRecord(kToken("Door"), errors, true), first);
  EXPECT_EQ(countOf("Door"), 2);
  // Asked again with meta data, the cached record (loaded without) comes back unchanged.
  EXPECT_TRUE(first->itemMetaDataMap.isEmpty());
  system().releaseDDFRecord(*first);
  EXPECT_EQ(countOf("Door"), 1);
  EXPECT_FALSE(first->getVariant(kToken("open"))->get<bool>());
  system().releaseDDFRecord(*first);
  EXPECT_EQ(countOf("Door"), 0);
  EXPECT_EQ(system().getImp().getCache().getCount(), 0);

  // A record of a file with unspecified items is a success and is cached.
  kDDFRecord* ogre = system().loadDDFRecord(kToken("Ogre"), errors, false);
  ASSERT_NE(ogre, nullptr);
  EXPECT_STREQ(errors.str(), "untouched");
  EXPECT_EQ(ogre->getVariant(kToken("speed"))->get<float>(), 1.5f);
  EXPECT_TRUE(ogre->isItemUnspecified(kToken("team")));
  system().releaseDDFRecord(*ogre);

  // Releasing a record the cache does not hold does nothing.
  kDDFRecord stranger;
  stranger.ddfName = "Door";
  system().releaseDDFRecord(stranger);
}

TEST_F(DDFSystem, CacheKeysAreCaseSensitiveButFilesAreNot) {
  startSystem(files_);
  kString errors;
  kDDFRecord* lower = system().loadDDFRecord(kToken("door"), errors, false);
  kDDFRecord* upper = system().loadDDFRecord(kToken("DOOR"), errors, false);
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(system().getImp().getCache().getCount(), 2);
  system().releaseDDFRecord(*upper);
  EXPECT_EQ(countOf("door"), 1);
  system().releaseDDFRecord(*lower);
}

TEST_F(DDFSystem, FailuresLeaveNoEntry) {
  startSystem(files_);
  kString errors("earlier text");
  EXPECT_EQ(system().loadDDFRecord(kToken("Broken"), errors, false), nullptr);
  EXPECT_STREQ(errors.str(), "Invalid value specified for: x - In \"Broken\" Line #1");
  EXPECT_EQ(system().loadDDFRecord(kToken("Missing"), errors, false), nullptr);
  EXPECT_STREQ(errors.str(), "Unable to find DDF file matching the name: Missing. Record will be ignored.");
  EXPECT_EQ(system().getImp().getCache().getCount(), 0);
}

TEST_F(DDFSystem, PackNotLoaded) {
  startSystem(files_, false);
  kString errors;
  EXPECT_EQ(system().loadDDFRecord(kToken("Door"), errors, false), nullptr);
  EXPECT_STREQ(errors.str(), "DDF Pak is not loaded.");
  kTokenPath path;
  EXPECT_FALSE(system().getDDFPath(kString("Door"), path));
}

TEST_F(DDFSystem, NoDirectoryMeansNoPack) {
  kDDFSystem ddf;
  kString errors;
  EXPECT_FALSE(ddf.loadPak(true));
  EXPECT_FALSE(ddf.isPakLoaded());
  ddf.unloadPak();
  EXPECT_EQ(ddf.loadDDFRecord(kToken("Door"), errors, false), nullptr);
  EXPECT_STREQ(errors.str(), "DDF Pak is not loaded.");
  EXPECT_EQ(ddf.getDDFTextPak(), nullptr);
  kTokenPath path;
  EXPECT_FALSE(ddf.getDDFPath(kString("Door"), path));
  EXPECT_TRUE(namesOf(ddf).empty());
}

TEST_F(DDFSystem, NamesAndPaths) {
  startSystem({{"A/Door.ddf", "int x = 1;"}, {"B/Door.ddf", "int x = 2;"}, {"A/Wall.ddf", "int y = 3;"}});
  kTokenPath path;
  ASSERT_TRUE(system().getDDFPath(kString("door"), path));
  // The first path of the pack's list with that file name wins.
  const ktArray<kTokenPath>& list = system().getDDFTextPak()->getFileList();
  kTokenPath first;
  for (s32 i = 0; i < list.getCount(); ++i) {
    if (list[i].getFilename() == kToken("DOOR")) {
      first = list[i];
      break;
    }
  }
  EXPECT_EQ(path, first);
  EXPECT_FALSE(system().getDDFPath(kString("Door.ddf"), path));
  // One name per file name, newest first (the reverse of the pack's order).
  std::vector<std::string> expected;
  for (s32 i = list.getCount() - 1; i >= 0; --i) {
    const std::string name = list[i].getFilename().str();
    bool seen = false;
    for (s32 j = 0; j < i; ++j) seen = seen || list[j].getFilename() == list[i].getFilename();
    if (!seen) expected.push_back(name);
  }
  EXPECT_EQ(namesOf(system()), expected);
  EXPECT_EQ(expected.size(), 2u);
  ktArray<kToken> appended;
  appended.add(kToken("kept"));
  system().getDDFNameList(appended);
  EXPECT_EQ(appended.getCount(), 3);
}

TEST_F(DDFSystem, UnloadKeepsCachedRecords) {
  startSystem(files_);
  kString errors;
  kDDFRecord* door = system().loadDDFRecord(kToken("Door"), errors, false);
  ASSERT_NE(door, nullptr);
  system().unloadPak();
  kTokenPath path;
  EXPECT_FALSE(system().getDDFPath(kString("Door"), path));
  EXPECT_TRUE(namesOf(system()).empty());
  EXPECT_EQ(system().loadDDFRecord(kToken("Door"), errors, false), door);
  EXPECT_EQ(system().loadDDFRecord(kToken("Base"), errors, false), nullptr);
  EXPECT_STREQ(errors.str(), "DDF Pak is not loaded.");
  system().releaseDDFRecord(*door);
  system().releaseDDFRecord(*door);
  // Loaded again, the pack serves new requests.
  ASSERT_TRUE(system().loadPak(true));
  ASSERT_TRUE(system().isPakLoaded());
  kDDFRecord* base = system().loadDDFRecord(kToken("Base"), errors, false);
  ASSERT_NE(base, nullptr);
  system().releaseDDFRecord(*base);
}

TEST_F(DDFSystem, NewDirectoryKeepsHeldRecordsUntilReleased) {
  startSystem(files_);
  kString errors;
  kDDFRecord* held = system().loadDDFRecord(kToken("Door"), errors, false);
  kDDFRecord* twice = system().loadDDFRecord(kToken("Ogre"), errors, false);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(twice, nullptr);
  system().loadDDFRecord(kToken("Ogre"), errors, false);
  system().setPakDirectory(kString("GAMEDATA/DDF"), kString());
  EXPECT_EQ(system().getImp().getCache().getCount(), 0);
  EXPECT_EQ(system().getImp().getDetachedCount(), 2);
  // Still usable while held.
  EXPECT_FALSE(held->getVariant(kToken("open"))->get<bool>());
  EXPECT_EQ(twice->getVariant(kToken("health"))->get<s32>(), 10);

  // A new load of the same name is a new record; releasing the old one leaves it alone.
  ASSERT_TRUE(system().loadPak(true));
  ASSERT_TRUE(system().isPakLoaded());
  kDDFRecord* fresh = system().loadDDFRecord(kToken("Door"), errors, false);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, held);
  system().releaseDDFRecord(*held);
  EXPECT_EQ(system().getImp().getDetachedCount(), 1);
  EXPECT_EQ(countOf("Door"), 1);
  system().releaseDDFRecord(*twice);
  EXPECT_EQ(system().getImp().getDetachedCount(), 1);
  system().releaseDDFRecord(*twice);
  EXPECT_EQ(system().getImp().getDetachedCount(), 0);
  system().releaseDDFRecord(*fresh);
  EXPECT_EQ(system().getImp().getCache().getCount(), 0);
}

TEST_F(DDFSystem, EmptyPack) {
  startSystem({});
  EXPECT_TRUE(namesOf(system()).empty());
  kTokenPath path;
  EXPECT_FALSE(system().getDDFPath(kString("Door"), path));
  kString errors;
  EXPECT_EQ(system().loadDDFRecord(kToken("Door"), errors, false), nullptr);
  EXPECT_STREQ(errors.str(), "Unable to find DDF file matching the name: Door. Record will be ignored.");
}

}  // namespace
