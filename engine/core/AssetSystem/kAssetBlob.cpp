#include "engine/core/AssetSystem/kAssetBlob.h"

#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"

const kAssetTypeInfo kAssetBlob::s_typeinfo = {"kAssetBlob", &kAssetBase::s_typeinfo};

kAssetBlob::~kAssetBlob() {
  if (m_pData != nullptr) kMemorySystem::free(m_pData);
}

bool kAssetBlob::onLoadComplete(const ktBuffer<u8, 16>& bytes) {
  const u32 count = bytes.getCount();
  if (count == 0) {
    if (m_pData != nullptr) kMemorySystem::free(m_pData);
    m_pData = nullptr;
    m_length = 0;
    return true;
  }
  u8* data = static_cast<u8*>(kMemorySystem::malloc(count, 16, kMemorySystem::whatHeap(this)));
  // Without memory for the copy the data is refused rather than silently lost.
  if (data == nullptr) return false;
  std::memcpy(data, bytes.getRaw(), count);
  if (m_pData != nullptr) kMemorySystem::free(m_pData);
  m_pData = data;
  m_length = count;
  return true;
}
