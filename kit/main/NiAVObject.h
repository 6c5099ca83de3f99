#pragma once
// Scene objects. Every object placed in a scene has a local transform relative to its parent,
// a world transform and world bounding sphere derived from its ancestors by the update passes,
// a list of attached properties, an optional collision object and a word of flags. Nodes
// (NiNode.h) are the interior objects; geometry, effects and cameras are leaves.
#include "kit/main/NiObjectNET.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTPointerList.h"
#include "kit/main/NiTransform.h"

class NiNode;
class NiRenderer;
class NiCullingProcess;
class NiDynamicEffectState;

// A bounding sphere; a radius of 0 means there is no bound.
class NiBound {
 public:
  NiPoint3 m_kCenter = NiPoint3::ZERO;
  f32 m_fRadius = 0.0f;

  void SetCenterAndRadius(const NiPoint3& center, f32 radius) {
    m_kCenter = center;
    m_fRadius = radius;
  }
  void ComputeFromData(int count, const NiPoint3* points);
  // Grows this sphere to hold the other one.
  void Merge(const NiBound* other);
  // This becomes the bound carried through the transform.
  void Update(const NiBound& bound, const NiTransform& transform);
  bool operator==(const NiBound& b) const {
    return m_fRadius == b.m_fRadius && m_kCenter.x == b.m_kCenter.x && m_kCenter.y == b.m_kCenter.y &&
           m_kCenter.z == b.m_kCenter.z;
  }
  bool operator!=(const NiBound& b) const { return !(*this == b); }
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static f32 ms_fTolerance;
};

typedef NiTPointerList<NiPropertyPtr> NiPropertyList;

class NiAVObject : public NiObjectNET {
  NiDeclareRTTI;

 public:
  enum : u16 {
    AV_CULLED = 0x0001,
    AV_SELECTIVE_UPDATE = 0x0002,
    AV_SELECTIVE_TRANSFORMS = 0x0004,
    AV_SELECTIVE_PROPERTY_CONTROLLERS = 0x0008,
    AV_SELECTIVE_RIGID = 0x0010,
    AV_FORCE_TRANSFORMS = 0x0080,
  };

  NiAVObject();
  ~NiAVObject() override;

  // Stream, comparison and cloning.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;

  virtual void UpdateControllers(float time);
  virtual void UpdateNodeBound() {}
  virtual void ApplyTransform(const NiMatrix3&, const NiPoint3&, bool) {}
  virtual void SetMaterialNeedsUpdate(bool) {}
  virtual void SetDefaultMaterialNeedsUpdateFlag(bool) {}
  virtual NiAVObject* GetObjectByName(const NiFixedString& name);
  virtual void SetSelectiveUpdateFlags(bool& selective, bool transforms, bool& rigid);
  virtual void UpdateDownwardPass(float time, bool updateControllers);
  virtual void UpdateSelectedDownwardPass(float time);
  virtual void UpdateRigidDownwardPass(float time);
  virtual void UpdatePropertiesDownward(NiPropertyState*) {}
  virtual void UpdateEffectsDownward(NiDynamicEffectState*) {}
  virtual void UpdateWorldData();
  virtual void UpdateWorldBound() {}
  virtual void OnVisible(NiCullingProcess&) {}
  virtual void PurgeRendererData(NiRenderer* renderer);

  // Update passes.
  void Update(float time, bool updateControllers = true);
  void UpdateProperties();
  void UpdateEffects();
  void Cull(NiCullingProcess& process);

  // Hierarchy.
  NiNode* GetParent() const { return m_pkParentNode; }
  void AttachParent(NiNode* parent);
  void DetachParent() { AttachParent(nullptr); }

  // Properties: the list is changed directly; each entry holds a reference.
  NiPropertyList& GetPropertyList() { return m_kProperties; }
  const NiPropertyList& GetPropertyList() const { return m_kProperties; }
  void AttachProperty(NiProperty* property) { m_kProperties.AddHead(property); }
  NiProperty* GetProperty(int type) const;
  NiPointer<NiPropertyState> PushLocalProperties(NiPropertyState* state, bool copyOnChange);

