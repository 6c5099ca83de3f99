#pragma once
// What the asset kinds need of the renderer, which lives above the asset system: the
// display layer registers an implementation while a renderer exists. With none registered
// there is no renderer: blocking reads are not bracketed and models and textures are
// refused.
#include <cstdint>

#include "engine/core/StandardLibrary/ktBuffer.h"
#include "platform/types.h"

class kTokenPath;

class kiAssetRenderer {
public:
  // A one-word handle to renderer data; 0 is the invalid handle.
  typedef uintptr_t tHandle;

  virtual ~kiAssetRenderer() = default;

  // Bracket every blocking file read; calls pair up.
  virtual void suspendUsage() = 0;
  virtual void resumeUsage() = 0;
  // The bytes are read only during the call; 0 when the data is refused.
  virtual tHandle createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) = 0;
  virtual tHandle createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) = 0;
  // Called once for each non-zero handle when its asset goes.
  virtual void destroyModelData(tHandle handle) = 0;
  virtual void destroyTextureData(tHandle handle) = 0;

  static void setRenderer(kiAssetRenderer* renderer);
  static kiAssetRenderer* get();

private:
  static kiAssetRenderer* s_pRenderer;
};
