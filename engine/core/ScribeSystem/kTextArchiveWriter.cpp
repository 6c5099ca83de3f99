#include "engine/core/ScribeSystem/kTextArchiveWriter.h"

#include <cstring>

#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

const char* const kTextArchiveWriter::STRING_TOO_LONG_MESSAGE =
    "String cannot be written whole to a text archive (4095 escaped characters at most, no NUL).";

namespace {
// A section this heavy is followed by an empty line instead of adding to its parent.
constexpr s32 kTextWriterHeavySection = 6;
}  // namespace

kTextArchiveWriter::kTextArchiveWriter()
    : m_weights(), m_depth(0), m_pCallerBuffer(nullptr) {
  m_pStream = new (kMemorySystem::whatHeap(this)) kStreamOT();
}

void kTextArchiveWriter::streamString(const kString& value) {
  if (!m_pStream->stream(value)) setError(STRING_TOO_LONG_MESSAGE);
}

s32 kTextArchiveWriter::createSection(const char* name) {
  m_weights.add(1);
  m_pStream->newline();
  m_pStream->indent(m_depth);
  m_pStream->write(name);
  m_pStream->write(&DELIM, 1);
  m_pStream->whitespace(1);
  ++m_depth;
  return m_pStream->getCursor();
}

s32 kTextArchiveWriter::createSection(const char* name, s32 oid) {
  const s32 position = createSection(name);
  m_pStream->write(OID_STRING);
  m_pStream->write(&DELIM, 1);
  m_pStream->whitespace(1);
  m_pStream->stream(oid);
  m_pStream->whitespace(2);
  return position;
}

s32 kTextArchiveWriter::createSection(const char* name, const kString& type, const kString& pool) {
  const s32 position = createSection(name);
  m_pStream->write(TYPEID_STRING);
  m_pStream->write(&DELIM, 1);
  m_pStream->whitespace(1);
  streamString(type);
  m_pStream->whitespace(1);
  m_pStream->write(POOLID_STRING);
  m_pStream->write(&DELIM, 1);
  m_pStream->whitespace(1);
  streamString(pool);
  m_pStream->whitespace(1);
  return position;
}

void kTextArchiveWriter::writeRevision(const char* name, s32 revision) {
  kString section(name);
  section += VERSION_STRING;
  createSection(section.str());
  m_pStream->stream(revision);
  closeSection(section.str());
}

void kTextArchiveWriter::closeSection(const char*) {
  if (m_weights.getCount() == 0) return;
  const s32 weight = m_weights[m_weights.getCount() - 1];
  m_weights.removeAt(m_weights.getCount() - 1);
  if (weight >= kTextWriterHeavySection) {
    m_pStream->newline();
  } else if (m_weights.getCount() > 0) {
    m_weights[m_weights.getCount() - 1] += weight;
  }
  --m_depth;
}

void kTextArchiveWriter::setBuffer(ktArray<char>& buffer) {
  // The text is built in the writer's own stream, because finalize rebuilds it with the
  // oids; the caller's array receives the final text.
  buffer.clear();
  m_pCallerBuffer = &buffer;
}

void kTextArchiveWriter::finalize(const ktArray<kScribeOidAt>& oids) {
  if (oids.getCount() > 0) {
    // Stable order by position; positions refer to the old text, so insertions do not
    // disturb each other.
    ktArray<kScribeOidAt> sorted(oids);
    for (s32 i = 1; i < sorted.getCount(); ++i) {
      const kScribeOidAt item = sorted[i];
      s32 j = i - 1;
      while (j >= 0 && sorted[j].position > item.position) {
        sorted[j + 1] = sorted[j];
        --j;
      }
      sorted[j + 1] = item;
    }
    kStreamOT* rebuilt = new (kMemorySystem::whatHeap(this)) kStreamOT();
    const ktArray<char>& old = m_pStream->getBuffer();
    s32 copied = 0;
    for (const kScribeOidAt& at : sorted) {
      const s32 position = at.position < 0 ? 0 : (at.position > old.getCount() ? old.getCount() : at.position);
      rebuilt->write(old.getRaw() + copied, position - copied);
      copied = position;
      rebuilt->write(OID_STRING);
      rebuilt->write(&DELIM, 1);
      rebuilt->whitespace(1);
      rebuilt->stream(at.oid);
      rebuilt->whitespace(1);
    }
    rebuilt->write(old.getRaw() + copied, old.getCount() - copied);
    delete m_pStream;
    m_pStream = rebuilt;
  }
  if (m_pCallerBuffer != nullptr) {
    const ktArray<char>& text = m_pStream->getBuffer();
    m_pCallerBuffer->clear();
    if (text.getCount() > 0 && m_pCallerBuffer->setCount(text.getCount()))
      kMemcpy(m_pCallerBuffer->getRaw(), text.getRaw(), static_cast<u32>(text.getCount()));
  }
}
