#pragma once
// What the prop tests share: a prop instance outside any world that notes its play requests,
// a holder kind that carries a prop component the way the placed props do, a callback that
// writes every broadcast it hears into a log, and a fixture with a level, a collision world
// and the audio service over DDFs held in memory.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/kiEventCallback.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aPropComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace proptest {

// The held prop instance, outside any world: it notes play requests ("name", "name loop") and tells
// its listeners what the test says its model did.
class HeldProp : public kPropInstance {
 public:
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    plays.push_back(std::string(name.str()) + (params.m_loop ? " loop" : ""));
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(plays);
    return out;
  }
  void place(const kTransform& transform) { m_transform = transform; }
  std::vector<std::string> plays;
};

typedef std::vector<std::string> tLog;

// Writes "message arg arg..." into a log for every broadcast it hears.
class LogCallback : public kiEventCallback {
 public:
  LogCallback(tLog& log, const char* name) : m_log(&log), m_name(name) {}
  bool call(kGameObject&, const kMessageVariantArray& args) override {
    std::string line = m_name;
    for (s32 i = 1; i < args.getCount(); ++i) {
      const kMessageVariant& v = args[i];
      if (v.isType<kToken>()) line += std::string(" ") + v.get<kToken>().str();
      else if (v.isType<bool>()) line += v.get<bool>() ? " true" : " false";
      else if (v.isType<kGameObject*>()) line += v.get<kGameObject*>() != nullptr ? " object" : " null";
    }
    m_log->push_back(line);
    return true;
  }
  kiEventCallback* clone() const override { return new (kMemorySystem::whatHeap(this)) LogCallback(*m_log, m_name); }

 private:
  tLog* m_log;
  const char* m_name;
};

inline void listen(kGameObject& object, kGameObject& listener, tLog& log, const char* message) {
  object.registerEventCallback(LogCallback(log, message), listener, kToken(message), kMessageVariantArray(), true);
}

inline void listenToProps(kGameObject& object, kGameObject& listener, tLog& log) {
  for (const char* m : {"onActionButton", "onHit", "onAnimationTag", "onAnimationLoop", "onAnimationEnd", "onDestroy",
                        "onNotEnoughItems"})
    listen(object, listener, log, m);
}

class PropHolderArchetype;

// A game object carrying a prop component over a fake prop, as the placed props do.
class PropHolder : public kGameObject, public kABCCollisionListener, public aiStackableProp {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name);
    if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    if (wanted == kToken("aiStackableProp")) return aInterfaceThunk<aiStackableProp>(*this);
    return kGameObject::getThunk(name);
  }
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void tick(float dt) override {
    kGameObject::tick(dt);
    prop.tick(dt);
  }
  void onActivate() override {
    kGameObject::onActivate();
    prop.onActivate();
  }
  void onDeactivate() override {
    prop.onDeactivate();
    kGameObject::onDeactivate();
  }
  bool isFalling() const override { return prop.isFalling(); }
  void supportedPropAdded(aiStackableProp& other) override { prop.supportedPropAdded(other); }
  void supportedPropRemoved(aiStackableProp& other) override { prop.supportedPropRemoved(other); }
  void supportingPropRemoved() override { prop.supportingPropRemoved(); }

  // Outside any world, the model lives with the holder; the component's destroy request
  // reaches no scene database.
  HeldProp model;
  HeldProp* m_pProp = &model;
  aPropComponent prop;
};

class PropHolderArchetype : public kGameObjectArchetype, public aiPropArchetypeComponent {
  K_DECLARE_FACTORY(PropHolderArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    return kGameObjectArchetype::initialise(record, manager, level, error) &&
           component.initialise(*this, record, manager, level, getObjectMask(), error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<PropHolder>(*this, record, error);
  }
  bool addPrerequisite(const kToken& name) override {
    prerequisites.push_back(name.str());
    return kGameObjectArchetype::addPrerequisite(name);
  }
  aPropArchetypeComponent component;
  std::vector<std::string> prerequisites;
};

inline bool PropHolder::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                   kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_pProp->place(getTransform());
  return prop.initialise(*this, record, static_cast<const PropHolderArchetype&>(archetype).component, *m_pProp, error);
}

