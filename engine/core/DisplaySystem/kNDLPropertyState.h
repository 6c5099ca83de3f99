#pragma once
// The render properties one sharing class of a model's geometries is drawn with. It starts
// from a shared state (pooled or built) and copies on write: a kind is cloned the first time
// it changes, so every other model drawing the shared state is unaffected, and a restore
// that makes a clone equal to its base again drops the clone.
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTexturingProperty.h"

class kNDLTextureData;

class kNDLPropertyState : public kNDLBaseObject {
 public:
  // Which kinds are private clones.
  enum kePrivate : u32 {
    ePrivateAlpha = 0x1,
    ePrivateMaterial = 0x2,
    ePrivateSpecular = 0x4,
    ePrivateStencil = 0x8,
    ePrivateTexturing = 0x10,
    ePrivateVertexColour = 0x20,
    ePrivateWireframe = 0x40,
    ePrivateZBuffer = 0x80,
  };

  explicit kNDLPropertyState(NiPropertyState* base);
  // Draws exactly like the source and shares none of its private clones.
  kNDLPropertyState(const kNDLPropertyState& other);
  kNDLPropertyState& operator=(const kNDLPropertyState&) = delete;
  ~kNDLPropertyState() = default;

  void setGeometryFlags(u32 flags, bool on);
  void restoreGeometryFlags(u32 flags);
  void setMaterialValue(keMaterialValue which, u8 value);
  void restoreMaterialValue(keMaterialValue which);
  void setMaterialColour(keMaterialColour which, const kColour& colour);
  void restoreMaterialColour(keMaterialColour which);

  // True when the map's texture changed or a map was made for it.
  bool setTextureMap(keTextureMap map, NiTexture* texture, u32 set, NiTexturingProperty::ClampMode clamp,
                     NiTexturingProperty::FilterMode filter);
  bool setShaderMap(u32 index, NiTexture* texture, NiTexturingProperty::ClampMode clamp,
                    NiTexturingProperty::FilterMode filter);
  // Existing masked maps take the texture; no map is made.
  void swapTexture(kNDLTextureData& texture, const ktPrimitiveMask<u32>& maps);
  // Masked maps take the base's texture back, or go when the base has none there.
  void restoreTexture(const ktPrimitiveMask<u32>& maps);
  void setTextureTransform(keTextureMap map, const kTextureTransform& transform);
  void setTextureTransform(keTextureMap map, keTextureTransformType type, float value);
  void setTextureTransformMode(keTextureMap map, keTextureTransformMode mode);

  const kColour& getGlowColour() const { return m_glowColour; }
  NiPropertyState* getBase() const { return m_spBase; }
  NiPropertyState* getState() const { return m_spOwn; }
  u32 getPrivateKinds() const { return m_privateKinds; }

 private:
  // The own state's property of the kind, cloned first when not yet private; null when the
  // state has none or the clone could not be made.
  NiProperty* makePrivate(u32 bit);
  template <class T>
  T* makePrivateAs(u32 bit) {
    return static_cast<T*>(makePrivate(bit));
  }
  // Drops the clone of the kind when it draws like the base again.
  void revertIfEqual(u32 bit);
  // The own texturing map of a texture-map slot, null when absent.
  NiTexturingProperty::Map* ownMap(keTextureMap map) const;
  // The map's transform, made when missing (texturing already private).
  NiTextureTransform* transformOf(NiTexturingProperty::Map* map);

  kColour m_glowColour = kColour::WHITE;
  NiPropertyStatePtr m_spBase;
  NiPropertyStatePtr m_spOwn;
  u32 m_privateKinds = 0;
};
