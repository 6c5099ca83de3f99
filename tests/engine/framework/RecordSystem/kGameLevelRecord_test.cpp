#include "engine/framework/RecordSystem/kGameLevelRecord.h"

#include <vector>

#include "tests/engine/framework/RecordSystem/RecordTestSupport.h"

using namespace recordtest;

namespace {

kTransform at(float x) { return kTransform(kVectorF3(x, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f); }

kGameObjectRecord* newObject(const kArchetypeRecord& archetype, const char* name, s32 id) {
  return new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(archetype, at(static_cast<float>(id)), kToken(name), id);
}

kDerivedArchetypeRecord* newDerived(const char* ddf, const char* name) {
  kDerivedArchetypeRecord* derived = new (kMemorySystem::getDefaultHeap()) kDerivedArchetypeRecord;
  derived->setNames(kToken(ddf), kToken(name));
  return derived;
}

class LevelRecords : public RecordFixture {
 protected:
  // A level as the tools write it: a world with an element and an instance; objects of a
  // plain archetype, of a derived one, of an archetype unknown to the DDF system, and two of
  // the same archetype; a derived archetype whose DDF is missing.
  std::string writeLevel(kScribe::keScribeMode mode) {
    ddftest::tMemoryDDFOwner tools;
    addArchetypes(tools);
    tools.add("Ghost", "int boo = 1;");
    tools.add("Spectre", "int boo = 1;");

    kWorld* world = worldtest::makePlainWorld(1);
    kInstance* instance = worldtest::instancesOf(*world)[0];

    kRecordManager* manager = new (kMemorySystem::getDefaultHeap()) kRecordManager;
    manager->setDDFOwner(&tools);
    kString errors;
    kDerivedArchetypeRecord* red = newDerived("Ogre", "RedOgre");
    kDDFVariantMap& overrides = red->getOverriddenItems();
    overrides.insert(kToken("model"), kDDFVariant(kToken("red")));
    overrides.insert(kToken("health"), kDDFVariant(static_cast<s32>(99)));  // not derivable: dropped
    overrides.insert(kToken("armour"), kDDFVariant(static_cast<s32>(3)));
    overrides.insert(kToken("reach"), kDDFVariant(static_cast<s32>(1)));    // another kind: dropped
    manager->addDerivedArchetype(red);
    manager->addDerivedArchetype(newDerived("Spectre", "Phantom"));

    kGameObjectRecord* grunt = newObject(*manager->loadArchetype(kToken("Ogre"), errors), "Grunt", 4);
    grunt->getInstanceValues().insert(kToken("target"), kDDFVariant(instance));
    grunt->getInstanceValues().insert(kToken("health"), kDDFVariant(static_cast<s32>(80)));
    kGameObjectRecord* boss = newObject(*red, "Boss", 9);
    boss->getInstanceValues().insert(kToken("armour"), kDDFVariant(static_cast<s32>(7)));
    manager->backwardsCompatibilityAdd(grunt);
    manager->backwardsCompatibilityAdd(boss);
    manager->backwardsCompatibilityAdd(newObject(*manager->loadArchetype(kToken("Door"), errors), "Door1", 2));
    manager->backwardsCompatibilityAdd(newObject(*manager->loadArchetype(kToken("Ghost"), errors), "Ghosty", 5));
    manager->backwardsCompatibilityAdd(newObject(*manager->loadArchetype(kToken("Door"), errors), "Door2", 6));
    EXPECT_STREQ(errors.str(), "");

    kGameLevelRecord level;
    level.setWorld(world);
    level.setRecordManager(manager);
    ktArray<char> buffer;
    kScribe scribe(kTokenPath(), mode);
    scribe.setBuffer(buffer);
    EXPECT_EQ(level.load(scribe, &tools, errors), 1);
    // Destroying the level record releases what it still holds, the tools' DDFs included.
    level.yieldRecordManager()->del();
    EXPECT_TRUE(tools.records.empty());
    return std::string(buffer.getRaw(), static_cast<size_t>(buffer.getCount()));
  }

  // Loads the level the way the level loader does and re-binds every record.
  void loadAndRebind(const std::string& bytes, kScribe::keScribeMode mode, kRecordManager*& manager, kWorld*& world,
                     kString& errors) {
    kGameLevelRecord* level = new (kMemorySystem::getDefaultHeap()) kGameLevelRecord;
    kScribe scribe(static_cast<s32>(bytes.size()), bytes.data(), mode);
    ASSERT_EQ(level->load(scribe, &owner, errors), 1) << errors.str();
    world = level->yieldWorld();
    manager = level->yieldRecordManager();
    level->del();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getDDFOwner(), &owner);
    std::vector<kToken> names;
    for (auto it = manager->getArchetypes().rbegin(); it != manager->getArchetypes().rend(); ++it)
      names.push_back(it->key());
    for (const kToken& name : names) manager->reSyncArchetype(name, errors);
    ktArray<kGameObjectRecord*> records(manager->getGameObjectRecords());
    for (s32 i = 0; i < records.getCount(); ++i) manager->reSyncGameObjectRecord(records[i], errors);
  }
};

class LevelArchive : public LevelRecords, public ::testing::WithParamInterface<kScribe::keScribeMode> {};

TEST_P(LevelArchive, WrittenLoadedAndRebound) {
  const std::string bytes = writeLevel(GetParam());
  kRecordManager* manager = nullptr;
  kWorld* world = nullptr;
  kString errors;
  loadAndRebind(bytes, readModeOf(GetParam()), manager, world, errors);
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 1);
  EXPECT_STREQ(errors.str(),
               "Archetype Phantom of DDF Spectre failed to load; Unable to find DDF file matching the name: "
               "Spectre. Record will be ignored.\n"
               "Game object Ghosty of archetype Ghost failed to load; Unable to find DDF file matching the name: "
               "Ghost. Record will be ignored.\n");

