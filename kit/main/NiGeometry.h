#pragma once
// The renderable leaf: shared vertex data, an optional skin instance, the property and effect
// states the update passes push down, and the materials applied to it with one active.
#include "kit/main/NiGeometryData.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/renderer/NiMaterial.h"

class NiSkinInstance;

class NiGeometry : public NiAVObject {
  NiDeclareRTTI;

 public:
  static constexpr u32 NO_MATERIAL = 0xFFFFFFFFu;
  enum GeometryKind : u8 { KIND_STRIPS = 1, KIND_TRIANGLES = 2, KIND_OTHER = 0xFF };

  NiGeometry();
  explicit NiGeometry(NiGeometryData* data);
  ~NiGeometry() override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiStream& stream) override { NiObjectNET::PostLinkObject(stream); }

  void ApplyTransform(const NiMatrix3& rotation, const NiPoint3& translation, bool onLeft) override;
  void SetMaterialNeedsUpdate(bool update) override;
  void SetDefaultMaterialNeedsUpdateFlag(bool update) override { m_bDefaultMaterialNeedsUpdate = update; }
  void SetSelectiveUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
  void UpdatePropertiesDownward(NiPropertyState* state) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& process) override;
  void PurgeRendererData(NiRenderer* renderer) override;

  // Hands the states to the renderer and notifies the controllers; the concrete classes then
  // ask the renderer to draw them.
  virtual void RenderImmediate(NiRenderer* renderer);
  // Null changes nothing; the collision object hears of the new data first.
  virtual void SetModelData(NiGeometryData* data);
  virtual void CalculateNormals();
  // Marks the data static or mutable; the tool flag ignores the renderer's preferences.
  virtual void CalculateConsistency(bool tool = false);

  NiGeometryData* GetModelData() const { return m_spModelData; }
  NiSkinInstance* GetSkinInstance() const { return m_pkSkinInstance; }
  void SetSkinInstance(NiSkinInstance* skin);
  NiPropertyStatePtr GetPropertyState() const { return m_pkPropertyState; }
  NiDynamicEffectStatePtr GetEffectState() const { return m_pkEffectState; }
  void SetPropertyState(NiPropertyState* state) {
    m_spPropertyState = state;
    m_pkPropertyState = state;
  }
  void SetEffectState(NiDynamicEffectState* state) {
    m_spEffectState = state;
    m_pkEffectState = state;
  }
  u8 GetGeometryKind() const { return m_ucGeometryKind; }
  const NiBound& GetModelBound() const;

  // Materials. Applying refuses null and materials already applied.
  bool ApplyMaterial(NiMaterial* material, u32 extraData = NiMaterialInstance::NO_EXTRA_DATA);
  bool ApplyAndSetActiveMaterial(NiMaterial* material, u32 extraData = NiMaterialInstance::NO_EXTRA_DATA);
  bool RemoveMaterial(NiMaterial* material);
  u32 GetMaterialCount() const { return m_uiMaterialCount; }
  u32 GetMaterialCapacity() const { return m_uiMaterialCapacity; }
  NiMaterialInstance* GetMaterialInstance(u32 i) const { return &m_pkMaterials[i]; }
  u32 GetActiveMaterialIndex() const { return m_uiActiveMaterial; }
  const NiMaterial* GetActiveMaterial() const {
    return m_uiActiveMaterial < m_uiMaterialCount ? m_pkMaterials[m_uiActiveMaterial].GetMaterial() : nullptr;
  }
  bool GetDefaultMaterialNeedsUpdateFlag() const { return m_bDefaultMaterialNeedsUpdate; }

 protected:
  void CopyMembers(NiGeometry* clone, NiCloningProcess& process);
  // The data class a concrete geometry draws: a stream linking another fails.
  virtual const NiRTTI* GetModelDataRTTI() const { return &NiGeometryData::ms_RTTI; }
  // The index of the material in the set, or NO_MATERIAL.
  u32 FindMaterial(const NiMaterial* material) const;
  bool GrowMaterials();

  NiPropertyStatePtr m_spPropertyState;
  NiPropertyState* m_pkPropertyState = nullptr;
  NiDynamicEffectStatePtr m_spEffectState;
  NiDynamicEffectState* m_pkEffectState = nullptr;
  NiGeometryDataPtr m_spModelData;
  NiPointer<NiSkinInstance> m_spSkinInstance;
  NiSkinInstance* m_pkSkinInstance = nullptr;
  NiMaterialInstance* m_pkMaterials = nullptr;
  u32 m_uiMaterialCapacity = 0;
  u32 m_uiMaterialCount = 0;
  u32 m_uiActiveMaterial = NO_MATERIAL;
  bool m_bDefaultMaterialNeedsUpdate = true;
  u8 m_ucGeometryKind = KIND_OTHER;
};
NiSmartPointer(NiGeometry);
