#include "kit/main/NiNode.h"

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiNode, NiAVObject);

NiNode::NiNode() : m_kChildArray(0, 1) {}

NiNode::~NiNode() {
  while (!m_kAttachedEffects.IsEmpty()) {
    NiDynamicEffect* effect = m_kAttachedEffects.GetHead();
    // The effect calls back into DetachEffect, which takes it off the list.
    effect->DetachAffectedNode(this);
    m_kAttachedEffects.Remove(effect);
  }
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) DetachChildAt(i);
}

NiObject* NiNode::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiNode; }

bool NiNode::CanAttach(const NiAVObject* child) const {
  if (!child) return false;
  for (const NiAVObject* a = this; a; a = a->GetParent())
    if (a == child) return false;
  return true;
}

void NiNode::AttachChild(NiAVObject* child, bool firstAvail) {
  if (!CanAttach(child)) return;
  NiAVObjectPtr hold = child;
  child->AttachParent(this);
  if (firstAvail) {
    for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
      if (!m_kChildArray.GetAt(i)) {
        m_kChildArray.SetAt(i, child);
        return;
      }
    }
  }
  m_kChildArray.Add(child);
}

NiAVObjectPtr NiNode::DetachChild(NiAVObject* child) {
  if (!child) return nullptr;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    if (static_cast<NiAVObject*>(m_kChildArray.GetAt(i)) == child) {
      NiAVObjectPtr removed = m_kChildArray.RemoveAt(i);
      removed->m_pkParentNode = nullptr;
      return removed;
    }
  }
  return nullptr;
}

NiAVObjectPtr NiNode::DetachChildAt(u32 i) {
  if (i >= m_kChildArray.GetSize()) return nullptr;
  NiAVObjectPtr removed = m_kChildArray.RemoveAt(i);
  if (removed) removed->m_pkParentNode = nullptr;
  return removed;
}

NiAVObjectPtr NiNode::SetAt(u32 i, NiAVObject* child) {
  if (child && !CanAttach(child)) return nullptr;
  NiAVObjectPtr hold = child;
  if (i < m_kChildArray.GetSize()) {
    NiAVObjectPtr previous = m_kChildArray.GetAt(i);
    if (static_cast<NiAVObject*>(previous) == child) return previous;
    if (previous) previous->m_pkParentNode = nullptr;
    if (child) child->AttachParent(this);
    // Attaching may have detached the child from an earlier slot of this node.
    if (i < m_kChildArray.GetAllocatedSize()) m_kChildArray.SetAt(i, child);
    return previous;
  }
  if (child) child->AttachParent(this);
  m_kChildArray.SetAtGrow(i, child);
  return nullptr;
}

void NiNode::AttachEffect(NiDynamicEffect* effect) {
  if (!effect || m_kAttachedEffects.FindPos(effect)) return;
  m_kAttachedEffects.AddHead(effect);
  effect->AttachAffectedNode(this);
}

void NiNode::DetachEffect(NiDynamicEffect* effect) {
  if (!effect || !m_kAttachedEffects.Remove(effect)) return;
  effect->DetachAffectedNode(this);
}

NiAVObject* NiNode::GetObjectByName(const NiFixedString& name) {
  if (NiAVObject* found = NiAVObject::GetObjectByName(name)) return found;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i))
      if (NiAVObject* found = child->GetObjectByName(name)) return found;
  return nullptr;
}

void NiNode::SetMaterialNeedsUpdate(bool update) {
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->SetMaterialNeedsUpdate(update);
}

void NiNode::SetDefaultMaterialNeedsUpdateFlag(bool update) {
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->SetDefaultMaterialNeedsUpdateFlag(update);
}

void NiNode::PurgeRendererData(NiRenderer* renderer) {
  NiAVObject::PurgeRendererData(renderer);
  for (NiTListIterator pos = m_kAttachedEffects.GetHeadPos(); pos;) renderer->PurgeEffect(m_kAttachedEffects.GetNext(pos));
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->PurgeRendererData(renderer);
}

