#include "engine/core/ScribeSystem/kTextArchiveReader.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kTextArchiveReader::kTextArchiveReader() { m_pStream = new (kMemorySystem::whatHeap(this)) kStreamIT(); }

bool kTextArchiveReader::load(const kTokenPath& path) { return m_pStream->load(path); }

bool kTextArchiveReader::loadBuffer(s32 size, const void* data) {
  if (size < 0 || (size > 0 && data == nullptr)) return false;
  return m_pStream->loadBuffer(size, data);
}

bool kTextArchiveReader::openSection(const char* name, s32& oid) {
  if (!m_pStream->matchToken(name, DELIM)) return false;
  oid = 0;
  if (m_pStream->peekToken(OID_STRING, DELIM)) {
    m_pStream->matchToken(OID_STRING, DELIM);
    m_pStream->stream(oid);
  }
  return true;
}

bool kTextArchiveReader::openSection(const char* name, s32& oid, kString& type, kString& pool) {
  if (!openSection(name, oid)) return false;
  const bool hasType = m_pStream->matchToken(TYPEID_STRING, DELIM);
  m_pStream->stream(type);
  bool result = false;
  if (hasType) result = m_pStream->matchToken(POOLID_STRING, DELIM);
  m_pStream->stream(pool);
  return result;
}

s32 kTextArchiveReader::readRevision(const char* name) {
  kString section(name);
  section += VERSION_STRING;
  s32 oid = 0;
  if (!openSection(section.str(), oid)) return -1;
  s32 revision = 0;
  m_pStream->stream(revision);
  closeSection(section.str());
  return revision;
}

bool kTextArchiveReader::canHold(s32 count) const {
  // A section takes at least a one-character name and its colon.
  return count >= 0 && count <= m_pStream->remaining() / 2;
}
