#include "engine/framework/RecordSystem/kRecordManager.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/DDFSystem/kiDDFOwner.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kDerivedArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

K_IMPLEMENT_REGISTER_FACTORY(kRecordManager)

kRecordManager::kRecordManager() : m_firstFreeID(0), m_pDDFOwner(nullptr) {}

kRecordManager::~kRecordManager() { clear(); }

void* kRecordManager::alloc(kABCHeap& heap, const char*) {
  return kMemorySystem::malloc(static_cast<u32>(sizeof(kRecordManager)), 16, heap);
}

void kRecordManager::del() { delete this; }

const char* kRecordManager::getScribeName() const { return "kRecordManager"; }

void kRecordManager::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kRecordManager", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kRecordManager::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kRecordManager::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("FirstFreeID", m_firstFreeID);
  scribe.transcribe("GameObjectRecords", m_gameObjectRecords, true);
  scribe.transcribe("DerivedArchetypes", m_derivedArchetypes, true);
}

void kRecordManager::onPostLoad(kScribe&) {
  for (auto it = m_derivedArchetypes.begin(); it != m_derivedArchetypes.end(); ++it) {
    if (it->data() == nullptr || m_archetypes.exists(it->key())) continue;
    m_archetypes.insert(it->key(), it->data());
  }
}

void kRecordManager::releaseAllGameObjectRecords() {
  for (s32 i = 0; i < m_gameObjectRecords.getCount(); ++i)
    if (m_gameObjectRecords[i] != nullptr) m_gameObjectRecords[i]->del();
  m_gameObjectRecords.clear();
  for (s32 i = 0; i < m_retiredGameObjectRecords.getCount(); ++i) m_retiredGameObjectRecords[i]->del();
  m_retiredGameObjectRecords.clear();
}

void kRecordManager::releaseArchetypeRecord(kArchetypeRecord* record) {
  // A derived archetype read from a level is not bound until it is re-bound: it holds no
  // DDF reference to give back.
  if (record->getDDFRecord() != nullptr && m_pDDFOwner != nullptr)
    m_pDDFOwner->releaseDDFRecord(*record->getDDFRecord());
  record->del();
}

void kRecordManager::clear() {
  releaseAllGameObjectRecords();
  // Every archetype record once: listed, dropped, or a derived one that never entered the
  // archetype map.
  ktArray<kArchetypeRecord*> records;
  for (auto it = m_archetypes.rbegin(); it != m_archetypes.rend(); ++it) records.add(it->data());
  for (s32 i = m_retiredArchetypes.getCount() - 1; i >= 0; --i) records.add(m_retiredArchetypes[i]);
  for (auto it = m_derivedArchetypes.rbegin(); it != m_derivedArchetypes.rend(); ++it) {
    kArchetypeRecord* derived = it->data();
    if (derived != nullptr && records.find(derived) == records.end()) records.add(derived);
  }
  m_archetypes.clear();
  m_derivedArchetypes.clear();
  m_retiredArchetypes.clear();
  for (s32 i = 0; i < records.getCount(); ++i) releaseArchetypeRecord(records[i]);
  m_firstFreeID = 0;
}

kArchetypeRecord* kRecordManager::loadArchetype(const kToken& name, kString& errors) {
  auto it = m_archetypes.find(name);
  if (it != m_archetypes.end()) return it->data();
  if (m_pDDFOwner == nullptr) return nullptr;
  kDDFRecord* ddf = m_pDDFOwner->loadDDFRecord(name, errors, false);
  if (ddf == nullptr) return nullptr;
  void* memory = kArchetypeRecord::alloc(kMemorySystem::whatHeap(this), "kArchetypeRecord");
  if (memory == nullptr) {
    m_pDDFOwner->releaseDDFRecord(*ddf);
    return nullptr;
  }
  kArchetypeRecord* record = new (memory) kArchetypeRecord(*ddf, name, name);
  if (m_archetypes.insert(name, record) == m_archetypes.end()) {
    releaseArchetypeRecord(record);
    return nullptr;
  }
  return record;
}

void kRecordManager::backwardsCompatibilityAdd(kGameObjectRecord* record) {
  if (record == nullptr) return;
  if (m_gameObjectRecords.add(record) == nullptr) {
    record->del();
    return;
  }
  if (record->getID() >= m_firstFreeID) m_firstFreeID = record->getID() + 1;
}

void kRecordManager::addDerivedArchetype(kDerivedArchetypeRecord* record) {
  if (record == nullptr) return;
  const kToken& name = record->getArchetypeName();
  if (m_derivedArchetypes.exists(name) || m_archetypes.exists(name) ||
      m_derivedArchetypes.insert(name, record) == m_derivedArchetypes.end()) {
    releaseArchetypeRecord(record);
    return;
  }
  m_archetypes.insert(name, record);
}

void kRecordManager::retireArchetype(kArchetypeRecord* record) {
  if (m_retiredArchetypes.find(record) == m_retiredArchetypes.end() && m_retiredArchetypes.add(record) == nullptr) {
    // Out of memory: dropping it now is the only way not to lose it.
    for (auto it = m_derivedArchetypes.begin(); it != m_derivedArchetypes.end(); ++it) {
      if (it->data() == record) {
        m_derivedArchetypes.remove(it);
        break;
      }
    }
    releaseArchetypeRecord(record);
  }
}

void kRecordManager::retireGameObjectRecord(kGameObjectRecord* record) {
  if (m_retiredGameObjectRecords.find(record) != m_retiredGameObjectRecords.end()) return;
  if (m_retiredGameObjectRecords.add(record) == nullptr) record->del();
}

void kRecordManager::reSyncArchetype(const kToken& name, kString& errors) {
  auto it = m_archetypes.find(name);
  if (it == m_archetypes.end()) return;
  kArchetypeRecord* record = it->data();
  kString reason;
  kDDFRecord* ddf = m_pDDFOwner != nullptr ? m_pDDFOwner->loadDDFRecord(record->getDDFName(), reason, false) : nullptr;
  if (ddf != nullptr) {
    // The new binding takes its own reference; the old one goes back.
    const kDDFRecord* previous = record->getDDFRecord();
    record->resynch(*ddf);
    if (previous != nullptr) m_pDDFOwner->releaseDDFRecord(*previous);
    return;
  }
  if (m_pDDFOwner == nullptr) reason = "No DDF owner.";
  errors += "Archetype ";
  errors += record->getArchetypeName();
  errors += " of DDF ";
  errors += record->getDDFName();
  errors += " failed to load; ";
  errors += reason;
  errors += "\n";
  m_archetypes.remove(it);
  retireArchetype(record);
}

void kRecordManager::reSyncGameObjectRecord(kGameObjectRecord* record, kString& errors) {
  if (record == nullptr) return;
  kArchetypeRecord* archetype = nullptr;
  kString reason;
  auto it = m_archetypes.find(record->getArchetypeName());
  if (it != m_archetypes.end()) {
    archetype = it->data();
  } else {
    archetype = loadArchetype(record->getArchetypeName(), reason);
    if (archetype == nullptr && m_pDDFOwner == nullptr) reason = "No DDF owner.";
  }
  if (archetype != nullptr) {
    record->resynch(*archetype);
    return;
  }
  record->addLoadError(errors, " failed to load; ", reason);
  bool listed = false;
  for (s32 i = m_gameObjectRecords.getCount() - 1; i >= 0; --i) {
    if (m_gameObjectRecords[i] == record) {
      m_gameObjectRecords.removeAt(i);
      listed = true;
    }
  }
  if (listed) retireGameObjectRecord(record);
}
