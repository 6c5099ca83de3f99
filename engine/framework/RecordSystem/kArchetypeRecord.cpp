#include "engine/framework/RecordSystem/kArchetypeRecord.h"

#include "engine/core/ScribeSystem/kScribeImp.h"

kArchetypeRecord::kArchetypeRecord() : m_pDDFRecord(nullptr) {}

kArchetypeRecord::kArchetypeRecord(const kDDFRecord& ddfRecord, const kToken& ddfName, const kToken& archetypeName)
    : m_pDDFRecord(&ddfRecord), m_ddfName(ddfName), m_archetypeName(archetypeName) {}

kArchetypeRecord::~kArchetypeRecord() {}

void* kArchetypeRecord::alloc(kABCHeap& heap, const char*) {
  return kMemorySystem::malloc(static_cast<u32>(sizeof(kArchetypeRecord)), 16, heap);
}

void kArchetypeRecord::del() { delete this; }

const char* kArchetypeRecord::getScribeName() const { return "kArchetypeRecord"; }

void kArchetypeRecord::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kArchetypeRecord", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kArchetypeRecord::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kArchetypeRecord::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("ArchetypeName", m_archetypeName);
  scribe.transcribe("DDFName", m_ddfName);
}

const kDDFVariant* kArchetypeRecord::getVariant(const kToken& name) const {
  return m_pDDFRecord != nullptr ? m_pDDFRecord->getVariant(name) : nullptr;
}

bool kArchetypeRecord::isItemUnspecified(const kToken& name) const {
  return m_pDDFRecord != nullptr && m_pDDFRecord->isItemUnspecified(name);
}

void kArchetypeRecord::resynch(const kDDFRecord& ddfRecord) { m_pDDFRecord = &ddfRecord; }

bool kArchetypeRecord::isAbstract() const {
  if (m_pDDFRecord == nullptr) return false;
  const kDDFRecord::tItemsMap& items = m_pDDFRecord->getItems();
  for (s32 i = 0; i < items.getCount(); ++i)
    if (isItemUnspecified(items[i].key())) return true;
  return false;
}