// ---------------------------------------------------------------------------------------------
// Update passes

void NiNode::UpdateControllers(float time) {
  NiAVObject::UpdateControllers(time);
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->UpdateControllers(time);
}

void NiNode::MergeChildBound(const NiAVObject* child) {
  const NiBound& bound = child->m_kWorldSphere;
  if (bound.m_fRadius == 0.0f) return;
  if (m_kWorldSphere.m_fRadius == 0.0f)
    m_kWorldSphere = bound;
  else
    m_kWorldSphere.Merge(&bound);
}

void NiNode::UpdateWorldBound() {
  m_kWorldSphere.m_fRadius = 0.0f;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) MergeChildBound(child);
}

void NiNode::UpdateDownwardPass(float time, bool updateControllers) {
  if (updateControllers) {
    UpdatePropertyControllers(time);
    UpdateObjectControllers(time);
  }
  UpdateWorldData();
  m_kWorldSphere.m_fRadius = 0.0f;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    if (NiAVObject* child = m_kChildArray.GetAt(i)) {
      child->UpdateDownwardPass(time, updateControllers);
      MergeChildBound(child);
    }
  }
}

void NiNode::UpdateSelectedDownwardPass(float time) {
  if (GetFlag(AV_SELECTIVE_PROPERTY_CONTROLLERS)) UpdatePropertyControllers(time);
  UpdateObjectControllers(time);
  if (GetFlag(AV_SELECTIVE_TRANSFORMS)) UpdateWorldData();
  m_kWorldSphere.m_fRadius = 0.0f;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    NiAVObject* child = m_kChildArray.GetAt(i);
    if (!child) continue;
    if (child->GetFlag(AV_SELECTIVE_UPDATE)) {
      if (child->GetFlag(AV_SELECTIVE_RIGID))
        child->UpdateRigidDownwardPass(time);
      else
        child->UpdateSelectedDownwardPass(time);
    }
    MergeChildBound(child);
  }
}

void NiNode::UpdateRigidDownwardPass(float time) {
  if (GetFlag(AV_SELECTIVE_PROPERTY_CONTROLLERS)) UpdatePropertyControllers(time);
  UpdateObjectControllers(time);
  if (GetFlag(AV_SELECTIVE_TRANSFORMS)) {
    UpdateWorldData();
    m_kWorldSphere.Update(m_kModelSphere, m_kWorldTransform);
  }
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    NiAVObject* child = m_kChildArray.GetAt(i);
    if (child && child->GetFlag(AV_SELECTIVE_UPDATE)) child->UpdateRigidDownwardPass(time);
  }
}

void NiNode::UpdateUpwardPass() {
  UpdateWorldBound();
  if (m_pkParentNode) m_pkParentNode->UpdateUpwardPass();
}

void NiNode::UpdateNodeBound() {
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->UpdateNodeBound();
  NiTransform inverse;
  m_kWorldTransform.Invert(inverse);
  m_kModelSphere.Update(m_kWorldSphere, inverse);
}

void NiNode::SetSelectiveUpdateFlags(bool& selective, bool transforms, bool& rigid) {
  const bool transformAnimated = HasTransformController();
  if (!transforms) transforms = transformAnimated || GetFlag(AV_FORCE_TRANSFORMS);
  selective = transforms;
  rigid = true;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    NiAVObject* child = m_kChildArray.GetAt(i);
    if (!child) continue;
    bool childSelective = false;
    bool childRigid = true;
    child->SetSelectiveUpdateFlags(childSelective, transforms, childRigid);
    if (childSelective) selective = true;
    if (!childRigid) rigid = false;
  }
  const bool propertyAnimated = HasPropertyController();
  if (propertyAnimated || GetControllers()) selective = true;
  SetFlag(AV_SELECTIVE_UPDATE, selective);
  SetFlag(AV_SELECTIVE_TRANSFORMS, transforms);
  SetFlag(AV_SELECTIVE_PROPERTY_CONTROLLERS, propertyAnimated);
  SetFlag(AV_SELECTIVE_RIGID, rigid);
  if (transformAnimated) rigid = false;
}

