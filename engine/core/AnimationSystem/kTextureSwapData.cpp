#include "engine/core/AnimationSystem/kTextureSwapData.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"

kTextureSwapData::~kTextureSwapData() {
  unload();
  m_swaps.clear();
  m_restores.clear();
}

void kTextureSwapData::addTextureRestore(const tMapMask& map, const tGeometryMask& geometry) {
  m_restores.add(tRestore{map, geometry});
}

void kTextureSwapData::addTextureSwap(const tMapMask& map, const tGeometryMask& geometry, const kTokenPath& texture) {
  m_swaps.add(tSwap{map, geometry, texture, nullptr});
}

void kTextureSwapData::load(bool synchronous) {
  if (m_swaps.isEmpty()) {
    m_loaded = true;
    return;
  }
  m_errors = false;
  kAssetSystem* assets = kAssetSystem::get();
  for (tSwap& swap : m_swaps) {
    if (swap.asset != nullptr) continue;
    if (assets != nullptr)
      swap.asset = synchronous ? assets->loadTextureSynchronous(swap.texture) : assets->loadTextureAsynchronous(swap.texture);
    if (swap.asset == nullptr) {
      m_errors = true;
      return;
    }
  }
}

void kTextureSwapData::unload() {
  kAssetSystem* assets = kAssetSystem::get();
  for (tSwap& swap : m_swaps) {
    if (swap.asset != nullptr && assets != nullptr) assets->returnAsset(*swap.asset, false);
    swap.asset = nullptr;
  }
  m_loaded = false;
}

bool kTextureSwapData::isLoaded() {
  if (m_loaded || m_swaps.isEmpty()) return true;
  if (m_errors) return false;
  for (const tSwap& swap : m_swaps) {
    if (swap.asset == nullptr) return false;
    if (swap.asset->getError() != kAssetBase::eAssetNoError) {
      unload();
      m_errors = true;
      return false;
    }
    if (swap.asset->getLoadState() != kAssetBase::eAssetLoaded) return false;
  }
  m_loaded = true;
  return true;
}

void kTextureSwapData::getTextureRestore(u32 index, tMapMask& map, tGeometryMask& geometry) const {
  const tRestore& restore = m_restores[static_cast<s32>(index)];
  map = restore.map;
  geometry = restore.geometry;
}

void kTextureSwapData::getTextureSwap(u32 index, tMapMask& map, tGeometryMask& geometry, kTextureData& texture) const {
  const tSwap& swap = m_swaps[static_cast<s32>(index)];
  map = swap.map;
  geometry = swap.geometry;
  texture = swap.asset != nullptr ? kTextureData(reinterpret_cast<kABCTextureData*>(swap.asset->getTextureData()))
                                  : kTextureData::invalidHandle();
}
