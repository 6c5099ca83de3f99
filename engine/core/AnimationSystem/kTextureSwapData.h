#pragma once
// One named texture swap of a template: the texture maps to put back (restores) and the
// maps to replace with loaded textures (swaps), each for a mask of geometries.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kAssetTexture;

class kTextureSwapData : public kObject {
 public:
  typedef ktPrimitiveMask<u32> tMapMask;
  typedef ktMask<u32, 4> tGeometryMask;

  struct tRestore {
    tMapMask map;
    tGeometryMask geometry;
  };
  struct tSwap {
    tMapMask map;
    tGeometryMask geometry;
    kTokenPath texture;
    kAssetTexture* asset;
  };

  kTextureSwapData() : m_loaded(false), m_errors(false) {}
  ~kTextureSwapData();
  kTextureSwapData(const kTextureSwapData&) = delete;
  kTextureSwapData& operator=(const kTextureSwapData&) = delete;

  void addTextureRestore(const tMapMask& map, const tGeometryMask& geometry);
  void addTextureSwap(const tMapMask& map, const tGeometryMask& geometry, const kTokenPath& texture);
  void load(bool synchronous);
  void unload();
  bool isLoaded();
  void getTextureRestore(u32 index, tMapMask& map, tGeometryMask& geometry) const;
  void getTextureSwap(u32 index, tMapMask& map, tGeometryMask& geometry, kTextureData& texture) const;

  u32 getRestoreCount() const { return static_cast<u32>(m_restores.getCount()); }
  u32 getSwapCount() const { return static_cast<u32>(m_swaps.getCount()); }
  bool hasErrors() const { return m_errors; }

 private:
  ktArray<tRestore> m_restores;
  ktArray<tSwap> m_swaps;
  bool m_loaded : 1;
  bool m_errors : 1;
};
