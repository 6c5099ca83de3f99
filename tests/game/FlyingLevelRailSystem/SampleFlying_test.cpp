// The sample disc's rail level: its nodes load through the level with the rail manager
// registered, and the follower runs the whole rail; its zones across the rail broadcast their
// messages to the level's listeners. Time attack's world is the same with the rail carried on,
// long enough for its clock. The level's player, the flying creature, reads every item
// of its kind from the sample's definitions, and its files and shots are there; the enemy kinds
// that the formations send to shoot fire shots that can hurt it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/FlyingLevelSystem/aPlayerSkarrow.h"
#include "game/MiscZoneSystem/aEventZone.h"
#include "game/PlayStates/aArcadePlayState.h"
#include "tests/engine/framework/GameLevelSystem/LevelTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

std::string readSampleFile(const std::string& path) {
  std::ifstream in(QV_PROJECT_SOURCE_DIR "/data/sample/" + path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string readFlyingLevel() { return readSampleFile("disc/GAMEDATA/LEVELS/SampleFlying.lvl"); }
std::string readTimeAttackLevel() { return readSampleFile("disc/GAMEDATA/LEVELS/SampleFlyingTimeAttack.lvl"); }

// The level's nodes as placed: position and scale, in sequence order.
struct tPlacedNode {
  kVectorF3 at;
  float scale;
};
const tPlacedNode kSampleNodes[] = {{kVectorF3(0, 0, 0), 1.0f},
                                    {kVectorF3(20, 5, 0), 1.0f},
                                    {kVectorF3(35, 20, 2), 2.0f},
                                    {kVectorF3(45, 40, 4), 1.0f},
                                    {kVectorF3(45, 60, 4), 1.0f},
                                    {kVectorF3(45, 90, 4), 1.0f},
                                    {kVectorF3(45, 120, 4), 1.0f},
                                    {kVectorF3(45, 300, 4), 1.0f}};
constexpr s32 kSampleNodeCount = static_cast<s32>(sizeof kSampleNodes / sizeof kSampleNodes[0]);

float distanceBetween(const kVectorF3& a, const kVectorF3& b) { return (a - b).length(); }

class SampleFlyingLevel : public leveltest::LevelFixture {
 protected:
  void SetUp() override {
    leveltest::LevelFixture::SetUp();
    registerFactory_aRailSplineNodeArchetype();
    registerFactory_aRailSplineFollowerArchetype();
    registerFactory_aRailSpeedZoneArchetype();
    registerFactory_aFlyingLevelEnemySpawnZoneArchetype();
    std::vector<qvtools::TextPakFile> files;
    std::string error;
    ASSERT_TRUE(qvtools::collectTextFolder(QV_PROJECT_SOURCE_DIR "/data/sample/textpaks/GAMEDATA/DDF/DDF_PAK", files,
                                           error))
        << error;
    std::vector<char> pack;
    ASSERT_TRUE(qvtools::buildTextPak(files, false, pack, error)) << error;
    disc({{"GAMEDATA/LEVELS/SAMPLEFLYING.LVL", readFlyingLevel()},
          {"GAMEDATA/LEVELS/SAMPLEFLYINGTIMEATTACK.LVL", readTimeAttackLevel()},
          {"GAMEDATA/DDF/DDF_PAK.PAK", std::string(pack.begin(), pack.end())}});
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    kDDFSystem::get()->setPakDirectory(kString("GAMEDATA/DDF"), kString());
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
  }
  void TearDown() override {
    // The level goes first, as at the end of play: the rail lets go of it when told.
    delete level;
    aRailSplineManager::destroy();
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
    leveltest::LevelFixture::TearDown();
  }

  // Loads a level file of the disc into `level` through every step; the rail, when given, is
  // registered first so that every node is heard of as it is made. The steps' results.
  std::vector<keResult> loadLevel(const char* file, aRailSplineManager* rail) {
    kDDFSystem& ddf = *kDDFSystem::get();
    level = new (kMemorySystem::getDefaultHeap()) kGameLevel();
    level->initialise(nullptr, ddf, 1, false);
    level->registerPakOwner(ddf);
    if (rail != nullptr) level->registerGameLevelSystem(*rail);
    level->startLoad(path(file), ktArray<kToken>(), kTokenPath(), ktArray<kTokenPath>());
    std::vector<keResult> results = loadAll(*level);
    EXPECT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT) << file;
    return results;
  }

  kGameLevel* level = nullptr;
};

// Keeps the level messages broadcast, with their arguments.
class SampleFlyingMessageSpy : public kiMessageHandler {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    heard.push_back({name, args});
    return false;
  }
  struct tHeard {
    kToken name;
    kMessageVariantArray args;
  };
  std::vector<tHeard> heard;
};

