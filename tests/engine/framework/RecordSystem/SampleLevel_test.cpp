// The sample disc's DDF files, packed as the build packs them, and its level: every archetype
// parses, and the level loads and re-binds through the DDF system without errors; the arena
// blocks only where something is drawn.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/engine/framework/RecordSystem/RecordTestSupport.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

class SampleDisc : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    qvtest::AssetFixture::SetUp();
    recordtest::registerRecordClasses();
    // The sliding door's placed prop and the world's animated component that holds its element.
    registerFactory_kWorldAnimatedComponent();
    registerFactory_kPropElement();
    registerFactory_kPropInstance();
    std::vector<qvtools::TextPakFile> files;
    std::string error;
    ASSERT_TRUE(qvtools::collectTextFolder(QV_PROJECT_SOURCE_DIR "/data/sample/textpaks/GAMEDATA/DDF/DDF_PAK", files, error)) << error;
    std::vector<char> pack;
    ASSERT_TRUE(qvtools::buildTextPak(files, false, pack, error)) << error;
    start({{"GAMEDATA/DDF/DDF_PAK.PAK", std::vector<uint8_t>(pack.begin(), pack.end())}});
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    kWorldSystem::set(new kWorldSystem);
    ddf().setPakDirectory(kString("GAMEDATA/DDF"), kString());
    ASSERT_TRUE(ddf().loadPak(false));
    for (int frame = 0; frame < 100 && !ddf().isPakLoaded(); ++frame) appFrame();
    ASSERT_TRUE(ddf().isPakLoaded());
  }
  // A level file of the sample disc read as its record: the world and record manager it yields.
  void loadLevel(const char* name, kWorld*& world, kRecordManager*& manager) {
    std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR "/data/sample/disc/GAMEDATA/LEVELS/") + name,
                     std::ios::binary);
    ASSERT_TRUE(in.good()) << name;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kGameLevelRecord* level = new (kMemorySystem::getDefaultHeap()) kGameLevelRecord;
    kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
    kString errors;
    ASSERT_EQ(level->load(scribe, &ddf(), errors), 1) << errors.str();
    world = level->yieldWorld();
    manager = level->yieldRecordManager();
    level->del();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    kWorldSystem::destroy();
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
    qvtest::AssetFixture::TearDown();
  }
  kDDFSystem& ddf() { return *kDDFSystem::get(); }
};

