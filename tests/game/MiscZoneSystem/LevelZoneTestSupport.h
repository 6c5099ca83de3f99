#pragma once
// The level-event and level-message zones in tests: a level with a collision world and
// objects that touch the zones, an event recorder, and the level's broadcasts as text.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "game/MiscZoneSystem/aEventZone.h"
#include "game/MiscZoneSystem/aFMVZone.h"
#include "game/MiscZoneSystem/aLevelCompleteZone.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace levelzonetest {

// "+name(args)" for a start, "-name" for an end, kept per instigator. Long arguments that
// are known object ids are written as the object's short name.
class EventRecorder : public kiEventListener {
 public:
  void listen(kEventManager& events, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      events.registerEventListener(*this, kToken(name.c_str()), eEventStatusStart);
      events.registerEventListener(*this, kToken(name.c_str()), eEventStatusEnd);
    }
  }
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32,
                           const kMessageVariantArray& args) override {
    if (change == eEventStatusEnd) {
      lines.emplace_back(instigatorId, std::string("-") + name.str());
      return;
    }
    std::string text = std::string("+") + name.str() + "(";
    for (s32 i = 0; i < args.getCount(); ++i) {
      text += i > 0 ? "," : "";
      const auto known = args[i].isType<s32>() ? objectNames.find(args[i].get<s32>()) : objectNames.end();
      text += known != objectNames.end() ? known->second : statetest::argumentText(args[i]);
    }
    lines.emplace_back(instigatorId, text + ")");
  }
  // The lines of one instigator so far, in order; they are forgotten.
  std::vector<std::string> take(s32 instigator) {
    std::vector<std::string> out;
    std::vector<std::pair<s32, std::string>> rest;
    for (auto& line : lines) {
      if (line.first == instigator) out.push_back(line.second);
      else rest.push_back(line);
    }
    lines.swap(rest);
    return out;
  }

  std::map<s32, std::string> objectNames;
  std::vector<std::pair<s32, std::string>> lines;
};

// The test level, which also keeps the arguments of its broadcasts.
class SpyLevel : public objtest::TestLevel {
 public:
  void broadcastLevelMessage(const kToken& name, const kMessageVariantArray& args) const override {
    TestLevel::broadcastLevelMessage(name, args);
    arguments.push_back(args);
  }
  mutable std::vector<kMessageVariantArray> arguments;
};

// The level's broadcasts as "name(args)", arguments with their kinds (2 long, 2f float).
inline std::vector<std::string> levelMessages(const SpyLevel& level) {
  std::vector<std::string> out;
  for (std::size_t m = 0; m < level.levelMessages.size(); ++m) {
    std::string text = level.levelMessages[m] + "(";
    const kMessageVariantArray& args = level.arguments[m];
    for (s32 i = 0; i < args.getCount(); ++i) text += (i > 0 ? "," : "") + statetest::argumentText(args[i]);
    out.push_back(text + ")");
  }
  return out;
}

// Places an object of the kind with the instance values through the manager, as a level
// load does; null with `error` (its object prefix taken off) when the kind or the object fails.
inline kGameObject* placeObject(kRecordManager& records, kGameObjectManager& manager, const char* archetype,
                                const char* name, s32 id, const kTransform& where,
                                const std::map<std::string, kDDFVariant>& values, std::string& error) {
  kString errors;
  kArchetypeRecord* record = records.loadArchetype(kToken(archetype), errors);
  kGameObject* made = nullptr;
  if (record != nullptr) {
    kGameObjectRecord* placed = new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, where, kToken(name), id);
    for (const auto& v : values) placed->getInstanceValues().insert(kToken(v.first.c_str()), v.second);
    records.backwardsCompatibilityAdd(placed);
    if (manager.initialise2(placed, &records, errors) == eResultSucceeded) {
      manager.initialise3(errors);
      made = manager.getGameObject(kToken(name));
    }
  }
  error = errors.str();
  for (const std::string& prefix : {std::string("Game object ") + name + " of archetype " + archetype + ": ",
                                    std::string("Archetype ") + archetype + ": "})
    if (error.rfind(prefix, 0) == 0) error = error.substr(prefix.size());
  if (!error.empty() && error.back() == '\n') error.pop_back();
  return made;
}