TEST_F(SampleFlyingLevel, ZonesAcrossTheRailBroadcastOncePerEntry) {
  const std::vector<keResult> results = loadLevel("GAMEDATA/LEVELS/SAMPLEFLYING.LVL", aRailSplineManager::get());
  ASSERT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
  for (keResult result : results) EXPECT_NE(result, eResultFailed);
  SampleFlyingMessageSpy spy;
  level->registerLevelEventListener(spy);

  kGameObjectManager& objects = *level->getGameObjectManager();
  kGameObject* speed = objects.getGameObject(5);
  kGameObject* spawn = objects.getGameObject(6);
  ASSERT_NE(speed, nullptr);
  ASSERT_NE(spawn, nullptr);
  ASSERT_TRUE(speed->typeinfo().isKindOf(aRailSpeedZone::s_typeinfo));
  ASSERT_TRUE(spawn->typeinfo().isKindOf(aFlyingLevelEnemySpawnZone::s_typeinfo));
  EXPECT_EQ(speed->getName(), kToken("SpeedUp"));
  EXPECT_EQ(spawn->getName(), kToken("Ambush"));
  // Both lie across the rail: the first between nodes 1 and 2, the second between 3 and 4.
  EXPECT_LT(distanceBetween(speed->getPosition(), kVectorF3(10, 2.5f, 0)), 1e-4f);
  EXPECT_LT(distanceBetween(spawn->getPosition(), kVectorF3(40, 30, 3)), 1e-4f);

  // An entry into each (the node stands in for the flyer), then a second entry into the speed
  // zone: each entry broadcasts, with the exact argument types.
  kGameObject& flyer = *objects.getGameObject(0);
  static_cast<aEventZone*>(speed)->onEnterTriggerZone(flyer);
  static_cast<aEventZone*>(spawn)->onEnterTriggerZone(flyer);
  static_cast<aEventZone*>(speed)->onExitTriggerZone(flyer);
  static_cast<aEventZone*>(speed)->onEnterTriggerZone(flyer);
  ASSERT_EQ(spy.heard.size(), 3u);
  EXPECT_EQ(spy.heard[0].name, kToken("FlyingLevel_SpeedModify"));
  ASSERT_EQ(spy.heard[0].args.getCount(), 1);
  ASSERT_TRUE(spy.heard[0].args[0].isType<float>());
  EXPECT_FLOAT_EQ(spy.heard[0].args[0].get<float>(), 1.5f);
  EXPECT_EQ(spy.heard[1].name, kToken("FlyingLevel_SpawnPattern"));
  ASSERT_EQ(spy.heard[1].args.getCount(), 1);
  ASSERT_TRUE(spy.heard[1].args[0].isType<s32>());
  // The first ambush sends a hard group.
  EXPECT_EQ(spy.heard[1].args[0].get<s32>(), 3);
  EXPECT_EQ(spy.heard[2].name, kToken("FlyingLevel_SpeedModify"));

  // The later ambushes, further along the rail, send a medium and then an easy group.
  const struct {
    s32 id;
    const char* name;
    s32 group;
  } later[] = {{12, "SecondAmbush", 2}, {14, "ThirdAmbush", 1}};
  float along = spawn->getPosition().y;
  for (const auto& zone : later) {
    SCOPED_TRACE(zone.name);
    kGameObject* ambush = objects.getGameObject(zone.id);
    ASSERT_NE(ambush, nullptr);
    ASSERT_TRUE(ambush->typeinfo().isKindOf(aFlyingLevelEnemySpawnZone::s_typeinfo));
    EXPECT_EQ(ambush->getName(), kToken(zone.name));
    EXPECT_GT(ambush->getPosition().y, along);
    along = ambush->getPosition().y;
    spy.heard.clear();
    static_cast<aEventZone*>(ambush)->onEnterTriggerZone(flyer);
    ASSERT_EQ(spy.heard.size(), 1u);
    EXPECT_EQ(spy.heard[0].name, kToken("FlyingLevel_SpawnPattern"));
    ASSERT_TRUE(spy.heard[0].args[0].isType<s32>());
    EXPECT_EQ(spy.heard[0].args[0].get<s32>(), zone.group);
  }
}

