#include "engine/core/ScribeSystem/kBinaryArchiveReader.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

const char* const kBinaryArchiveReader::TRUNCATED_MESSAGE = "Unexpected end of archive.";
const char* const kBinaryArchiveReader::BAD_LENGTH_MESSAGE = "Invalid string length in archive.";

kBinaryArchiveReader::kBinaryArchiveReader(bool swap) {
  m_pStream = new (kMemorySystem::whatHeap(this)) kStreamIB(swap);
}

void kBinaryArchiveReader::stream(kString& value) {
  if (!m_pStream->stream(value)) setError(BAD_LENGTH_MESSAGE);
  check();
}

bool kBinaryArchiveReader::load(const kTokenPath& path) {
  if (!m_pStream->load(path)) return false;
  m_pStream->attachOwnBuffer();
  return true;
}

bool kBinaryArchiveReader::loadBuffer(s32 size, const void* data) {
  if (size < 0 || (size > 0 && data == nullptr)) return false;
  m_pStream->attach(static_cast<const char*>(data), size);
  return true;
}

bool kBinaryArchiveReader::openSection(const char*, s32& oid) {
  m_pStream->stream(oid);
  check();
  return true;
}

bool kBinaryArchiveReader::openSection(const char* name, s32& oid, kString& type, kString& pool) {
  openSection(name, oid);
  stream(type);
  stream(pool);
  return true;
}

s32 kBinaryArchiveReader::readRevision(const char*) {
  s32 revision = 0;
  m_pStream->stream(revision);
  check();
  return revision;
}

bool kBinaryArchiveReader::canHold(s32 count) const {
  // Every section starts with its 4-byte oid field.
  return count >= 0 && count <= m_pStream->remaining() / 4;
}
