#include "kit/main/NiSkinInstance.h"

#include "kit/system/NiAllocator.h"
#include "kit/system/NiMemManager.h"

NiImplementRTTI(NiSkinData, NiObject);
NiImplementRTTI(NiSkinPartition, NiObject);
NiImplementRTTI(NiSkinInstance, NiObject);

NiSkinData::~NiSkinData() { SetBoneCount(0); }

void NiSkinData::SetBoneCount(u32 count) {
  for (u32 i = 0; i < m_uiBones; ++i) _NiFree(m_pkBoneData[i].m_pkWeights);
  _NiFree(m_pkBoneData);
  m_pkBoneData = nullptr;
  m_uiBones = 0;
  if (count == 0) return;
  m_pkBoneData = static_cast<BoneData*>(_NiMalloc(count * sizeof(BoneData), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!m_pkBoneData) return;
  for (u32 i = 0; i < count; ++i) new (&m_pkBoneData[i]) BoneData;
  m_uiBones = count;
}

NiSkinInstance::NiSkinInstance() { m_kWorldToRootParent.MakeIdentity(); }

NiSkinInstance::~NiSkinInstance() {
  _NiFree(m_ppkBones);
  _NiFree(m_pkBoneTransforms);
}

void NiSkinInstance::SetSkinData(NiSkinData* data) {
  m_spSkinData = data;
  _NiFree(m_ppkBones);
  m_ppkBones = nullptr;
  m_uiBoneCount = data ? data->GetBoneCount() : 0;
  if (m_uiBoneCount == 0) return;
  m_ppkBones = static_cast<NiAVObject**>(_NiMalloc(m_uiBoneCount * sizeof(NiAVObject*), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!m_ppkBones) {
    m_uiBoneCount = 0;
    return;
  }
  for (u32 i = 0; i < m_uiBoneCount; ++i) m_ppkBones[i] = nullptr;
}

NiObject* NiSkinInstance::CreateClone(NiCloningProcess& process) {
  NiTPointerMap<NiObject*, NiObject*>* table = process.m_pkCloneTable;
  NiObject* found = nullptr;
  auto cloneOf = [&](NiAVObject* object) -> NiAVObject* {
    if (object && table && table->GetAt(object, found)) return NiDynamicCast(NiAVObject, found);
    return nullptr;
  };
  bool anyCloned = cloneOf(m_pkRootParent) != nullptr;
  for (u32 i = 0; i < m_uiBoneCount && !anyCloned; ++i) anyCloned = cloneOf(m_ppkBones[i]) != nullptr;
  if (!anyCloned) return this;
  NiSkinInstance* clone = new (this, nullptr, 0) NiSkinInstance;
  NiObject::CopyMembers(clone, process);
  clone->SetSkinData(m_spSkinData);
  clone->m_spSkinPartition = m_spSkinPartition;
  NiAVObject* root = cloneOf(m_pkRootParent);
  clone->m_pkRootParent = root ? root : m_pkRootParent;
  for (u32 i = 0; i < clone->m_uiBoneCount && i < m_uiBoneCount; ++i) {
    NiAVObject* bone = cloneOf(m_ppkBones[i]);
    clone->m_ppkBones[i] = bone ? bone : m_ppkBones[i];
  }
  return clone;
}

void NiSkinInstance::UpdateModelBound(NiBound& out) {
  if (!m_pkRootParent || !m_spSkinData || m_uiBoneCount == 0 || !m_ppkBones[0]) return;
  const NiSkinData::BoneData* bones = m_spSkinData->GetBoneData();
  NiBound merged;
  merged.Update(bones[0].m_kBound, m_ppkBones[0]->GetWorldTransform());
  for (u32 i = 1; i < m_uiBoneCount; ++i) {
    NiAVObject* bone = m_ppkBones[i];
    if (!bone || !(bone->GetFlags() & NiAVObject::AV_SELECTIVE_UPDATE)) continue;
    NiBound b;
    b.Update(bones[i].m_kBound, bone->GetWorldTransform());
    merged.Merge(&b);
  }
  NiTransform inverse;
  m_pkRootParent->GetWorldTransform().Invert(inverse);
  out.Update(merged, m_spSkinData->GetRootParentToSkin() * inverse);
}
