#pragma once
// Shared pieces of the game-object tests: a level double, a test object kind with its
// archetype, DDF files in memory, and a fixture that runs a level's object manager over
// placement records built in memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectFactory.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace objtest {

// A body whose sweeps stop at a wall (x never passes wallX) and that counts its moves.
class WallBody : public kDynamicsBody {
 public:
  void sweepToInner(kVectorF3& p, kVectorF3& q, const kVectorF3&, bool& flag) override {
    ++sweeps;
    p = q;
    flag = false;
    if (p.x > wallX) {
      p.x = wallX;
      flag = true;
    }
  }
  void setPosition(const kVectorF3& position) override {
    ++placements;
    kDynamicsBody::setPosition(position);
  }
  float wallX = 1.0e30f;
  int sweeps = 0;
  int placements = 0;
};

// The level as objects see it: an event manager, bodies and a record of level messages.
class TestLevel : public kiGameLevel {
 public:
  kWorld* getWorld() override { return world; }
  void broadcastLevelMessage(const kToken& name, const kMessageVariantArray&) const override {
    levelMessages.push_back(name.str());
  }
  void registerPlayerObject(kGameObject& object) override { playerObjects.push_back(&object); }
  void deregisterPlayerObject(kGameObject& object) override { std::erase(playerObjects, &object); }
  // With a list of logical players given, the players are those; otherwise logicalPlayer at 0
  // and a count of none.
  kGameObject* getLogicalPlayer(s32 index) const override {
    if (!logicalPlayers.empty())
      return index >= 0 && index < static_cast<s32>(logicalPlayers.size()) ? logicalPlayers[index] : nullptr;
    return index == 0 ? logicalPlayer : nullptr;
  }
  kGameObject* getActualPlayerObject(s32 index) const override {
    return index >= 0 && index < static_cast<s32>(actualPlayers.size()) ? actualPlayers[index] : nullptr;
  }
  s32 getLogicalPlayerCount() const override { return static_cast<s32>(logicalPlayers.size()); }
  s32 getActualPlayerObjectCount() const override { return static_cast<s32>(actualPlayers.size()); }
  // The object's place among the registered players while below the logical player count.
  s32 getLogicalPlayerNumberFromGameObject(const kGameObject& object) const override {
    for (std::size_t i = 0; i < playerObjects.size(); ++i)
      if (playerObjects[i] == &object) return static_cast<s32>(i) < logicalPlayerCount ? static_cast<s32>(i) : -1;
    return -1;
  }
  kInventory* getInventory() override { return nullptr; }
  const kInventory* getInventory() const override { return nullptr; }
  kiCollectiblePickupManager* getCollectiblePickupManager() override { return collectibles; }
  const kiCollectiblePickupManager* getCollectiblePickupManager() const override { return collectibles; }
  kAuralNotificationManager* getAuralNotificationManager() override { return aural; }
  const kAuralNotificationManager* getAuralNotificationManager() const override { return aural; }
  kGameObjectManager* getGameObjectManager() override { return manager; }
  const kGameObjectManager* getGameObjectManager() const override { return manager; }
  kGameCameraManager* getGameCameraManager() override { return cameras; }
  const kGameCameraManager* getGameCameraManager() const override { return cameras; }
  kEventManager* getEventManager() override { return &events; }
  const kEventManager* getEventManager() const override { return &events; }
  kMediator* getMediator() override { return mediator; }
  const kMediator* getMediator() const override { return mediator; }
  kDynamicsBody* createBody(kGameObject& object, const kVectorF3& position) override {
    WallBody* body = new (kMemorySystem::getDefaultHeap()) WallBody();
    body->initialise(object, position);
    ++bodiesMade;
    return body;
  }
  void initializeDerivedBody(kDynamicsBody& body, kGameObject& object, const kVectorF3& position) override {
    body.initialise(object, position);
  }
  void releaseBody(kDynamicsBody& body) override {
    ++bodiesReleased;
    delete &body;
  }
  kSphereQuery* createSphereQuery() override {
    kSphereQuery* query = queries != nullptr ? queries->createSphereQuery() : nullptr;
    if (query != nullptr) ++queriesTaken;
    return query;
  }
  void releaseSphereQuery(kSphereQuery& query) override {
    ++queriesReleased;
    if (queries != nullptr) queries->releaseSphereQuery(query);
  }
  // None unless a test gives them.
  kWorld* world = nullptr;
  kAuralNotificationManager* aural = nullptr;
  kGameCameraManager* cameras = nullptr;
  kQuerySystem* queries = nullptr;
  kMediator* mediator = nullptr;
  kGameObject* logicalPlayer = nullptr;
  std::vector<kGameObject*> logicalPlayers;
  // The player objects in play (a null entry is a place without one); none unless given.
  std::vector<kGameObject*> actualPlayers;
  kiCollectiblePickupManager* collectibles = nullptr;
  int queriesTaken = 0;
  int queriesReleased = 0;
  void enqueueScriptedSequence(kiScriptedSequence& sequence) override { queuedSequences.push_back(&sequence); }
  void dequeueScriptedSequence(kiScriptedSequence& sequence) override {
    std::erase(queuedSequences, &sequence);
  }
  std::vector<kiScriptedSequence*> queuedSequences;
  bool isScriptedSequenceActive() const override { return false; }
  bool usesDynamicShadows() const override { return false; }
  bool usesProjectedShadows() const override { return false; }
  bool usesPhysics() const override { return true; }
  bool beConservativeForNetwork() const override { return false; }
  s32 getDifficulty() const override { return 1; }

