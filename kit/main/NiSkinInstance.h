#pragma once
// Skinning: the bind-pose data shared by the copies of a skinned mesh, the partitions it is
// drawn in, and the binding of one mesh to one skeleton. Every index a stream gives these
// classes is checked when it is read or linked; what only the geometry can check (weight
// vertex indices) is checked where the vertices are known, in Deform.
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
  static NiObject* CreateObject(const NiMemObject* owner);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  // Replaces the bones with count default records; false when they cannot be allocated.
  bool SetBoneCount(u32 count);
  // Replaces a bone's weights with count zeroed entries (none for 0); false when out of range
  // or the weights cannot be allocated.
  bool SetWeightCount(u32 bone, u16 count);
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
  class Partition {
   public:
    Partition() = default;
    virtual ~Partition();
    Partition(const Partition&) = delete;
    Partition& operator=(const Partition&) = delete;

    // Reads the partition; a malformed block leaves the stream marked and the arrays freed.
    void LoadBinary(NiStream& stream, const NiMemObject* owner);
    void SaveBinary(NiStream& stream) const;
    bool IsEqual(const Partition& other) const;
    // Entries of the triangle list: the strip lengths' sum with strips, triangles x 3 without.
    u32 GetTriListLength() const;
    void Free();

    u16 m_usVertices = 0;
    u16 m_usTriangles = 0;
    u16 m_usBones = 0;
    u16 m_usStrips = 0;
    u16 m_usBonesPerVertex = 0;
    u16* m_pusBones = nullptr;
    u16* m_pusVertexMap = nullptr;
    f32* m_pfWeights = nullptr;
    u8* m_pucBonePalette = nullptr;
    u16* m_pusStripLengths = nullptr;
    u16* m_pusTriList = nullptr;
    void* m_pkRendererData = nullptr;
  };

  NiSkinPartition() = default;
  ~NiSkinPartition() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  // Replaces the partitions with count empty ones; false when they cannot be allocated.
  bool SetPartitionCount(u32 count);
  u32 GetPartitionCount() const { return m_uiPartitions; }
  Partition* GetPartitions() const { return m_pkPartitions; }
  // The largest bone index any partition names, or -1 without bones.
  s32 GetLargestBoneIndex() const;

 protected:
  void FreePartitions();

  u32 m_uiPartitions = 0;
  Partition* m_pkPartitions = nullptr;
};
NiSmartPointer(NiSkinPartition);

class NiSkinInstance : public NiObject {
  NiDeclareRTTI;

 public:
  NiSkinInstance();
  ~NiSkinInstance() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  // The same instance when neither the root parent nor a bone was cloned in the process;
  // otherwise a new binding to the cloned skeleton sharing the skin data and partition.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  // Sizes the bone array by the skin data's bone count whatever the stream's list holds.
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void PostLinkObject(NiStream&) override {}

  // The mesh's current model bound from its bones; unchanged without a root parent or bones.
  void UpdateModelBound(NiBound& out);

  // Skin-space positions (and normals when both normal arrays are given) of count vertices
  // from packed sources into destinations of the given stride. Bones without an object or
  // weights are skipped, and so are weights naming a vertex at or past count.
  void Deform(const NiPoint3* positions, const NiPoint3* normals, u32 count, NiPoint3* outPositions,
              NiPoint3* outNormals, NiPoint3* outBinormals, NiPoint3* outTangents, u32 stride) const;

  NiSkinData* GetSkinData() const { return m_spSkinData; }
  void SetSkinData(NiSkinData* data);
  NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
  void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
  NiAVObject* GetRootParent() const { return m_pkRootParent; }
  void SetRootParent(NiAVObject* root) { m_pkRootParent = root; }
  // Entries of the bone array, one per bone of the skin data.
  u32 GetBoneCount() const { return m_uiBoneCount; }
  NiAVObject* GetBone(u32 i) const { return i < m_uiBoneCount ? m_ppkBones[i] : nullptr; }
  void SetBone(u32 i, NiAVObject* bone) {
    if (i < m_uiBoneCount) m_ppkBones[i] = bone;
  }
  // Transforms that replace the bones' world transforms in Deform; false when they cannot be
  // allocated. FreeBoneTransforms returns to the bones' own.
  bool SetBoneTransform(u32 i, const NiTransform& t);
  void FreeBoneTransforms();
  void SetWorldToRootParent(const NiTransform& t) { m_kWorldToRootParent = t; }

  // The renderer's per-frame deformation cache: two buffers of positions and normals, the one
  // holding the latest result and the frame it was computed for.
  u32 m_uiDeformFrame = 0xFFFFFFFFu;
  NiPoint3* m_apkDeformedVerts[2] = {};
  NiPoint3* m_apkDeformedNormals[2] = {};
  u8 m_ucCurrentBuffer = 0;

 protected:
  NiSkinDataPtr m_spSkinData;
  NiSkinPartitionPtr m_spSkinPartition;
  NiAVObject* m_pkRootParent = nullptr;
  NiAVObject** m_ppkBones = nullptr;
  u32 m_uiBoneCount = 0;
  NiTransform* m_pkBoneTransforms = nullptr;
  NiTransform m_kWorldToRootParent;
  // Working storage a renderer may keep with the instance; released here.
  void* m_apvRendererBlocks[2] = {};
  u32 m_uiRendererFrame = 0xFFFFFFFFu;
  u8 m_ucRendererIndex = 0;
};
NiSmartPointer(NiSkinInstance);