TEST_F(SampleDisc, EveryArchetypeParses) {
  ktArray<kToken> names;
  ddf().getDDFNameList(names);
  // The game-object base, the common character items, eight actors (the practice dummy, the
  // hero, the sample hero, the sample player and the sentry among them), ten props (the grind rail, the
  // throwable crate, the pit, the bolt, the bolt target, the level watch and the sentry's path
  // and box among them), the lamp, three script kinds, the rail's node and follower, the checkpoint, the
  // sliding door, the event, video, jump and level-complete zones, the hero's gear zone, the
  // rail's speed and enemy zones, the climbable pole, the moving platform, the swinging vine, the
  // hero's longer vine and the climbable rail; the printer of level events; and the flying level's thirteen: the creature
  // and its three shot ranks, the enemies' base, its five coloured kinds and their two shots,
  // and the wall beside its rail; the enemy kinds' arena's fifteen: its enemies' base, its seven
  // enemies (two frogs), its start, gate, path and printer of events, and its three effects; the
  // sample props (the barrel, the box on it, the chest, the gate machine, the statue and the
  // pillar), the court's gate, inner square, proxy, disappearing slab, drawbridge and banner, the
  // flame vent, the spike strip and the pit's return point; and the arena's later sixteen (the
  // Plodey and its blast, the witch doctor and its reviving effect, the boss, its bomb, the
  // bomb's blast and its trap, the fly-through's path and zone, the rail zone, the camera
  // watch, the civilian, the look-at target and the two lazy eyes); the sample effects' base
  // with the hero's blast, the statue's dust, the barrel's blast and the sparks, the court's
  // plant, dummy, lantern, fence and hop zone, the pickups (their base, ammo, fuel, bouncy,
  // puffwick, the enemies' puffwick, fruit, their effect and the health fountain) with their
  // watch, and the two camera zones; the switches before the second gate (the lever, the
  // wall target and the pressure plate) with that gate; the walker with its path, the beam
  // emitter with its dummy, and the ballistic trap with its zone; and the heavy urn, the brass
  // key and the alcove's lock; the belt before the second gate with its grating, and in the
  // alcove its ambience, the pot spawner with its pot and the pot's blast, the boss pen and
  // the bell's event firer; the script that starts the timer when the lever is pulled; and the
  // pit beneath the floors' edges, the arena's floor and the gate at its far end; the
  // checkpoint line at the arena's gate; the second flying creature of the two-player run; the
  // fading blocks' kind with the start platform, the block south of it, the long wall, the
  // climbable wall and the alcove's two walls.
  EXPECT_EQ(names.getCount(), 157);
  for (s32 i = 0; i < names.getCount(); ++i) {
    kString errors;
    kDDFRecord* record = ddf().loadDDFRecord(names[i], errors, true);
    ASSERT_NE(record, nullptr) << names[i].str() << ": " << errors.str();
    // Only the bases (which name no object kind or no state machine) and the guard (whose team
    // each level names) leave items to supply.
    const bool abstract = names[i] == kToken("GAMEOBJECT") || names[i] == kToken("AVATAR") ||
                          names[i] == kToken("GUARD") || names[i] == kToken("ARENAENEMY");
    EXPECT_EQ(record->errorMessage.isEmpty(), !abstract) << names[i].str() << ": " << record->errorMessage.str();
    ddf().releaseDDFRecord(*record);
  }
  kString errors;
  kDDFRecord* ogre = ddf().loadDDFRecord(kToken("Ogre"), errors, true);
  ASSERT_NE(ogre, nullptr);
  const ktArray<kToken>& sounds = ogre->getVariant(kToken("sounds"))->get<ktArray<kToken>>();
  ASSERT_EQ(sounds.getCount(), 3);
  EXPECT_EQ(sounds[2], kToken("roar"));
  EXPECT_EQ(ogre->itemMetaDataMap.find(kToken("self"))->data().find(kToken("parent"))->data().get<kToken>(),
            kToken("Creature"));
  ddf().releaseDDFRecord(*ogre);
}

