#pragma once
// The element of a water surface. While its assets are loaded it holds the setup's four
// textures (only held: nothing hands them to the model or the renderer's water) and its
// surface model; all five must load. Made only from world archives.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/VisualSystem/kWaterSetup.h"
#include "engine/core/WorldSystem/kElement.h"

class kAssetModel;
class kAssetTexture;

class kWaterElement : public kElement {
  K_DECLARE_FACTORY(kWaterElement, kElement)
 public:
  // Visible, ticked only while fading, occlusion culled.
  static constexpr u32 NEW_PROPERTIES = 0x10202u;

  static const kTypeInfo s_typeinfo;

  kWaterElement() = default;
  explicit kWaterElement(kWorldComponent& component) : kElement(component) {}
  // Gives back any asset still held (a world released while it was loading).
  ~kWaterElement() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kWaterElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // A kWaterInstance from its pool with the setup's radius; null when the pool is empty.
  kInstance* createInstance(const kTransform& transform) override;
  s32 getMaxRing() const override { return m_setup.m_maxRing; }
  // Requests the four textures, then the model.
  u8 onAssetLoad() override;
  void onAssetUnload() override { releaseAssets(); }
  // Errors at the first empty or failed asset, loading at the first one on its way,
  // textures first.
  u8 onAssetUpdateLoad() override;

  // The model asset's model data; the invalid handle without one or before it is made.
  kModelData getModelData() const;
  // Returns the textures, then the model, and empties their slots.
  void releaseAssets();

  const kWaterSetup& getSetup() const { return m_setup; }
  kWaterSetup& getSetup() { return m_setup; }
  const kAssetTexture* getTexture(u32 slot) const { return m_textures[slot]; }
  const kAssetModel* getModelAsset() const { return m_pModel; }

 private:
  kWaterSetup m_setup;
  kAssetTexture* m_textures[kWaterSetup::TEXTURE_PATHS] = {};
  kAssetModel* m_pModel = nullptr;
};

K_DECLARE_REGISTER_FACTORY(kWaterElement);