TEST_F(SampleFlyingLevel, FollowerRunsThroughEveryNodeToTheEnd) {
  aRailSplineManager& rail = *aRailSplineManager::get();
  const std::vector<keResult> results = loadLevel("GAMEDATA/LEVELS/SAMPLEFLYING.LVL", &rail);
  ASSERT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
  for (keResult result : results) EXPECT_NE(result, eResultFailed);

  // Every node is keyed by its number; each segment is at least its chord and at most the
  // path through its control points (half the chord each way), so between 1 and 2 chords.
  ASSERT_EQ(rail.getNodes().getCount(), kSampleNodeCount);
  float total = 0.0f;
  for (s32 i = 0; i < kSampleNodeCount; ++i) {
    const aRailSplineNode* node = rail.getNodes()[i].data();
    EXPECT_FLOAT_EQ(node->getSequenceNumber(), static_cast<float>(i + 1));
    EXPECT_LT(distanceBetween(node->getTransform().getTranslate(), kSampleNodes[i].at), 1e-4f) << i;
    EXPECT_FLOAT_EQ(node->getTransform().getScale(), kSampleNodes[i].scale) << i;
    if (i + 1 < kSampleNodeCount) {
      const float chord = distanceBetween(kSampleNodes[i].at, kSampleNodes[i + 1].at);
      EXPECT_GE(node->getDistanceToNextNode(), chord * 0.999f) << i;
      EXPECT_LE(node->getDistanceToNextNode(), chord * 2.0f) << i;
      EXPECT_FLOAT_EQ(rail.getNodes()[i + 1].data()->getDistanceToPrevNode(), node->getDistanceToNextNode()) << i;
      total += node->getDistanceToNextNode();
    } else {
      EXPECT_EQ(node->getDistanceToNextNode(), 0.0f);
    }
  }

  // The follower's kind came in with the nodes: the rail makes it after the load.
  ASSERT_TRUE(rail.initialise(*level));
  kGameObject* follower = rail.getFollower();
  ASSERT_NE(follower, nullptr);
  const float speed = 10.0f;
  const float dt = 1.0f / 30.0f;
  rail.setSplineSpeed(speed);
  rail.initialiseSplineTransform();
  ASSERT_TRUE(rail.setSplineIndex(0));

  std::vector<kVectorF3> path;
  float widest = 0.0f;
  const int limit = static_cast<int>(total / (speed * dt)) + 10;
  for (int frame = 0; frame < limit && !rail.isSplineFinished(); ++frame) {
    follower->tick(dt);
    rail.tick(dt);
    path.push_back(follower->getPosition());
    widest = std::max(widest, rail.getCurrentSplineBounds().x);
  }
  ASSERT_TRUE(rail.isSplineFinished());
  // One frame's travel a frame (each place found to within 0.05 of its distance along the
  // segment), the whole rail in all.
  const float expectedFrames = total / (speed * dt);
  EXPECT_NEAR(static_cast<float>(path.size()), expectedFrames, 2.0f);
  const float step = speed * dt + 0.1f;
  for (size_t i = 1; i < path.size(); ++i) EXPECT_LE(distanceBetween(path[i], path[i - 1]), step) << "frame " << i;
  // The path passes every node, starting at the first and stopping at the last.
  EXPECT_LT(distanceBetween(path.front(), kSampleNodes[0].at), step);
  EXPECT_LT(distanceBetween(path.back(), kSampleNodes[kSampleNodeCount - 1].at), step);
  for (const tPlacedNode& node : kSampleNodes) {
    float nearest = 1e9f;
    for (const kVectorF3& p : path) nearest = std::min(nearest, distanceBetween(p, node.at));
    EXPECT_LT(nearest, step) << node.at.x << " " << node.at.y;
  }
  // The bounds grow with the node scale: the twice-sized node doubles them as it passes.
  EXPECT_NEAR(widest, aRailSplineManager::BOUNDS_X * 2.0f, 3.0f);
  // Once finished, the follower stays put.
  const kVectorF3 last = follower->getPosition();
  follower->tick(dt);
  rail.tick(dt);
  EXPECT_EQ(follower->getPosition(), last);
}

