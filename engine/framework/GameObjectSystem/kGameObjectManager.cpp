#include "engine/framework/GameObjectSystem/kGameObjectManager.h"

#include <cstdint>

#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectFactory.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"

const kToken kGameObjectManager::EVENT_SCRIPTED_SEQUENCE_START("event_scriptedSequenceStart");
const kToken kGameObjectManager::EVENT_SCRIPTED_SEQUENCE_END("event_scriptedSequenceEnd");

kGameObjectManager::kGameObjectManager()
    : m_pReferenceManager(nullptr),
      m_pFactory(nullptr),
      m_pLevel(nullptr),
      m_finalizePass(0),
      m_ready(false),
      m_listsLocked(false) {}

kGameObjectManager::~kGameObjectManager() {
  // A level that never cleared its objects must not leak them (or the factory).
  if (m_pFactory != nullptr || m_pReferenceManager != nullptr || !m_objectsById.isEmpty()) clear();
}

// ---- set-up ---------------------------------------------------------------------------------

void kGameObjectManager::initialise1(kRecordManager* recordManager, kiGameLevel& level, kString&) {
  // A second start begins afresh; a record manager handed over again stays alive.
  if (m_pFactory != nullptr || m_pReferenceManager != nullptr) {
    if (m_pFactory != nullptr && m_pFactory->getRecordManager() == recordManager) m_pFactory->yieldRecordManager();
    clear();
  }
  m_ready = false;
  m_pLevel = &level;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  m_pFactory = new (heap) kGameObjectFactory();
  if (m_pFactory != nullptr) m_pFactory->initialise(recordManager, *this, level);
  m_pReferenceManager = new (heap) kReferenceManager();
  m_proximitySystem.initialise(*this);
}

keResult kGameObjectManager::initialise2(kGameObjectRecord* record, kRecordManager*, kString& error) {
  if (m_pFactory == nullptr) return eResultFailed;
  keResult result = eResultSucceeded;
  ktArray<kGameObject*> objects;
  m_pFactory->createGameObjectsFromObjectRecord(record, result, error, objects);
  for (s32 i = 0; i < objects.getCount(); ++i) registerGameObject(*objects[i]);
  return result;
}

keResult kGameObjectManager::initialise3(kString& error) {
  m_ready = true;
  if (m_pFactory == nullptr) return eResultFailed;
  keResult result = eResultSucceeded;
  m_pFactory->postCreateGameObjects(result, error);
  return result;
}

// ---- objects --------------------------------------------------------------------------------

kGameObject* kGameObjectManager::createGameObject(const kToken& archetypeName, const kTransform& transform) {
  return createGameObjectWithName(archetypeName, transform, kToken());
}

kGameObject* kGameObjectManager::createGameObjectWithName(const kToken& archetypeName, const kTransform& transform,
                                                          const kToken& name) {
  if (m_pFactory == nullptr) return nullptr;
  if (m_ready && !name.isEmpty() && getGameObject(name) != nullptr) return nullptr;
  kGameObject* object = m_pFactory->createGameObject(archetypeName, transform, name);
  if (object != nullptr) registerGameObject(*object);
  return object;
}

void kGameObjectManager::destroyGameObject(kGameObject& object) {
  if (object.m_destroyed) return;
  object.m_destroyed = true;
  moveToList(object, m_destroyList);
}

kGameObjectArchetype* kGameObjectManager::loadArchetype(const kToken& name) {
  kString error;
  return loadArchetype(name, error);
}

kGameObjectArchetype* kGameObjectManager::loadArchetype(const kToken& name, kString& error) {
  if (m_pFactory == nullptr) return nullptr;
  kGameObjectFactory::tArchetype* entry = m_pFactory->loadArchetype(name, error);
  return entry != nullptr ? entry->archetype : nullptr;
}