  EXPECT_EQ(manager->getFirstFreeID(), 10);
  const ktArray<kGameObjectRecord*>& records = manager->getGameObjectRecords();
  ASSERT_EQ(records.getCount(), 4);
  EXPECT_EQ(records[0]->getName(), kToken("Grunt"));
  EXPECT_EQ(records[1]->getName(), kToken("Boss"));
  EXPECT_EQ(records[2]->getName(), kToken("Door1"));
  EXPECT_EQ(records[3]->getName(), kToken("Door2"));
  EXPECT_EQ(records[3]->getTransform().getTranslate().x, 6.0f);

  // Instance first, then the derived archetype's overrides, then the DDF.
  const kGameObjectRecord& grunt = *records[0];
  ASSERT_EQ(worldtest::instancesOf(*world).getCount(), 1);
  EXPECT_EQ(grunt.getVariant(kToken("target"))->get<kInstance*>(), worldtest::instancesOf(*world)[0]);
  EXPECT_EQ(grunt.getVariant(kToken("health"))->get<s32>(), 80);
  EXPECT_EQ(grunt.getVariant(kToken("reach"))->get<float>(), 2.0f);
  EXPECT_EQ(grunt.getVariant(kToken("speed"))->get<float>(), 1.5f);
  const kGameObjectRecord& boss = *records[1];
  EXPECT_EQ(boss.getArchetypeRecord()->getArchetypeName(), kToken("RedOgre"));
  EXPECT_EQ(boss.getVariant(kToken("armour"))->get<s32>(), 7);
  EXPECT_EQ(boss.getVariant(kToken("model"))->get<kToken>(), kToken("red"));
  EXPECT_EQ(boss.getVariant(kToken("health"))->get<s32>(), 50);
  EXPECT_EQ(boss.getVariant(kToken("reach"))->get<float>(), 2.0f);
  EXPECT_EQ(boss.getVariant(kToken("nothing")), nullptr);
  EXPECT_EQ(records[2]->getArchetypeRecord(), records[3]->getArchetypeRecord());

  // RedOgre under its own name (DDF Ogre), Ogre, Door; Phantom and Ghost are gone. Each DDF
  // was loaded once per archetype record.
  EXPECT_EQ(manager->getArchetypes().getCount(), 3);
  EXPECT_TRUE(manager->getArchetypes().exists(kToken("RedOgre")));
  EXPECT_FALSE(manager->getArchetypes().exists(kToken("Phantom")));
  EXPECT_EQ(owner.countOf("Ogre"), 2);
  EXPECT_EQ(owner.countOf("Door"), 1);
  EXPECT_EQ(manager->loadArchetype(kToken("Door"), errors), records[2]->getArchetypeRecord());
  EXPECT_EQ(owner.countOf("Door"), 1);

  // The derived archetypes are still the level's, the dropped one included.
  EXPECT_EQ(manager->getDerivedArchetypes().getCount(), 2);

  // Objects are made; the object records go, the archetypes stay.
  manager->releaseAllGameObjectRecords();
  EXPECT_EQ(manager->getGameObjectRecords().getCount(), 0);
  EXPECT_EQ(manager->getArchetypes().getCount(), 3);
  const s32 releases = owner.releases;
  manager->del();
  EXPECT_EQ(owner.releases - releases, 3);
  EXPECT_TRUE(owner.records.empty());
  kWorldSystem::get()->releaseWorld(*world);
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, LevelArchive,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite));

