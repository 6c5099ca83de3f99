#include "engine/core/ScribeSystem/kScribe.h"

#include "engine/core/ScribeSystem/kBinaryArchiveReader.h"
#include "engine/core/ScribeSystem/kBinaryArchiveWriter.h"
#include "engine/core/ScribeSystem/kTextArchiveReader.h"
#include "engine/core/ScribeSystem/kTextArchiveWriter.h"

kScribe::kScribe(const kTokenPath& path, keScribeMode mode, bool swap)
    : m_pArchiver(nullptr), m_pWriter(nullptr), m_pReader(nullptr), m_closed(false), m_failed(false) {
  initialise(mode, swap);
  m_path = path;
  if (m_pReader != nullptr) {
    if (!m_pReader->load(path)) flagFailure(kString("Failed to load archive: ") + path.asString('\\'));
  } else if (m_pWriter == nullptr) {
    flagFailure(kString("Failed to create archive."));
  }
}

kScribe::kScribe(s32 size, const void* data, keScribeMode mode)
    : m_pArchiver(nullptr), m_pWriter(nullptr), m_pReader(nullptr), m_closed(false), m_failed(false) {
  initialise(mode, true);
  if (m_pReader == nullptr || !m_pReader->loadBuffer(size, data)) flagFailure(kString("Failed to create archive."));
}

kScribe::~kScribe() {
  if (!m_closed) close();
}

void kScribe::initialise(keScribeMode mode, bool swap) {
  m_failed = false;
  m_closed = false;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  switch (mode) {
    case eScribeBinaryRead:
      m_pReader = new (heap) kBinaryArchiveReader(false);
      m_pArchiver = m_pReader;
      break;
    case eScribeBinaryWrite:
      m_pWriter = new (heap) kBinaryArchiveWriter(0, swap);
      m_pArchiver = m_pWriter;
      break;
    case eScribeTextRead:
      m_pReader = new (heap) kTextArchiveReader();
      m_pArchiver = m_pReader;
      break;
    case eScribeTextWrite:
      m_pWriter = new (heap) kTextArchiveWriter();
      m_pArchiver = m_pWriter;
      break;
    default:
      break;
  }
}

void kScribe::close() {
  if (m_closed) return;
  if (m_pWriter != nullptr) {
    finalizeSave();
  } else {
    finalizeLoad();
  }
  delete m_pArchiver;
  m_pArchiver = nullptr;
  m_pReader = nullptr;
  // The writer pointer stays set so that saving() keeps telling the direction.
  m_closed = true;
}

void kScribe::setBuffer(ktArray<char>& buffer) {
  if (m_pWriter != nullptr && !m_closed) m_pWriter->setBuffer(buffer);
}

void kScribe::flagFailure(const kString& message) {
  m_failed = true;
  m_messages.add(message);
}

void kScribe::missingTagFailure(const char* name) { flagFailure(kString("Cannot open section :") + name); }

void kScribe::objectInstantiateFailure(const kString& type, const kString& pool) {
  flagFailure(kString("Failed to instantiate type: ") + type + " from pool: " + pool);
}

void kScribe::registerSection(const void* address, s32 position) {
  if (address == nullptr) return;
  m_sections.add(tSection{address, position});
}

s32 kScribe::getObjectOid(const void* address) {
  if (address == nullptr) return 0;
  const u64 key = reinterpret_cast<uintptr_t>(address);
  const s32 known = m_oids.find(key);
  if (known >= 0) return known;
  const s32 oid = m_oidAddresses.getCount() + 1;
  m_oids.insert(key, oid);
  m_oidAddresses.add(address);
  return oid;
}

bool kScribe::checkArchiver() {
  if (!m_failed && m_pArchiver != nullptr && m_pArchiver->getError() != nullptr)
    flagFailure(kString(m_pArchiver->getError()));
  return m_failed;
}

bool kScribe::openReaderSection(const char* name, s32& oid) {
  const bool opened = m_pReader->openSection(name, oid);
  if (checkArchiver()) return false;
  if (!opened) {
    missingTagFailure(name);
    return false;
  }
  return true;
}

bool kScribe::transcribeCount(const char* name, s32& count) {
  transcribe(name, count);
  if (m_failed) return false;
  if (loading() && (count < 0 || !m_pReader->canHold(count))) {
    flagFailure(kString::format("Invalid count in archive: %d", count));
    return false;
  }
  return true;
}

bool kScribe::transcribeBool(const char* name, bool value) {
  bool result = value;
  if (!active()) return result;
  transcribe(name, result);
  return m_failed && loading() ? value : result;
}

s32 kScribe::transcribeRevision(const char* className, s32 current, s32 minimum) {
  if (!active()) return saving() ? current : -1;
  if (saving()) {
    m_pWriter->writeRevision(className, current);
    checkArchiver();
    return current;
  }
  const s32 revision = m_pReader->readRevision(className);
  if (checkArchiver()) return -1;
  if (revision < minimum || revision > current) {
    flagFailure(kString::format("Incompatible revision for class: %s [Revision 0x%08X, Min %d, Max %d]", className,
                                static_cast<u32>(revision), minimum, current));
  } else if (revision < current) {
    addWarning(kString::format("Mismatched revision for class: %s [Revision 0x%08X, Required %d]", className,
                               static_cast<u32>(revision), current));
  }
  return revision;
}

void kScribe::finalizeSave() {
  if (m_failed || m_pWriter == nullptr) return;
  // Each address that received an oid gets it written into the first section registered
  // for it; an address never saved in this archive has no section and keeps no oid.
  ktArray<kScribeOidAt> oids;
  const s32 given = m_oidAddresses.getCount();
  if (given > 0) {
    ktArray<bool> placed;
    placed.setCount(given + 1);
    for (s32 i = 0; i <= given; ++i) placed[i] = false;
    s32 remaining = given;
    for (const tSection& section : m_sections) {
      const s32 oid = m_oids.find(reinterpret_cast<uintptr_t>(section.address));
      if (oid <= 0 || placed[oid]) continue;
      placed[oid] = true;
      oids.add(kScribeOidAt{section.position, oid});
      if (--remaining == 0) break;
    }
  }
  m_pWriter->finalize(oids);
  checkArchiver();
  if (!m_failed && !m_path.isEmpty() && !m_pWriter->save(m_path))
    flagFailure(kString("Failed to save archive: ") + m_path.asString('\\'));
}

void kScribe::finalizeLoad() {
  if (m_failed) return;
  for (const tPendingReference& reference : m_references) {
    const s32 found = m_loadedIndex.find(static_cast<u32>(reference.oid));
    if (found < 0) continue;  // the object is not in this archive: stays null
    if (!reference.patch(reference.slot, m_loaded[found]))
      addWarning(kString::format("Reference to oid %d does not fit its slot; left null.", reference.oid));
  }
  for (s32 i = m_postLoad.getCount() - 1; i >= 0 && !m_failed; --i) m_postLoad[i]->scribecall_onPostLoad(*this);
}
