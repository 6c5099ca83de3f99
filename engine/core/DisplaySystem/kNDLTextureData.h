#pragma once
// One texture asset as the display layer holds it: a source texture, or a cube map for
// six-faced pixel data. Its reference keeps the kit texture alive.
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "kit/renderer/NiTexture.h"

class NiStream;
class kNDLPropertyPool;
class kTokenPath;

class kNDLTextureData : public kABCTextureData, public kNDLBaseObject {
 public:
  // The pool is the renderer's; texture data keeps nothing of it.
  explicit kNDLTextureData(kNDLPropertyPool&) {}
  ~kNDLTextureData() override = default;

  // Makes the texture from a loaded stream of exactly one pixel-data or pre-converted
  // texture object; false otherwise (nothing kept).
  bool load(NiStream& stream, const kTokenPath& path);
  NiTexture* getTexture() const { return m_spTexture; }

 private:
  NiTexturePtr m_spTexture;
};
