#include "engine/framework/DDFSystem/kDDFSystemImp.h"

#include "engine/framework/DDFSystem/kDDFRecord.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"

kDDFSystemImp::kDDFSystemImp() : m_pPak(nullptr) {}

kDDFSystemImp::~kDDFSystemImp() {
  clear();
  // The system is going away: nobody can release what is still held.
  for (s32 i = m_detached.getCount() - 1; i >= 0; --i) delete m_detached[i].rec;
  m_detached.clear();
}

void kDDFSystemImp::clear() {
  m_nameMap.clear();
  if (m_pPak != nullptr) {
    // Packs belong to the text-pack system; when it is gone, it has deleted them already.
    if (kTextPakSystem* paks = kTextPakSystem::get()) {
      m_pPak->unload();
      paks->releaseTextPak(*m_pPak);
    }
    m_pPak = nullptr;
  }
  for (s32 i = m_cache.getCount() - 1; i >= 0; --i) {
    tDDFEntry& entry = m_cache[i].data();
    if (entry.refCount <= 0 || m_detached.add(entry) == nullptr) delete entry.rec;
  }
  m_cache.clear();
}

void kDDFSystemImp::setPakDirectory(const kString& directory, const kString& second, const kString& name) {
  clear();
  if (kTextPakSystem* paks = kTextPakSystem::get()) m_pPak = paks->createTextPak(directory, second, name);
}

bool kDDFSystemImp::loadPak(bool synchronous) { return m_pPak != nullptr && m_pPak->load(synchronous); }

bool kDDFSystemImp::isPakLoaded() { return m_pPak != nullptr && m_pPak->isLoaded(); }

void kDDFSystemImp::unloadPak() {
  m_nameMap.clear();
  if (m_pPak != nullptr) m_pPak->unload();
}

kDDFRecord* kDDFSystemImp::loadDDFRecord(const kToken& name, kString& errors, kiDDFOwner& owner, bool withMetaData) {
  if (tCache::tPair* cached = m_cache.find(name); cached != m_cache.end()) {
    ++cached->data().refCount;
    return cached->data().rec;
  }
  if (!isPakLoaded()) {
    errors = "DDF Pak is not loaded.";
    return nullptr;
  }
  kDDFRecord* record = new (kMemorySystem::whatHeap(this)) kDDFRecord;
  if (record == nullptr) {
    errors = "Out of memory loading a DDF record.";
    return nullptr;
  }
  if (record->load(kString(name), withMetaData, owner) > kDDFRecord::eParseUnspecified) {
    errors = record->errorMessage;
    delete record;
    return nullptr;
  }
  tCache::tPair* entry = m_cache.insert(name, tDDFEntry{0, record});
  if (entry == nullptr) {
    errors = "Out of memory loading a DDF record.";
    delete record;
    return nullptr;
  }
  ++entry->data().refCount;
  return record;
}

void kDDFSystemImp::releaseDDFRecord(const kDDFRecord& record) {
  tCache::tPair* cached = m_cache.find(kToken(record.ddfName));
  if (cached != m_cache.end() && cached->data().rec == &record) {
    if (--cached->data().refCount <= 0) {
      delete cached->data().rec;
      m_cache.remove(cached);
    }
    return;
  }
  for (s32 i = 0; i < m_detached.getCount(); ++i) {
    if (m_detached[i].rec == &record) {
      if (--m_detached[i].refCount <= 0) {
        delete m_detached[i].rec;
        m_detached.removeAt(i);
      }
      return;
    }
  }
}

const kDDFSystemImp::tNameMap& kDDFSystemImp::getNameMap() {
  if (m_nameMap.getCount() > 0 || m_pPak == nullptr) return m_nameMap;
  const ktArray<kTokenPath>& files = m_pPak->getFileList();
  for (s32 i = 0; i < files.getCount(); ++i) {
    const kToken& key = files[i].getFilename();
    if (key.isEmpty()) continue;
    m_nameMap.insert(key, files[i]);  // the first path with a name wins
  }
  return m_nameMap;
}

bool kDDFSystemImp::getDDFPath(const kString& name, kTokenPath& path) {
  kString folded(name);
  folded.uppercase();
  const tNameMap& map = getNameMap();
  auto it = map.find(kToken(folded));
  if (it == map.end()) return false;
  path = it->data();
  return true;
}

void kDDFSystemImp::getDDFNameList(ktArray<kToken>& names) {
  const tNameMap& map = getNameMap();
  for (auto it = map.rbegin(); it != map.rend(); ++it) names.add(it->key());
}