void kGameObjectManager::registerGameObject(kGameObject& object) {
  moveToList(object, m_inactiveList);
  // Inserting keeps an existing entry: the first object registered under a key keeps it.
  m_objectsById.insert(object.getID(), &object);
  if (!object.getName().isEmpty()) m_objectsByName.insert(object.getName(), &object);
  // A system may register further systems while it is told; those hear of later objects.
  const s32 systemCount = m_objectSystems.getCount();
  for (s32 i = 0; i < systemCount && i < m_objectSystems.getCount(); ++i) {
    kiGameObjectSystem* system = m_objectSystems[i];
    if (system->getObjectsOfInterest().intersects(object.getObjectMask())) system->onGameObjectCreate(object);
  }
}

void kGameObjectManager::deregisterGameObject(kGameObject& object) {
  const s32 systemCount = m_objectSystems.getCount();
  for (s32 i = 0; i < systemCount && i < m_objectSystems.getCount(); ++i) {
    kiGameObjectSystem* system = m_objectSystems[i];
    if (system->getObjectsOfInterest().intersects(object.getObjectMask())) system->onGameObjectDestroy(object);
  }
  // Another object registered first under the same name or id keeps its entry.
  if (!object.getName().isEmpty()) {
    tNameMap::iterator byName = m_objectsByName.find(object.getName());
    if (byName != m_objectsByName.end() && byName->data() == &object) m_objectsByName.remove(byName);
  }
  tIdMap::iterator byId = m_objectsById.find(object.getID());
  if (byId != m_objectsById.end() && byId->data() == &object) m_objectsById.remove(byId);
  if (m_pReferenceManager != nullptr) m_pReferenceManager->removeGameObject(object);
  unlinkFromLists(object);
  // A move queued for it must not reach it after it is gone.
  for (s32 i = m_pendingListMoves.getCount() - 1; i >= 0; --i)
    if (m_pendingListMoves[i].object == &object) m_pendingListMoves.removeAt(i);
}

kGameObject* kGameObjectManager::getGameObject(const kToken& name) const {
  if (!m_ready) return nullptr;
  tNameMap::iterator it = m_objectsByName.find(name);
  return it != m_objectsByName.end() ? it->data() : nullptr;
}

kGameObject* kGameObjectManager::getGameObject(s32 id) const {
  if (!m_ready) return nullptr;
  tIdMap::iterator it = m_objectsById.find(id);
  return it != m_objectsById.end() ? it->data() : nullptr;
}

void kGameObjectManager::getActiveGameObjects(ktArray<kGameObject*>& out, const kObjectMask& include,
                                              const kObjectMask& exclude) const {
  for (s32 group = 0; group < UPDATE_GROUP_COUNT; ++group) {
    for (kGameObject* object = m_updateGroups[group].getHead(); object != nullptr;
         object = object->m_tGameObjectList.m_pNext) {
      const kObjectMask mask = object->getObjectMask();
      if (mask.intersects(include) && !mask.intersects(exclude)) out.add(object);
    }
  }
}

void kGameObjectManager::registerReference(kGameObject& object, kiGameObjectReferent& referent) {
  if (m_pReferenceManager != nullptr) m_pReferenceManager->addReference(object, referent);
}

void kGameObjectManager::deregisterReference(kGameObject& object, kiGameObjectReferent& referent) {
  if (m_pReferenceManager != nullptr) m_pReferenceManager->removeReference(object, referent);
}

kProximityObject* kGameObjectManager::createProximityObject(const kVectorF3& position, float radius,
                                                            kGameObject& object) {
  return m_proximitySystem.createProximityObject(position, radius, &object);
}

void kGameObjectManager::releaseProximityObject(kProximityObject& entry) {
  m_proximitySystem.releaseProximityObject(entry);
}

void kGameObjectManager::registerGameObjectSystem(kiGameObjectSystem& system) {
  if (m_objectSystems.find(&system) == m_objectSystems.end()) m_objectSystems.add(&system);
}

// ---- lists ----------------------------------------------------------------------------------

