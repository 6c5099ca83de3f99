#pragma once
// Pickups in tests: kinds held in memory whose "propElement" hands out fake props, over a
// collision world with a floor, with collectors that note what they are offered and take,
// a touch injector, banks that note the one-shot cues and the level's event recorder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/EffectSystem/aEffect.h"
#include "game/GameManagement/kiCollectiblePickupManager.h"
#include "game/PickupSystem/aPickupBouncy.h"
#include "game/PickupSystem/aPickupCollectible.h"
#include "game/PlayerSystem/aiPickupCollector.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/EffectSystem/EffectTestSupport.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/ObjectErrors.h"
#include "tests/support/SoundDoubles.h"

namespace pickuptest {

// A collector that answers as told and notes each question and each collection.
class Collector : public kGameObject, public kABCCollisionListener, public aiPickupCollector {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name);
    if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    if (wanted == kToken("aiPickupCollector")) return aInterfaceThunk<aiPickupCollector>(*this);
    return kGameObject::getThunk(name);
  }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  bool shouldCollectPickup(const kToken& message) const override {
    log.push_back(std::string("ask ") + message.str());
    return accepts;
  }
  void collectPickup(const kToken& message, float value, const kToken& text) override {
    log.push_back(std::string("take ") + message.str() + " " + std::to_string(static_cast<int>(value)) + " " + text.str());
  }
  bool shouldCollectCollectiblePickup(const kToken& type) const override {
    log.push_back(std::string("ask collectible ") + type.str());
    return accepts;
  }
  void collectCollectiblePickup(const kToken& type, const kToken& objectName) override {
    log.push_back(std::string("take collectible ") + type.str() + " " + objectName.str());
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  bool accepts = true;
  mutable std::vector<std::string> log;
};

class CollectorArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CollectorArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Collector>(*this, record, error);
  }
};

// An effect stand-in that keeps the messages it is sent.
class Spark : public kGameObject {
 public:
  Spark() { last = this; }
  ~Spark() override {
    if (last == this) last = nullptr;
  }
  static inline Spark* last = nullptr;
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    heard.emplace_back(name.str(), args.getCount() == 1 && args[0].isType<kVectorF3>() ? args[0].get<kVectorF3>()
                                                                                         : kVectorF3(-1, -1, -1));
    return kGameObject::processMessage(name, args);
  }
  std::vector<std::pair<std::string, kVectorF3>> heard;
};

class SparkArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(SparkArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Spark>(*this, record, error);
  }
};

// The level's record of collectibles taken in earlier visits.
class Collected : public kiCollectiblePickupManager {
 public:
  bool isCollectiblePickedUp(const kToken& name) const override {
    for (const std::string& n : names)
      if (n == name.str()) return true;
    return false;
  }
  void addCollectablePickupToCollectedList(const kToken& name, const kToken&) override { names.push_back(name.str()); }
  s32 getTotalPuffwicksCollected() const override { return 0; }
  s32 getTotalRedoVizudusCollected() const override { return 0; }
  std::vector<std::string> names;
};

using efftest::itemsWith;
using efftest::tItems;

// Every pickup key in reading order, each with its DDF line.
inline tItems pickupItems() {
  return {{"spawnOnCollect", "string spawnOnCollect = \"\";"},
          {"collidesWithMask", "string[] collidesWithMask = {\"Player\"};"},
          {"objectRadius", "float objectRadius = 1.0;"},
          {"propElement", "element propElement = null;"},
          {"propXMLFile", "string propXMLFile = \"\";"},
          {"pickupMessage", "string pickupMessage = \"Health\";"},
          {"messageString", "string messageString = \"hp\";"},
          {"collectionPreventionTime", "float collectionPreventionTime = 0.0;"},
          {"animationName", "string animationName = \"spin\";"},
          {"effectAttachOnPickup", "bool effectAttachOnPickup = false;"},
          {"effectAttachBone", "string effectAttachBone = \"DEFAULT\";"},
          {"shouldFlyToPlayer", "bool shouldFlyToPlayer = false;"},
          {"flyToPlayerRadius", "float flyToPlayerRadius = 1.0;"},
          {"flyToPlayerAccel", "float flyToPlayerAccel = 1.0;"},
          {"respawnTime", "float respawnTime = 0.0;"},
          {"respawnFadeTime", "float respawnFadeTime = 0.0;"},
          {"soundCueNameIdleLoop", "string soundCueNameIdleLoop = \"\";"},
          {"soundCueNameSpawn", "string soundCueNameSpawn = \"\";"},
          {"soundCueNameFly", "string soundCueNameFly = \"\";"},
          {"shouldBeRemovedWhenCollected", "bool shouldBeRemovedWhenCollected = false;"},
          {"dontChangeAlphaProperties", "bool dontChangeAlphaProperties = false;"},
          {"lightReceiver", "bool lightReceiver = true;"},
          {"messageValue", "float messageValue = 25.0;"}};
}

inline tItems bouncyItems() {
  return {{"bouncesOffMask", "string[] bouncesOffMask = {\"Wall\"};"},
          {"soundCueNameBounce", "string soundCueNameBounce = \"\";"},
          {"flashDuration", "float flashDuration = 0.0;"},
          {"flashDelta", "float flashDelta = 0.1;"},
          {"life", "float life = 0.0;"},
          {"initialSpeed", "float initialSpeed = 0.0;"},
          {"speedVariance", "float speedVariance = 0.0;"},
          {"gravity", "float gravity = 100.0;"},
          {"bounce", "float bounce = 0.5;"}};
}