  kGameObjectManager* manager = nullptr;
  kEventManager events;
  std::vector<kGameObject*> playerObjects;
  s32 logicalPlayerCount = 0;
  mutable std::vector<std::string> levelMessages;
  int bodiesMade = 0;
  int bodiesReleased = 0;
};

// The objects of the test kind record what happens to them in one shared log.
class TestThing : public kGameObject {
 public:
  ~TestThing() override {
    if (deaths != nullptr) deaths->push_back(getName().str());
    if (onDeath) onDeath();
  }
  void tick(float frameTime) override {
    kGameObject::tick(frameTime);
    ++ticks;
    if (log != nullptr) log->push_back(std::string("tick ") + getName().str());
    if (onTick) onTick(*this);
  }
  void onActivate() override {
    kGameObject::onActivate();
    ++activations;
  }
  void onDeactivate() override {
    kGameObject::onDeactivate();
    ++deactivations;
  }
  void onFinalizeTransform(const kTransform& transform) override {
    kGameObject::onFinalizeTransform(transform);
    ++finalisations;
    if (log != nullptr) log->push_back(std::string("final ") + getName().str());
    if (onFinalise) onFinalise(*this);
  }
  void onAttach(kGameObject& object, kAttachmentPoint& point) override {
    kGameObject::onAttach(object, point);
    ++attaches;
  }
  void onDetach(kGameObject& object, kAttachmentPoint& point) override {
    kGameObject::onDetach(object, point);
    ++detaches;
  }
  void onScriptedSequenceStart() override {
    if (log != nullptr) log->push_back(std::string("sequence start ") + getName().str());
  }
  void onScriptedSequenceEnd() override {
    if (log != nullptr) log->push_back(std::string("sequence end ") + getName().str());
    if (onSequenceEnd) onSequenceEnd(*this);
  }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override {
    kGameObject::onPostCreate(record, error);
    if (failPostCreate) error = "post-create failed";
  }
  void onLevelProgressionBackTrackInitialiseState() override {
    kGameObject::onLevelProgressionBackTrackInitialiseState();
    ++backTracks;
  }

  // Handlers bound in tests.
  void heard(const kToken& name) { heardNames.push_back(name.str()); }
  void heardLongs(s32 a, s32 b) {
    heardValues.push_back(a);
    heardValues.push_back(b);
  }
  void heardObject(kGameObject* sender) { heardSenders.push_back(sender); }
  void heardAnything() { ++heardCount; }
  // Runs the test's tick hook from a message.
  void poke() {
    if (onTick) onTick(*this);
  }

  int ticks = 0;
  int activations = 0;
  int deactivations = 0;
  int finalisations = 0;
  int attaches = 0;
  int detaches = 0;
  int backTracks = 0;
  int heardCount = 0;
  bool failPostCreate = false;
  std::vector<std::string> heardNames;
  std::vector<s32> heardValues;
  std::vector<kGameObject*> heardSenders;
  std::vector<std::string>* log = nullptr;
  std::vector<std::string>* deaths = nullptr;
  std::function<void(TestThing&)> onTick;
  std::function<void(TestThing&)> onSequenceEnd;
  std::function<void(TestThing&)> onFinalise;
  std::function<void()> onDeath;
};

// The test kind's archetype: reads "updateOrder" (int) when the DDF has it; counts its loads.
// A new object of kind T for an archetype, initialised from its record; null, with the
// reason in error, when that fails.
template <class T>
kGameObject* makeInitialised(const kGameObjectArchetype& archetype, const kGameObjectRecord& record, kString& error) {
  T* object = new (kMemorySystem::whatHeap(&archetype)) T();
  if (!object->initialise(record, archetype, error)) {
    object->del();
    return nullptr;
  }
  return object;
}

class TestThingArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TestThingArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    const kDDFVariant* order = record.getVariant(kToken("updateOrder"));
    if (order != nullptr && order->isType<s32>()) m_order = order->get<s32>();
    const kDDFVariant* fail = record.getVariant(kToken("failObjects"));
    m_failObjects = fail != nullptr && fail->isType<bool>() && fail->get<bool>();
    const kDDFVariant* silent = record.getVariant(kToken("failSilently"));
    m_failSilently = silent != nullptr && silent->isType<bool>() && silent->get<bool>();
    return true;
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    if (m_failObjects) {
      error = "this kind makes no objects";
      return nullptr;
    }
    if (m_failSilently) return nullptr;
    return makeInitialised<TestThing>(*this, record, error);
  }
  s32 getUpdateOrder() const override { return m_order; }
  void onLoad() const override { ++loads; }
  void onDeload() const override { ++deloads; }

  mutable int loads = 0;
  mutable int deloads = 0;

 private:
  s32 m_order = 1;
  bool m_failObjects = false;
  bool m_failSilently = false;  // makes no object and gives no reason
};

inline void registerTestKinds() {
  TestThingArchetype::getFactory().reg(kToken("TestThingArchetype"), &TestThingArchetype::instantiate);
  registerFactory_kGameObjectArchetype();
}

// Every item a game object and an archetype read, with the defaults of the tests.
inline const char* baseDDF() {
  return "string typeName = \"TestThing\";\n"
         "string[] prerequisites = {};\n"
         "string[] objectMask = {\"Wall\"};\n"
         "bool shouldPreloadAssets = false;\n"
         "bool clearEventListeningOnDeactivate = true;\n"
         "bool destroyGameObjectOnLevelProgressionBackTrack = false;\n"
         "bool resetInitialTransformOnLevelProgressionBackTrack = false;\n"
         "string script = \"\";\n"
         "float activationRadius = 10.0;\n"
         "bool ignoreAttachmentScale = false;\n"
         "string constraintObject = \"\";\n"
         "string attacheeName = \"\";\n"
         "string attacheeBoneName = \"NONE\";\n"
         "int updateOrder = 1;\n";
}

inline kTransform at(float x, float y = 0.0f, float z = 0.0f) {
  return kTransform(kVectorF3(x, y, z), kQuatF4(), 1.0f);
}

// A level's object manager over DDFs and placement records held in memory.
class ObjectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestKinds();
    owner.add("Thing", baseDDF());
    owner.add("Early", "inherits Thing;\noverride int updateOrder = 0;\n");
    owner.add("Late", "inherits Thing;\noverride int updateOrder = 2;\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
  }
  void TearDown() override {
    if (!m_recordsHandedOver) records->del();
    manager.clear();
  }

  // A placement record of the archetype, held by the record manager.
  kGameObjectRecord* place(const char* archetype, const char* name, s32 id, const kTransform& transform = at(0.0f)) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    EXPECT_NE(record, nullptr) << archetype << ": " << errors.str();
    if (record == nullptr) return nullptr;
    kGameObjectRecord* object =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, transform, kToken(name), id);
    records->backwardsCompatibilityAdd(object);
    return object;
  }
  void setInstanceValue(kGameObjectRecord* record, const char* item, const kDDFVariant& value) {
    record->getInstanceValues().insert(kToken(item), value);
  }

  // initialise1, one initialise2 per record, initialise3; the results of the steps.
  // initialise1: the manager's factory owns the record manager from here on.
  void start() {
    kString error;
    manager.initialise1(records, level, error);
    m_recordsHandedOver = true;
  }
  keResult load(const std::vector<kGameObjectRecord*>& placed, keResult* postCreate = nullptr) {
    kString error;
    if (!m_recordsHandedOver) start();
    keResult worst = eResultSucceeded;
    for (kGameObjectRecord* record : placed) {
      const keResult result = manager.initialise2(record, records, error);
      if (result != eResultSucceeded) worst = result;
    }
    const keResult post = manager.initialise3(error);
    if (postCreate != nullptr) *postCreate = post;
    return worst;
  }

  TestThing* find(const char* name) { return static_cast<TestThing*>(manager.getGameObject(kToken(name))); }

  // Whether the object is in the list.
  static bool inList(const kGameObjectManager::tObjectList& list, const kGameObject* object) {
    for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
      if (o == object) return true;
    return false;
  }
  static int countOf(const kGameObjectManager::tObjectList& list) {
    int n = 0;
    for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext) ++n;
    return n;
  }

  void update(const std::vector<kVectorF3>& players, float dt = 1.0f / 60.0f) {
    ktArray<kVectorF3> positions;
    for (const kVectorF3& p : players) positions.add(p);
    manager.update(dt, positions, nullptr);
  }

  ddftest::tMemoryDDFOwner owner;
  // Logs that outlive every object (objects may die in TearDown).
  std::vector<std::string> log;
  std::vector<std::string> deaths;
  TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;  // owned by the manager's factory once started

 private:
  bool m_recordsHandedOver = false;
};

}  // namespace objtest