// Time attack's world: the flying level's world, its rail carried on past the old end. At the
// rail's top speed (the creature's base speed raised by the speed-up zone) the rail outlasts the
// clock of one player and of two, its overrun, the wind-down and the level's completion delay,
// so that the clock ends the level and the rail's end never comes first. The laps keep the
// creature's reach across the rail clear of the ambush zones, which would send a group a lap.
TEST_F(SampleFlyingLevel, TheTimeAttackRailOutlastsTheClockAndTheWindDown) {
  kDDFSystem& ddf = *kDDFSystem::get();
  struct tPlaced {
    s32 id;
    kToken name;
    kVectorF3 at;
  };
  std::vector<tPlaced> flying;
  loadLevel("GAMEDATA/LEVELS/SAMPLEFLYING.LVL", nullptr);
  ASSERT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
  for (s32 id = 0; id < 64; ++id)
    if (const kGameObject* object = level->getGameObjectManager()->getGameObject(id))
      flying.push_back({id, object->getName(), object->getPosition()});
  ASSERT_GT(flying.size(), static_cast<size_t>(kSampleNodeCount));
  delete level;

  aRailSplineManager& rail = *aRailSplineManager::get();
  const std::vector<keResult> results = loadLevel("GAMEDATA/LEVELS/SAMPLEFLYINGTIMEATTACK.LVL", &rail);
  ASSERT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
  for (keResult result : results) EXPECT_NE(result, eResultFailed);

  // Every placement of the flying level is there as it was, its rail nodes first among them.
  kGameObjectManager& objects = *level->getGameObjectManager();
  for (const tPlaced& placed : flying) {
    SCOPED_TRACE(placed.name.str());
    const kGameObject* object = objects.getGameObject(placed.id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getName(), placed.name);
    EXPECT_LT(distanceBetween(object->getPosition(), placed.at), 1e-4f);
  }
  ASSERT_GT(rail.getNodes().getCount(), kSampleNodeCount);
  for (s32 i = 0; i < kSampleNodeCount; ++i)
    EXPECT_LT(distanceBetween(rail.getNodes()[i].data()->getTransform().getTranslate(), kSampleNodes[i].at), 1e-4f);
  std::vector<float> ambushes;
  for (s32 id = 0; id < 64; ++id)
    if (const kGameObject* zone = objects.getGameObject(id))
      if (zone->typeinfo().isKindOf(aFlyingLevelEnemySpawnZone::s_typeinfo)) ambushes.push_back(zone->getPosition().y);
  EXPECT_EQ(ambushes.size(), 3u);

  // The rail's top speed, from the definitions.
  ddf.loadPak(true);
  kString error;
  const kArchetypeRecord* creature = level->getRecordManager()->loadArchetype(kToken("Skarrow"), error);
  const kArchetypeRecord* speedUp = level->getRecordManager()->loadArchetype(kToken("RailSpeedZone"), error);
  ASSERT_NE(creature, nullptr) << error.str();
  ASSERT_NE(speedUp, nullptr) << error.str();
  const float base = kGameObjectArchetype::getValueFromRecord<float>(*creature, kToken("baseRailSpeed"), error);
  const float modifier = kGameObjectArchetype::getValueFromRecord<float>(*speedUp, kToken("speedModifier"), error);
  ASSERT_TRUE(error.isEmpty()) << error.str();
  const float top = base * std::max(modifier, 1.0f);

  ASSERT_TRUE(rail.initialise(*level));
  kGameObject* follower = rail.getFollower();
  ASSERT_NE(follower, nullptr);
  rail.setSplineSpeed(top);
  rail.initialiseSplineTransform();
  ASSERT_TRUE(rail.setSplineIndex(0));

  const float after = -aArcadePlayState::TIME_OVERRUN + aArcadePlayState::END_COUNTDOWN +
                      aPlayState::LEVEL_COMPLETE_DELAY;
  const float onePlayer = aArcadePlayState::TIME_LIMIT + after;
  const float twoPlayers = aArcadePlayState::TIME_LIMIT_COOP + after;
  const kVectorF3 oldEnd = kSampleNodes[kSampleNodeCount - 1].at;
  const double dt = 1.0 / 60.0;
  double clock = 0.0;
  double pastOldEnd = -1.0;
  float nearestAmbush = 1e9f;
  while (!rail.isSplineFinished() && clock < 2.0 * twoPlayers) {
    follower->tick(static_cast<float>(dt));
    rail.tick(static_cast<float>(dt));
    clock += dt;
    const kVectorF3 at = follower->getPosition();
    if (pastOldEnd < 0.0 && distanceBetween(at, oldEnd) < top * dt) pastOldEnd = clock;
    if (pastOldEnd >= 0.0)
      for (float y : ambushes) nearestAmbush = std::min(nearestAmbush, std::fabs(at.y - y));
  }
  // The old end comes within the clock's first half minute, and the rail goes on past it.
  EXPECT_GT(pastOldEnd, 0.0);
  EXPECT_LT(pastOldEnd, 30.0);
  EXPECT_GT(clock, twoPlayers) << "the rail ends before the clock of two players and its wind-down";
  EXPECT_GT(clock, onePlayer);
  // It does end, a while after.
  EXPECT_TRUE(rail.isSplineFinished());
  // The ambushes lie across the rail where it heads along +Y, two deep; the creature strays at
  // most the rail's half-width from it.
  EXPECT_GT(nearestAmbush, aRailSplineManager::BOUNDS_X + 2.0f);
}

