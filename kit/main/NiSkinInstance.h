#pragma once
// Skinning: the bind-pose data shared by the copies of a skinned mesh, the partitions it is
// drawn in, and the binding of one mesh to one skeleton. The geometry side needs the binding's
// bound and cloning; streaming and CPU deformation come with the console renderer's skinning.
#include "kit/main/NiAVObject.h"

class NiSkinData : public NiObject {
  NiDeclareRTTI;

 public:
  class BoneData {
   public:
    struct Weight {
      u16 m_usVert;
      f32 m_fWeight;
    };
    NiTransform m_kSkinToBoneTransform = NiTransform::IDENTITY;
    NiBound m_kBound;
    Weight* m_pkWeights = nullptr;
    u16 m_usWeights = 0;
  };

  NiSkinData() { m_kRootParentToSkinTransform.MakeIdentity(); }
  ~NiSkinData() override;

  // Replaces the bones with count default records.
  void SetBoneCount(u32 count);
  u32 GetBoneCount() const { return m_uiBones; }
  BoneData* GetBoneData() const { return m_pkBoneData; }
  const NiTransform& GetRootParentToSkin() const { return m_kRootParentToSkinTransform; }
  void SetRootParentToSkin(const NiTransform& t) { m_kRootParentToSkinTransform = t; }

 protected:
  NiTransform m_kRootParentToSkinTransform;
  u32 m_uiBones = 0;
  BoneData* m_pkBoneData = nullptr;
};
NiSmartPointer(NiSkinData);

class NiSkinPartition : public NiObject {
  NiDeclareRTTI;

 public:
  u32 GetPartitionCount() const { return m_uiPartitions; }

 protected:
  u32 m_uiPartitions = 0;
};
NiSmartPointer(NiSkinPartition);

class NiSkinInstance : public NiObject {
  NiDeclareRTTI;

 public:
  NiSkinInstance();
  ~NiSkinInstance() override;

  // The same instance when neither the root parent nor a bone was cloned in the process;
  // otherwise a new binding to the cloned skeleton sharing the skin data and partition.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void PostLinkObject(NiStream&) override {}

  // The mesh's current model bound from its bones; unchanged without a root parent or bones.
  void UpdateModelBound(NiBound& out);

  NiSkinData* GetSkinData() const { return m_spSkinData; }
  void SetSkinData(NiSkinData* data);
  NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
  void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
  NiAVObject* GetRootParent() const { return m_pkRootParent; }
  void SetRootParent(NiAVObject* root) { m_pkRootParent = root; }
  // Entries of the bone array, one per bone of the skin data.
  NiAVObject* GetBone(u32 i) const { return i < m_uiBoneCount ? m_ppkBones[i] : nullptr; }
  void SetBone(u32 i, NiAVObject* bone) {
    if (i < m_uiBoneCount) m_ppkBones[i] = bone;
  }

 protected:
  NiSkinDataPtr m_spSkinData;
  NiSkinPartitionPtr m_spSkinPartition;
  NiAVObject* m_pkRootParent = nullptr;
  NiAVObject** m_ppkBones = nullptr;
  u32 m_uiBoneCount = 0;
  NiTransform* m_pkBoneTransforms = nullptr;
  NiTransform m_kWorldToRootParent;
  u32 m_uiDeformFrame = 0xFFFFFFFFu;
};
NiSmartPointer(NiSkinInstance);
