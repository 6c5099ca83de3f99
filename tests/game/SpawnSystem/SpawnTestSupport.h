#pragma once
// The spawner and animation-tag firer tests: a level whose world loads props, has collision
// and sound, records its events per instigator and hears cues through noting banks; spawned
// pots that note their creator and constraint, a fence that is a constraint, a hero double
// that may carry a throwable, and spawner kinds whose prop element is a fake.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/framework/GameObjectSystem/kiConstraint.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/SpawnSystem/aAnimationTagEventFirer.h"
#include "game/SpawnSystem/aSpawners.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/game/SwitchSystem/SwitchTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace spawntest {

using proptest::FakeProp;
typedef std::vector<std::string> tLines;
typedef std::vector<std::pair<std::string, std::string>> tItems;

// A spawned object that notes what its spawner told it; its kind refuses creation on request.
class Pot : public kGameObject, public aiSpawnedChild {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiSpawnedChild")) return aInterfaceThunk<aiSpawnedChild>(*this);
    return kGameObject::getThunk(name);
  }
  void setCreator(s32 id) override { creator = id; }
  // Held as the game's spawned kinds hold it.
  void overrideConstraint(kiConstraint* c) override {
    constraint = c;
    setConstraint(c);
  }
  void overrideActivationRadius(float) override {}
  s32 creator = -1;
  kiConstraint* constraint = nullptr;
};

class PotArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(PotArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    if (refuse()) return nullptr;
    return objtest::makeInitialised<Pot>(*this, record, error);
  }
  static bool& refuse() {
    static bool s_refuse = false;
    return s_refuse;
  }
};

class Fence : public kGameObject, public kiConstraint {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("kiConstraint")) return aInterfaceThunk<kiConstraint>(*this);
    return kGameObject::getThunk(name);
  }
  kGameObject* getGameObject() const override { return const_cast<Fence*>(this); }
  bool repositionWithinConstraints(float, kTransform&) const override { return false; }
  bool isPositionWithinConstraints(const kVectorF3&) const override { return true; }
};

class FenceArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(FenceArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Fence>(*this, record, error);
  }
};

// The switch tests' hero double, which may carry a throwable, and their archetypes that read
// elements through an extra record.
using switchtest::Carrier;
using switchtest::CarrierArchetype;
using switchtest::WithElements;
using switchtest::extraItems;

// The archetype keys in reading order.
inline tItems archetypeItems() {
  return {{"propElement", "element propElement = null;"},
          {"propXMLFile", "string propXMLFile = \"\";"},
          {"extents", "vector extents = (1, 1, 1);"},
          {"collisionExtentsToPlaceAroundSpawnPoint", "vector collisionExtentsToPlaceAroundSpawnPoint = (0.5, 0.5, 0.5);"},
          {"mechanicEffectXML", "string mechanicEffectXML = \"fx/glow.xml\";"},
          {"spawnedObjectDDFName", "string spawnedObjectDDFName = \"Pot\";"},
          {"propOffset", "vector propOffset = (1, 0, 0);"},
          {"extentsOffset", "vector extentsOffset = (0, 0, 1);"},
          {"idleAnimationName", "string idleAnimationName = \"idle\";"},
          {"spawnAnimationName", "string spawnAnimationName = \"\";"},
          {"spawnAnimationSoundCueName", "string spawnAnimationSoundCueName = \"\";"},
          {"spawnSoundCueName", "string spawnSoundCueName = \"POP\";"},
          {"spawnBoneName", "string spawnBoneName = \"\";"},
          {"spawnEffect", "string spawnEffect = \"Puff\";"},
          {"destroyEffect", "string destroyEffect = \"Smash\";"}};
}

// The placement keys in reading order.
inline tItems placementItems() {
  return {{"spawnPoint", "vector spawnPoint = (0, 1, 0);"},
          {"timeBetweenSpawningObjects", "float timeBetweenSpawningObjects = 5.0;"},
          {"minimumNumberOfActiveSpawnedObjects", "int minimumNumberOfActiveSpawnedObjects = 2;"},
          {"maximumNumberOfActiveSpawnedObjects", "int maximumNumberOfActiveSpawnedObjects = 3;"},
          {"startsNotSpawning", "bool startsNotSpawning = false;"},
          {"toggleWhileEvent", "string toggleWhileEvent = \"\";"},
          {"mechanicEffectPositions", "vector[] mechanicEffectPositions = {(1, 0, 0), (0, 2, 0)};"},
          {"constraintObjectToApplyToSpawnedObjects", "string constraintObjectToApplyToSpawnedObjects = \"\";"}};
}

inline const char* const kActionItems =
    "string actionHintText = \"\";\nvector actionBounds = (1, 1, 1);\nvector actionBoundsOffset = (0, 0, 0);\n"
    "string[] actionTriggersMask = {\"Hero\"};\n";