  NiCollisionObject* GetCollisionObject() const { return m_spCollider; }
  void SetCollisionObject(NiCollisionObject* collider);

  bool HasTransformController() const;
  bool HasPropertyController() const;

  // Transforms and bounds.
  const NiTransform& GetLocalTransform() const { return m_kLocalTransform; }
  void SetLocalTransform(const NiTransform& t) { m_kLocalTransform = t; }
  void SetTranslate(const NiPoint3& t) { m_kLocalTransform.m_kTranslation = t; }
  void SetRotate(const NiMatrix3& r) { m_kLocalTransform.m_kRotation = r; }
  void SetScale(f32 s) { m_kLocalTransform.m_fScale = s; }
  const NiPoint3& GetTranslate() const { return m_kLocalTransform.m_kTranslation; }
  const NiMatrix3& GetRotate() const { return m_kLocalTransform.m_kRotation; }
  f32 GetScale() const { return m_kLocalTransform.m_fScale; }
  const NiTransform& GetWorldTransform() const { return m_kWorldTransform; }
  void SetWorldTransform(const NiTransform& t) { m_kWorldTransform = t; }
  const NiPoint3& GetWorldTranslate() const { return m_kWorldTransform.m_kTranslation; }
  const NiMatrix3& GetWorldRotate() const { return m_kWorldTransform.m_kRotation; }
  f32 GetWorldScale() const { return m_kWorldTransform.m_fScale; }
  const NiBound& GetWorldBound() const { return m_kWorldSphere; }
  void SetWorldBound(const NiBound& bound) { m_kWorldSphere = bound; }

  u16 GetFlags() const { return m_usObjectFlags; }
  void SetFlags(u16 flags) { m_usObjectFlags = flags; }
  bool GetAppCulled() const { return (m_usObjectFlags & AV_CULLED) != 0; }
  void SetAppCulled(bool culled) {
    m_usObjectFlags = static_cast<u16>(culled ? m_usObjectFlags | AV_CULLED : m_usObjectFlags & ~AV_CULLED);
  }

 protected:
  friend class NiNode;
  void CopyMembers(NiAVObject* clone, NiCloningProcess& process);
  // A transform given in the parent's space, as the same change in this object's model space
  // with the local transform left as it is.
  void ParentToModelSpace(const NiMatrix3& rotation, const NiPoint3& translation, NiMatrix3& m, NiPoint3& t) const {
    const NiMatrix3& r = m_kLocalTransform.m_kRotation;
    const NiPoint3& l = m_kLocalTransform.m_kTranslation;
    m = r.TransposeTimes(rotation * r);
    t = ((rotation * l + translation - l) * r) * (1.0f / m_kLocalTransform.m_fScale);
  }
  void SetFlag(u16 flag, bool on) {
    m_usObjectFlags = static_cast<u16>(on ? m_usObjectFlags | flag : m_usObjectFlags & ~flag);
  }
  bool GetFlag(u16 flag) const { return (m_usObjectFlags & flag) != 0; }
  // Controllers of the attached properties, then of the object.
  void UpdatePropertyControllers(float time);
  void UpdateObjectControllers(float time);

  NiNode* m_pkParentNode = nullptr;
  NiBound m_kWorldSphere;
  NiTransform m_kLocalTransform;
  NiTransform m_kWorldTransform;
  NiPropertyList m_kProperties;
  NiPointer<NiCollisionObject> m_spCollider;
  u16 m_usObjectFlags = AV_SELECTIVE_RIGID;
};
NiSmartPointer(NiAVObject);

// Object palettes exist only as type records.
class NiAVObjectPalette : public NiObject {
  NiDeclareRTTI;
};
class NiDefaultAVObjectPalette : public NiAVObjectPalette {
  NiDeclareRTTI;
};