// The loaded level's definitions, as its placements would find them.
class SampleFlyingCreature : public SampleFlyingLevel {
 protected:
  void SetUp() override {
    SampleFlyingLevel::SetUp();
    kDDFSystem& ddf = *kDDFSystem::get();
    loadLevel("GAMEDATA/LEVELS/SAMPLEFLYING.LVL", nullptr);
    ASSERT_EQ(level->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
    // The level lets go of the definitions once loaded; kinds made later read them again.
    ddf.loadPak(true);
    ASSERT_TRUE(ddf.isPakLoaded());
  }
  const kArchetypeRecord* kind(const char* name) {
    kString error;
    const kArchetypeRecord* record = level->getRecordManager()->loadArchetype(kToken(name), error);
    EXPECT_NE(record, nullptr) << name << ": " << error.str();
    return record;
  }
  template <typename T>
  T item(const kArchetypeRecord& record, const char* name) {
    kString error;
    const T value = kGameObjectArchetype::getValueFromRecord<T>(record, kToken(name), error);
    EXPECT_TRUE(error.isEmpty()) << name << ": " << error.str();
    return value;
  }
};

TEST_F(SampleFlyingCreature, ItsKindReadsEveryCreatureItem) {
  const kArchetypeRecord* creature = kind("Skarrow");
  ASSERT_NE(creature, nullptr);
  // The sample program's creature kind: the game's creature, printing what it does.
  EXPECT_EQ(item<kToken>(*creature, "typeName"), kToken("aSampleSkarrow"));
  aPlayerSkarrowArchetype archetype;
  kString error;
  EXPECT_TRUE(archetype.readPlayerItems(*creature, error)) << error.str();
  ASSERT_TRUE(archetype.readSkarrowItems(*creature, error)) << error.str();
  EXPECT_EQ(archetype.maximumLives, 3);
  // The creature rides the rail from its first node, and its reticule keeps ahead of it.
  EXPECT_EQ(item<s32>(*creature, "splineStartIndex"), 0);
  EXPECT_GT(item<float>(*creature, "baseRailSpeed"), 0.0f);
  EXPECT_LE(item<float>(*creature, "reticuleDistance1"), item<float>(*creature, "reticuleDistance2"));
}

TEST_F(SampleFlyingCreature, EachShotRankIsAFlyingShotWithItsModel) {
  const kArchetypeRecord* creature = kind("Skarrow");
  ASSERT_NE(creature, nullptr);
  float lastDamage = 0.0f;
  for (const char* rank : {"projectileNameRank1", "projectileNameRank2", "projectileNameRank3"}) {
    SCOPED_TRACE(rank);
    const kToken shotName = item<kToken>(*creature, rank);
    const kArchetypeRecord* shot = kind(shotName.str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(item<kToken>(*shot, "typeName"), kToken("aFlyingLevelProjectile"));
    const kToken mesh = item<kToken>(*shot, "projectileMesh");
    EXPECT_FALSE(readSampleFile(std::string("disc/") + mesh.str()).empty());
    // Each rank hits harder than the one before.
    const float damage = item<float>(*shot, "damage");
    EXPECT_GT(damage, lastDamage);
    lastDamage = damage;
  }
}

TEST_F(SampleFlyingCreature, ItsBodyLooksAndStateMachineAreOnTheDisc) {
  const kArchetypeRecord* creature = kind("Skarrow");
  ASSERT_NE(creature, nullptr);
  EXPECT_FALSE(readSampleFile(std::string("disc/") + item<kToken>(*creature, "actorFileName").str()).empty());
  EXPECT_FALSE(
      readSampleFile(std::string("textpaks/GAMEDATA/BDF/BDF_PAK/") + item<kToken>(*creature, "bodyDataFileName").str())
          .empty());
  const std::string machinePath = item<kToken>(*creature, "stateMachineName").str();
  const statetest::Loaded machine =
      statetest::loadDefinition(readSampleFile("textpaks/GAMEDATA/SEL/SEL_PAK/" + machinePath), machinePath.c_str());
  EXPECT_NE(machine.definition, nullptr) << machine.report;
}

// The enemy kinds' character items are read by their base; the test reads them directly.
class SampleEnemyItemsReader : public aFlyingLevelEnemyArchetype {
 public:
  using aNPCArchetype::readNPCItems;
};

TEST_F(SampleFlyingCreature, EveryEnemyKindReadsItsItemsAndFiresAFlyingShot) {
  const struct {
    const char* name;
    const char* type;
  } kinds[] = {{"SkarrowGreen", "aFlyingLevelEnemy"},  {"SkarrowYellow", "aFlyingLevelEnemy"},
               {"SkarrowRed", "aFlyingLevelEnemy"},    {"SkarrowPink", "aFlyingLevelEnemy"},
               {"SkarrowPurple", "aSkarrowEnemy"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const kArchetypeRecord* enemy = kind(k.name);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(item<kToken>(*enemy, "typeName"), kToken(k.type));
    SampleEnemyItemsReader archetype;
    kString error;
    EXPECT_TRUE(archetype.readNPCItems(*enemy, error)) << error.str();
    ASSERT_TRUE(archetype.readFlyingEnemyItems(*enemy, error)) << error.str();
    for (const kToken& shotName : {archetype.projectileName, archetype.homingProjectileName}) {
      const kArchetypeRecord* shot = kind(shotName.str());
      ASSERT_NE(shot, nullptr) << shotName.str();
      EXPECT_EQ(item<kToken>(*shot, "typeName"), kToken("aFlyingLevelProjectile")) << shotName.str();
    }
    const std::string machinePath = item<kToken>(*enemy, "stateMachineName").str();
    const statetest::Loaded machine =
        statetest::loadDefinition(readSampleFile("textpaks/GAMEDATA/SEL/SEL_PAK/" + machinePath), machinePath.c_str());
    EXPECT_NE(machine.definition, nullptr) << machine.report;
    EXPECT_FALSE(
        readSampleFile(std::string("textpaks/GAMEDATA/BDF/BDF_PAK/") + item<kToken>(*enemy, "bodyDataFileName").str())
            .empty());
    EXPECT_FALSE(readSampleFile(std::string("disc/") + item<kToken>(*enemy, "actorFileName").str()).empty());
  }
}

// The kinds the formations' shooting lists are given to, with the volley each should show;
// the red enemy's lists only dive, so a volley flag on it would never be seen.
TEST_F(SampleFlyingCreature, EachShooterKindFiresItsOwnVolleyAtTheCreature) {
  const struct {
    const char* name;
    bool spread;
    bool homing;
    bool atTarget;
  } kinds[] = {{"SkarrowGreen", false, false, false},
               {"SkarrowYellow", true, false, false},
               {"SkarrowPink", false, false, true},
               {"SkarrowPurple", false, true, false},
               {"SkarrowRed", false, false, false}};
  const kObjectMask player = kObjectMask::getMaskFromToken(kToken("Player"));
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const kArchetypeRecord* enemy = kind(k.name);
    ASSERT_NE(enemy, nullptr);
    SampleEnemyItemsReader archetype;
    kString error;
    ASSERT_TRUE(archetype.readFlyingEnemyItems(*enemy, error)) << error.str();
    EXPECT_EQ(archetype.getFireSpreadShot(), k.spread);
    EXPECT_EQ(archetype.getFireHomingProjectile(), k.homing);
    EXPECT_EQ(archetype.getFireAtTarget(), k.atTarget);
    // The shot it fires (the homing kind fires its "projectileName" too) strikes the creature
    // and hurts it.
    const kArchetypeRecord* shot = kind(archetype.projectileName.str());
    ASSERT_NE(shot, nullptr) << archetype.projectileName.str();
    kObjectMask strikes;
    ASSERT_TRUE(kRecordItems::readMask(*shot, kToken("defaultCollidesWithAvatarMask"), strikes, error)) << error.str();
    EXPECT_NE(strikes.toMask() & player.toMask(), 0u) << archetype.projectileName.str();
    EXPECT_GT(item<float>(*shot, "damage"), 0.0f);
    EXPECT_GT(item<float>(*shot, "life"), 0.0f);
  }
}

}  // namespace