void NiNode::ApplyTransform(const NiMatrix3& rotation, const NiPoint3& translation, bool onLeft) {
  NiMatrix3 m = rotation;
  NiPoint3 t = translation;
  if (onLeft) ParentToModelSpace(rotation, translation, m, t);
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->ApplyTransform(m, t, true);
}

// ---------------------------------------------------------------------------------------------
// Property and effect propagation

NiPropertyStatePtr NiNode::UpdatePropertiesUpward() {
  NiPropertyStatePtr state =
      m_pkParentNode ? m_pkParentNode->UpdatePropertiesUpward() : NiPropertyStatePtr(new (this, nullptr, 0) NiPropertyState);
  return PushLocalProperties(state, false);
}

void NiNode::UpdatePropertiesDownward(NiPropertyState* state) {
  NiPropertyStatePtr local = PushLocalProperties(state, true);
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->UpdatePropertiesDownward(local);
}

namespace {
// Every effect a state holds, in list order.
template <class F>
void niForEachEffect(const NiDynamicEffectState& state, F f) {
  for (const NiDynamicEffectState::ListItem* heads[3] = {state.GetLightHead(), state.GetProjLightHead(),
                                                          state.GetProjShadowHead()};
       const NiDynamicEffectState::ListItem* head : heads)
    for (const NiDynamicEffectState::ListItem* item = head; item; item = item->m_pkNextItem) f(item->m_pkEffect);
  if (state.GetEnvironmentMap()) f(state.GetEnvironmentMap());
  if (state.GetFogMap()) f(state.GetFogMap());
}
}  // namespace

NiDynamicEffectStatePtr NiNode::PushLocalEffects(NiDynamicEffectState* given, bool copyOnChange) {
  NiDynamicEffectStatePtr state = given;
  bool copied = false;
  if (given) {
    // Gathered first: removing from the copy must not disturb the walk.
    NiTPointerList<NiDynamicEffect*> dropped;
    niForEachEffect(*given, [&](NiDynamicEffect* effect) {
      if (effect->IsUnaffectedNode(this)) dropped.AddTail(effect);
    });
    if (!dropped.IsEmpty()) {
      state = given->Copy();
      copied = true;
      for (NiTListIterator pos = dropped.GetHeadPos(); pos;) state->RemoveEffect(dropped.GetNext(pos));
    }
  }
  if (!m_kAttachedEffects.IsEmpty()) {
    if (!state)
      state = new (this, nullptr, 0) NiDynamicEffectState;
    else if (copyOnChange && !copied)
      state = given->Copy();
    for (NiTListIterator pos = m_kAttachedEffects.GetHeadPos(); pos;) state->AddEffect(m_kAttachedEffects.GetNext(pos));
  }
  return state;
}

NiDynamicEffectStatePtr NiNode::UpdateEffectsUpward() {
  NiDynamicEffectStatePtr state = m_pkParentNode ? m_pkParentNode->UpdateEffectsUpward() : nullptr;
  return PushLocalEffects(state, false);
}

void NiNode::UpdateEffectsDownward(NiDynamicEffectState* state) {
  NiDynamicEffectStatePtr local = PushLocalEffects(state, true);
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->UpdateEffectsDownward(local);
}

void NiNode::OnVisible(NiCullingProcess& process) {
  if (m_kWorldSphere.m_fRadius == 0.0f) return;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->Cull(process);
}

// ---------------------------------------------------------------------------------------------
// Streaming, comparison, cloning

void NiNode::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  stream.ReadMultipleLinkIDs();
  stream.ReadMultipleLinkIDs();
}

