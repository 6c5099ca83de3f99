#include "engine/framework/RecordSystem/kGameLevelRecord.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"

K_IMPLEMENT_REGISTER_FACTORY(kGameLevelRecord)

kGameLevelRecord::kGameLevelRecord() : m_pRecordManager(nullptr), m_pWorld(nullptr), m_pDDFOwner(nullptr) {}

kGameLevelRecord::~kGameLevelRecord() {
  if (m_pRecordManager != nullptr) m_pRecordManager->del();
  m_pRecordManager = nullptr;
  releaseWorld();
}

void kGameLevelRecord::releaseWorld() {
  kWorld* world = m_pWorld;
  m_pWorld = nullptr;
  if (world == nullptr) return;
  if (kWorldSystem* system = kWorldSystem::get())
    system->releaseWorld(*world);
  else
    world->del();
}

void kGameLevelRecord::del() { delete this; }

const char* kGameLevelRecord::getScribeName() const { return "kGameLevelRecord"; }

void kGameLevelRecord::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kGameLevelRecord", 2, 1);
  if (revision >= 1 && revision <= 2) transcribe(scribe, revision);
}

void kGameLevelRecord::scribecall_onPostLoad(kScribe&) {}

kRecordManager* kGameLevelRecord::yieldRecordManager() {
  kRecordManager* manager = m_pRecordManager;
  m_pRecordManager = nullptr;
  return manager;
}

kWorld* kGameLevelRecord::yieldWorld() {
  kWorld* world = m_pWorld;
  m_pWorld = nullptr;
  return world;
}

void kGameLevelRecord::setRecordManager(kRecordManager* manager) {
  if (m_pRecordManager != nullptr && m_pRecordManager != manager) m_pRecordManager->del();
  m_pRecordManager = manager;
}

void kGameLevelRecord::setWorld(kWorld* world) {
  if (m_pWorld != world) releaseWorld();
  m_pWorld = world;
}

void kGameLevelRecord::transcribe(kScribe& scribe, s32 revision) {
  kWorldSystem* worlds = kWorldSystem::get();
  if (scribe.saving()) {
    if (m_pWorld != nullptr && worlds != nullptr) {
      worlds->saveWorld(*m_pWorld, scribe);
    } else {
      kWorld* world = m_pWorld;
      scribe.savePointer("World", world);
    }
    scribe.transcribe("RecordManager", m_pRecordManager, true);
    return;
  }

  releaseWorld();
  if (worlds != nullptr) {
    m_pWorld = worlds->loadWorld(scribe);
  } else {
    scribe.loadPointer("World", m_pWorld);
  }
  if (m_pRecordManager != nullptr) {
    m_pRecordManager->del();
    m_pRecordManager = nullptr;
  }
  if (revision == 2) {
    scribe.transcribe("RecordManager", m_pRecordManager, true);
    if (m_pRecordManager != nullptr && m_pDDFOwner != nullptr) m_pRecordManager->setDDFOwner(m_pDDFOwner);
    return;
  }

  // Older levels: a bare array of object records, handed to a manager made here.
  void* memory = kRecordManager::alloc(kMemorySystem::whatHeap(this), "kRecordManager");
  if (memory == nullptr) {
    scribe.flagFailure(kString("Out of memory creating the record manager."));
    return;
  }
  m_pRecordManager = new (memory) kRecordManager;
  m_pRecordManager->setDDFOwner(m_pDDFOwner);
  ktArray<kGameObjectRecord*> records;
  scribe.transcribe("Records", records, true);
  for (s32 i = 0; i < records.getCount(); ++i) m_pRecordManager->backwardsCompatibilityAdd(records[i]);
}

s32 kGameLevelRecord::load(kScribe& scribe, kiDDFOwner* owner, kString& errors) {
  if (owner != nullptr) m_pDDFOwner = owner;
  if (!scribe.failed()) scribe.transcribe("GameLevelRecord", *this);
  scribe.close();
  if (scribe.failed()) {
    const ktArray<kString>& messages = scribe.getErrorMessages();
    errors = messages.getCount() > 0 ? messages[0] : kString("Level record failed to load.");
    // A world read before the failure is not kept, so it is given back here.
    if (scribe.loading()) releaseWorld();
    return 0;
  }
  if (m_pWorld != nullptr) m_pWorld->flushSceneDatabase();
  return errors.isEmpty() ? 1 : 2;
}
