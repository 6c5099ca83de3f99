#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/FileSystem/kFileCacheBlock.h"
#include "engine/core/FileSystem/kFileDataMemory.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/support/PakMembers.h"

namespace {

using namespace qvtest;

class Assets : public AssetFixture {
 protected:
  // Frames until the asset leaves the loading state (at most limit).
  void waitFor(kAssetBase* asset, int limit = 60) {
    for (int f = 0; f < limit && asset->getLoadState() == kAssetBase::eAssetLoading; ++f) appFrame();
  }
  std::string settingsXml(const std::string& body) { return "<AssetSystem>" + body + "</AssetSystem>"; }
  // The archive the build packs for the sample disc, read through the file system and the
  // asset system.
  void startOnTheSampleDisc() {
    std::vector<uint8_t> archive;
    {
      std::ifstream in(std::string(QV_SAMPLE_DISC_DIR) + "/MAIN.PAK", std::ios::binary);
      archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(archive.empty());
    writeLoose("MAIN.PAK", archive);
    startReader();
    ASSERT_TRUE(startFileSystem());
    assets_ = new (kMemorySystem::getDefaultHeap()) kAssetSystem();
    kAssetSystem::set(assets_);
  }
};

TEST_F(Assets, OneObjectPerPathWithReferenceCounts) {
  start({{"a.bin", pattern(10, 1)}});
  kAssetBlob* first = assets_->loadBlobSynchronous(path("a.bin"));
  kAssetBlob* second = assets_->loadBlobSynchronous(path("A.BIN"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->getReferenceCount(), 2);
  assets_->returnAsset(*first, false);
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(first->getList(), nullptr);  // loaded and referenced: in no list
  EXPECT_EQ(assets_->loadBlobSynchronous(path("missing.bin")), nullptr);
  EXPECT_EQ(manager().getAssetCount(), 1);
  assets_->returnAsset(*second, false);
}

TEST_F(Assets, ReleasedAssetsLiveFifteenSecondsOfTicks) {
  start({{"a.bin", pattern(10, 1)}});
  kAssetBlob* blob = assets_->loadBlobSynchronous(path("a.bin"));
  assets_->tick(1.0f);
  assets_->returnAsset(*blob, false);
  EXPECT_EQ(blob->getList(), &manager().getReleasedList());
  EXPECT_FLOAT_EQ(blob->getReleaseTime(), 1.0f);
  assets_->tick(7.5f);
  // Asked for again within the time: the same object, no disc read.
  DVDHostResetCounters();
  kAssetBlob* again = assets_->loadBlobSynchronous(path("a.bin"));
  EXPECT_EQ(again, blob);
  EXPECT_EQ(DVDHostFinishedReadCount(), 0u);
  EXPECT_EQ(blob->getList(), nullptr);
  assets_->returnAsset(*again, false);
  EXPECT_FLOAT_EQ(blob->getReleaseTime(), 8.5f);
  assets_->tick(7.5f);
  assets_->tick(7.25f);
  EXPECT_EQ(manager().getAssetCount(), 1);  // clock 23.25 < 8.5 + 15
  assets_->tick(0.25f);                      // clock 23.5: exactly 15 s later
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(Assets, NothingAdvancesWhileNotTickable) {
  start({{"a.bin", pattern(10, 1)}, {"b.bin", pattern(10, 2)}});
  kAssetBlob* blob = assets_->loadBlobSynchronous(path("a.bin"));
  kAssetBlob* loading = assets_->loadBlobAsynchronous(path("b.bin"));
  assets_->setTickable(false);
  assets_->returnAsset(*blob, true);  // no flush while not tickable
  assets_->flush();
  for (int f = 0; f < 50; ++f) appFrame(1.0f);
  EXPECT_EQ(manager().getAssetCount(), 2);
  EXPECT_EQ(loading->getLoadState(), kAssetBase::eAssetLoading);
  EXPECT_FLOAT_EQ(manager().getClock(), 0.0f);
  assets_->setTickable(true);
  assets_->flush();
  EXPECT_EQ(manager().find(path("a.bin")), nullptr);
  waitFor(loading);
  EXPECT_EQ(loading->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->returnAsset(*loading, true);
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(Assets, OneAsynchronousCompletionPerTickMostRecentFirst) {
  start({{"a.bin", pattern(10, 1)}, {"b.bin", pattern(10, 2)}});
  kAssetBlob* a = assets_->loadBlobAsynchronous(path("a.bin"));
  kAssetBlob* b = assets_->loadBlobAsynchronous(path("b.bin"));
  assets_->tick(0.0f);  // both ask the cache
  frame(12);            // both members arrive in the same block read
  ASSERT_EQ(facade_->requestAsyncLoad(path("a.bin")), kFileSystemPAK::eAsyncLoaded);
  assets_->tick(0.0f);
  EXPECT_EQ(b->getLoadState(), kAssetBase::eAssetLoaded);
  EXPECT_EQ(a->getLoadState(), kAssetBase::eAssetLoading);
  assets_->tick(0.0f);
  EXPECT_EQ(a->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->returnAsset(*a, false);
  assets_->returnAsset(*b, false);
}

TEST_F(Assets, LevelLoadsFinishEveryLoadAndWidenTheTaskBudget) {
  kTaskSystem* tasks = new (kMemorySystem::getDefaultHeap()) kTaskSystem();
  kTaskSystem::set(tasks);
  start({{"a.bin", pattern(10, 1)}, {"b.bin", pattern(10, 2)}});
  EXPECT_EQ(tasks->getTimeDivisor(), 33);
  assets_->startLevelLoad();
  EXPECT_EQ(tasks->getTimeDivisor(), 4);
  EXPECT_EQ(manager().getCompletionsPerTick(), kAssetManager::NO_LIMIT);
  kAssetBlob* a = assets_->loadBlobAsynchronous(path("a.bin"));
  kAssetBlob* b = assets_->loadBlobAsynchronous(path("b.bin"));
  assets_->tick(0.0f);
  frame(12);
  assets_->tick(0.0f);
  EXPECT_EQ(a->getLoadState(), kAssetBase::eAssetLoaded);
  EXPECT_EQ(b->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->endLevelLoad();
  assets_->endLevelLoad();  // unpaired: ignored
  EXPECT_EQ(tasks->getTimeDivisor(), 33);
  EXPECT_EQ(manager().getCompletionsPerTick(), 1u);
  assets_->returnAsset(*a, false);
  assets_->returnAsset(*b, false);
  stopAssets();
  stopFileSystem();
  kTaskSystem::destroy();
}

TEST_F(Assets, KindsByNumberAndWrongKinds) {
  FakeRenderer renderer;
  kiAssetRenderer::setRenderer(&renderer);
  start({{"a.bin", pattern(10, 1)}, {"m.mdl", pattern(10, 2)}});
  EXPECT_EQ(assets_->loadAssetAsynchronous(path("a.bin"), kAssetBase::eAssetNone), nullptr);
  EXPECT_EQ(assets_->loadAssetAsynchronous(path("a.bin"), static_cast<kAssetBase::keAssetType>(6)), nullptr);
  kAssetBase* model = assets_->loadAssetAsynchronous(path("m.mdl"), kAssetBase::eAssetModelAlias);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getType(), kAssetBase::eAssetModel);
  EXPECT_EQ(assets_->loadTextureAsynchronous(path("m.mdl")), nullptr);
  EXPECT_EQ(assets_->loadBlobAsynchronous(path("m.mdl")), nullptr);
  EXPECT_EQ(model->getReferenceCount(), 1);
  waitFor(model);
  EXPECT_EQ(model->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->returnAsset(*model, true);
  EXPECT_EQ(renderer.modelsDestroyed, 1);
}

TEST_F(Assets, PrerequisitesLoadFirstInSettingsOrder) {
  start({{"settings.xml",
          text(settingsXml("<Asset Path='x.bin'><Prerequisite Path='a.bin' Type='0'/>"
                           "<Prerequisite Path='b.bin' Type='0'/><Prerequisite Path='c.bin' Type='0'/></Asset>"
                           "<Asset Path='y.bin'><Prerequisite Path='b.bin' Type='0'/></Asset>"))},
         {"a.bin", pattern(10, 1)}, {"b.bin", pattern(10, 2)}, {"c.bin", pattern(10, 3)},
         {"x.bin", pattern(10, 4)}, {"y.bin", pattern(10, 5)}});
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  ktArray<kAssetSettings::kPrerequisite> list;
  kAssetSettings::get()->getPrerequisites(path("x.bin"), list);
  ASSERT_EQ(list.getCount(), 3);
  EXPECT_EQ(list[0].path, path("c.bin"));  // reverse document order
  EXPECT_EQ(list[2].path, path("a.bin"));
  kAssetBlob* x = assets_->loadBlobAsynchronous(path("x.bin"));
  kAssetBlob* y = assets_->loadBlobAsynchronous(path("y.bin"));
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->getPrerequisiteCount(), 3);
  EXPECT_EQ(x->getPrerequisite(0)->getPath(), path("c.bin"));
  EXPECT_EQ(x->getPrerequisite(1), y->getPrerequisite(0));  // shared
  EXPECT_EQ(x->getPrerequisite(1)->getReferenceCount(), 2);
  assets_->startLevelLoad();
  waitFor(x);
  waitFor(y);
  EXPECT_EQ(x->getLoadState(), kAssetBase::eAssetLoaded);
  for (s32 i = 0; i < 3; ++i) EXPECT_EQ(x->getPrerequisite(i)->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->endLevelLoad();
  assets_->returnAsset(*x, false);
  assets_->returnAsset(*y, false);
  EXPECT_EQ(manager().getAssetCount(), 5);  // all loaded, released, kept
  assets_->flush();
  // Prerequisites went back with their dependants: released assets could be flushed...
  EXPECT_LT(manager().getAssetCount(), 5);
  assets_->flush();
  assets_->flush();
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(Assets, DataArrivingBeforePrerequisitesWaits) {
  start({{"settings.xml", text(settingsXml("<Asset Path='x.bin'><Prerequisite Path='p.bin' Type='0'/></Asset>"))},
         {"x.bin", pattern(10, 4)},
         {"p.bin", pattern(10, 1)}});
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  kAssetBlob* x = assets_->loadBlobAsynchronous(path("x.bin"));
  kAssetBase* p = x->getPrerequisite(0);
  assets_->tick(0.0f);  // x asks the cache (p, queued earlier, is behind it... or not visited)
  assets_->tick(0.0f);
  frame(12);
  // x is visited first: its bytes are here but p is not loaded yet.
  assets_->tick(0.0f);
  EXPECT_EQ(x->getLoadState(), kAssetBase::eAssetLoading);
  EXPECT_EQ(pak_->getDirectoryBase()[1].status & kFileDirectoryFile::eRequested, 0);  // cache let go
  EXPECT_EQ(p->getLoadState(), kAssetBase::eAssetLoaded);
  assets_->tick(0.0f);
  EXPECT_EQ(x->getLoadState(), kAssetBase::eAssetLoaded);
  EXPECT_EQ(x->getLength(), 10u);
  assets_->returnAsset(*x, false);
}

TEST_F(Assets, FailedPrerequisiteFailsTheDependant) {
  std::vector<uint8_t> corrupt = kcff(pattern(100, 1), 0);
  corrupt[8] += 1;  // the stream makes one byte fewer than the header claims
  start({{"settings.xml", text(settingsXml("<Asset Path='x.bin'><Prerequisite Path='p.bin' Type='0'/></Asset>"))},
         {"x.bin", pattern(10, 4)},
         {"p.bin", corrupt}});
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  kAssetBlob* x = assets_->loadBlobAsynchronous(path("x.bin"));
  ASSERT_NE(x, nullptr);
  waitFor(x);
  EXPECT_EQ(x->getLoadState(), kAssetBase::eAssetUnloaded);
  EXPECT_EQ(x->getError(), kAssetBase::eAssetPrerequisiteFailed);
  EXPECT_EQ(x->getPrerequisiteCount(), 0);
  assets_->returnAsset(*x, false);
  EXPECT_EQ(manager().getAssetCount(), 0);
}

// The prerequisite fails (the renderer refuses its empty model) while the dependant's own
// file is still on its way: the dependant gives its request back once the bytes are in, so
// the cache can let the block and its pool memory go.
TEST_F(Assets, AFailedPrerequisiteGivesBackTheFileStillOnItsWay) {
  FakeRenderer renderer;
  kiAssetRenderer::setRenderer(&renderer);
  start({{"settings.xml", text(settingsXml("<Asset Path='x.bin'><Prerequisite Path='p.mdl' Type='3'/></Asset>"))},
         {"p.mdl", {}},
         {"x.bin", pattern(10, 4)}});
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  const u32 freeBefore = total_free_memory();
  // The prerequisite's read is under way before the dependant asks for its own file.
  kAssetModel* p = assets_->loadModelAsynchronous(path("p.mdl"));
  ASSERT_NE(p, nullptr);
  for (int f = 0; f < 20 && !(pak_->getFirstBlock() != nullptr && pak_->getFirstBlock()->hasBuffer()); ++f) appFrame();
  ASSERT_EQ(p->getLoadState(), kAssetBase::eAssetLoading);
  kAssetBlob* x = assets_->loadBlobAsynchronous(path("x.bin"));
  ASSERT_NE(x, nullptr);
  waitFor(x);
  EXPECT_EQ(x->getLoadState(), kAssetBase::eAssetUnloaded);
  EXPECT_EQ(x->getError(), kAssetBase::eAssetPrerequisiteFailed);
  assets_->returnAsset(*x, false);
  assets_->returnAsset(*p, false);
  for (s32 i = 0; i < pak_->getDirectoryCount(); ++i)
    EXPECT_EQ(pak_->getDirectoryBase()[i].status & kFileDirectoryFile::eRequested, 0) << i;
  for (u32 f = 0; f <= kFileSystemPAK::EVICT_AGE; ++f) appFrame();
  EXPECT_EQ(pak_->getBlockCount(), 0);
  EXPECT_EQ(total_free_memory(), freeBefore);
}

TEST_F(Assets, SettingsCyclesAreRefused) {
  start({{"settings.xml",
          text(settingsXml("<Asset Path='self.bin'><Prerequisite Path='self.bin' Type='0'/></Asset>"
                           "<Asset Path='a.bin'><Prerequisite Path='b.bin' Type='0'/></Asset>"
                           "<Asset Path='b.bin'><Prerequisite Path='a.bin' Type='0'/></Asset>"
                           "<Asset Path='c.bin'><Prerequisite Path='a.bin' Type='0'/></Asset>"))},
         {"self.bin", pattern(10, 1)}, {"a.bin", pattern(10, 2)}, {"b.bin", pattern(10, 3)},
         {"c.bin", pattern(10, 4)}});
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  EXPECT_EQ(assets_->loadBlobAsynchronous(path("self.bin")), nullptr);
  EXPECT_EQ(assets_->loadBlobAsynchronous(path("a.bin")), nullptr);
  EXPECT_EQ(assets_->loadBlobAsynchronous(path("c.bin")), nullptr);
  EXPECT_EQ(manager().getAssetCount(), 0);
  // Synchronous loads take no prerequisites and still work.
  kAssetBlob* a = assets_->loadBlobSynchronous(path("a.bin"));
  ASSERT_NE(a, nullptr);
  assets_->returnAsset(*a, true);
}

TEST_F(Assets, VeryLongPrerequisiteChainsAreRefused) {
  std::string body;
  std::vector<qvtools::PakMember> members;
  const int length = kAssetBase::MAX_PREREQUISITE_DEPTH + 10;
  for (int i = 0; i < length; ++i) {
    body += "<Asset Path='n" + std::to_string(i) + ".bin'><Prerequisite Path='n" + std::to_string(i + 1) +
            ".bin' Type='0'/></Asset>";
    members.push_back({"n" + std::to_string(i) + ".bin", pattern(4, i)});
  }
  members.push_back({"n" + std::to_string(length) + ".bin", pattern(4, length)});
  members.push_back({"settings.xml", text(settingsXml(body))});
  start(members);
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  EXPECT_EQ(assets_->loadBlobAsynchronous(path("n0.bin")), nullptr);
  EXPECT_EQ(manager().getAssetCount(), 0);
  // A chain within the limit loads.
  kAssetBlob* near = assets_->loadBlobAsynchronous(path(("n" + std::to_string(length - 5) + ".bin").c_str()));
  ASSERT_NE(near, nullptr);
  assets_->returnAsset(*near, false);
}

TEST_F(Assets, FailedStartDropsOnlyItsOwnReference) {
  start({{"settings.xml", text(settingsXml("<Asset Path='x.bin'><Prerequisite Path='n.bin' Type='2'/></Asset>"))},
         {"n.bin", pattern(3, 1)}, {"m.mdl", pattern(3, 2)}});
  writeLoose("x.bin", pattern(5, 3));
  // A holder keeps x after its asynchronous load failed (x is not in the archive).
  kAssetBlob* held = assets_->loadBlobAsynchronous(path("x.bin"));
  ASSERT_NE(held, nullptr);
  appFrame();
  ASSERT_EQ(held->getError(), kAssetBase::eAssetLoadFailed);
  ASSERT_EQ(held->getReferenceCount(), 1);
  // Now x needs a prerequisite of kind 2, which is refused: a new start fails...
  ASSERT_TRUE(assets_->loadSettings(path("settings.xml")));
  EXPECT_EQ(assets_->loadBlobAsynchronous(path("x.bin")), nullptr);
  // ...and the holder's asset is still there.
  EXPECT_EQ(manager().find(path("x.bin")), held);
  EXPECT_EQ(held->getReferenceCount(), 1);
  EXPECT_EQ(held->getError(), kAssetBase::eAssetPrerequisiteFailed);
  // The same for a synchronous load the kind refuses (no renderer for a model).
  kAssetModel* model = assets_->loadModelAsynchronous(path("m.mdl"));
  waitFor(model);
  ASSERT_EQ(model->getError(), kAssetBase::eAssetLoadFailed);
  EXPECT_EQ(assets_->loadModelSynchronous(path("m.mdl")), nullptr);
  EXPECT_EQ(manager().find(path("m.mdl")), model);
  EXPECT_EQ(model->getReferenceCount(), 1);
  assets_->returnAsset(*model, false);
  assets_->returnAsset(*held, false);
  EXPECT_EQ(manager().getAssetCount(), 0);
}

TEST_F(Assets, SettingsFilesAreCountedAndCombined) {
  start({{"one.xml", text(settingsXml("<Asset Path='x.bin'><Prerequisite Path='a.bin' Type='0'/></Asset>"
                                      "<Asset Path='x.bin'><Prerequisite Path='b.bin' Type='4'/></Asset>"
                                      "<Asset><Prerequisite Path='c.bin' Type='0'/></Asset>"
                                      "<Asset Path='x.bin'><Prerequisite Path='skip1' Type='6'/>"
                                      "<Prerequisite Path='skip2' Type='-1'/><Prerequisite Path='' Type='0'/>"
                                      "<Prerequisite Path='skip3'/><Prerequisite Path='kind2' Type='2'/>"
                                      "<Other Path='skip4' Type='0'/></Asset>"))},
         {"two.xml", text(settingsXml("<Asset Path='X.BIN'><Prerequisite Path='z.bin' Type='5'/></Asset>"))},
         {"broken.xml", text("<AssetSystem><Asset Path='x.bin'>")}});
  ASSERT_TRUE(assets_->loadSettings(path("one.xml")));
  ASSERT_TRUE(assets_->loadSettings(path("two.xml")));
  ktArray<kAssetSettings::kPrerequisite> list;
  kAssetSettings::get()->getPrerequisites(path("x.bin"), list);
  ASSERT_EQ(list.getCount(), 5);
  EXPECT_EQ(list[0].path, path("z.bin"));  // the later file first
  EXPECT_EQ(list[0].type, kAssetBase::eAssetXml);
  EXPECT_EQ(list[1].path, path("kind2"));
  EXPECT_EQ(list[1].type, kAssetBase::eAssetNone);
  EXPECT_EQ(list[2].path, path("skip3"));  // no Type: raw data
  EXPECT_EQ(list[2].type, kAssetBase::eAssetBlob);
  EXPECT_EQ(list[3].path, path("b.bin"));
  EXPECT_EQ(list[4].path, path("a.bin"));
  // Counted per file: the file's prerequisites go with the last unload.
  EXPECT_TRUE(assets_->loadSettings(path("two.xml")));
  assets_->unloadSettings(path("two.xml"));
  EXPECT_TRUE(kAssetSettings::get()->isLoaded(path("two.xml")));
  assets_->unloadSettings(path("two.xml"));
  EXPECT_FALSE(kAssetSettings::get()->isLoaded(path("two.xml")));
  list.clear();
  kAssetSettings::get()->getPrerequisites(path("x.bin"), list);
  EXPECT_EQ(list.getCount(), 4);
  // Unreadable files register nothing (and a missing one neither).
  EXPECT_FALSE(assets_->loadSettings(path("broken.xml")));
  EXPECT_FALSE(assets_->loadSettings(path("missing.xml")));
  EXPECT_FALSE(kAssetSettings::get()->isLoaded(path("broken.xml")));
  EXPECT_FALSE(kAssetSettings::get()->load(kTokenPath()));
  // Loading the same path twice through load reads it once.
  DVDHostResetCounters();
  EXPECT_TRUE(kAssetSettings::get()->load(path("one.xml")));
  EXPECT_EQ(DVDHostFinishedReadCount(), 0u);
}

// The game loads the sample disc's models and textures asynchronously, through the archive's
// read cache, which serves archive members only: every one of them is a member and loads.
TEST_F(Assets, TheSampleDiscsModelsAndTexturesLoadAsynchronously) {
  std::vector<std::string> nifs;
  for (const auto& [member, bytes] : sampleDiscMembers())
    if (member.size() > 4 && member.compare(member.size() - 4, 4, ".NIF") == 0) nifs.push_back(member);
  ASSERT_GE(nifs.size(), 5u);
  startOnTheSampleDisc();
  if (HasFatalFailure()) return;
  FakeRenderer renderer;
  kiAssetRenderer::setRenderer(&renderer);
  for (const std::string& member : nifs) {
    SCOPED_TRACE(member);
    const bool model = member.rfind("GAMEDATA/MODELS/", 0) == 0;
    kAssetBase* asset = model ? static_cast<kAssetBase*>(assets_->loadModelAsynchronous(path(member.c_str())))
                              : static_cast<kAssetBase*>(assets_->loadTextureAsynchronous(path(member.c_str())));
    ASSERT_NE(asset, nullptr);
    waitFor(asset);
    EXPECT_EQ(asset->getLoadState(), kAssetBase::eAssetLoaded);
    EXPECT_EQ(asset->getError(), kAssetBase::eAssetNoError);
    assets_->returnAsset(*asset, true);
  }
}

// A model names its textures by path, and the display layer finds them only among the textures
// it already holds (the archive's members are no files the kit could open). In each world of the
// sample level and the arena, every model naming a texture file has it loaded first by the
// world's settings.
TEST_F(Assets, TheSampleWorldsLoadTheTexturesTheirModelsNameFirst) {
  // Texture files a model names: the ".NIF" paths written in its stream.
  std::vector<std::pair<std::string, std::vector<std::string>>> models;
  const std::regex name("[A-Za-z0-9_/\\\\]+\\.NIF");
  for (const auto& [member, bytes] : sampleDiscMembers()) {
    if (member.rfind("GAMEDATA/MODELS/", 0) != 0) continue;
    const std::string image(bytes.begin(), bytes.end());
    std::vector<std::string> named;
    for (auto it = std::sregex_iterator(image.begin(), image.end(), name); it != std::sregex_iterator(); ++it)
      named.push_back(it->str());
    if (!named.empty()) models.emplace_back(member, named);
  }
  ASSERT_GE(models.size(), 3u) << "the crates and the key name their textures";
  startOnTheSampleDisc();
  if (HasFatalFailure()) return;
  // Texture data made so far, in order.
  struct Recorder : FakeRenderer {
    std::vector<kTokenPath> textures;
    tHandle createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& p) override {
      textures.push_back(p);
      return FakeRenderer::createTextureData(bytes, p);
    }
  } renderer;
  kiAssetRenderer::setRenderer(&renderer);
  for (const char* settings : {"GAMEDATA/LEVELS/SAMPLE/ASSET.XML", "GAMEDATA/LEVELS/SAMPLEHERO/ASSET.XML",
                               "GAMEDATA/LEVELS/SAMPLEARENA/ASSET.XML"}) {
    SCOPED_TRACE(settings);
    ASSERT_TRUE(assets_->loadSettings(path(settings)));
    for (const auto& [model, named] : models) {
      SCOPED_TRACE(model);
      renderer.textures.clear();
      kAssetModel* asset = assets_->loadModelAsynchronous(path(model.c_str()));
      ASSERT_NE(asset, nullptr);
      waitFor(asset);
      EXPECT_EQ(asset->getLoadState(), kAssetBase::eAssetLoaded);
      for (const std::string& texture : named)
        EXPECT_NE(std::find(renderer.textures.begin(), renderer.textures.end(), path(texture.c_str())),
                  renderer.textures.end())
            << texture << " is not loaded before the model";
      assets_->returnAsset(*asset, true);
      // Released textures would be found again by the next model: let them go.
      assets_->tick(16.0f);
    }
    assets_->unloadSettings(path(settings));
  }
}

}  // namespace
