// The sample disc's level and sky, with its DDF pack loaded and unloaded by the level's own
// steps through the DDF system: the level loads, primes and ticks.
#include <fstream>
#include <iterator>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/framework/GameLevelSystem/LevelTestSupport.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

std::string readSample(const char* file) {
  std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR "/data/sample/disc/GAMEDATA/LEVELS/") + file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SampleLevel : public leveltest::LevelFixture {
 protected:
  void SetUp() override {
    leveltest::LevelFixture::SetUp();
    std::vector<qvtools::TextPakFile> files;
    std::string error;
    ASSERT_TRUE(qvtools::collectTextFolder(QV_PROJECT_SOURCE_DIR "/data/sample/textpaks/GAMEDATA/DDF/DDF_PAK", files, error)) << error;
    std::vector<char> pack;
    ASSERT_TRUE(qvtools::buildTextPak(files, false, pack, error)) << error;
    std::vector<std::pair<std::string, std::string>> discFiles = {
        {"GAMEDATA/LEVELS/SAMPLE.LVL", readSample("Sample.lvl")},
        {"GAMEDATA/LEVELS/SAMPLESKY.LVL", readSample("SampleSky.lvl")}};
    if (unreadablePack()) {
      // A loose file loads only synchronously: the level's asynchronous read of it fails.
      writeLoose("GAMEDATA/DDF/DDF_PAK.PAK", std::vector<uint8_t>(pack.begin(), pack.end()));
    } else {
      discFiles.push_back({"GAMEDATA/DDF/DDF_PAK.PAK", std::string(pack.begin(), pack.end())});
    }
    disc(discFiles);
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    kDDFSystem::get()->setPakDirectory(kString("GAMEDATA/DDF"), kString());
  }
  virtual bool unreadablePack() const { return false; }
  void TearDown() override {
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
    leveltest::LevelFixture::TearDown();
  }
};

TEST_F(SampleLevel, LoadsPrimesAndTicks) {
  kDDFSystem& ddf = *kDDFSystem::get();
  kInventory inventory;
  kGameLevel* level = new (kMemorySystem::getDefaultHeap()) kGameLevel();
  level->initialise(&inventory, ddf, 1, false);
  level->registerPakOwner(ddf);
  level->startLoad(path("GAMEDATA/LEVELS/SAMPLE.LVL"), ktArray<kToken>(), path("GAMEDATA/LEVELS/SAMPLESKY.LVL"),
                   ktArray<kTokenPath>());
  const std::vector<keResult> results = loadAll(*level);
  ASSERT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
  for (keResult result : results) EXPECT_NE(result, eResultFailed);
  ASSERT_NE(level->getWorld(), nullptr);
  // The level's world places a point light at the lamp, a dim ambient light, a shadowing
  // directional light, a floor, a wall in two parts either side of the alcove's doorway and the
  // traversal course's four boxes as collision boxes, a crate as a visual instance, a pool of water, the sliding door's, the moving
  // platform's, the court drawbridge's and banner's and the flame vent's props, the court
  // fence's two posts with the collision box between them, the lever's, the pressure plate's
  // and the second gate's props, a sound emitter at the start, the walker's crate (a visual
  // instance and a collision box) and pillar (a visual instance and a collision sphere) with the
  // trap's cannon prop, the ledge by the alcove as a collision box with a crate's visual
  // instance, the alcove's bell prop, and the visual instances that draw the two pits' marks
  // and the spike strip's bed, and the goal arch's visual instance (the walls are drawn by their
  // fading props); the sky places nothing.
  ktArray<kInstance*> instances;
  level->getWorld()->getInstances(instances);
  ASSERT_EQ(instances.getCount(), 36);
  kInstance* light = nullptr;
  int lights = 0;
  std::vector<kCollisionInstance*> solids;
  for (kInstance* instance : instances) {
    if (std::string(instance->getScribeName()) == "kLightInstance") light = instance, ++lights;
    if (std::string(instance->getScribeName()) == "kCollisionInstance")
      solids.push_back(static_cast<kCollisionInstance*>(instance));
  }
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(lights, 3);
  ASSERT_EQ(solids.size(), 11u);
  EXPECT_FALSE(light->isActive());
  ASSERT_NE(level->getSkyWorld(), nullptr);
  level->getSkyWorld()->getInstances(instances);
  EXPECT_EQ(instances.getCount(), 0);
  // The pack was loaded for the level's records and is unloaded by the last step.
  EXPECT_FALSE(ddf.isPakLoaded());
  // The program registers the kinds the sample's archetypes name; none is registered here, so
  // their objects are reported and the level goes on without them.
  EXPECT_EQ(level->getGameObjectManager()->getRegisteredCount(), 0);

  level->startPrime();
  float progress = 0.0f;
  for (int call = 0; call < 10 && !level->updatePrime(0.0f, progress); ++call) {
  }
  EXPECT_FLOAT_EQ(progress, 1.0f);
  ktArray<kVectorF3> players;
  players.add(kVectorF3(10, 0, 5));
  for (int frame = 0; frame < 30; ++frame) level->tick(1.0f / 30.0f, players);
  EXPECT_EQ(level->getWorld()->getTickCount(), 30u);
  EXPECT_EQ(level->getSkyWorld()->getTickCount(), 30u);
  EXPECT_NEAR(level->getWorld()->getTime(), 1.0f, 1e-4f);
  EXPECT_EQ(level->getWorld()->getViewerPosition(0), kVectorF3(10, 0, 5));
  // The viewer's rings reach the light and the boxes, which the rings activated: the boxes
  // stand in the world's collision view.
  EXPECT_TRUE(light->isActive());
  for (kCollisionInstance* solid : solids) EXPECT_NE(solid->getGeom(), nullptr);
  kCollisionComponent* collision = level->getWorld()->getWorldComponent<kCollisionSystem>();
  ASSERT_NE(collision, nullptr);
  kRaycastData floor;
  kCollisionInstance* hit = nullptr;
  EXPECT_FALSE(collision->raycast(kVectorF3(2, 0, 7), kUnitVectorF3(kMathUnitNegativeZ), 20.0f, 0xFFFFFFFFu, 0u,
                                  nullptr, floor, hit));
  EXPECT_NE(hit, nullptr);
  EXPECT_NEAR(floor.getDistance(), 7.0f, 1e-3f);
  EXPECT_FLOAT_EQ(level->getSkyWorld()->getMaximumRingRadius(), 2000.0f);

  delete level;
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0);
  EXPECT_EQ(ddf.getImp().getCache().getCount(), 0);
}

class SampleLevelWithoutItsPack : public SampleLevel {
 protected:
  bool unreadablePack() const override { return true; }
};

// The pack's failed read is reported, the wait ends, and the load fails at that step rather
// than building a level whose records are missing.
TEST_F(SampleLevelWithoutItsPack, FailsInsteadOfWaitingForEver) {
  kDDFSystem& ddf = *kDDFSystem::get();
  kGameLevel* level = new (kMemorySystem::getDefaultHeap()) kGameLevel();
  level->initialise(nullptr, ddf, 1, false);
  level->registerPakOwner(ddf);
  level->startLoad(path("GAMEDATA/LEVELS/SAMPLE.LVL"), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
  ::testing::internal::CaptureStderr();
  const std::vector<keResult> results = loadAll(*level);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("DDF_PAK.PAK"), std::string::npos) << report;
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back(), eResultFailed);
  EXPECT_LT(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
  EXPECT_EQ(level->getWorld(), nullptr);
  delete level;
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0);
}

}  // namespace
