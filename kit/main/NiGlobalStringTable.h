#pragma once
// The global string table: one reference-counted copy of each distinct text. A handle is the
// address of the copy's characters, usable as a C string; the count and the length sit in the
// 8 bytes before it. Equal texts have equal handles, so names compare by handle.
#include <cstddef>

#include "kit/main/NiTPointerList.h"
#include "kit/system/NiCriticalSection.h"
#include "platform/os/os.h"

class NiGlobalStringTable : public NiMemObject {
 public:
  typedef const char* GlobalStringHandle;
  static constexpr u32 NUM_BUCKETS = 513;
  static constexpr GlobalStringHandle NULL_STRING = nullptr;

  // The entry for the text with one more reference (created with count 1); null for null.
  static GlobalStringHandle AddString(const char* text);
  // Removes the entry if its count is 0 (it may have been taken again since the release).
  void RemoveString(const GlobalStringHandle& handle);
  static u32 HashFunction(const char* text, u32 length);

  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();
  static NiGlobalStringTable* Get() { return ms_pkTable; }
  static size_t GetNumStrings() { return ms_stNumStrings; }

  static u32 GetRefCount(GlobalStringHandle handle) { return handle ? Header(handle)[0] : 0; }
  static u32 GetLength(GlobalStringHandle handle) { return handle ? Header(handle)[1] : 0; }
  static u32 GetBucketSize(u32 bucket) { return ms_pkTable->m_akBuckets[bucket].GetSize(); }
  // The bytes a text of this length takes: count, length, characters, terminator, padding.
  static u32 GetBlockSize(u32 length) { return (length + 2 * sizeof(u32) + 1 + 3) & ~3u; }

  static void IncRefCount(GlobalStringHandle handle) {
    if (!handle) return;
    const BOOL level = OSDisableInterrupts();
    ++Header(handle)[0];
    OSRestoreInterrupts(level);
  }
  // Releases one reference; the last one removes the entry.
  static void DecRefCount(GlobalStringHandle handle) {
    if (!handle) return;
    const BOOL level = OSDisableInterrupts();
    --Header(handle)[0];
    OSRestoreInterrupts(level);
    if (Header(handle)[0] == 0 && ms_pkTable) ms_pkTable->RemoveString(handle);
  }

 private:
  NiGlobalStringTable() = default;
  static u32* Header(GlobalStringHandle handle) {
    return reinterpret_cast<u32*>(const_cast<char*>(handle) - 2 * sizeof(u32));
  }

  NiTPointerList<char*> m_akBuckets[NUM_BUCKETS];
  NiCriticalSection m_kCriticalSection;

  static NiGlobalStringTable* ms_pkTable;
  static size_t ms_stNumStrings;
};