TEST_F(LevelRecords, RebindingTwiceKeepsOneReference) {
  const std::string bytes = writeLevel(kScribe::eScribeBinaryWrite);
  kRecordManager* manager = nullptr;
  kWorld* world = nullptr;
  kString errors;
  loadAndRebind(bytes, kScribe::eScribeBinaryRead, manager, world, errors);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(owner.countOf("Ogre"), 2);
  manager->reSyncArchetype(kToken("RedOgre"), errors);
  manager->reSyncArchetype(kToken("Ogre"), errors);
  manager->reSyncArchetype(kToken("Door"), errors);
  EXPECT_EQ(owner.countOf("Ogre"), 2);
  EXPECT_EQ(owner.countOf("Door"), 1);
  // Names the manager does not hold are left alone.
  const kString before = errors;
  manager->reSyncArchetype(kToken("Unknown"), errors);
  EXPECT_EQ(errors, before);
  manager->del();
  EXPECT_TRUE(owner.records.empty());
  kWorldSystem::get()->releaseAllWorlds();
}

TEST_F(LevelRecords, ClearingBeforeRebindingReleasesNothing) {
  const std::string bytes = writeLevel(kScribe::eScribeTextWrite);
  kGameLevelRecord level;
  kScribe scribe(static_cast<s32>(bytes.size()), bytes.data(), kScribe::eScribeTextRead);
  kString errors;
  ASSERT_EQ(level.load(scribe, &owner, errors), 1);
  kRecordManager* manager = level.getRecordManager();
  ASSERT_NE(manager, nullptr);
  // The derived archetypes entered the archetype map, unbound.
  EXPECT_EQ(manager->getArchetypes().getCount(), 2);
  EXPECT_EQ(manager->getArchetypes().find(kToken("RedOgre"))->data()->getDDFRecord(), nullptr);
  manager->clear();
  EXPECT_EQ(owner.releases, 0);
  EXPECT_EQ(manager->getArchetypes().getCount(), 0);
  EXPECT_EQ(manager->getDerivedArchetypes().getCount(), 0);
  EXPECT_EQ(manager->getFirstFreeID(), 0);
  // The level record destroys its world and manager.
}

TEST_F(LevelRecords, ObjectsOfOneUnknownArchetypeLoadItOnce) {
  kRecordManager manager;
  manager.setDDFOwner(&owner);
  kString errors;
  kArchetypeRecord* door = manager.loadArchetype(kToken("Door"), errors);
  ASSERT_NE(door, nullptr);
  kArchetypeRecord ogre(*door->getDDFRecord(), kToken("Ogre"), kToken("Ogre"));
  kGameObjectRecord* a = newObject(ogre, "A", 1);
  kGameObjectRecord* b = newObject(ogre, "B", 2);
  manager.backwardsCompatibilityAdd(a);
  manager.backwardsCompatibilityAdd(b);
  const s32 loads = owner.loads;
  manager.reSyncGameObjectRecord(a, errors);
  manager.reSyncGameObjectRecord(b, errors);
  EXPECT_EQ(owner.loads - loads, 1);
  EXPECT_EQ(owner.countOf("Ogre"), 1);
  ASSERT_NE(manager.getArchetypes().find(kToken("Ogre")), manager.getArchetypes().end());
  const kArchetypeRecord* made = manager.getArchetypes().find(kToken("Ogre"))->data();
  EXPECT_EQ(made->getDDFName(), kToken("Ogre"));
  EXPECT_EQ(made->getArchetypeName(), kToken("Ogre"));
  EXPECT_EQ(a->getArchetypeRecord(), made);
  EXPECT_EQ(b->getArchetypeRecord(), made);
  EXPECT_EQ(a->getVariant(kToken("health"))->get<s32>(), 50);
  EXPECT_STREQ(errors.str(), "");

  // A record the manager does not list is bound or reported, never taken over.
  kGameObjectRecord stray(ogre, at(0.0f), kToken("Stray"), 3);
  stray.getInstanceValues().clear();
  kArchetypeRecord ghost(*door->getDDFRecord(), kToken("Ghost"), kToken("Ghost"));
  kGameObjectRecord lost(ghost, at(0.0f), kToken("Lost"), 4);
  manager.reSyncGameObjectRecord(&lost, errors);
  EXPECT_STREQ(errors.str(),
               "Game object Lost of archetype Ghost failed to load; Unable to find DDF file matching the name: Ghost. "
               "Record will be ignored.\n");
  manager.reSyncGameObjectRecord(nullptr, errors);
}