void NiNode::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  const u32 count = stream.GetNumberOfLinkIDs();
  if (count > 0) {
    if (m_kChildArray.GetAllocatedSize() != count) m_kChildArray.SetSize(count);
    for (u32 i = 0; i < count; ++i) {
      NiAVObject* child = NiDynamicCast(NiAVObject, stream.GetObjectFromLinkID());
      if (child && !CanAttach(child)) {
        stream.SetMalformed("A node lists itself or an ancestor as a child.");
        continue;
      }
      SetAt(i, child);
    }
  }
  const u32 effects = stream.GetNumberOfLinkIDs();
  for (u32 i = 0; i < effects; ++i) {
    NiDynamicEffect* effect = NiDynamicCast(NiDynamicEffect, stream.GetObjectFromLinkID());
    if (!effect || m_kAttachedEffects.FindPos(effect)) continue;
    m_kAttachedEffects.AddHead(effect);
    effect->AttachAffectedNode(this);
  }
}

bool NiNode::RegisterStreamables(NiStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->RegisterStreamables(stream);
  for (NiTListIterator pos = m_kAttachedEffects.GetHeadPos(); pos;)
    m_kAttachedEffects.GetNext(pos)->RegisterStreamables(stream);
  return true;
}

void NiNode::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_kChildArray.GetSize());
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) stream.SaveLinkID(m_kChildArray.GetAt(i));
  NiStreamSaveBinary(stream, m_kAttachedEffects.GetSize());
  for (NiTListIterator pos = m_kAttachedEffects.GetTailPos(); pos; pos = m_kAttachedEffects.GetPrevPos(pos))
    stream.SaveLinkID(m_kAttachedEffects.Get(pos));
}

bool NiNode::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiNode* o = NiDynamicCast(NiNode, other);
  if (!o || m_kChildArray.GetSize() != o->m_kChildArray.GetSize()) return false;
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    NiAVObject* a = m_kChildArray.GetAt(i);
    NiAVObject* b = o->m_kChildArray.GetAt(i);
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a && !a->IsEqual(b)) return false;
  }
  if (m_kAttachedEffects.GetSize() != o->m_kAttachedEffects.GetSize()) return false;
  NiTListIterator pa = m_kAttachedEffects.GetHeadPos();
  NiTListIterator pb = o->m_kAttachedEffects.GetHeadPos();
  while (pa && pb) {
    NiDynamicEffect* a = m_kAttachedEffects.GetNext(pa);
    NiDynamicEffect* b = o->m_kAttachedEffects.GetNext(pb);
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a && !a->IsEqual(b)) return false;
  }
  return true;
}

void NiNode::CopyMembers(NiNode* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i) {
    NiAVObject* child = m_kChildArray.GetAt(i);
    if (child) clone->SetAt(i, NiDynamicCast(NiAVObject, child->CreateClone(process)));
  }
}

NiObject* NiNode::CreateClone(NiCloningProcess& process) {
  NiNode* clone = new (this, nullptr, 0) NiNode;
  CopyMembers(clone, process);
  return clone;
}

void NiNode::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  NiObject* found = nullptr;
  NiNode* clone = nullptr;
  if (process.m_pkCloneTable && process.m_pkCloneTable->GetAt(this, found)) clone = NiDynamicCast(NiNode, found);
  if (clone) {
    for (NiTListIterator pos = m_kAttachedEffects.GetTailPos(); pos; pos = m_kAttachedEffects.GetPrevPos(pos)) {
      NiDynamicEffect* effect = m_kAttachedEffects.Get(pos);
      NiObject* effectClone = nullptr;
      NiDynamicEffect* target = effect;
      if (process.m_pkCloneTable->GetAt(effect, effectClone))
        target = NiDynamicCast(NiDynamicEffect, effectClone);
      if (!target || clone->m_kAttachedEffects.FindPos(target)) continue;
      clone->m_kAttachedEffects.AddHead(target);
      target->AttachAffectedNode(clone);
    }
  }
  for (u32 i = 0; i < m_kChildArray.GetSize(); ++i)
    if (NiAVObject* child = m_kChildArray.GetAt(i)) child->ProcessClone(process);
}