TEST_F(SampleDisc, LevelLoadsAndRebinds) {
  kWorld* world = nullptr;
  kRecordManager* manager = nullptr;
  ASSERT_NO_FATAL_FAILURE(loadLevel("Sample.lvl", world, manager));
  kString errors;
  std::vector<kToken> archetypes;
  for (auto it = manager->getArchetypes().rbegin(); it != manager->getArchetypes().rend(); ++it)
    archetypes.push_back(it->key());
  for (const kToken& name : archetypes) manager->reSyncArchetype(name, errors);
  ktArray<kGameObjectRecord*> records(manager->getGameObjectRecords());
  for (s32 i = 0; i < records.getCount(); ++i) manager->reSyncGameObjectRecord(records[i], errors);
  EXPECT_STREQ(errors.str(), "");

  ASSERT_EQ(manager->getGameObjectRecords().getCount(), 95);
  EXPECT_EQ(manager->getFirstFreeID(), 1402);
  const kGameObjectRecord& grunt = *records[0];
  EXPECT_EQ(grunt.getVariant(kToken("health"))->get<s32>(), 80);
  // The sample world places a point light at the lamp, which the Grunt's target names, a dim
  // ambient light, a shadowing directional light, a floor, a wall in two parts either side of the
  // alcove's doorway and the traversal course's four boxes as collision boxes, a crate as a visual instance and a pool of water; the sliding
  // door's, the moving platform's, the court drawbridge's and banner's and the flame vent's props
  // are placed there too, the court fence's two posts with the collision box between them, the
  // lever's, the pressure plate's and the second gate's props, a sound emitter at the start, and
  // for the walker a crate (a visual instance and a collision box) and a pillar (a visual
  // instance and a collision sphere), with the trap's cannon prop; the ledge by the alcove as a
  // collision box with a crate's visual instance; the alcove's bell prop; and the visual
  // instances that draw the two pits' marks, the spike strip's bed and the level's finish (the
  // walls are drawn by their fading props).
  const kDDFVariant* target = grunt.getVariant(kToken("target"));
  ASSERT_NE(target, nullptr);
  const auto instances = worldtest::instancesOf(*world);
  ASSERT_EQ(instances.getCount(), 36);
  std::vector<std::string> kinds;
  for (s32 i = 0; i < instances.getCount(); ++i) kinds.push_back(instances[i]->getScribeName());
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"kCollisionInstance", "kCollisionInstance", "kCollisionInstance",
                                             "kCollisionInstance", "kCollisionInstance", "kCollisionInstance",
                                             "kCollisionInstance", "kCollisionInstance", "kCollisionInstance",
                                             "kCollisionInstance", "kCollisionInstance", "kLightInstance",
                                             "kLightInstance", "kLightInstance", "kPropInstance", "kPropInstance",
                                             "kPropInstance", "kPropInstance", "kPropInstance", "kPropInstance",
                                             "kPropInstance", "kPropInstance", "kPropInstance", "kPropInstance",
                                             "kSoundInstance", "kVisualInstance",
                                             "kVisualInstance", "kVisualInstance", "kVisualInstance", "kVisualInstance",
                                             "kVisualInstance", "kVisualInstance", "kVisualInstance", "kVisualInstance",
                                             "kVisualInstance", "kWaterInstance"}));
  EXPECT_STREQ(target->get<kInstance*>()->getScribeName(), "kLightInstance");
  EXPECT_EQ(grunt.getVariant(kToken("speed"))->get<float>(), 1.5f);
  const kGameObjectRecord& sentry = *records[1];
  EXPECT_FALSE(sentry.getArchetypeRecord()->isAbstract());
  EXPECT_EQ(sentry.getVariant(kToken("team"))->get<s32>(), 1);
  EXPECT_EQ(sentry.getVariant(kToken("model"))->get<kToken>(), kToken("BLUEGUARD.NIF"));
  EXPECT_EQ(sentry.getVariant(kToken("armour"))->get<s32>(), 2);
  EXPECT_EQ(records[2]->getVariant(kToken("team"))->get<s32>(), 2);
  EXPECT_TRUE(records[3]->getVariant(kToken("open"))->get<bool>());
  EXPECT_EQ(records[4]->getVariant(kToken("health"))->get<s32>(), 5);
  EXPECT_EQ(records[5]->getVariant(kToken("health"))->get<s32>(), 8);
  EXPECT_EQ(records[4]->getArchetypeRecord(), records[5]->getArchetypeRecord());
  EXPECT_EQ(records[8]->getName(), kToken("Lamp1"));
  EXPECT_EQ(records[8]->getArchetypeName(), kToken("SampleLamp"));
  // The door names its placed prop and its two children: the panel's looks and its collision,
  // half the panel's height above the moving bone.
  const kGameObjectRecord& door = *records[20];
  EXPECT_EQ(door.getName(), kToken("FarDoor"));
  const kDDFVariant* prop = door.getVariant(kToken("propInstance"));
  ASSERT_TRUE(prop != nullptr && prop->isType<kInstance*>());
  ASSERT_NE(prop->get<kInstance*>(), nullptr);
  EXPECT_STREQ(prop->get<kInstance*>()->getScribeName(), "kPropInstance");
  const kDDFVariant* children = door.getVariant(kToken("elements"));
  ASSERT_TRUE(children != nullptr && children->isType<ktArray<kChildElement>>());
  const ktArray<kChildElement>& elements = children->get<ktArray<kChildElement>>();
  ASSERT_EQ(elements.getCount(), 2);
  ASSERT_NE(elements[0].getElement(), nullptr);
  ASSERT_NE(elements[1].getElement(), nullptr);
  EXPECT_STREQ(elements[0].getElement()->getScribeName(), "kVisualElement");
  EXPECT_STREQ(elements[1].getElement()->getScribeName(), "kCollisionBox");
  EXPECT_EQ(elements[1].getLocalTransform().getTranslate(), kVectorF3(0.0f, 0.0f, 1.25f));

  // The zones (an event zone past the lamp naming its four events, a play-once video zone,
  // the level's finish and a jump zone at the traversal block's foot giving its height), the climbable pole, the moving platform (naming its placed prop), the
  // swinging vine, the climbable rail and the hero's longer vine, and past the second checkpoint
  // the lever (naming its placed prop), the wall target (of the level's derived kind, which
  // gives its prop), the pressure plate, the second gate and the second pit, and the pit beneath
  // the floor's edges, each with an item its kind reads.
  struct tPlacedRow {
    const char* name;
    s32 id;
    const char* archetype;
    const char* item;
  };
  const tPlacedRow placed[] = {{"LampZone", 30, "SampleEventZone", "whileEmptyEvent"},
                            {"WelcomeZone", 31, "SampleVideoZone", "fmvFilename"},
                            {"LevelEnd", 32, "SampleLevelEnd", "levelEndDelay"},
                            {"Pole1", 40, "SamplePole", "poleBounds"},
                            {"Platform1", 41, "SamplePlatform", "propInstance"},
                            {"Vine1", 42, "SampleVine", "springCount"},
                            {"ClimbRail1", 43, "SampleClimbRail", "railBounds"},
                            {"GearZone", 90, "HeroGearZone", "onEnterEvent"},
                            {"JumpZone1", 80, "SampleJumpZone", "jumpHeightInUnits"},
                            {"Vine2", 120, "SampleHeroVine", "springCount"},
                            {"Lever1", 1210, "SampleLever", "propInstance"},
                            {"WallTarget1", 1211, "SampleWallTarget1", "whileOnEvent"},
                            {"Plate1", 1212, "SamplePressurePlate", "timeToDelayTurningOff"},
                            {"Gate1", 1213, "SampleGate", "toggleWhileEvent"},
                            {"Pit2", 1214, "Pit", "pitReturnPointName"},
                            {"EdgePit", 1390, "FloorEdgePit", "bounds"}};
  for (const tPlacedRow& row : placed) {
    const kGameObjectRecord* found = nullptr;
    for (s32 i = 0; i < records.getCount(); ++i)
      if (records[i]->getID() == row.id) found = records[i];
    ASSERT_NE(found, nullptr) << row.name;
    EXPECT_EQ(found->getName(), kToken(row.name));
    EXPECT_EQ(found->getArchetypeName(), kToken(row.archetype));
    EXPECT_NE(found->getVariant(kToken(row.item)), nullptr) << row.name;
  }
  // What the hero climbs and the solid blocks that fade are drawn by their objects: each names
  // one visual element among its children.
  struct tDrawnRow {
    const char* name;
    const char* item;
  };
  const tDrawnRow drawn[] = {
      {"Pole1", "visualElements"},          {"StartPlatform", "propElements"},
      {"SouthBlock", "propElements"},       {"LongWall", "propElements"},
      {"ClimbWall", "propElements"},        {"AlcoveWallNorth", "propElements"},
      {"AlcoveWallSouth", "propElements"}};
  for (const tDrawnRow& row : drawn) {
    const kGameObjectRecord* found = nullptr;
    for (s32 i = 0; i < records.getCount(); ++i)
      if (records[i]->getName() == kToken(row.name)) found = records[i];
    ASSERT_NE(found, nullptr) << row.name;
    const kDDFVariant* looks = found->getVariant(kToken(row.item));
    ASSERT_TRUE(looks != nullptr && looks->isType<ktArray<kChildElement>>()) << row.name;
    const ktArray<kChildElement>& children = looks->get<ktArray<kChildElement>>();
    ASSERT_EQ(children.getCount(), 1) << row.name;
    ASSERT_NE(children[0].getElement(), nullptr) << row.name;
    EXPECT_STREQ(children[0].getElement()->getScribeName(), "kVisualElement") << row.name;
  }
  // The pit beneath the floor's edges reaches past every edge of the floor box (120 by 120 units
  // about the origin, its top at 0), so whoever walks off the floor falls into it, and its top lies
  // below the floor's, so nothing standing on the floor touches it.
  for (s32 i = 0; i < records.getCount(); ++i) {
    if (records[i]->getName() != kToken("EdgePit")) continue;
    const kVectorF3 centre = records[i]->getTransform().getTranslate();
    const kVectorF3 half = records[i]->getVariant(kToken("bounds"))->get<kVectorF3>();
    EXPECT_LT(centre.x - half.x, -60.0f);
    EXPECT_GT(centre.x + half.x, 60.0f);
    EXPECT_LT(centre.y - half.y, -60.0f);
    EXPECT_GT(centre.y + half.y, 60.0f);
    EXPECT_LT(centre.z + half.z, 0.0f);
  }

  manager->del();
  EXPECT_EQ(ddf().getImp().getCache().getCount(), 0);
  kWorldSystem::get()->releaseWorld(*world);
}

