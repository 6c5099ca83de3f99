// Loading a level in its staged steps, priming it, and failures that leave nothing behind.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "tests/support/RecordingRenderer.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "tests/engine/framework/GameLevelSystem/LevelTestSupport.h"

namespace {

using leveltest::tLogWorld;
using leveltest::tPakOwner;

const char* const kLevelPath = "GAMEDATA/LEVELS/TEST.LVL";
const char* const kSkyPath = "GAMEDATA/LEVELS/SKY.LVL";


class LevelLoad : public leveltest::LevelFixture {
 protected:
  void SetUp() override {
    leveltest::LevelFixture::SetUp();
    levelText = levelFile({{"Thing", "A", 1, kVectorF3(0, 0, 0)}, {"Early", "B", 2, kVectorF3(5, 0, 0)},
                           {"Thing", "Far", 3, kVectorF3(500, 0, 0)}});
  }
  // A level of the fixture's disc, initialised for one player.
  kGameLevel* makeLevel() {
    kGameLevel* level = new (kMemorySystem::getDefaultHeap()) kGameLevel();
    level->initialise(&inventory, owner, 1, false);
    return level;
  }
  // Runs calls until the level has finished the given number of steps (or failed).
  void runSteps(kGameLevel& level, s32 steps) {
    for (int call = 0; call < 400 && level.getCurrentLoadStep() < steps; ++call) {
      keResult result = eResultSucceeded;
      float progress = 0.0f;
      if (level.updateLoad(result, progress)) break;
      appFrame();
    }
  }
  s32 referencesOf(const char* file) {
    kAssetBase* asset = manager().find(path(file));
    return asset != nullptr ? asset->getReferenceCount() : 0;
  }

