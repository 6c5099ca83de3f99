#include "engine/core/ScribeSystem/kBinaryArchiveWriter.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kBinaryArchiveWriter::kBinaryArchiveWriter(s32 placeholderOid, bool swap)
    : m_placeholderOid(placeholderOid) {
  m_pStream = new (kMemorySystem::whatHeap(this)) kStreamOB(swap);
}

s32 kBinaryArchiveWriter::createSection(const char*) {
  const s32 position = m_pStream->getCursor();
  m_pStream->stream(m_placeholderOid);
  return position;
}

s32 kBinaryArchiveWriter::createSection(const char*, s32 oid) {
  const s32 position = m_pStream->getCursor();
  m_pStream->stream(oid);
  return position;
}

s32 kBinaryArchiveWriter::createSection(const char* name, const kString& type, const kString& pool) {
  const s32 position = createSection(name);
  m_pStream->stream(type);
  m_pStream->stream(pool);
  return position;
}

void kBinaryArchiveWriter::writeRevision(const char*, s32 revision) { m_pStream->stream(revision); }

void kBinaryArchiveWriter::finalize(const ktArray<kScribeOidAt>& oids) {
  const s32 end = m_pStream->getCursor();
  for (const kScribeOidAt& at : oids) {
    m_pStream->setCursor(at.position);
    m_pStream->stream(at.oid);
  }
  m_pStream->setCursor(end);
}
