#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

const kFrameworkTypeInfo kGameObjectArchetype::s_typeinfo = {"kGameObjectArchetype", nullptr};
const kToken kGameObjectArchetype::DDFVALUE_PREREQUISITES("prerequisites");
const kToken kGameObjectArchetype::DDFVALUE_OBJECT_MASK("objectMask");
const kToken kGameObjectArchetype::DDFVALUE_TYPE_NAME("typeName");
const kToken kGameObjectArchetype::DDFVALUE_SHOULD_PRELOAD_ASSETS("shouldPreloadAssets");
const kToken kGameObjectArchetype::DDFVALUE_CLEAR_EVENT_LISTENING_ON_DEACTIVATE("clearEventListeningOnDeactivate");
const kToken kGameObjectArchetype::DDFVALUE_DESTROY_GAME_OBJECT_ON_LEVEL_PROGRESS_BACKTRACK(
    "destroyGameObjectOnLevelProgressionBackTrack");
const kToken kGameObjectArchetype::DDFVALUE_RESET_INITIAL_TRANSFORM_ON_LEVEL_PROGRESS_BACKTRACK(
    "resetInitialTransformOnLevelProgressionBackTrack");

K_IMPLEMENT_REGISTER_FACTORY(kGameObjectArchetype)

kGameObjectArchetype::kGameObjectArchetype()
    : m_loadCount(0),
      m_pGameObjectManager(nullptr),
      m_pGameLevel(nullptr),
      m_shouldPreloadAssets(false),
      m_clearEventListeningOnDeactivate(true),
      m_destroyOnBackTrack(false),
      m_resetTransformOnBackTrack(false),
      m_loadInProgress(false),
      m_loaded(false),
      m_visited(false) {}

kGameObjectArchetype::~kGameObjectArchetype() = default;

void kGameObjectArchetype::del() { delete this; }

bool kGameObjectArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                      kiGameLevel& level, kString& error) {
  m_pGameObjectManager = &manager;
  m_pGameLevel = &level;
  if (record.isAbstract()) {
    const char* item = "unknown";
    if (const kDDFRecord* ddf = record.getDDFRecord()) {
      const kDDFRecord::tItemsMap& items = ddf->getItems();
      for (s32 i = 0; i < items.getCount(); ++i) {
        if (record.isItemUnspecified(items[i].key())) {
          item = items[i].key().str();
          break;
        }
      }
    }
    error = kString::format("Archetype '%s' has unspecified value for item '%s'", record.getArchetypeName().str(),
                            item);
    return false;
  }

  const ktArray<kToken>& prerequisites = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_PREREQUISITES, error);
  if (!error.isEmpty()) return false;
  // Names that fail to load are skipped without a message.
  for (s32 i = 0; i < prerequisites.getCount(); ++i) {
    if (kGameObjectArchetype* archetype = manager.loadArchetype(prerequisites[i])) {
      m_prerequisites.add(archetype);
      archetype->m_dependants.add(this);
    }
  }

  const ktArray<kToken>& mask = getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_OBJECT_MASK, error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < mask.getCount(); ++i) m_objectMask += mask[i];

  m_typeName = getValueFromRecord<kToken>(record, DDFVALUE_TYPE_NAME, error);
  if (!error.isEmpty()) return false;
  m_ddfName = record.getDDFName();
  m_archetypeName = record.getArchetypeName();

  m_shouldPreloadAssets = getValueFromRecord<bool>(record, DDFVALUE_SHOULD_PRELOAD_ASSETS, error);
  if (!error.isEmpty()) return false;
  m_clearEventListeningOnDeactivate =
      getValueFromRecord<bool>(record, DDFVALUE_CLEAR_EVENT_LISTENING_ON_DEACTIVATE, error);
  if (!error.isEmpty()) return false;
  m_destroyOnBackTrack = getValueFromRecord<bool>(record, DDFVALUE_DESTROY_GAME_OBJECT_ON_LEVEL_PROGRESS_BACKTRACK, error);
  if (!error.isEmpty()) return false;
  m_resetTransformOnBackTrack =
      getValueFromRecord<bool>(record, DDFVALUE_RESET_INITIAL_TRANSFORM_ON_LEVEL_PROGRESS_BACKTRACK, error);
  return error.isEmpty();
}