inline tItems collectibleItems() { return {{"collectibleType", "string collectibleType = \"Puffwick\";"}}; }

constexpr float kFrame = 1.0f / 60.0f;
// Seeds whose first draw is the generator's least and greatest value.
constexpr u32 kSeedFirstDrawZero = 26579u;
constexpr u32 kSeedFirstDrawTop = 24884u;

class PickupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    banks = new proptest::CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"SPAWN", "FLY", "BOUNCE", "IDLE_LOOP"}) banks->cues[cue] = &rig.grind;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aPickupArchetype();
    registerFactory_aPickupBouncyArchetype();
    registerFactory_aPickupCollectibleArchetype();
    CollectorArchetype::getFactory().reg(kToken("CollectorArchetype"), &CollectorArchetype::instantiate);
    SparkArchetype::getFactory().reg(kToken("SparkArchetype"), &SparkArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Collector", "inherits Thing;\noverride string typeName = \"Collector\";\n"
                           "override string[] objectMask = {\"Player\"};\n");
    owner.add("Spark", "inherits Thing;\noverride string typeName = \"Spark\";\n");
    owner.add("Lift", "inherits Thing;\noverride string typeName = \"Collector\";\n"
                      "override string[] objectMask = {\"MovingSolid\"};\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    level.collectibles = &collected;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
    kSystem::srand(1u);
  }
  void TearDown() override {
    manager.clear();
    world.flushSceneDatabase();
    level.world = nullptr;
    level.collectibles = nullptr;
    aAudioSystem::destroy();
    kSystem::srand(1u);
  }

  // A pickup kind of the type ("aPickup", "aPickupBouncy" or "aPickupCollectible").
  void kind(const char* name, const char* typeName, const tItems& changes = {}) {
    std::string text = std::string("inherits Thing;\noverride string typeName = \"") + typeName + "\";\n" +
                       "override string[] objectMask = {\"Pickup\"};\n" + itemsWith(pickupItems(), changes);
    if (std::string(typeName) == "aPickupBouncy") text += itemsWith(bouncyItems(), changes);
    if (std::string(typeName) == "aPickupCollectible") text += itemsWith(collectibleItems(), changes);
    owner.add(name, text.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    auto& items = const_cast<kDDFRecord::tItemsMap&>(record->getDDFRecord()->getItems());
    auto* item = items.find(kToken("propElement"));
    if (item != items.end()) item->data().Variant = kDDFVariant(static_cast<kElement*>(&props));
  }
  kGameObject* make(const char* archetype, const char* name, const kTransform& at, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    if (record == nullptr) {
      if (error != nullptr) *error = errors.str();
      return nullptr;
    }
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, at, kToken(name), ++m_ids);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = objerrors::reason(errors.str());
    if (result != eResultSucceeded && manager.getGameObject(kToken(name)) == nullptr) return nullptr;
    manager.initialise3(errors);
    if (error != nullptr) *error = objerrors::reason(errors.str());
    return manager.getGameObject(kToken(name));
  }
  // The reason a kind fails to make an object ("" when it makes one).
  std::string failure(const char* archetype) {
    std::string error;
    const std::string name = "failing" + std::to_string(m_ids + 1);
    kGameObject* made = make(archetype, name.c_str(), objtest::at(0.0f), &error);
    return made == nullptr ? error : std::string();
  }
  template <class T = aPickup>
  T* pickup(const char* archetype, const kVectorF3& at = kVectorF3(0.0f, 0.0f, 0.0f), const char* name = nullptr) {
    std::string error;
    const std::string own = name != nullptr ? name : "pickup" + std::to_string(m_ids + 1);
    kGameObject* made = make(archetype, own.c_str(), kTransform(at, kQuatF4()), &error);
    EXPECT_NE(made, nullptr) << error;
    return dynamic_cast<T*>(made);
  }
  Collector* collector(const char* name, const kVectorF3& at) {
    kGameObject* made = make("Collector", name, kTransform(at, kQuatF4()));
    EXPECT_NE(made, nullptr);
    return static_cast<Collector*>(made);
  }
  // What the collision pass does for one contact of the pickup's sphere with the object.
  static void touch(aPickup& p, kABCCollisionListener* listener) {
    kCollisionInstance& sphere = *p.getCollisionInstance();
    p.onCollide(sphere, sphere, listener, kContactData());
  }
  static void touch(aPickup& p, Collector& c) { touch(p, static_cast<kABCCollisionListener*>(&c)); }
  // The floor: the top of a wide box at z = 0, of the category "Wall".
  kCollisionInstance* floor(kABCCollisionListener* owner = nullptr) {
    kObjectMask wall;
    wall += kToken("Wall");
    kCollisionInstance* made = colltest::placeBox(world.collision(), kVectorF3(0.0f, 0.0f, -1.0f),
                                                  kVectorF3(500.0f, 500.0f, 1.0f), wall.toMask(), 0u, owner);
    world.flushSceneDatabase();
    return made;
  }
  proptest::FakeProp& lastProp() { return props.instances.back(); }
  std::vector<std::string> cues() { return banks->take(); }

  soundtest::SoundRig rig;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  proptest::CueNotingBanks* banks = nullptr;
  proptest::FakePropElement props;
  Collected collected;
  int m_ids = 0;
};

}  // namespace pickuptest