// Every prop key in reading order, each with its DDF line.
typedef std::vector<std::pair<std::string, std::string>> tItems;
inline tItems propItems() {
  return {{"animationNames", "string[] animationNames = {\"hitA\", \"hitB\", \"hitC\"};"},
          {"idleSoundCueName", "string idleSoundCueName = \"\";"},
          {"animationSoundCueNames", "string[] animationSoundCueNames = {};"},
          {"breakable", "bool breakable = false;"},
          {"hasCollision", "bool hasCollision = true;"},
          {"ledgeGrab", "bool ledgeGrab = false;"},
          {"cameraSolid", "bool cameraSolid = false;"},
          {"whackable", "bool whackable = false;"},
          {"whackablePlayer", "bool whackablePlayer = false;"},
          {"whackableNPC", "bool whackableNPC = true;"},
          {"extents", "vector extents = (1, 1, 1);"},
          {"damageMask", "string[] damageMask = {\"Blunt\"};"},
          {"spawnName", "string spawnName = \"\";"},
          {"spawnList", "string[] spawnList = {};"},
          {"spawnOnHit", "bool spawnOnHit = false;"},
          {"landsOnMask", "string[] landsOnMask = {\"Ground\"};"},
          {"breakWhenLandsOnMask", "string[] breakWhenLandsOnMask = {};"},
          {"affectedByGravity", "bool affectedByGravity = false;"},
          {"environmentalCueRadius", "float environmentalCueRadius = 2.0;"},
          {"breakableCueXmlFile", "string breakableCueXmlFile = \"\";"},
          {"switchableCueXmlFile", "string switchableCueXmlFile = \"\";"}};
}

// The prop items with some lines replaced by key (an empty line drops the key).
inline std::string propItemsWith(const tItems& changes) {
  std::string text;
  for (const auto& item : propItems()) {
    std::string line = item.second;
    for (const auto& change : changes)
      if (change.first == item.first) line = change.second;
    if (!line.empty()) text += line + "\n";
  }
  return text;
}

inline kWorldAnimatedSystem& animatedSystem() {
  if (kWorldAnimatedSystem::get() == nullptr)
    ktSingleton<kWorldAnimatedSystem>::set(new (kMemorySystem::getDefaultHeap()) kWorldAnimatedSystem());
  return *kWorldAnimatedSystem::get();
}

// A collision world that also loads prop elements (their files are read only when shown).
class PropWorld : public colltest::tCollisionWorld {
 public:
  PropWorld() { registerWorldableSystem(animatedSystem()); }
};

// A level with an inventory.
class PropLevel : public objtest::TestLevel {
 public:
  kInventory* getInventory() override { return &inventory; }
  const kInventory* getInventory() const override { return &inventory; }
  kInventory inventory;
};

class PropFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    PropHolderArchetype::getFactory().reg(kToken("PropHolderArchetype"), &PropHolderArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
  }
  // A holder kind: the prop keys with the test's changes.
  void kind(const char* name, const tItems& changes = {}) {
    owner.add(name, ("inherits Thing;\noverride string typeName = \"PropHolder\";\n" + propItemsWith(changes)).c_str());
  }
  void start() {
    if (m_started) return;
    kString error;
    manager.initialise1(records, level, error);
    m_started = true;
  }
  // dress: sets the placement's own values before the object is made.
  kGameObject* make(const char* archetype, const char* name, const kTransform& at, std::string* error = nullptr,
                    const std::function<void(kGameObjectRecord&)>& dress = {}) {
    start();
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    if (record == nullptr) {
      if (error != nullptr) *error = errors.str();
      return nullptr;
    }
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, at, kToken(name), ++m_ids);
    if (dress) dress(*placed);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return manager.getGameObject(kToken(name));
  }
  PropHolder* holder(const char* archetype, const char* name, const kTransform& at = objtest::at(0.0f),
                     std::string* error = nullptr) {
    std::string reason;
    kGameObject* made = make(archetype, name, at, &reason);
    if (error != nullptr) *error = reason;
    else if (made == nullptr) ADD_FAILURE() << archetype << ": " << reason;
    return static_cast<PropHolder*>(made);
  }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  PropLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  PropWorld world;
  int m_ids = 0;
  bool m_started = false;
};

}  // namespace proptest