TEST_F(LevelRecords, AFailedLoadKeepsNoWorld) {
  std::string text = writeLevel(kScribe::eScribeTextWrite);
  text.replace(text.find("\tRecordManager:"), 15, "\tRecordManagers:");
  kGameLevelRecord level;
  kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
  kString errors;
  EXPECT_EQ(level.load(scribe, &owner, errors), 0);
  EXPECT_STREQ(errors.str(), "Cannot open section :RecordManager");
  EXPECT_EQ(level.getWorld(), nullptr);
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 0);

  // A scribe that failed before the call loads nothing.
  kGameLevelRecord other;
  kScribe failed(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
  failed.flagFailure(kString("earlier failure"));
  EXPECT_EQ(other.load(failed, &owner, errors), 0);
  EXPECT_STREQ(errors.str(), "earlier failure");

  // Success with an error text already present gives 2.
  const std::string good = writeLevel(kScribe::eScribeBinaryWrite);
  kGameLevelRecord third;
  kScribe scribe3(static_cast<s32>(good.size()), good.data(), kScribe::eScribeBinaryRead);
  kString carried("earlier level step\n");
  EXPECT_EQ(third.load(scribe3, &owner, carried), 2);
  EXPECT_EQ(kWorldSystem::get()->getWorldCount(), 1);
}

// A revision-1 level: a bare array of object records after the world.
// The record of an empty world as the world writes it.
// A world with the default viewer and nothing else, at the current revision.
const char* const kEmptyWorldHead =
    "\t\tkWorld Version: 8\r\n\t\tAssetFile: \r\n\t\t\tPath: \"\"\r\n\t\tWidth: 1024.000000\r\n"
    "\t\tFogType: 0\r\n\t\tFogNear: 0.000000\r\n\t\tFogFar: 0.000000\r\n\t\tFogValue: 0.500000\r\n"
    "\t\tFogColour: \r\n\t\t\tR: 0.500000\r\n\t\t\tG: 0.500000\r\n\t\t\tB: 0.500000\r\n\t\t\tA: 1.000000\r\n"
    "\t\tViewerSetup: \r\n\t\t\tkViewerSetup Version: 1\r\n\t\t\tPebbles: \r\n\t\t\t\tCount: 1\r\n"
    "\t\t\t\tItem: \r\n\t\t\t\t\tkPebble Version: 2\r\n\t\t\t\t\tPosition: \r\n"
    "\t\t\t\t\t\tX: 0.000000\r\n\t\t\t\t\t\tY: 0.000000\r\n\t\t\t\t\t\tZ: 0.000000\r\n"
    "\t\t\t\t\tRadiuses: \r\n\t\t\t\t\t\tCount: 1\r\n\t\t\t\t\t\tItem: 300.000000\r\n\r\n";
const char* const kEmptyWorldFields =
    "\t\tWorldComponents: \r\n\t\t\tCount: 0\r\n"
    "\t\tSphereView: \r\n\t\t\tkSphereView Version: 1\r\n\t\t\tFinalized: 0\r\n"
    "\t\t\tPosition: \r\n\t\t\t\tX: 0.000000\r\n\t\t\t\tY: 0.000000\r\n\t\t\t\tZ: 0.000000\r\n"
    "\t\t\tRadius: 0.000000\r\n\t\t\tChildCount: 0\r\n"
    "\t\t\tInstances: \r\n\t\t\t\tCount: 0\r\n"
    "\t\t\tInstanceCounts: \r\n\t\t\t\tCount: 1\r\n\t\t\t\tItem: 0\r\n\r\n"
    "\t\tElements: \r\n\t\t\tCount: 0\r\n"
    "\t\tInstances: \r\n\t\t\tCount: 0\r\n";