// What blocks in the arena is drawn where it is: the floor box (120 by 120 units about the origin,
// its top at 0) under the floor that the arena's floor object draws, and every other collision of
// its world under a model of the world's own (the gate's posts); what else blocks there is an
// object's, made with its model.
TEST_F(SampleDisc, ArenaWorldBlocksOnlyWhereItDraws) {
  kWorld* world = nullptr;
  kRecordManager* manager = nullptr;
  ASSERT_NO_FATAL_FAILURE(loadLevel("SampleArena.lvl", world, manager));
  const auto instances = worldtest::instancesOf(*world);
  std::vector<kVectorF3> models;
  for (s32 i = 0; i < instances.getCount(); ++i)
    if (std::string(instances[i]->getScribeName()) == "kVisualInstance")
      models.push_back(instances[i]->getTransform().getTranslate());
  s32 floors = 0;
  for (s32 i = 0; i < instances.getCount(); ++i) {
    if (std::string(instances[i]->getScribeName()) != "kCollisionInstance") continue;
    const kElement* element = instances[i]->getElement();
    const kVectorF3 at = instances[i]->getTransform().getTranslate();
    if (element != nullptr && std::string(element->getScribeName()) == "kCollisionBox" &&
        static_cast<const kCollisionBox*>(element)->getExtents() == kVectorF3(60.0f, 60.0f, 1.0f) &&
        at == kVectorF3(0.0f, 0.0f, -1.0f)) {
      ++floors;
      continue;
    }
    bool drawn = false;
    for (const kVectorF3& model : models) drawn = drawn || (model.x == at.x && model.y == at.y);
    EXPECT_TRUE(drawn) << "a collision with nothing drawn at (" << at.x << ", " << at.y << ", " << at.z << ")";
  }
  EXPECT_EQ(floors, 1);
  bool floorPlaced = false;
  for (s32 i = 0; i < manager->getGameObjectRecords().getCount(); ++i)
    floorPlaced = floorPlaced || manager->getGameObjectRecords()[i]->getArchetypeName() == kToken("ArenaFloor");
  EXPECT_TRUE(floorPlaced);
  manager->del();
  kWorldSystem::get()->releaseWorld(*world);
}

}  // namespace
