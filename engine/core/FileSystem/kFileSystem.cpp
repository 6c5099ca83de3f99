#include "engine/core/FileSystem/kFileSystem.h"

#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystemNativeWii.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kTokenPath kFileSystem::BASE_PATH(kString("BASE\\"));
kTokenPath kFileSystem::PLATFORM_PATH(kString("WII\\"));

kFileSystem::kFileSystem() { kFileSystem::addNativeFileSystem(kString()); }

kFileSystem::~kFileSystem() {
  if (m_pPak != nullptr) {
    kABCFileSystem** it = m_fileSystems.find(m_pPak);
    if (it != m_fileSystems.end()) m_fileSystems.remove(it);
    delete m_pPak;
    m_pPak = nullptr;
  }
  for (kABCFileSystem* fileSystem : m_fileSystems) delete fileSystem;
  m_fileSystems.clear();
  m_pNative = nullptr;
  if (get() == this) set(nullptr);
}

bool kFileSystem::addNativeFileSystem(const kString& root) {
  kFileSystemNativeWii* native = new (kMemorySystem::whatHeap(this)) kFileSystemNativeWii();
  if (native == nullptr) return false;
  native->initialise(root);
  if (!native->isValid() || m_fileSystems.add(native) == nullptr) {
    delete native;
    return false;
  }
  if (m_pNative == nullptr) m_pNative = native;
  return true;
}

bool kFileSystem::addPakFileSystem(const kString& name) {
  kFileSystemPAK* pak = new (kMemorySystem::whatHeap(this)) kFileSystemPAK();
  if (pak == nullptr) return false;
  pak->initialise(name);
  if (!pak->isValid() || m_fileSystems.add(pak) == nullptr) {
    delete pak;
    return false;
  }
  m_pPak = pak;
  return true;
}

kFile* kFileSystem::open(const kTokenPath& path, s32 mode, s32 permissions) {
  if (path.isEmpty()) return nullptr;
  for (s32 i = m_fileSystems.getCount() - 1; i >= 0; --i) {
    kABCFileSystem* fileSystem = m_fileSystems[i];
    // With the read bit a file system that has the path but fails to open it does not
    // end the search.
    if ((mode & OPEN_READ) != 0 && !fileSystem->exists(path)) continue;
    if (kFile* file = fileSystem->open(path, mode, permissions)) return file;
  }
  return nullptr;
}

bool kFileSystem::exists(const kTokenPath& path) {
  if (path.isEmpty()) return false;
  for (s32 i = m_fileSystems.getCount() - 1; i >= 0; --i) {
    if (m_fileSystems[i]->exists(path)) return true;
  }
  return false;
}

u32 kFileSystem::size(const kTokenPath& path) {
  if (path.isEmpty()) return 0;
  for (s32 i = m_fileSystems.getCount() - 1; i >= 0; --i) {
    const u32 length = m_fileSystems[i]->size(path);
    if (length != 0) return length;
  }
  return 0;
}

bool kFileSystem::isValid() {
  for (kABCFileSystem* fileSystem : m_fileSystems) {
    if (fileSystem->isValid()) return true;
  }
  return false;
}

s32 kFileSystem::requestAsyncLoad(const kTokenPath& path) {
  return m_pPak != nullptr ? m_pPak->requestAsyncLoad(path) : kFileSystemPAK::eAsyncNotFound;
}

const void* kFileSystem::getAsyncFileData(const kTokenPath& path, u32* size) {
  if (m_pPak == nullptr) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  return m_pPak->getAsyncFileData(path, size);
}

void kFileSystem::releaseAsyncFileData(const kTokenPath& path) {
  if (m_pPak != nullptr && m_pPak->getAsyncFileData(path, nullptr) != nullptr) m_pPak->releaseAsyncFileData(path);
}