void kGameObjectArchetype::load() const {
  if (m_loadCount++ == 0) refreshLoadState();
}

void kGameObjectArchetype::deload() const {
  if (m_loadCount <= 0) return;
  if (--m_loadCount == 0) refreshLoadState();
}

s32 kGameObjectArchetype::getLoadCount() const {
  s32 count = m_loadCount;
  for (s32 i = 0; i < m_dependants.getCount(); ++i)
    if (m_dependants[i]->m_loaded) ++count;
  return count;
}

void kGameObjectArchetype::collectClosure(ktArray<const kGameObjectArchetype*>& out) const {
  m_visited = true;
  for (s32 i = 0; i < m_prerequisites.getCount(); ++i)
    if (!m_prerequisites[i]->m_visited) m_prerequisites[i]->collectClosure(out);
  out.add(this);
}

bool kGameObjectArchetype::isNeeded() const {
  // Walk back over the archetypes that list this one, looking for one with load calls.
  ktArray<const kGameObjectArchetype*> pending;
  ktArray<const kGameObjectArchetype*> seen;
  pending.add(this);
  seen.add(this);
  bool needed = false;
  while (!needed && !pending.isEmpty()) {
    const kGameObjectArchetype* current = pending[pending.getCount() - 1];
    pending.removeAt(pending.getCount() - 1);
    if (current->m_loadCount > 0) {
      needed = true;
      break;
    }
    for (s32 i = 0; i < current->m_dependants.getCount(); ++i) {
      const kGameObjectArchetype* dependant = current->m_dependants[i];
      if (seen.find(dependant) != seen.end()) continue;
      seen.add(dependant);
      pending.add(dependant);
    }
  }
  return needed;
}

void kGameObjectArchetype::refreshLoadState() const {
  ktArray<const kGameObjectArchetype*> closure;
  collectClosure(closure);
  for (s32 i = 0; i < closure.getCount(); ++i) closure[i]->m_visited = false;
  ktArray<bool> needed;
  needed.setCount(closure.getCount());
  for (s32 i = 0; i < closure.getCount(); ++i) needed[i] = closure[i]->isNeeded();
  for (s32 i = closure.getCount() - 1; i >= 0; --i) {
    if (needed[i] || !closure[i]->m_loaded) continue;
    closure[i]->m_loaded = false;
    closure[i]->onDeload();
  }
  for (s32 i = 0; i < closure.getCount(); ++i) {
    if (!needed[i] || closure[i]->m_loaded) continue;
    closure[i]->m_loaded = true;
    closure[i]->onLoad();
  }
}

bool kGameObjectArchetype::addPrerequisite(const kToken& name) {
  if (m_pGameObjectManager == nullptr) return false;
  kGameObjectArchetype* archetype = m_pGameObjectManager->loadArchetype(name);
  if (archetype == nullptr) return false;
  m_prerequisites.add(archetype);
  archetype->m_dependants.add(this);
  if (m_loaded) refreshLoadState();
  return true;
}

void kGameObjectArchetype::removePrerequisite(const kGameObjectArchetype& archetype) {
  for (s32 i = m_prerequisites.getCount() - 1; i >= 0; --i)
    if (m_prerequisites[i] == &archetype) m_prerequisites.removeAt(i);
  for (s32 i = m_dependants.getCount() - 1; i >= 0; --i)
    if (m_dependants[i] == &archetype) m_dependants.removeAt(i);
}

bool kGameObjectArchetype::isObjectType(const kToken& typeName) const {
  return m_objectMask.intersects(kObjectMask::getMaskFromToken(typeName));
}