void kGameObjectManager::moveToList(kGameObject& object, tObjectList& target) {
  if (m_listsLocked) {
    m_pendingListMoves.add(tPendingListMove{&target, &object});
    return;
  }
  ++m_listChanges;
  target.addHead(&object);
}

void kGameObjectManager::unlinkFromLists(kGameObject& object) {
  ++m_listChanges;
  tObjectList::remove(&object);
  tDirtyList::remove(&object);
}

void kGameObjectManager::unlockLists() {
  if (m_leaveSequenceModePending) {
    m_leaveSequenceModePending = false;
    tellScriptedSequenceEnd();
  }
  m_listsLocked = false;
  if (!m_pendingListMoves.isEmpty()) ++m_listChanges;
  for (s32 i = 0; i < m_pendingListMoves.getCount(); ++i)
    m_pendingListMoves[i].target->addHead(m_pendingListMoves[i].object);
  m_pendingListMoves.clear();
}

namespace {

constexpr s32 kGameObjectFinaliseAhead = kGameObjectDirtyList::LOOKAHEAD;
constexpr s32 kGameObjectTickAhead = 8;

// The lines of an object that a tick and finalisation read: the base class's first 80 bytes,
// two lines at most for an object on a 16-byte boundary. A fetch of a null object's lines is
// harmless, and cheaper than a test.
inline void prefetchGameObjectHotLines(const kGameObject* object) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(object);
  __builtin_prefetch(reinterpret_cast<const void*>(at));
  __builtin_prefetch(reinterpret_cast<const void*>(at + 79));
}

}  // namespace

void kGameObjectManager::finalisationPass() {
  const s32 pass = ++m_finalizePass;
  tDirtyList& list = m_dirtyList;
  for (;;) {
    s32 count = list.m_count;
    if (count == 0) {
      // The overflow chain, when memory ran short.
      kGameObject* object = list.removeHead();
      if (object == nullptr) break;
      object->finalizeTransform(pass);
      continue;
    }
    // Plain objects do nothing that reaches the list: the walk pops them without writing the
    // list back each time, and stops for any other object, which may queue or unqueue objects.
    // The objects were last touched a walk ago: those a few places down are fetched early.
    kGameObject* const* const slots = list.m_pSlots;
    kGameObject* object;
    do {
      object = slots[--count];
      prefetchGameObjectHotLines(slots[count - kGameObjectFinaliseAhead]);
      if (object == nullptr) continue;
      object->m_tDirtyList.index = kGameObject::tDirtyPlace::UNQUEUED;
      if (!object->m_finalizePlain) break;
      if (object->m_finalizeStamp != pass) object->finalizePlainTransform(pass);
      object = nullptr;
    } while (count > 0);
    list.m_count = count;
    if (object != nullptr) object->finalizeTransform(pass);
  }
}

bool kGameObjectManager::processDestroyList() {
  bool destroyed = false;
  while (kGameObject* object = m_destroyList.getHead()) {
    ++m_listChanges;
    tObjectList::remove(object);
    if (object->isActive()) object->deactivate();
    deregisterGameObject(*object);
    if (m_pFactory != nullptr) {
      m_pFactory->releaseGameObject(*object);
    } else {
      object->del();
    }
    destroyed = true;
  }
  return destroyed;
}

void kGameObjectManager::collectActiveObjects(ktArray<kGameObject*>& out) const {
  for (s32 group = 0; group < UPDATE_GROUP_COUNT; ++group)
    for (kGameObject* object = m_updateGroups[group].getHead(); object != nullptr;
         object = object->m_tGameObjectList.m_pNext)
      out.add(object);
}

// ---- per frame ------------------------------------------------------------------------------

void kGameObjectManager::updatePositions() { finalisationPass(); }

