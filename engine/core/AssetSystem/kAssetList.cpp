#include "engine/core/AssetSystem/kAssetList.h"

#include "engine/core/AssetSystem/kAssetBase.h"

void kAssetList::pushFront(kAssetBase* asset) {
  unlink(asset);
  asset->m_pList = this;
  asset->m_pPrev = nullptr;
  asset->m_pNext = m_pFirst;
  if (m_pFirst != nullptr) {
    m_pFirst->m_pPrev = asset;
  } else {
    m_pLast = asset;
  }
  m_pFirst = asset;
}

void kAssetList::unlink(kAssetBase* asset) {
  kAssetList* list = asset->m_pList;
  if (list == nullptr) return;
  if (asset->m_pPrev != nullptr) {
    asset->m_pPrev->m_pNext = asset->m_pNext;
  } else {
    list->m_pFirst = asset->m_pNext;
  }
  if (asset->m_pNext != nullptr) {
    asset->m_pNext->m_pPrev = asset->m_pPrev;
  } else {
    list->m_pLast = asset->m_pPrev;
  }
  asset->m_pList = nullptr;
  asset->m_pNext = nullptr;
  asset->m_pPrev = nullptr;
}

bool kAssetList::contains(const kAssetBase* asset) const {
  for (const kAssetBase* item = m_pFirst; item != nullptr; item = item->m_pNext) {
    if (item == asset) return true;
  }
  return false;
}

int kAssetList::getCount() const {
  int count = 0;
  for (const kAssetBase* item = m_pFirst; item != nullptr; item = item->m_pNext) ++count;
  return count;
}
