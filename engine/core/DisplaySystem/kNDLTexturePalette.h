#pragma once
// The display layer's texture palette, installed on every NIF stream it loads: a texture named
// in a stream resolves to the one the display layer registered under the same path (paths
// compare as token paths, so case and separators do not matter). Streams never add textures
// to it: the display layer alone decides what is registered.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiTexture.h"

class kNDLTexturePalette : public NiTexturePalette {
 public:
  typedef ktHashMap<kTokenPath, NiTexturePtr, 1, 31> tTextures;

  // The registered texture, or the asking texture when none is registered under the path.
  NiTexture* GetTexture(const char* path, NiTexture* asking) const override;
  void SetTexture(const char*, NiTexture*) override {}

  // Registers the texture under the path, replacing what the path held.
  void addTexture(const kTokenPath& path, NiTexture* texture);
  // Unregisters the texture under every path it was registered with, so no entry outlives it.
  void removeTexture(NiTexture* texture);
  // Kept for the cache flush; registrations follow the texture data's lifetime.
  void flush() {}

  // The textures the display layer has registered, by path.
  tTextures& getTextures() { return m_textures; }

 private:
  tTextures m_textures;
};