void kGameObjectManager::update(float frameTime, const ktArray<kVectorF3>& positions, kWorld* world) {
  m_listsLocked = true;
  const bool destroyed = processDestroyList();
  unlockLists();

  m_proximitySystem.update(positions);

  m_listsLocked = true;
  s32& current = m_dirtyList.m_currentUpdateGroup;
  for (current = 0; current < UPDATE_GROUP_COUNT; ++current) {
    tObjectList& group = m_updateGroups[current];
    if (group.isEmpty()) continue;
    tWalkOrder& order = m_walkOrders[current];
    tickGroup(group, order, frameTime);
    finalisationPass();
    if (world != nullptr) world->flushSceneDatabase();
  }
  unlockLists();

  if (destroyed && world != nullptr) world->flushSceneDatabase();

  const s32 systemCount = m_objectSystems.getCount();
  for (s32 i = 0; i < systemCount && i < m_objectSystems.getCount(); ++i) m_objectSystems[i]->tick(frameTime);
}

// Every object that ticks overrides tick: a guess at the base's, compared before each call,
// only costs instructions.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-devirtualize-speculatively")))
#endif
void kGameObjectManager::tickGroup(tObjectList& group, tWalkOrder& order, float frameTime) {
  // The lists are locked: ticks queue their list changes, so the walk's links hold. Only an
  // object deregistered from within a tick changes them; the walk then goes on by the links
  // from the object that followed the one ticking, as a walk by the links would.
  kGameObject* object = group.getHead();
  if (order.valid && order.listChanges == m_listChanges) {
    const s32 count = order.objects.getCount();
    kGameObject* const* const objects = order.objects.begin();
    s32 i = 0;
    // The objects were last touched a pass ago: fetch those a few ticks ahead. The last few
    // have nothing ahead of them and run in a second loop.
    const s32 fetching = count - kGameObjectTickAhead;
    // Only this walk sets the order's count; held here, the test after each tick reads one number.
    const u64 changes = order.listChanges;
    bool changed = false;
    while (i < fetching) {
      prefetchGameObjectHotLines(objects[i + kGameObjectTickAhead]);
      objects[i]->tick(frameTime);
      ++i;
      if (changes != m_listChanges) [[unlikely]] {
        changed = true;
        break;
      }
    }
    while (!changed && i < count) {
      objects[i]->tick(frameTime);
      ++i;
      if (changes != m_listChanges) break;
    }
    object = i < count ? objects[i] : nullptr;
  } else {
    // Walk by the links, noting the order for the walks of later frames.
    const u64 changesBefore = m_listChanges;
    order.objects.expandCount(0);
    order.valid = true;
    for (; object != nullptr && order.valid && m_listChanges == changesBefore;) {
      if (order.objects.add(object) == nullptr) order.valid = false;
      kGameObject* next = object->m_tGameObjectList.m_pNext;
      object->tick(frameTime);
      object = next;
    }
    order.listChanges = changesBefore;
    order.valid = order.valid && object == nullptr && m_listChanges == changesBefore;
  }
  while (object != nullptr) {
    kGameObject* next = object->m_tGameObjectList.m_pNext;
    object->tick(frameTime);
    object = next;
  }
}

void kGameObjectManager::prime(const ktArray<kVectorF3>& positions) {
  m_listsLocked = true;
  processDestroyList();
  unlockLists();
  finalisationPass();
  m_proximitySystem.update(positions);
}

void kGameObjectManager::enterScriptedSequenceMode() {
  m_listsLocked = true;
  if (m_pLevel != nullptr) m_pLevel->broadcastLevelMessage(EVENT_SCRIPTED_SEQUENCE_START, kMessageVariantArray());
  for (s32 group = 0; group < UPDATE_GROUP_COUNT; ++group)
    for (kGameObject* object = m_updateGroups[group].getHead(); object != nullptr;
         object = object->m_tGameObjectList.m_pNext)
      object->onScriptedSequenceStart();
  unlockLists();
}

void kGameObjectManager::leaveScriptedSequenceMode() {
  if (m_listsLocked) {
    // Inside a walk (a destructor in the destroy pass): the walk's end tells the objects.
    m_leaveSequenceModePending = true;
    return;
  }
  m_listsLocked = true;
  tellScriptedSequenceEnd();
  unlockLists();
}