  std::string levelText;
  kInventory inventory;
};

TEST_F(LevelLoad, SeventeenStepsWithProgressAndWaiting) {
  disc({{kLevelPath, levelText}});
  rendertest::RecordingRenderer renderer{kRendererParams()};
  kRenderer::s_renderer = &renderer;
  kGameLevel* level = makeLevel();
  tPakOwner slowPack(2);
  leveltest::tLevelSystem system;
  level->registerPakOwner(slowPack);
  level->registerGameLevelSystem(system);
  level->startLoad(path(kLevelPath), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
  EXPECT_EQ(level->getLoadStepCount(), kGameLevel::LOAD_STEP_COUNT);

  int calls = 0, waits = 0;
  bool finished = false;
  s32 lastStep = 0;
  while (!finished && calls < 400) {
    keResult result = eResultSucceeded;
    float progress = -1.0f;
    finished = level->updateLoad(result, progress);
    ++calls;
    const s32 step = level->getCurrentLoadStep();
    // Exactly one step per call, and progress is the share of the steps done.
    EXPECT_TRUE(step == lastStep || step == lastStep + 1) << calls;
    EXPECT_FLOAT_EQ(progress, static_cast<float>(step) / 17.0f) << calls;
    if (result == eResultWaiting) {
      ++waits;
      EXPECT_EQ(step, 2);  // the pack wait
    } else {
      EXPECT_EQ(result, eResultSucceeded) << "step " << step;
    }
    lastStep = step;
    appFrame();
  }
  ASSERT_TRUE(finished);
  EXPECT_EQ(level->getCurrentLoadStep(), 17);
  EXPECT_EQ(waits, 2);
  EXPECT_GE(calls, 17 + waits);
  EXPECT_EQ(renderer.count("suspendUsage"), calls);
  EXPECT_EQ(renderer.count("resumeUsage"), calls);
  kRenderer::s_renderer = nullptr;

  // The level's world, its systems and its objects.
  ASSERT_NE(level->getWorld(), nullptr);
  EXPECT_STREQ(level->getWorld()->getScribeName(), "tLogWorld");
  EXPECT_EQ(level->getSkyWorld(), nullptr);
  EXPECT_NE(level->getLightComponent(), nullptr);
  EXPECT_NE(level->getVisualComponent(), nullptr);
  EXPECT_EQ(system.registeredWith, level);
  EXPECT_EQ(system.created, 3);
  EXPECT_NE(level->getGameObjectManager()->getGameObject(kToken("A")), nullptr);
  EXPECT_EQ(level->getGameObjectManager()->getGameObject(2)->getName(), kToken("B"));
  EXPECT_EQ(slowPack.loads, 1);
  EXPECT_EQ(slowPack.unloads, 1);
  EXPECT_EQ(static_cast<u32>(level->getDynamicsSystem().getAllSolidsMask()),
            kObjectMask::getMaskFromToken(kToken("Wall")).toMask() |
                kObjectMask::getMaskFromToken(kToken("MovingSolid")).toMask());
  EXPECT_EQ(static_cast<u32>(level->getDynamicsSystem().getFloorMask()),
            kObjectMask::getMaskFromToken(kToken("Floor")).toMask() |
                kObjectMask::getMaskFromToken(kToken("Platform")).toMask());
  EXPECT_EQ(referencesOf(kLevelPath), 0);

  // Loading is over: more calls change nothing.
  keResult result = eResultSucceeded;
  float progress = 0.0f;
  EXPECT_TRUE(level->updateLoad(result, progress));
  EXPECT_EQ(progress, 1.0f);

  delete level;
  EXPECT_EQ(system.registeredWith, nullptr);
  EXPECT_EQ(system.destroyed, 3);
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0);
  EXPECT_TRUE(owner.records.empty());
}

TEST_F(LevelLoad, SkyWorldOrNone) {
  struct tCase {
    const char* what;
    const char* skyPath;
    keResult skyResult;
    bool hasSky;
    float far;
  };
  const tCase cases[] = {
      {"no sky", "", eResultSucceeded, false, 1000.0f},
      {"sky", kSkyPath, eResultSucceeded, true, 750.0f},
      {"missing sky", "GAMEDATA/LEVELS/NOSKY.LVL", eResultSucceededWithErrors, false, 1000.0f},
      {"broken sky", "GAMEDATA/LEVELS/BROKEN.LVL", eResultSucceededWithErrors, false, 1000.0f},
  };
  disc({{kLevelPath, levelText}, {kSkyPath, skyFile()}, {"GAMEDATA/LEVELS/BROKEN.LVL", "not an archive"}});
  for (const tCase& c : cases) {
    kGameLevel* level = makeLevel();
    level->startLoad(path(kLevelPath), ktArray<kToken>(), path(c.skyPath), ktArray<kTokenPath>());
    runSteps(*level, 10);
    ASSERT_EQ(level->getCurrentLoadStep(), 10) << c.what;
    keResult result = eResultSucceeded;
    float progress = 0.0f;
    EXPECT_FALSE(level->updateLoad(result, progress));
    EXPECT_EQ(result, c.skyResult) << c.what;
    EXPECT_EQ(level->getSkyWorld() != nullptr, c.hasSky) << c.what;
    EXPECT_FLOAT_EQ(level->getSkyFarDistance(), c.far) << c.what;
    runSteps(*level, 17);
    EXPECT_EQ(level->getCurrentLoadStep(), 17) << c.what;
    EXPECT_EQ(referencesOf(kSkyPath), 0) << c.what;
    delete level;
    EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0) << c.what;
  }
}