std::string revisionOneLevel() {
  std::string text =
      "\r\nGameLevelRecord: \r\n"
      "\tkGameLevelRecord Version: 1\r\n"
      "\tWorld: typeID: \"kWorld\" pool: \"DefaultHeap\" \r\n" +
      std::string(kEmptyWorldHead) + std::string(kEmptyWorldFields) +
      "\tRecords: \r\n"
      "\t\tCount: 3\r\n";
  const std::pair<int, const char*> objects[] = {{4, "Door"}, {9, "Ogre"}, {2, "Door"}};
  for (const auto& object : objects) {
    text += "\t\tItem: typeID: \"kGameObjectRecord\" pool: \"DefaultHeap\" \r\n"
            "\t\t\tkGameObjectRecord Version: 2\r\n"
            "\t\t\tDDFName: \"" + std::string(object.second) + "\"\r\n"
            "\t\t\tTransform: \r\n"
            "\t\t\t\tPosition: \r\n\t\t\t\t\tX: 0.000000\r\n\t\t\t\t\tY: 0.000000\r\n\t\t\t\t\tZ: 0.000000\r\n"
            "\t\t\t\tRotation: \r\n\t\t\t\t\tX: 0.000000\r\n\t\t\t\t\tY: 0.000000\r\n\t\t\t\t\tZ: 0.000000\r\n"
            "\t\t\t\t\tW: 1.000000\r\n"
            "\t\t\t\tScale: 1.000000\r\n"
            "\t\t\tName: \r\n\t\t\t\tString: \"N" + std::to_string(object.first) + "\"\r\n"
            "\t\t\tID: " + std::to_string(object.first) + "\r\n"
            "\t\t\tInstanceValues: \r\n\t\t\t\tCount: 1\r\n"
            "\t\t\t\tKey: \r\n\t\t\t\t\tString: \"label\"\r\n"
            "\t\t\t\tData: \r\n\t\t\t\t\tType: 3\r\n\t\t\t\t\tData: \"old\"\r\n";
  }
  return text;
}

TEST_F(LevelRecords, RevisionOneLevel) {
  const std::string text = revisionOneLevel();
  kGameLevelRecord level;
  kScribe scribe(static_cast<s32>(text.size()), text.data(), kScribe::eScribeTextRead);
  kString errors;
  // The older revisions leave warnings in the scribe, not failures.
  EXPECT_EQ(level.load(scribe, &owner, errors), 1) << errors.str();
  kRecordManager* manager = level.getRecordManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->getDDFOwner(), &owner);
  EXPECT_EQ(manager->getFirstFreeID(), 10);
  const ktArray<kGameObjectRecord*>& records = manager->getGameObjectRecords();
  ASSERT_EQ(records.getCount(), 3);
  EXPECT_EQ(records[0]->getID(), 4);
  EXPECT_EQ(records[1]->getID(), 9);
  EXPECT_EQ(records[2]->getID(), 2);
  EXPECT_EQ(records[1]->getArchetypeName(), kToken("Ogre"));
  EXPECT_EQ(records[2]->getInstanceValues().find(kToken("label"))->data().get<kToken>(), kToken("old"));
  EXPECT_NE(level.getWorld(), nullptr);

  // Saved again, it is a revision-2 level with a record manager.
  ktArray<char> buffer;
  kScribe saving(kTokenPath(), kScribe::eScribeTextWrite);
  saving.setBuffer(buffer);
  EXPECT_EQ(level.load(saving, nullptr, errors), 1);
  const std::string saved(buffer.getRaw(), static_cast<size_t>(buffer.getCount()));
  EXPECT_NE(saved.find("kGameLevelRecord Version: 2"), std::string::npos);
  EXPECT_NE(saved.find("\tRecordManager: typeID: \"kRecordManager\""), std::string::npos);
  EXPECT_NE(saved.find("FirstFreeID: 10"), std::string::npos);
}

TEST_F(LevelRecords, RecordManagerSectionOrderAndNames) {
  kRecordManager* manager = new (kMemorySystem::getDefaultHeap()) kRecordManager;
  kGameLevelRecord level;
  level.setRecordManager(manager);
  level.setWorld(new (kMemorySystem::getDefaultHeap()) kWorld);
  ktArray<char> buffer;
  kScribe scribe(kTokenPath(), kScribe::eScribeTextWrite);
  scribe.setBuffer(buffer);
  kString errors;
  EXPECT_EQ(level.load(scribe, nullptr, errors), 1);
  EXPECT_EQ(std::string(buffer.getRaw(), static_cast<size_t>(buffer.getCount())),
            "\r\nGameLevelRecord: \r\n"
            "\tkGameLevelRecord Version: 2\r\n"
            "\tWorld: typeID: \"kWorld\" pool: \"DefaultHeap\" \r\n" +
            std::string(kEmptyWorldHead) + std::string(kEmptyWorldFields) +
                "\r\n"  // a blank line closes the world's section
            "\tRecordManager: typeID: \"kRecordManager\" pool: \"DefaultHeap\" \r\n"
            "\t\tkRecordManager Version: 1\r\n"
            "\t\tFirstFreeID: 0\r\n"
            "\t\tGameObjectRecords: \r\n\t\t\tCount: 0\r\n"
            "\t\tDerivedArchetypes: \r\n\t\t\tCount: 0\r\n");
}

}  // namespace
