#include "kit/main/NiGlobalStringTable.h"

#include <cstring>

NiGlobalStringTable* NiGlobalStringTable::ms_pkTable = nullptr;
size_t NiGlobalStringTable::ms_stNumStrings = 0;

u32 NiGlobalStringTable::HashFunction(const char* text, u32) {
  // The same value as the kit's string hash; the stored length is only a hint, so the walk
  // stops at the terminator whatever length it is given.
  u32 h = 0;
  if (text)
    for (; *text; ++text) h = h * 33u + static_cast<u32>(static_cast<s32>(static_cast<signed char>(*text)));
  return h % NUM_BUCKETS;
}

NiGlobalStringTable::GlobalStringHandle NiGlobalStringTable::AddString(const char* text) {
  if (!text || !ms_pkTable) return NULL_STRING;
  const size_t length = std::strlen(text);
  if (length > 0xFFFFFF00u) return NULL_STRING;
  const u32 n = static_cast<u32>(length);
  NiTPointerList<char*>& bucket = ms_pkTable->m_akBuckets[HashFunction(text, n)];
  for (NiTListIterator pos = bucket.GetHeadPos(); pos; pos = bucket.GetNextPos(pos)) {
    char* entry = bucket.Get(pos);
    if (entry == text || (GetLength(entry) == n && std::strcmp(entry, text) == 0)) {
      IncRefCount(entry);
      return entry;
    }
  }
  u32* block = static_cast<u32*>(_NiMalloc(GetBlockSize(n), NI_MEM_ALIGNMENT, ms_pkTable, nullptr, 0));
  if (!block) return NULL_STRING;
  block[0] = 1;
  block[1] = n;
  char* entry = reinterpret_cast<char*>(block + 2);
  std::memcpy(entry, text, length + 1);
  if (!ms_pkTable->m_akBuckets[HashFunction(entry, n)].AddHead(entry)) {
    _NiFree(block);
    return NULL_STRING;
  }
  ++ms_stNumStrings;
  return entry;
}

void NiGlobalStringTable::RemoveString(const GlobalStringHandle& handle) {
  NiTPointerList<char*>& bucket = m_akBuckets[HashFunction(handle, GetLength(handle))];
  for (NiTListIterator pos = bucket.GetHeadPos(); pos; pos = bucket.GetNextPos(pos)) {
    if (bucket.Get(pos) != handle) continue;
    if (GetRefCount(handle) != 0) return;
    bucket.RemovePos(pos);
    _NiFree(Header(handle));
    --ms_stNumStrings;
    return;
  }
}

void NiGlobalStringTable::_SDMInit(const NiMemObject* owner) {
  ms_pkTable = new (owner, nullptr, 0) NiGlobalStringTable;
}

void NiGlobalStringTable::_SDMShutdown() {
  // Strings still referenced keep their blocks; only the lists go.
  delete ms_pkTable;
  ms_pkTable = nullptr;
}
