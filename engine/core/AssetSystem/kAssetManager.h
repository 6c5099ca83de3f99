#pragma once
// The asset system's bookkeeping: one asset per path, reference counts, the list of loads
// in progress and the list of released assets kept for 15 seconds of ticked time.
#include "engine/core/AssetSystem/kAssetBase.h"
#include "engine/core/AssetSystem/kAssetList.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kAssetManager : public kObject {
public:
  static constexpr float RELEASE_DELAY = 15.0f;
  static constexpr u32 NO_LIMIT = 0xFFFFFFFFu;

  kAssetManager() = default;
  // Deletes every asset still held.
  virtual ~kAssetManager();
  kAssetManager(const kAssetManager&) = delete;
  kAssetManager& operator=(const kAssetManager&) = delete;

  void tick(float timeStep);
  void flush();
  void returnAsset(kAssetBase& asset);
  void updateListState(kAssetBase& asset);
  void deleteAsset(kAssetBase& asset);
  // The asset of kind T at path with one more reference; null when the file does not
  // exist or the path is held as another kind.
  template <class T>
  T* getAsset(const kTokenPath& path);
  // Every asset gives back its prerequisites.
  void shutdown();

  // Starts a load of kind T (asynchronous or not); on failure only this request's
  // reference is dropped.
  template <class T>
  T* load(const kTokenPath& path, bool asynchronous);

  u32 getCompletionsPerTick() const { return m_completionsPerTick; }
  void setCompletionsPerTick(u32 limit) { m_completionsPerTick = limit; }
  float getClock() const { return m_clock; }
  kAssetBase* find(const kTokenPath& path) const;
  s32 getAssetCount() const { return m_assets.getCount(); }
  const kAssetList& getLoadingList() const { return m_loading; }
  const kAssetList& getReleasedList() const { return m_released; }

private:
  void forget(kAssetBase& asset);

  kAssetList m_loading;
  kAssetList m_released;
  ktHashMap<kTokenPath, kAssetBase*, 1, 31, 32> m_assets;
  float m_clock = 0.0f;
  u32 m_completionsPerTick = 1;
};

template <class T>
T* kAssetManager::getAsset(const kTokenPath& path) {
  kFileSystem* files = kFileSystem::get();
  if (files == nullptr || !files->exists(path)) return nullptr;
  auto it = m_assets.find(path);
  kAssetBase* asset;
  if (it != m_assets.end()) {
    asset = (*it).data();
    if (!asset->typeinfo().isKindOf(T::s_typeinfo)) return nullptr;
  } else {
    asset = new (kMemorySystem::whatHeap(this)) T(path, files->size(path));
    if (asset == nullptr) return nullptr;
    m_assets.insert(path, asset);
  }
  ++asset->m_referenceCount;
  return static_cast<T*>(asset);
}

template <class T>
T* kAssetManager::load(const kTokenPath& path, bool asynchronous) {
  T* asset = getAsset<T>(path);
  if (asset == nullptr) return nullptr;
  const bool started = asynchronous ? asset->loadAsynchronous() : asset->loadSynchronous();
  if (!started) {
    // Only this request's reference goes: the asset may be held elsewhere.
    returnAsset(*asset);
    return nullptr;
  }
  updateListState(*asset);
  return asset;
}