inline std::string lines(const tItems& items, const std::string& without = "") {
  std::string text;
  for (const auto& item : items)
    if (item.first != without) text += item.second + "\n";
  return text;
}

class SpawnFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    objtest::registerTestKinds();
    WithElements<aBaseSpawnerArchetype>::getFactory().reg(kToken("TestBaseSpawnerArchetype"),
                                                      &WithElements<aBaseSpawnerArchetype>::instantiate);
    WithElements<aActionableSpawnerArchetype>::getFactory().reg(kToken("TestActionableSpawnerArchetype"),
                                                            &WithElements<aActionableSpawnerArchetype>::instantiate);
    WithElements<aEventTriggeredSpawnerArchetype>::getFactory().reg(
        kToken("TestEventTriggeredSpawnerArchetype"), &WithElements<aEventTriggeredSpawnerArchetype>::instantiate);
    registerFactory_aBaseSpawnerArchetype();
    registerFactory_aAnimationTagEventFirerArchetype();
    PotArchetype::getFactory().reg(kToken("PotArchetype"), &PotArchetype::instantiate);
    FenceArchetype::getFactory().reg(kToken("FenceArchetype"), &FenceArchetype::instantiate);
    CarrierArchetype::getFactory().reg(kToken("CarrierArchetype"), &CarrierArchetype::instantiate);
    PotArchetype::refuse() = false;
    owner.add("Thing", objtest::baseDDF());
    owner.add("Pot", "inherits Thing;\noverride string typeName = \"Pot\";\n");
    owner.add("Puff", "inherits Thing;\n");
    owner.add("Smash", "inherits Thing;\n");
    owner.add("Fence", "inherits Thing;\noverride string typeName = \"Fence\";\n");
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"Carrier\";\noverride string[] objectMask = "
                      "{\"Hero\"};\n");
    owner.add("Spawner", spawnerKind("TestBaseSpawner").c_str());
    owner.add("ActionSpawner", (spawnerKind("TestActionableSpawner") + kActionItems).c_str());
    owner.add("EventSpawner", (spawnerKind("TestEventTriggeredSpawner") + "string triggerSpawnEvent = \"drop\";\n").c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    banks = new proptest::CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    extra.extra["propElement"] = kDDFVariant(static_cast<kElement*>(&propElement));
    extraItems() = &extra;
    events.listen(level.events, {"bell", "gate"});
    kString error;
    manager.initialise1(records, level, error);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    extraItems() = nullptr;
  }
  static std::string spawnerKind(const char* typeName, const std::string& without = "") {
    return std::string("inherits Thing;\noverride string typeName = \"") + typeName + "\";\n" +
           lines(archetypeItems(), without) + lines(placementItems(), without);
  }
  void cue(const char* name) { banks->cues[name] = &sound.rig()->grind; }
  // The one-shot cues played since the last look.
  tLines cues() {
    tLines out;
    out.swap(banks->played);
    return out;
  }

  typedef std::map<std::string, kDDFVariant> tValues;
  // Places an object of the kind; null with lastError (without its object prefix) on failure.
  template <class T = kGameObject>
  T* make(const char* archetype, const char* name, const tValues& values = {},
          const kTransform& where = objtest::at(0.0f)) {
    T* made = dynamic_cast<T*>(levelzonetest::placeObject(*records, manager, archetype, name, ++m_ids, where, values,
                                                          lastError));
    if (made != nullptr) events.objectNames[made->getID()] = name;
    return made;
  }
  // The names of the spawner's living objects, oldest first.
  static tLines children(const aBaseSpawner& s) {
    tLines out;
    for (s32 i = 0; i < s.getSpawnedCount(); ++i) out.push_back(s.getSpawned(i)->getName().str());
    return out;
  }
  // How many objects of the kind's name prefix the manager holds.
  s32 countNamed(const char* archetype) {
    s32 n = 0;
    auto count = [&](kGameObject* o) {
      for (; o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype() != nullptr && o->getArchetype()->getDDFRecordName() == kToken(archetype)) ++n;
    };
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) count(manager.getUpdateGroup(g).getHead());
    count(manager.getInactiveList().getHead());
    return n;
  }
  // Runs the destroy pass.
  void settle() {
    ktArray<kVectorF3> none;
    manager.update(0.0f, none, nullptr);
  }
  s32 instanceCount() {
    world.flushSceneDatabase();
    ktArray<kInstance*> instances;
    world.getSceneDatabase().getInstanceList(instances);
    return instances.getCount();
  }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  levelzonetest::SpyLevel level;
  levelzonetest::EventRecorder events;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  proptest::PropWorld world;
  std::deque<FakeProp> props;
  proptest::FakePropElement propElement;
  proptest::ExtraItemsRecord extra;
  proptest::CueNotingBanks* banks = nullptr;
  std::string lastError;
  int m_ids = 0;
};

}  // namespace spawntest
