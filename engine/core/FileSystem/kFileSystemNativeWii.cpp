#include "engine/core/FileSystem/kFileSystemNativeWii.h"

#include <new>

#include "engine/core/FileSystem/kFileNativeWii.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/dvd/dvd.h"

bool kFileSystemNativeWii::initialise(const kString& root) {
  m_root = root;
  m_root.lowercase();
  m_valid = true;
  return true;
}

s32 kFileSystemNativeWii::entryOf(const kTokenPath& path) {
  if (path.isEmpty()) return -1;
  const kString text = path.asString('/');
  lockFilesys(false);
  const s32 entry = DVDConvertPathToEntrynum(text.str());
  unlockFilesys(false);
  return entry;
}

kFile* kFileSystemNativeWii::open(const kTokenPath& path, s32, s32) {
  const s32 entry = entryOf(path);
  if (entry < 0) return nullptr;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  void* memory = kMemorySystem::malloc(sizeof(DVDFileInfo), 32, heap);
  if (memory == nullptr) return nullptr;
  DVDFileInfo* info = ::new (memory) DVDFileInfo();
  lockFilesys(false);
  const BOOL opened = DVDFastOpen(entry, info);
  unlockFilesys(false);
  if (!opened) {
    kMemorySystem::free(info);
    return nullptr;
  }
  kFileNativeWii* file = new (heap) kFileNativeWii();
  if (file == nullptr) {
    DVDClose(info);
    kMemorySystem::free(info);
    return nullptr;
  }
  file->initialise(info, this);
  return file;
}

bool kFileSystemNativeWii::exists(const kTokenPath& path) { return entryOf(path) >= 0; }

u32 kFileSystemNativeWii::size(const kTokenPath& path) {
  const s32 entry = entryOf(path);
  if (entry < 0) return 0;
  DVDFileInfo info;
  lockFilesys(false);
  const BOOL opened = DVDFastOpen(entry, &info);
  u32 length = 0;
  if (opened) {
    length = DVDGetLength(&info);
    DVDClose(&info);
  }
  unlockFilesys(false);
  return length;
}
