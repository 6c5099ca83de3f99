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
  auto found = m_oids.find(address);
  if (found != m_oids.end()) return found->data();
  const s32 oid = m_oids.getCount() + 1;
  m_oids.insert(address, oid);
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
  if (m_oids.getCount() > 0) {
    ktHashMap<const void*, s32, 0, 1021> pending;
    for (auto it = m_oids.rbegin(); it != m_oids.rend(); ++it) pending.insert(it->key(), it->data());
    for (const tSection& section : m_sections) {
      auto found = pending.find(section.address);
      if (found == pending.end()) continue;
      oids.add(kScribeOidAt{section.position, found->data()});
      pending.remove(found);
      if (pending.getCount() == 0) break;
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
    auto found = m_loaded.find(reference.oid);
    if (found == m_loaded.end()) continue;  // the object is not in this archive: stays null
    if (!reference.patch(reference.slot, found->data()))
      addWarning(kString::format("Reference to oid %d does not fit its slot; left null.", reference.oid));
  }
  for (s32 i = m_postLoad.getCount() - 1; i >= 0 && !m_failed; --i) m_postLoad[i]->scribecall_onPostLoad(*this);
}
