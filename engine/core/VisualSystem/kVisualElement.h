#pragma once
// The element of a static world object drawn from model files with level of detail by
// distance ring. While its assets are loaded it holds one model asset slot per path of
// every ring, in path order; a path the asset system gave nothing for keeps an empty slot,
// so every later model keeps its own transform and box. Made only from world archives.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/VisualSystem/kVisualSetup.h"
#include "engine/core/WorldSystem/kElement.h"

class kAssetModel;

class kVisualElement : public kElement {
  K_DECLARE_FACTORY(kVisualElement, kElement)
 public:
  // Visible, light and shadow receiver and caster, ticked only while fading, 0x8000,
  // occlusion culled, and 0x80000 and 0x100000.
  static constexpr u32 NEW_PROPERTIES = 0x19821Eu;

  static const kTypeInfo s_typeinfo;

  kVisualElement() = default;
  explicit kVisualElement(kWorldComponent& component) : kElement(component) {}
  ~kVisualElement() override;

  void scribecall_onPostLoad(kScribe& scribe) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kVisualElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // A kVisualInstance from its pool with the setup's radius; null when the pool is empty.
  kInstance* createInstance(const kTransform& transform) override;
  // -1 for a setup without rings.
  s32 getMaxRing() const override { return m_setup.m_rings.getCount() - 1; }
  // Requests every model of every ring.
  u8 onAssetLoad() override;
  void onAssetUnload() override { releaseAssets(); }
  // Errors or loading at the first asset, in ring and path order, that has failed or is
  // still on its way; empty slots pass.
  u8 onAssetUpdateLoad() override;

  bool isRingValid(s32 ring) const { return ring >= 0 && ring < m_setup.m_rings.getCount(); }
  // Slots of the ring while the assets are loaded (one per path), else 0; 0 for an invalid ring.
  u32 getModelAssetCount(s32 ring) const;
  // The model data of a slot; the invalid handle for an empty slot, a model not made yet
  // or a ring or index out of range.
  kModelData getModelData(s32 ring, u32 index) const;
  // Returns every model asset and empties the lists.
  void releaseAssets();

  const kVisualSetup& getSetup() const { return m_setup; }
  kVisualSetup& getSetup() { return m_setup; }

  void transcribe(kScribe& scribe, s32 revision);

 private:
  kVisualSetup m_setup;
  ktArray<ktArray<kAssetModel*>> m_modelAssets;
};

K_DECLARE_REGISTER_FACTORY(kVisualElement);
