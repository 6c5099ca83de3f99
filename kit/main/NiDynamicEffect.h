#pragma once
// Dynamic effects: scene objects that act on the subtrees of the nodes they are attached to
// (lights and texture effects). Each carries a unique index, by which effect states keep
// their lists sorted, and a revision the renderer compares with the last one it saw. Nodes
// and effects point at each other without references; the attach and detach pairs and the
// effect's destructor keep both sides consistent.
#include "kit/main/NiAVObject.h"

class NiDynamicEffect : public NiAVObject {
  NiDeclareRTTI;

 public:
  enum EffectType : u8 {
    AMBIENT_LIGHT = 0,
    POINT_LIGHT = 2,
    DIR_LIGHT = 3,
    SPOT_LIGHT = 4,
    TEXTURE_EFFECT = 5,
    MAX_LIGHT_TYPE = 4,
    EFFECT_TYPE_UNSET = 0xFF,
  };

  ~NiDynamicEffect() override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  bool GetSwitch() const { return m_bSwitch; }
  void SetSwitch(bool on) { m_bSwitch = on; }
  u8 GetEffectType() const { return m_ucEffectType; }
  s32 GetIndex() const { return m_iIndex; }
  u32 GetRevisionID() const { return m_uiRevision; }
  void IncRevisionID() { ++m_uiRevision; }

  void AttachAffectedNode(NiNode* node);
  void DetachAffectedNode(NiNode* node);
  const NiTPointerList<NiNode*>& GetAffectedNodeList() const { return m_kAffectedNodes; }
  void AttachUnaffectedNode(NiNode* node);
  void DetachUnaffectedNode(NiNode* node) { m_kUnaffectedNodes.Remove(node); }
  bool IsUnaffectedNode(NiNode* node) const { return m_kUnaffectedNodes.FindPos(node) != nullptr; }
  const NiTPointerList<NiNode*>& GetUnaffectedNodeList() const { return m_kUnaffectedNodes; }

  static s32 ms_iNextIndex;

 protected:
  NiDynamicEffect();
  void CopyMembers(NiDynamicEffect* clone, NiCloningProcess& process);

  bool m_bSwitch = true;
  u8 m_ucEffectType = EFFECT_TYPE_UNSET;
  s32 m_iIndex;
  u32 m_uiRevision = 1;
  NiTPointerList<NiNode*> m_kAffectedNodes;
  NiTPointerList<NiNode*> m_kUnaffectedNodes;
};
NiSmartPointer(NiDynamicEffect);

class NiLight : public NiDynamicEffect {
  NiDeclareRTTI;

 public:
  // Asks the active renderer to forget the light.
  ~NiLight() override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  f32 GetDimmer() const { return m_fDimmer; }
  const NiColor& GetAmbientColor() const { return m_kAmb; }
  const NiColor& GetDiffuseColor() const { return m_kDiff; }
  const NiColor& GetSpecularColor() const { return m_kSpec; }
  // Each setter counts a revision.
  void SetDimmer(f32 dimmer) { m_fDimmer = dimmer, IncRevisionID(); }
  void SetAmbientColor(const NiColor& c) { m_kAmb = c, IncRevisionID(); }
  void SetDiffuseColor(const NiColor& c) { m_kDiff = c, IncRevisionID(); }
  void SetSpecularColor(const NiColor& c) { m_kSpec = c, IncRevisionID(); }

 protected:
  NiLight() = default;
  void CopyMembers(NiLight* clone, NiCloningProcess& process);

  f32 m_fDimmer = 1.0f;
  NiColor m_kAmb = NiColor::WHITE;
  NiColor m_kDiff = NiColor::WHITE;
  NiColor m_kSpec = NiColor::WHITE;
};
NiSmartPointer(NiLight);

class NiAmbientLight : public NiLight {
  NiDeclareRTTI;

 public:
  NiAmbientLight() { m_ucEffectType = AMBIENT_LIGHT; }
  static NiObject* CreateObject(const NiMemObject* owner);
  NiObject* CreateClone(NiCloningProcess& process) override;
};
NiSmartPointer(NiAmbientLight);

class NiDirectionalLight : public NiLight {
  NiDeclareRTTI;

 public:
  NiDirectionalLight() { m_ucEffectType = DIR_LIGHT; }
  static NiObject* CreateObject(const NiMemObject* owner);
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The world direction is the model +X axis in world space.
  void UpdateWorldData() override;
  const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }

 protected:
  NiPoint3 m_kWorldDir = NiPoint3::UNIT_X;
};
NiSmartPointer(NiDirectionalLight);

class NiPointLight : public NiLight {
  NiDeclareRTTI;

 public:
  NiPointLight() { m_ucEffectType = POINT_LIGHT; }
  static NiObject* CreateObject(const NiMemObject* owner);
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void UpdateWorldData() override;

  f32 GetConstantAttenuation() const { return m_fConstant; }
  f32 GetLinearAttenuation() const { return m_fLinear; }
  f32 GetQuadraticAttenuation() const { return m_fQuadratic; }
  void SetConstantAttenuation(f32 v) { m_fConstant = v, IncRevisionID(); }
  void SetLinearAttenuation(f32 v) { m_fLinear = v, IncRevisionID(); }
  void SetQuadraticAttenuation(f32 v) { m_fQuadratic = v, IncRevisionID(); }

 protected:
  void CopyMembers(NiPointLight* clone, NiCloningProcess& process);

  f32 m_fConstant = 0.0f;
  f32 m_fLinear = 1.0f;
  f32 m_fQuadratic = 0.0f;
};
NiSmartPointer(NiPointLight);

class NiSpotLight : public NiPointLight {
  NiDeclareRTTI;

 public:
  NiSpotLight() { m_ucEffectType = SPOT_LIGHT; }
  static NiObject* CreateObject(const NiMemObject* owner);
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void UpdateWorldData() override;

  const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
  f32 GetSpotAngle() const { return m_fSpotAngle; }
  f32 GetInnerSpotAngle() const { return m_fInnerSpotAngle; }
  f32 GetSpotExponent() const { return m_fSpotExponent; }
  void SetSpotAngle(f32 v) { m_fSpotAngle = v, IncRevisionID(); }
  void SetInnerSpotAngle(f32 v) { m_fInnerSpotAngle = v, IncRevisionID(); }
  void SetSpotExponent(f32 v) { m_fSpotExponent = v, IncRevisionID(); }

 protected:
  NiPoint3 m_kWorldDir = NiPoint3::UNIT_X;
  f32 m_fSpotAngle = 0.0f;
  f32 m_fInnerSpotAngle = 0.0f;
  f32 m_fSpotExponent = 1.0f;
};
NiSmartPointer(NiSpotLight);