inline void registerLevelZoneKinds() {
  registerFactory_aEventZoneArchetype();
  registerFactory_aSplineEventZoneArchetype();
  registerFactory_aRailSpeedZoneArchetype();
  registerFactory_aFlyingLevelEnemySpawnZoneArchetype();
  registerFactory_aFMVZoneArchetype();
  registerFactory_aLevelCompleteZoneArchetype();
}

// The event items of a zone record: names "enter", "exit", "inside" and "empty".
inline std::string eventItems(bool reusable) {
  const char* flag = reusable ? "true" : "false";
  return std::string("string onEnterEvent = \"enter\";\nbool onEnterEventReusable = ") + flag +
         ";\nstring onExitEvent = \"exit\";\nbool onExitEventReusable = " + flag +
         ";\nstring whileEnteredEvent = \"inside\";\nstring whileEmptyEvent = \"empty\";\n";
}

// A level with a collision world, the six zone kinds and objects that touch zones; the
// object tests' fixture over the level that keeps broadcast arguments.
class LevelZoneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    objtest::registerTestKinds();
    owner.add("Thing", objtest::baseDDF());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    zonetest::registerToucher(owner);
    registerLevelZoneKinds();
  }
  void TearDown() override {
    if (!m_recordsHandedOver) records->del();
    manager.clear();
    world.flushSceneDatabase();
  }
  kGameObjectRecord* place(const char* archetype, const std::string& name, s32 id) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << archetype << ": " << errors.str();
    if (record == nullptr) return nullptr;
    kGameObjectRecord* object = new (kMemorySystem::getDefaultHeap())
        kGameObjectRecord(*record, objtest::at(0.0f), kToken(name.c_str()), id);
    records->backwardsCompatibilityAdd(object);
    return object;
  }
  void setInstanceValue(kGameObjectRecord* record, const char* item, const kDDFVariant& value) {
    record->getInstanceValues().insert(kToken(item), value);
  }
  void start() {
    kString error;
    manager.initialise1(records, level, error);
    m_recordsHandedOver = true;
  }
  void load(const std::vector<kGameObjectRecord*>& placed) {
    kString error;
    if (!m_recordsHandedOver) start();
    for (kGameObjectRecord* record : placed) manager.initialise2(record, records, error);
    manager.initialise3(error);
  }
  void update(const std::vector<kVectorF3>& players, float dt = 1.0f / 60.0f) {
    ktArray<kVectorF3> positions;
    for (const kVectorF3& p : players) positions.add(p);
    manager.update(dt, positions, nullptr);
  }

  template <class T>
  T* object(const std::string& name) {
    return dynamic_cast<T*>(manager.getGameObject(kToken(name.c_str())));
  }
  zonetest::Toucher* toucher(const std::string& name) { return object<zonetest::Toucher>(name); }
  // The objects touching the zone in this tick, then the zone's tick.
  void tickWith(aZoneBase& zone, const std::vector<zonetest::Toucher*>& touching, float dt = 1.0f / 60.0f) {
    for (zonetest::Toucher* t : touching) zonetest::touch(zone.getTriggerZone(), *t);
    zone.tick(dt);
  }
  // Destroys the object now, as the next update's destroy pass would.
  void kill(kGameObject& victim) {
    manager.destroyGameObject(victim);
    update({});
  }

  ddftest::tMemoryDDFOwner owner;
  colltest::tCollisionWorld world;
  SpyLevel level;
  EventRecorder events;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;  // owned by the manager's factory once started

 private:
  bool m_recordsHandedOver = false;
};

}  // namespace levelzonetest