TEST_F(LevelLoad, ArchiveKindFollowsTheExtension) {
  const std::string binary = levelFile({{"Thing", "A", 1, kVectorF3()}}, kScribe::eScribeBinaryWrite);
  disc({{"GAMEDATA/LEVELS/BIN.KBR", binary}, {"GAMEDATA/LEVELS/BIN.KBW", binary}, {"GAMEDATA/LEVELS/BIN.LVL", binary},
        {kLevelPath, levelText}});
  struct tCase {
    const char* file;
    bool loads;
  };
  const tCase cases[] = {{"GAMEDATA/LEVELS/BIN.KBR", true},
                         {"GAMEDATA/LEVELS/BIN.KBW", true},
                         {"GAMEDATA/LEVELS/BIN.LVL", false},
                         {kLevelPath, true}};
  for (const tCase& c : cases) {
    kGameLevel* level = makeLevel();
    level->startLoad(path(c.file), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
    const std::vector<keResult> results = loadAll(*level);
    EXPECT_EQ(results.back() != eResultFailed, c.loads) << c.file;
    EXPECT_EQ(level->getWorld() != nullptr, c.loads) << c.file;
    delete level;
  }
}

TEST_F(LevelLoad, AssetSettingsBesideTheLevelOnlyWhenPresent) {
  disc({{kLevelPath, levelText}, {"GAMEDATA/LEVELS/TEST/ASSET.XML", "<AssetSettings/>"},
        {"GAMEDATA/LEVELS/OTHER.LVL", levelText}});
  const char* const settings = "GAMEDATA/LEVELS/TEST/ASSET.XML";
  kGameLevel* level = makeLevel();
  level->startLoad(path(kLevelPath), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
  runSteps(*level, 4);
  EXPECT_EQ(referencesOf(settings), 1);
  EXPECT_EQ(referencesOf(kLevelPath), 1);
  runSteps(*level, 6);
  EXPECT_EQ(referencesOf(settings), 0);
  EXPECT_EQ(referencesOf(kLevelPath), 0);
  delete level;

  level = makeLevel();
  level->startLoad(path("GAMEDATA/LEVELS/OTHER.LVL"), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
  runSteps(*level, 4);
  EXPECT_EQ(manager().find(path("GAMEDATA/LEVELS/OTHER/ASSET.XML")), nullptr);
  delete level;
}

TEST_F(LevelLoad, AdditionalArchetypesThatFailGoOnWithErrors) {
  disc({{kLevelPath, levelText}});
  kGameLevel* level = makeLevel();
  ktArray<kToken> extra;
  extra.add(kToken("Early"));
  extra.add(kToken("NoSuchThing"));
  level->startLoad(path(kLevelPath), extra, kTokenPath(), ktArray<kTokenPath>());
  runSteps(*level, 15);
  keResult result = eResultSucceeded;
  float progress = 0.0f;
  EXPECT_FALSE(level->updateLoad(result, progress));
  EXPECT_EQ(result, eResultSucceededWithErrors);
  // The step says which archetype failed and why; the one that loaded is not named.
  EXPECT_EQ(std::string(level->getLastLoadError().str()),
            "Archetype NoSuchThing: Unable to find DDF file matching the name: NoSuchThing. Record will be ignored.");
  EXPECT_TRUE(level->updateLoad(result, progress));
  EXPECT_EQ(result, eResultSucceeded);
  delete level;
}

// Placements that fail before one that succeeds still make the step report its errors.
TEST_F(LevelLoad, PlacementErrorsAreNotHiddenByALaterSuccess) {
  disc({{kLevelPath, levelFile({{"Broken", "X1", 1, kVectorF3()},
                                {"Broken", "X2", 2, kVectorF3()},
                                {"Broken", "X3", 3, kVectorF3()},
                                {"Broken", "X4", 4, kVectorF3()},
                                {"Broken", "X5", 5, kVectorF3()},
                                {"Thing", "A", 6, kVectorF3()}})}});
  kGameLevel* level = makeLevel();
  level->startLoad(path(kLevelPath), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
  runSteps(*level, 13);
  keResult worst = eResultSucceeded;
  for (int call = 0; call < 50 && level->getCurrentLoadStep() == 13; ++call) {
    keResult result = eResultSucceeded;
    float progress = 0.0f;
    level->updateLoad(result, progress);
    worst = worseResult(worst, result);
    if (level->getCurrentLoadStep() == 14) {
      EXPECT_EQ(result, eResultSucceededWithErrors);
    }
  }
  EXPECT_EQ(worst, eResultSucceededWithErrors);
  EXPECT_EQ(level->getGameObjectManager()->getRegisteredCount(), 1);  // only A
  delete level;
}

// Each failing object's reason comes with the step where it fails, and only there: a DDF
// that has become an inheritance cycle with the resync (step 7), an object kind that makes
// no objects with the placements (step 14).
TEST_F(LevelLoad, EachFailureGivesItsReasonAtItsOwnStep) {
  owner.add("Loop", "inherits Thing;\n");
  const std::string text = levelFile({{"Loop", "L", 1, kVectorF3()}, {"Broken", "X", 2, kVectorF3()},
                                      {"Thing", "A", 3, kVectorF3()}});
  owner.add("Loop", "inherits Loop2;\n");
  owner.add("Loop2", "inherits Loop;\n");
  disc({{kLevelPath, text}});
  kGameLevel* level = makeLevel();
  level->startLoad(path(kLevelPath), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
  std::map<s32, std::string> reasons;  // by step number
  testing::internal::CaptureStderr();
  for (int call = 0; call < 400; ++call) {
    const s32 step = level->getCurrentLoadStep() + 1;
    keResult result = eResultSucceeded;
    float progress = 0.0f;
    const bool finished = level->updateLoad(result, progress);
    if (!level->getLastLoadError().isEmpty()) reasons[step] += level->getLastLoadError().str();
    if (finished) break;
    appFrame();
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(level->getCurrentLoadStep(), 17);
  // Printed as the steps run, a line for each reason.
  EXPECT_NE(printed.find("level: load step 7: Game object L of archetype Loop failed to load; "), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("level: load step 14: Game object X of archetype Broken: this kind makes no objects\n"),
            std::string::npos)
      << printed;
  std::vector<s32> steps;
  for (const auto& entry : reasons) steps.push_back(entry.first);
  EXPECT_EQ(steps, (std::vector<s32>{7, 14}));
  EXPECT_NE(reasons[7].find("Loop"), std::string::npos) << reasons[7];
  EXPECT_NE(reasons[14].find("Game object X of archetype Broken: this kind makes no objects"), std::string::npos)
      << reasons[14];
  EXPECT_EQ(reasons[14].find("Loop"), std::string::npos) << reasons[14];
  delete level;
}

// How a load can fail, and at which step.
TEST_F(LevelLoad, AFailedLoadStopsAtItsStepAndLeavesNothingBehind) {
  // A compressed file whose header promises more than it holds: its read fails.
  std::vector<uint8_t> broken = qvtest::kcff(bytesOf(levelText), 0);
  broken.resize(broken.size() / 2);
  disc({{kLevelPath, levelText},
        {"GAMEDATA/LEVELS/GARBAGE.LVL", "GameLevelRecord: nonsense"},
        {"GAMEDATA/LEVELS/TRUNC.LVL", std::string(broken.begin(), broken.end())}});
  struct tCase {
    const char* what;
    const char* level;
    bool refusePack;
    s32 failedStep;  // index of the step that failed
  };
  const tCase cases[] = {
      {"refused pack", kLevelPath, true, 1},
      {"no level path", "", false, 5},
      {"missing level file", "GAMEDATA/LEVELS/MISSING.LVL", false, 5},
      {"unreadable level file", "GAMEDATA/LEVELS/TRUNC.LVL", false, 5},
      {"corrupt level file", "GAMEDATA/LEVELS/GARBAGE.LVL", false, 5},
      {"procedural level", kGameLevel::PROCEDURAL_LEVEL_PATH, false, 5},
  };
  ktArray<kTokenPath> banks;
  banks.add(path("GAMEDATA/SOUND/LEVEL"));
  for (const tCase& c : cases) {
    kGameLevel* level = makeLevel();
    tPakOwner pack(0, !c.refusePack);
    level->registerPakOwner(pack);
    level->startLoad(path(c.level), ktArray<kToken>(), kTokenPath(), banks);
    const std::vector<keResult> results = loadAll(*level);
    EXPECT_EQ(results.back(), eResultFailed) << c.what;
    EXPECT_EQ(level->getCurrentLoadStep(), c.failedStep) << c.what;
    EXPECT_EQ(level->getWorld(), nullptr) << c.what;
    EXPECT_FALSE(level->getLastLoadError().isEmpty()) << c.what;
    EXPECT_EQ(bankLoads("GAMEDATA/SOUND/LEVEL.XWB"), 1);
    delete level;
    EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0) << c.what;
    EXPECT_EQ(referencesOf(c.level), 0) << c.what;
    EXPECT_TRUE(owner.records.empty()) << c.what;
    EXPECT_EQ(bankLoads("GAMEDATA/SOUND/LEVEL.XWB"), 0) << c.what;
    EXPECT_EQ(bankLoads("GAMEDATA/SOUND/LEVEL.XSB"), 0) << c.what;
  }
}

TEST_F(LevelLoad, ALevelLeftAtAnyStepLeavesNothingBehind) {
  disc({{kLevelPath, levelText}, {kSkyPath, skyFile()}});
  ktArray<kTokenPath> banks;
  banks.add(path("GAMEDATA/SOUND/LEVEL"));
  banks.add(path("GAMEDATA/SOUND/AMBIENT"));
  for (s32 steps = 0; steps <= kGameLevel::LOAD_STEP_COUNT; ++steps) {
    kGameLevel* level = makeLevel();
    tPakOwner pack(1);
    leveltest::tLevelSystem system;
    level->registerPakOwner(pack);
    level->registerGameLevelSystem(system);
    level->startLoad(path(kLevelPath), ktArray<kToken>(), path(kSkyPath), banks);
    runSteps(*level, steps);
    ASSERT_EQ(level->getCurrentLoadStep(), steps);
    delete level;
    EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0) << steps;
    EXPECT_EQ(referencesOf(kLevelPath), 0) << steps;
    EXPECT_EQ(referencesOf(kSkyPath), 0) << steps;
    EXPECT_TRUE(owner.records.empty()) << steps;
    EXPECT_EQ(system.registeredWith, nullptr) << steps;
    EXPECT_EQ(system.created, system.destroyed) << steps;
    EXPECT_EQ(bankLoads("GAMEDATA/SOUND/AMBIENT.XWB"), 0) << steps;
  }
}

TEST_F(LevelLoad, PrimingActivatesTheObjectsNearThePlayersAndWaitsForTheWorlds) {
  disc({{kLevelPath, levelText}, {kSkyPath, skyFile()}});
  for (bool withSky : {false, true}) {
    kGameLevel* level = makeLevel();
    level->startLoad(path(kLevelPath), ktArray<kToken>(), withSky ? path(kSkyPath) : kTokenPath(),
                     ktArray<kTokenPath>());
    ASSERT_NE(loadAll(*level).back(), eResultFailed);
    kGameObjectManager& objects = *level->getGameObjectManager();
    kGameObject* a = objects.getGameObject(kToken("A"));
    level->registerPlayerObject(*a);
    static_cast<tLogWorld*>(level->getWorld())->primeCalls = 3;
    if (withSky) static_cast<tLogWorld*>(level->getSkyWorld())->primeCalls = 3;
    log.clear();
    level->startPrime();
    EXPECT_TRUE(a->isActive());
    EXPECT_TRUE(objects.getGameObject(kToken("B"))->isActive());
    EXPECT_FALSE(objects.getGameObject(kToken("Far"))->isActive());
    EXPECT_EQ(level->getWorld()->getViewerPosition(0), a->getPosition());
    ASSERT_FALSE(log.empty());
    float progress = 0.0f;
    EXPECT_FALSE(level->updatePrime(0.0f, progress));
    // Without a sky the sky's half counts as done from the first call.
    if (!withSky) {
      EXPECT_GE(progress, 0.5f);
    }
    EXPECT_NEAR(progress, withSky ? 1.0f / 3.0f : 0.5f * (1.0f / 3.0f + 1.0f), 1e-5f);
    EXPECT_FALSE(level->updatePrime(0.0f, progress));
    EXPECT_TRUE(level->updatePrime(0.0f, progress));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_FALSE(level->getWorld()->isPriming());
    delete level;
  }
}

TEST(kGameLevel, ConstructionAndInitialisation) {
  const kRendererParams saved = kRenderer::s_params;
  kRenderer::s_params = kRendererParams(1u | 8u, 640, 480, 1.0f);
  ddftest::tMemoryDDFOwner owner;
  kInventory inventory;
  {
    kGameLevel level;
    EXPECT_TRUE(level.usesDynamicShadows());
    EXPECT_TRUE(level.usesProjectedShadows());
    EXPECT_TRUE(level.usesPhysics());
    EXPECT_FALSE(level.beConservativeForNetwork());
    EXPECT_EQ(level.getDifficulty(), 1);
    EXPECT_FLOAT_EQ(level.getSkyFarDistance(), 1000.0f);
    EXPECT_TRUE(level.initialise(&inventory, owner, 3, true));
    EXPECT_EQ(level.getInventory(), &inventory);
    EXPECT_EQ(level.getDDFOwner(), &owner);
    EXPECT_FALSE(level.usesPhysics());
    EXPECT_TRUE(level.beConservativeForNetwork());
    EXPECT_EQ(level.getLogicalPlayerCount(), 2);
    const char* categories[] = {"DEBUG", "SCRIPTED_SEQUENCE", "PLAYER_FIRST_PERSON", "LEVEL_SPECIAL", "PLAYER_SPECIAL",
                                "PLAYER_MAIN"};
    for (s32 i = 0; i < 6; ++i) EXPECT_EQ(level.getGameCameraManager()->getCameraCategory(kToken(categories[i])), i);
    // A level that never loaded ticks, primes and renders nothing.
    level.tick(0.1f, ktArray<kVectorF3>());
    level.startPrime();
    float progress = 0.0f;
    EXPECT_TRUE(level.updatePrime(0.0f, progress));
    EXPECT_EQ(progress, 1.0f);
    level.render(kCameraParams());
    keResult result = eResultSucceeded;
    EXPECT_TRUE(level.updateLoad(result, progress));
  }
  kRenderer::s_params = kRendererParams(0u, 640, 480, 1.0f);
  kGameLevel plain;
  EXPECT_FALSE(plain.usesDynamicShadows());
  EXPECT_FALSE(plain.usesProjectedShadows());
  kRenderer::s_params = saved;
}

}  // namespace
