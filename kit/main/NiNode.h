#pragma once
// The interior scene object: an ordered array of children (each slot one reference or empty)
// and the dynamic effects that act on its subtree. A node never holds itself or one of its
// ancestors as a child, so every pass over a graph ends.
#include "kit/main/NiAVObject.h"
#include "kit/main/NiTArray.h"

class NiDynamicEffect;

class NiNode : public NiAVObject {
  NiDeclareRTTI;

 public:
  NiNode();
  ~NiNode() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;

  void UpdateControllers(float time) override;
  void UpdateNodeBound() override;
  void ApplyTransform(const NiMatrix3& rotation, const NiPoint3& translation, bool onLeft) override;
  void SetMaterialNeedsUpdate(bool update) override;
  void SetDefaultMaterialNeedsUpdateFlag(bool update) override;
  NiAVObject* GetObjectByName(const NiFixedString& name) override;
  void SetSelectiveUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
  void UpdateDownwardPass(float time, bool updateControllers) override;
  void UpdateSelectedDownwardPass(float time) override;
  void UpdateRigidDownwardPass(float time) override;
  void UpdatePropertiesDownward(NiPropertyState* state) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& process) override;
  void PurgeRendererData(NiRenderer* renderer) override;

  // Null, the node itself or one of its ancestors is not attached.
  virtual void AttachChild(NiAVObject* child, bool firstAvail = false);
  virtual NiAVObjectPtr DetachChild(NiAVObject* child);
  virtual NiAVObjectPtr DetachChildAt(u32 i);
  // Refuses (null, nothing changed) the node itself or one of its ancestors.
  virtual NiAVObjectPtr SetAt(u32 i, NiAVObject* child);
  virtual void UpdateUpwardPass();

  NiAVObject* GetAt(u32 i) const { return i < m_kChildArray.GetSize() ? m_kChildArray.GetAt(i) : nullptr; }
  u32 GetArrayCount() const { return m_kChildArray.GetSize(); }
  u32 GetChildCount() const { return m_kChildArray.GetEffectiveSize(); }
  // True when the object may become a child: not null, not this node, not an ancestor.
  bool CanAttach(const NiAVObject* child) const;

  void AttachEffect(NiDynamicEffect* effect);
  void DetachEffect(NiDynamicEffect* effect);
  const NiTPointerList<NiDynamicEffect*>& GetEffectList() const { return m_kAttachedEffects; }

  NiPointer<NiDynamicEffectState> PushLocalEffects(NiDynamicEffectState* state, bool copyOnChange);
  NiPointer<NiPropertyState> UpdatePropertiesUpward();
  NiPointer<NiDynamicEffectState> UpdateEffectsUpward();

  const NiBound& GetModelBound() const { return m_kModelSphere; }

 protected:
  void CopyMembers(NiNode* clone, NiCloningProcess& process);
  void MergeChildBound(const NiAVObject* child);

  NiTObjectArray<NiAVObjectPtr> m_kChildArray;
  NiTPointerList<NiDynamicEffect*> m_kAttachedEffects;
  NiBound m_kModelSphere;
};
NiSmartPointer(NiNode);