void kGameObjectManager::tellScriptedSequenceEnd() {
  for (s32 group = 0; group < UPDATE_GROUP_COUNT; ++group)
    for (kGameObject* object = m_updateGroups[group].getHead(); object != nullptr;
         object = object->m_tGameObjectList.m_pNext)
      object->onScriptedSequenceEnd();
  if (m_pLevel != nullptr) m_pLevel->broadcastLevelMessage(EVENT_SCRIPTED_SEQUENCE_END, kMessageVariantArray());
}

void kGameObjectManager::onLevelProgressionAdvancement() {
  ktArray<kGameObject*> objects;
  for (tIdMap::reverse_iterator it = m_objectsById.rbegin(); it != m_objectsById.rend(); ++it) objects.add(it->data());
  for (s32 i = 0; i < objects.getCount(); ++i) objects[i]->levelProgressionHasAdvanced();
}

void kGameObjectManager::onLevelProgressionBacktrack() {
  ktArray<kGameObject*> objects;
  for (tIdMap::reverse_iterator it = m_objectsById.rbegin(); it != m_objectsById.rend(); ++it) objects.add(it->data());
  for (s32 i = 0; i < objects.getCount(); ++i) objects[i]->levelProgressionHasBackTracked();
}

void kGameObjectManager::onProximityChange(const kProximityObject& entry) {
  kGameObject* object = entry.getGameObject();
  if (object == nullptr || object->m_destroyed) return;
  if (entry.isActive()) {
    s32 group = object->getArchetype() != nullptr ? object->getArchetype()->getUpdateOrder() : 1;
    // A kind answering outside the three groups ticks in the nearest one.
    if (group < 0) group = 0;
    if (group >= UPDATE_GROUP_COUNT) group = UPDATE_GROUP_COUNT - 1;
    moveToList(*object, m_updateGroups[group]);
    object->activate();
  } else {
    moveToList(*object, m_inactiveList);
    object->deactivate();
  }
}

void kGameObjectManager::clear() {
  ktArray<kGameObject*> active;
  collectActiveObjects(active);
  m_listsLocked = true;
  for (s32 i = 0; i < active.getCount(); ++i) active[i]->deactivate();

  // Every object the manager holds: the id map (newest first), then those that share an id
  // with another and so are in no map, wherever they wait.
  ktArray<kGameObject*> objects;
  ktHashMap<kGameObject*, bool, 0, 199> collected;
  auto collect = [&](kGameObject* object) {
    if (object == nullptr || collected.exists(object)) return;
    collected.insert(object, true);
    objects.add(object);
  };
  for (tIdMap::reverse_iterator it = m_objectsById.rbegin(); it != m_objectsById.rend(); ++it) collect(it->data());
  for (s32 i = 0; i < m_pendingListMoves.getCount(); ++i) collect(m_pendingListMoves[i].object);
  const tObjectList* lists[] = {&m_updateGroups[0], &m_updateGroups[1], &m_updateGroups[2], &m_inactiveList,
                                &m_destroyList};
  for (const tObjectList* list : lists)
    for (kGameObject* object = list->getHead(); object != nullptr; object = object->m_tGameObjectList.m_pNext)
      collect(object);

  for (s32 i = 0; i < objects.getCount(); ++i) deregisterGameObject(*objects[i]);
  for (s32 i = 0; i < objects.getCount(); ++i) {
    if (m_pFactory != nullptr) {
      m_pFactory->releaseGameObject(*objects[i]);
    } else {
      objects[i]->del();
    }
  }
  m_pendingListMoves.clear();
  // Nobody is left to be told that a sequence destroyed here has ended.
  m_leaveSequenceModePending = false;
  m_listsLocked = false;
  m_objectsById.clear();
  m_objectsByName.clear();
  delete m_pFactory;
  m_pFactory = nullptr;
  delete m_pReferenceManager;
  m_pReferenceManager = nullptr;
}
