#include "engine/framework/GameObjectSystem/kGameObjectFactory.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"

const char* const kGameObjectFactory::ERROR_NO_MESSAGE =
    "No error message was specified - did you return false somewhere accidentally?";

kGameObjectFactory::kGameObjectFactory()
    : m_pGameObjectManager(nullptr), m_pGameLevel(nullptr), m_nextObjectID(0), m_pRecordManager(nullptr) {}

kGameObjectFactory::~kGameObjectFactory() {
  clear();
  m_postCreate.clear();
}

void kGameObjectFactory::initialise(kRecordManager* recordManager, kGameObjectManager& manager, kiGameLevel& level) {
  m_pRecordManager = recordManager;
  m_pGameObjectManager = &manager;
  m_pGameLevel = &level;
}

kGameObjectFactory::tArchetype* kGameObjectFactory::loadArchetype(const kToken& name, kString& error) {
  tArchetypeMap::iterator found = m_archetypes.find(name);
  if (found != m_archetypes.end()) return &found->data();
  if (m_pRecordManager == nullptr || m_pGameObjectManager == nullptr || m_pGameLevel == nullptr) return nullptr;

  kArchetypeRecord* record = m_pRecordManager->loadArchetype(name, error);
  if (record == nullptr) return nullptr;
  const kDDFVariant* typeName = record->getVariant(kGameObjectArchetype::DDFVALUE_TYPE_NAME);
  if (record->isItemUnspecified(kGameObjectArchetype::DDFVALUE_TYPE_NAME) || typeName == nullptr ||
      !typeName->isType<kToken>()) {
    error += "The archetype names no object kind.";
    return nullptr;
  }
  const kToken className = typeName->get<kToken>() + "Archetype";
  // Archetype classes derive from kGameObjectArchetype alone, which sits at their start.
  kGameObjectArchetype* archetype = static_cast<kGameObjectArchetype*>(
      kGameObjectArchetype::getFactory().create(className, kMemorySystem::whatHeap(this)));
  if (archetype == nullptr) {
    error += "No object kind ";
    error += typeName->get<kToken>();
    error += " is registered.";
    return nullptr;
  }

  // Entered before it initialises, so that its own prerequisites (even ones that list it in
  // turn) find it.
  tArchetypeMap::iterator entry = m_archetypes.insert(name, tArchetype{record, archetype});
  if (entry == m_archetypes.end()) {
    archetype->del();
    return nullptr;
  }
  archetype->setLoadInProgress(true);
  const bool initialised = archetype->initialise(*record, *m_pGameObjectManager, *m_pGameLevel, error);
  archetype->setLoadInProgress(false);
  if (initialised) return &entry->data();

  // Archetypes that took it as a prerequisite while it initialised must not keep it.
  m_archetypes.remove(entry);
  for (tArchetypeMap::iterator it = m_archetypes.begin(); it != m_archetypes.end(); ++it)
    it->data().archetype->removePrerequisite(*archetype);
  archetype->del();
  return nullptr;
}

kGameObject* kGameObjectFactory::createGameObject(const kToken& archetypeName, const kTransform& transform,
                                                  const kToken& name) {
  tArchetypeMap::iterator entry = m_archetypes.find(archetypeName);
  if (entry == m_archetypes.end()) return nullptr;
  const s32 id = m_nextObjectID;
  if (m_nextObjectID < 0x7FFFFFFF) ++m_nextObjectID;
  // No instance values: every item comes from the DDF.
  kGameObjectRecord record(*entry->data().record, transform, name, id);
  kString error;
  kGameObject* object = entry->data().archetype->instantiateGameObject(record, error);
  if (object != nullptr) {
    kString postError;
    object->onPostCreate(record, postError);
  }
  return object;
}

void kGameObjectFactory::releaseGameObject(kGameObject& object) { object.del(); }

void kGameObjectFactory::createGameObjectsFromObjectRecord(kGameObjectRecord* record, keResult& result, kString& error,
                                                           ktArray<kGameObject*>& objects) {
  kString working;
  tArchetype* entry = record != nullptr ? loadArchetype(record->getArchetypeName(), working) : nullptr;
  if (entry == nullptr && working.isEmpty()) working = ERROR_NO_MESSAGE;
  if (entry != nullptr) {
    kGameObject* object = entry->archetype->instantiateGameObject(*record, working);
    if (object != nullptr) {
      objects.add(object);
      m_postCreate.add(tPostCreate{object, record});
      const s32 id = object->getID();
      if (id < 0x7FFFFFFF && id + 1 > m_nextObjectID) m_nextObjectID = id + 1;
    } else if (working.isEmpty()) {
      // A kind that makes no object and gives no reason has still failed the record.
      working = ERROR_NO_MESSAGE;
    }
  }
  if (!working.isEmpty()) {
    if (record != nullptr) {
      record->addLoadError(error, ": ", working);
    } else {
      error += working;
      error += "\n";
    }
  }
  result = working.isEmpty() ? eResultSucceeded : eResultSucceededWithErrors;
}

bool kGameObjectFactory::postCreateGameObjects(keResult& result, kString& error) {
  // Taken out first: nothing an object does in onPostCreate can change the walk.
  const ktArray<tPostCreate> pending(m_postCreate);
  m_postCreate.clear();
  for (s32 i = 0; i < pending.getCount(); ++i) {
    kString working;
    pending[i].object->onPostCreate(*pending[i].record, working);
    if (!working.isEmpty()) pending[i].record->addLoadError(error, ": ", working);
    // The worst result wins: one object's success does not hide an earlier error.
    result = worseResult(result, working.isEmpty() ? eResultSucceeded : eResultSucceededWithErrors);
  }
  if (m_pRecordManager != nullptr) m_pRecordManager->releaseAllGameObjectRecords();
  return true;
}

void kGameObjectFactory::clear() {
  // Oldest entry first: an archetype's entry is made before those of its prerequisites.
  for (tArchetypeMap::iterator it = m_archetypes.begin(); it != m_archetypes.end(); ++it) {
    it->data().archetype->del();
    it->data().archetype = nullptr;
  }
  if (m_pRecordManager != nullptr) m_pRecordManager->del();
  m_pRecordManager = nullptr;
  m_archetypes.clear();
}
