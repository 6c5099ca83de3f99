#include "engine/core/AssetSystem/kAssetManager.h"

#include "engine/core/StandardLibrary/ktArray.h"

kAssetManager::~kAssetManager() {
  ktArray<kAssetBase*> all;
  for (auto it = m_assets.begin(); it != m_assets.end(); ++it) all.add((*it).data());
  m_assets.clear();
  for (kAssetBase* asset : all) {
    asset->m_prerequisites.clear();  // every asset goes: nothing to give back
    delete asset;
  }
}

kAssetBase* kAssetManager::find(const kTokenPath& path) const {
  auto it = m_assets.find(path);
  return it != m_assets.end() ? (*it).data() : nullptr;
}

void kAssetManager::forget(kAssetBase& asset) {
  auto it = m_assets.find(asset.getPath());
  if (it != m_assets.end() && (*it).data() == &asset) m_assets.remove(it);
}

void kAssetManager::deleteAsset(kAssetBase& asset) {
  forget(asset);
  delete &asset;
}

void kAssetManager::updateListState(kAssetBase& asset) {
  switch (asset.getLoadState()) {
    case kAssetBase::eAssetLoading:
      m_loading.pushFront(&asset);
      break;
    case kAssetBase::eAssetLoaded:
      if (asset.m_referenceCount <= 0) {
        m_released.pushFront(&asset);
        asset.m_releaseTime = m_clock;
      } else {
        kAssetList::unlink(&asset);
      }
      break;
    default:
      if (asset.m_referenceCount <= 0) {
        kAssetList::unlink(&asset);
        deleteAsset(asset);
      } else {
        kAssetList::unlink(&asset);
      }
      break;
  }
}

void kAssetManager::returnAsset(kAssetBase& asset) {
  if (asset.m_referenceCount > 0) --asset.m_referenceCount;
  updateListState(asset);
}

void kAssetManager::tick(float timeStep) {
  m_clock += timeStep;

  kAssetBase* asset = m_released.first();
  while (asset != nullptr) {
    kAssetBase* next = asset->m_pNext;
    if (asset->m_releaseTime + RELEASE_DELAY <= m_clock) {
      kAssetList::unlink(asset);
      deleteAsset(*asset);
    }
    asset = next;
  }

  // Finishing a load can return prerequisites, which moves or deletes other assets: walk a
  // snapshot and skip any asset that has left the loading list meanwhile.
  ktArray<kAssetBase*> loading;
  for (kAssetBase* item = m_loading.first(); item != nullptr; item = item->m_pNext) loading.add(item);
  u32 completed = 0;
  for (kAssetBase* item : loading) {
    if (completed >= m_completionsPerTick) break;
    if (!m_loading.contains(item)) continue;
    if (!item->updateAsynchronousLoad()) continue;
    kAssetList::unlink(item);
    updateListState(*item);
    ++completed;
  }
}

void kAssetManager::flush() {
  while (kAssetBase* asset = m_released.first()) {
    kAssetList::unlink(asset);
    deleteAsset(*asset);
  }
}

void kAssetManager::shutdown() {
  // Counts only: every asset is deleted with the manager right after.
  for (auto it = m_assets.begin(); it != m_assets.end(); ++it) {
    kAssetBase* asset = (*it).data();
    for (kAssetBase* prerequisite : asset->m_prerequisites) {
      if (prerequisite->m_referenceCount > 0) --prerequisite->m_referenceCount;
    }
    asset->m_prerequisites.clear();
  }
}
