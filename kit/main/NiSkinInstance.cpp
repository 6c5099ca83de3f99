#include "kit/main/NiSkinInstance.h"

#include <cstring>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/system/NiAllocator.h"
#include "kit/system/NiMemManager.h"

NiImplementRTTI(NiSkinData, NiObject);
NiImplementRTTI(NiSkinPartition, NiObject);
NiImplementRTTI(NiSkinInstance, NiObject);

namespace {
constexpr u32 kVersionDataPartitionFirst = NiStream::GetVersion(4, 0, 0, 1);
constexpr u32 kVersionDataPartitionLast = NiStream::GetVersion(10, 1, 0, 100);
constexpr u32 kVersionHasWeightsByte = NiStream::GetVersion(4, 1, 0, 13);
constexpr u32 kVersionExtraByte = NiStream::GetVersion(4, 1, 0, 9);
constexpr u32 kVersionInstancePartition = NiStream::GetVersion(10, 1, 0, 101);
constexpr u32 kVersionPartitionHasBytes = NiStream::GetVersion(10, 0, 1, 18);
// Skin-to-bone transform (13 floats), bound (4 floats) and weight count.
constexpr u32 kBoneRecordBytes = 13 * 4 + 4 * 4 + 2;
constexpr u32 kWeightBytes = 2 + 4;

NiAllocator* niAllocator() { return NiMemManager::Get()->GetAllocator(); }

void* niAllocArray(u32 count, u32 elementSize, const NiMemObject* owner) {
  if (count == 0 || count > 0x7FFFFFFFu) return nullptr;
  return niAllocator()->AllocateArray(static_cast<s32>(count), elementSize, NI_MEM_ALIGNMENT, owner, nullptr, 0);
}

void niFreeArray(void* array) {
  if (array) niAllocator()->DeallocateArray(array);
}

bool niLoadFlag(NiStream& stream, u32 firstVersion) {
  if (stream.GetFileVersion() < firstVersion) return true;
  u8 has = 0;
  NiStreamLoadBinary(stream, has);
  return has != 0;
}

// Reads count elements into a new block; null (stream marked) when they do not fit.
template <class T>
T* niLoadArray(NiStream& stream, u64 count, const NiMemObject* owner, const char* what) {
  if (count == 0) return nullptr;
  if (!stream.CheckBytesLeft(count * sizeof(T), what)) return nullptr;
  T* array = static_cast<T*>(_NiMalloc(static_cast<u32>(count * sizeof(T)), NI_MEM_ALIGNMENT, owner, nullptr, 0));
  if (!array) {
    stream.SetMalformed(what);
    return nullptr;
  }
  stream.LoadRaw(array, static_cast<u32>(count), sizeof(T));
  return array;
}

template <class T>
bool niSameArray(const T* a, const T* b, u64 count) {
  if ((a == nullptr) != (b == nullptr)) return false;
  return !a || std::memcmp(a, b, count * sizeof(T)) == 0;
}

template <class T>
void niSaveArray(NiStream& stream, const T* array, u64 count) {
  if (array && count) stream.SaveRaw(array, static_cast<u32>(count), sizeof(T));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// NiSkinData

NiSkinData::~NiSkinData() { SetBoneCount(0); }

NiObject* NiSkinData::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiSkinData; }

bool NiSkinData::SetBoneCount(u32 count) {
  for (u32 i = 0; i < m_uiBones; ++i) _NiFree(m_pkBoneData[i].m_pkWeights);
  niFreeArray(m_pkBoneData);
  m_pkBoneData = nullptr;
  m_uiBones = 0;
  if (count == 0) return true;
  m_pkBoneData = static_cast<BoneData*>(niAllocArray(count, sizeof(BoneData), this));
  if (!m_pkBoneData) return false;
  for (u32 i = 0; i < count; ++i) new (&m_pkBoneData[i]) BoneData;
  m_uiBones = count;
  return true;
}

bool NiSkinData::SetWeightCount(u32 bone, u16 count) {
  if (bone >= m_uiBones) return false;
  BoneData& b = m_pkBoneData[bone];
  _NiFree(b.m_pkWeights);
  b.m_pkWeights = nullptr;
  b.m_usWeights = 0;
  if (count == 0) return true;
  b.m_pkWeights = static_cast<BoneData::Weight*>(
      _NiMalloc(count * sizeof(BoneData::Weight), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!b.m_pkWeights) return false;
  std::memset(b.m_pkWeights, 0, count * sizeof(BoneData::Weight));
  b.m_usWeights = count;
  return true;
}

void NiSkinData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  m_kRootParentToSkinTransform.LoadBinary(stream);
  const u32 bones = NiStreamLoadValue<u32>(stream);
  if (version >= kVersionDataPartitionFirst && version <= kVersionDataPartitionLast) stream.ReadLinkID();
  const bool hasWeights = niLoadFlag(stream, kVersionHasWeightsByte);
  if (!stream.CheckBytesLeft(u64(bones) * kBoneRecordBytes, "Skin data bones")) return;
  if (!SetBoneCount(bones)) {
    stream.SetMalformed("Skin data bones could not be allocated.");
    return;
  }
  for (u32 i = 0; i < bones && !stream.IsMalformed(); ++i) {
    BoneData& bone = m_pkBoneData[i];
    bone.m_kSkinToBoneTransform.LoadBinary(stream);
    bone.m_kBound.LoadBinary(stream);
    const u16 weights = NiStreamLoadValue<u16>(stream);
    bone.m_usWeights = weights;
    if (!hasWeights || weights == 0) continue;
    if (!stream.CheckBytesLeft(u64(weights) * kWeightBytes, "Skin data weights")) return;
    if (!SetWeightCount(i, weights)) {
      stream.SetMalformed("Skin data weights could not be allocated.");
      return;
    }
    for (u16 w = 0; w < weights; ++w) {
      NiStreamLoadBinary(stream, bone.m_pkWeights[w].m_usVert);
      NiStreamLoadBinary(stream, bone.m_pkWeights[w].m_fWeight);
    }
  }
  if (version == kVersionExtraByte) NiStreamLoadValue<u8>(stream);
}

void NiSkinData::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  const u32 version = stream.GetFileVersion();
  // Older files name the partition here; the instance takes it in newer ones.
  if (version >= kVersionDataPartitionFirst && version <= kVersionDataPartitionLast) stream.GetObjectFromLinkID();
}

void NiSkinData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  m_kRootParentToSkinTransform.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiBones);
  const bool hasWeights = m_uiBones > 0 && m_pkBoneData[0].m_pkWeights;
  NiStreamSaveBinary(stream, u8(hasWeights ? 1 : 0));
  for (u32 i = 0; i < m_uiBones; ++i) {
    const BoneData& bone = m_pkBoneData[i];
    bone.m_kSkinToBoneTransform.SaveBinary(stream);
    bone.m_kBound.SaveBinary(stream);
    NiStreamSaveBinary(stream, bone.m_usWeights);
    if (!hasWeights) continue;
    // A bone without its weights still writes as many entries as its count says, so the
    // block stays readable.
    for (u16 w = 0; w < bone.m_usWeights; ++w) {
      const BoneData::Weight weight = bone.m_pkWeights ? bone.m_pkWeights[w] : BoneData::Weight{0, 0.0f};
      NiStreamSaveBinary(stream, weight.m_usVert);
      NiStreamSaveBinary(stream, weight.m_fWeight);
    }
  }
}

bool NiSkinData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiSkinData*>(other);
  if (m_kRootParentToSkinTransform != o->m_kRootParentToSkinTransform || m_uiBones != o->m_uiBones) return false;
  for (u32 i = 0; i < m_uiBones; ++i) {
    const BoneData& a = m_pkBoneData[i];
    const BoneData& b = o->m_pkBoneData[i];
    if (a.m_kSkinToBoneTransform != b.m_kSkinToBoneTransform || a.m_kBound != b.m_kBound ||
        a.m_usWeights != b.m_usWeights)
      return false;
    if ((a.m_pkWeights == nullptr) != (b.m_pkWeights == nullptr)) return false;
    for (u16 w = 0; a.m_pkWeights && w < a.m_usWeights; ++w)
      if (a.m_pkWeights[w].m_usVert != b.m_pkWeights[w].m_usVert ||
          a.m_pkWeights[w].m_fWeight != b.m_pkWeights[w].m_fWeight)
        return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// NiSkinPartition

NiSkinPartition::Partition::~Partition() { Free(); }

void NiSkinPartition::Partition::Free() {
  for (void* array : {static_cast<void*>(m_pusBones), static_cast<void*>(m_pusVertexMap),
                      static_cast<void*>(m_pfWeights), static_cast<void*>(m_pucBonePalette),
                      static_cast<void*>(m_pusStripLengths), static_cast<void*>(m_pusTriList)})
    _NiFree(array);
  m_pusBones = m_pusVertexMap = m_pusStripLengths = m_pusTriList = nullptr;
  m_pfWeights = nullptr;
  m_pucBonePalette = nullptr;
}

u32 NiSkinPartition::Partition::GetTriListLength() const {
  if (m_usStrips == 0) return u32(m_usTriangles) * 3;
  u32 sum = 0;
  for (u16 i = 0; m_pusStripLengths && i < m_usStrips; ++i) sum += m_pusStripLengths[i];
  return sum;
}

void NiSkinPartition::Partition::LoadBinary(NiStream& stream, const NiMemObject* owner) {
  NiStreamLoadBinary(stream, m_usVertices);
  NiStreamLoadBinary(stream, m_usTriangles);
  NiStreamLoadBinary(stream, m_usBones);
  NiStreamLoadBinary(stream, m_usStrips);
  NiStreamLoadBinary(stream, m_usBonesPerVertex);
  const u64 perVertex = u64(m_usVertices) * m_usBonesPerVertex;
  m_pusBones = niLoadArray<u16>(stream, m_usBones, owner, "Skin partition bones");
  if (niLoadFlag(stream, kVersionPartitionHasBytes))
    m_pusVertexMap = niLoadArray<u16>(stream, m_usVertices, owner, "Skin partition vertex map");
  if (niLoadFlag(stream, kVersionPartitionHasBytes))
    m_pfWeights = niLoadArray<f32>(stream, perVertex, owner, "Skin partition weights");
  if (m_usStrips) m_pusStripLengths = niLoadArray<u16>(stream, m_usStrips, owner, "Skin partition strip lengths");
  if (stream.IsMalformed()) return Free();
  if (niLoadFlag(stream, kVersionPartitionHasBytes)) {
    const u32 length = GetTriListLength();
    m_pusTriList = niLoadArray<u16>(stream, length, owner, "Skin partition triangles");
    for (u32 i = 0; m_pusTriList && i < length; ++i)
      if (m_pusTriList[i] >= m_usVertices) stream.SetMalformed("Skin partition triangle names a missing vertex.");
  }
  if (NiStreamLoadValue<u8>(stream)) {
    m_pucBonePalette = niLoadArray<u8>(stream, perVertex, owner, "Skin partition bone palette");
    for (u64 i = 0; m_pucBonePalette && i < perVertex; ++i)
      if (m_pucBonePalette[i] >= m_usBones) stream.SetMalformed("Skin partition palette names a missing bone.");
  }
  if (stream.IsMalformed()) Free();
}

void NiSkinPartition::Partition::SaveBinary(NiStream& stream) const {
  for (u16 v : {m_usVertices, m_usTriangles, m_usBones, m_usStrips, m_usBonesPerVertex}) NiStreamSaveBinary(stream, v);
  const u64 perVertex = u64(m_usVertices) * m_usBonesPerVertex;
  // A missing bone list or strip-length list is written as zeros: the block has no flag for it.
  for (u16 i = 0; i < m_usBones; ++i) NiStreamSaveBinary(stream, m_pusBones ? m_pusBones[i] : u16(0));
  NiStreamSaveBinary(stream, u8(m_pusVertexMap ? 1 : 0));
  niSaveArray(stream, m_pusVertexMap, m_usVertices);
  NiStreamSaveBinary(stream, u8(m_pfWeights ? 1 : 0));
  niSaveArray(stream, m_pfWeights, perVertex);
  for (u16 i = 0; i < m_usStrips; ++i) NiStreamSaveBinary(stream, m_pusStripLengths ? m_pusStripLengths[i] : u16(0));
  NiStreamSaveBinary(stream, u8(m_pusTriList ? 1 : 0));
  niSaveArray(stream, m_pusTriList, GetTriListLength());
  NiStreamSaveBinary(stream, u8(m_pucBonePalette ? 1 : 0));
  niSaveArray(stream, m_pucBonePalette, perVertex);
}

bool NiSkinPartition::Partition::IsEqual(const Partition& o) const {
  if (m_usVertices != o.m_usVertices || m_usTriangles != o.m_usTriangles || m_usBones != o.m_usBones ||
      m_usStrips != o.m_usStrips || m_usBonesPerVertex != o.m_usBonesPerVertex)
    return false;
  const u64 perVertex = u64(m_usVertices) * m_usBonesPerVertex;
  return niSameArray(m_pusBones, o.m_pusBones, m_usBones) &&
         niSameArray(m_pusVertexMap, o.m_pusVertexMap, m_usVertices) &&
         niSameArray(m_pfWeights, o.m_pfWeights, perVertex) &&
         (m_usStrips == 0 || niSameArray(m_pusStripLengths, o.m_pusStripLengths, m_usStrips)) &&
         niSameArray(m_pusTriList, o.m_pusTriList, GetTriListLength()) &&
         niSameArray(m_pucBonePalette, o.m_pucBonePalette, perVertex);
}

NiSkinPartition::~NiSkinPartition() {
  NiRenderer::RemoveSkinPartitionRendererData(this);
  FreePartitions();
}

NiObject* NiSkinPartition::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiSkinPartition; }

void NiSkinPartition::FreePartitions() {
  for (u32 i = 0; i < m_uiPartitions; ++i) m_pkPartitions[i].~Partition();
  niFreeArray(m_pkPartitions);
  m_pkPartitions = nullptr;
  m_uiPartitions = 0;
}

bool NiSkinPartition::SetPartitionCount(u32 count) {
  FreePartitions();
  if (count == 0) return true;
  m_pkPartitions = static_cast<Partition*>(niAllocArray(count, sizeof(Partition), this));
  if (!m_pkPartitions) return false;
  for (u32 i = 0; i < count; ++i) new (&m_pkPartitions[i]) Partition;
  m_uiPartitions = count;
  return true;
}

s32 NiSkinPartition::GetLargestBoneIndex() const {
  s32 largest = -1;
  for (u32 p = 0; p < m_uiPartitions; ++p) {
    const Partition& part = m_pkPartitions[p];
    for (u16 i = 0; part.m_pusBones && i < part.m_usBones; ++i)
      if (s32(part.m_pusBones[i]) > largest) largest = part.m_pusBones[i];
  }
  return largest;
}

void NiSkinPartition::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const u32 count = NiStreamLoadValue<u32>(stream);
  // Each partition takes at least its five counts and the bone palette flag.
  if (!stream.CheckBytesLeft(u64(count) * 11, "Skin partitions")) return;
  if (!SetPartitionCount(count)) {
    stream.SetMalformed("Skin partitions could not be allocated.");
    return;
  }
  for (u32 i = 0; i < count && !stream.IsMalformed(); ++i) m_pkPartitions[i].LoadBinary(stream, this);
}

void NiSkinPartition::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiPartitions);
  for (u32 i = 0; i < m_uiPartitions; ++i) m_pkPartitions[i].SaveBinary(stream);
}

bool NiSkinPartition::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiSkinPartition*>(other);
  if (m_uiPartitions != o->m_uiPartitions) return false;
  for (u32 i = 0; i < m_uiPartitions; ++i)
    if (!m_pkPartitions[i].IsEqual(o->m_pkPartitions[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// NiSkinInstance

NiSkinInstance::NiSkinInstance() { m_kWorldToRootParent.MakeIdentity(); }

NiSkinInstance::~NiSkinInstance() {
  // A queued frame may still read the deformed arrays: the renderer takes them first.
  NiRenderer::RemoveSkinInstance(this);
  _NiFree(m_ppkBones);
  _NiFree(m_pkBoneTransforms);
  for (u32 i = 0; i < 2; ++i) {
    niFreeArray(m_apkDeformedVerts[i]);
    niFreeArray(m_apkDeformedNormals[i]);
    _NiFree(m_apvRendererBlocks[i]);
  }
}

NiObject* NiSkinInstance::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiSkinInstance; }

void NiSkinInstance::SetSkinData(NiSkinData* data) {
  m_spSkinData = data;
  _NiFree(m_ppkBones);
  m_ppkBones = nullptr;
  FreeBoneTransforms();
  m_uiBoneCount = data ? data->GetBoneCount() : 0;
  if (m_uiBoneCount == 0) return;
  m_ppkBones = static_cast<NiAVObject**>(_NiMalloc(m_uiBoneCount * sizeof(NiAVObject*), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!m_ppkBones) {
    m_uiBoneCount = 0;
    return;
  }
  for (u32 i = 0; i < m_uiBoneCount; ++i) m_ppkBones[i] = nullptr;
}

bool NiSkinInstance::SetBoneTransform(u32 i, const NiTransform& t) {
  if (i >= m_uiBoneCount) return false;
  if (!m_pkBoneTransforms) {
    m_pkBoneTransforms =
        static_cast<NiTransform*>(_NiMalloc(m_uiBoneCount * sizeof(NiTransform), NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (!m_pkBoneTransforms) return false;
    for (u32 b = 0; b < m_uiBoneCount; ++b) m_pkBoneTransforms[b] = NiTransform::IDENTITY;
  }
  m_pkBoneTransforms[i] = t;
  return true;
}

void NiSkinInstance::FreeBoneTransforms() {
  _NiFree(m_pkBoneTransforms);
  m_pkBoneTransforms = nullptr;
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

void NiSkinInstance::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadLinkID();
  if (stream.GetFileVersion() >= kVersionInstancePartition) stream.ReadLinkID();
  stream.ReadLinkID();
  stream.ReadMultipleLinkIDs();
}

void NiSkinInstance::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  NiObject* data = stream.GetObjectFromLinkID();
  if (data && !NiIsKindOf(NiSkinData, data)) {
    stream.SetMalformed("Skin instance links skin data of the wrong class.");
    data = nullptr;
  }
  SetSkinData(static_cast<NiSkinData*>(data));
  if (stream.GetFileVersion() >= kVersionInstancePartition) {
    NiObject* partition = stream.GetObjectFromLinkID();
    if (partition && !NiIsKindOf(NiSkinPartition, partition))
      stream.SetMalformed("Skin instance links a skin partition of the wrong class.");
    else
      m_spSkinPartition = static_cast<NiSkinPartition*>(partition);
  }
  NiObject* root = stream.GetObjectFromLinkID();
  if (root && !NiIsKindOf(NiAVObject, root))
    stream.SetMalformed("Skin instance links a root parent of the wrong class.");
  else
    m_pkRootParent = static_cast<NiAVObject*>(root);
  // A list shorter than the skin data's bones leaves the rest null; extra links are dropped.
  const u32 links = stream.GetNumberOfLinkIDs();
  for (u32 i = 0; i < links; ++i) {
    NiObject* bone = stream.GetObjectFromLinkID();
    if (bone && !NiIsKindOf(NiAVObject, bone))
      stream.SetMalformed("Skin instance links a bone of the wrong class.");
    else if (i < m_uiBoneCount)
      m_ppkBones[i] = static_cast<NiAVObject*>(bone);
  }
  if (m_spSkinPartition && m_spSkinPartition->GetLargestBoneIndex() >= s32(m_uiBoneCount))
    stream.SetMalformed("Skin partition names a bone the skin data lacks.");
}

bool NiSkinInstance::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spSkinData) m_spSkinData->RegisterStreamables(stream);
  if (m_spSkinPartition) m_spSkinPartition->RegisterStreamables(stream);
  if (m_pkRootParent) m_pkRootParent->RegisterStreamables(stream);
  for (u32 i = 0; i < m_uiBoneCount; ++i)
    if (m_ppkBones[i]) m_ppkBones[i]->RegisterStreamables(stream);
  return true;
}

void NiSkinInstance::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_spSkinData);
  stream.SaveLinkID(m_spSkinPartition);
  stream.SaveLinkID(m_pkRootParent);
  NiStreamSaveBinary(stream, m_uiBoneCount);
  for (u32 i = 0; i < m_uiBoneCount; ++i) stream.SaveLinkID(m_ppkBones[i]);
}

bool NiSkinInstance::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiSkinInstance*>(other);
  if ((m_spSkinData == nullptr) != (o->m_spSkinData == nullptr)) return false;
  if (m_spSkinData && !m_spSkinData->IsEqual(o->m_spSkinData)) return false;
  if ((m_spSkinPartition == nullptr) != (o->m_spSkinPartition == nullptr)) return false;
  return !m_spSkinPartition || m_spSkinPartition->IsEqual(o->m_spSkinPartition);
}

void NiSkinInstance::UpdateModelBound(NiBound& out) {
  if (!m_pkRootParent || !m_spSkinData || m_uiBoneCount == 0) return;
  const NiSkinData::BoneData* bones = m_spSkinData->GetBoneData();
  // The first bone that exists starts the bound; the others join when selectively updated.
  u32 first = 0;
  while (first < m_uiBoneCount && !m_ppkBones[first]) ++first;
  if (first == m_uiBoneCount) return;
  NiBound merged;
  merged.Update(bones[first].m_kBound, m_ppkBones[first]->GetWorldTransform());
  for (u32 i = first + 1; i < m_uiBoneCount; ++i) {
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

void NiSkinInstance::Deform(const NiPoint3* positions, const NiPoint3* normals, u32 count, NiPoint3* outPositions,
                            NiPoint3* outNormals, NiPoint3*, NiPoint3*, u32 stride) const {
  if (!positions || !outPositions || stride < sizeof(NiPoint3)) return;
  const bool doNormals = normals && outNormals;
  NiTransform worldToRoot = m_kWorldToRootParent;
  if (m_pkRootParent) m_pkRootParent->GetWorldTransform().Invert(worldToRoot);
  const NiTransform worldToSkin =
      m_spSkinData ? m_spSkinData->GetRootParentToSkin() * worldToRoot : worldToRoot;

  const bool packed = stride == sizeof(NiPoint3);
  auto at = [stride, packed](NiPoint3* base, u32 i) {
    return packed ? base + i : reinterpret_cast<NiPoint3*>(reinterpret_cast<u8*>(base) + u64(i) * stride);
  };
  if (packed) {
    std::memset(outPositions, 0, u64(count) * sizeof(NiPoint3));
    if (doNormals) std::memset(outNormals, 0, u64(count) * sizeof(NiPoint3));
  } else {
    for (u32 i = 0; i < count; ++i) {
      *at(outPositions, i) = NiPoint3::ZERO;
      if (doNormals) *at(outNormals, i) = NiPoint3::ZERO;
    }
  }
  if (!m_spSkinData) return;

  const NiSkinData::BoneData* bones = m_spSkinData->GetBoneData();
  for (u32 b = 0; b < m_uiBoneCount; ++b) {
    const NiSkinData::BoneData& bone = bones[b];
    if (!bone.m_pkWeights) continue;
    const NiTransform* world = nullptr;
    if (m_pkBoneTransforms)
      world = &m_pkBoneTransforms[b];
    else if (m_ppkBones[b])
      world = &m_ppkBones[b]->GetWorldTransform();
    if (!world) continue;
    const NiTransform f = worldToSkin * (*world * bone.m_kSkinToBoneTransform);
    // One 3x3 product per weighted position: the rotation carries the scale.
    f32 m[9], r[9];
    for (int i = 0; i < 9; ++i) {
      r[i] = f.m_kRotation.m_pEntry[i / 3][i % 3];
      m[i] = r[i] * f.m_fScale;
    }
    const f32 tx = f.m_kTranslation.x, ty = f.m_kTranslation.y, tz = f.m_kTranslation.z;
    const NiSkinData::BoneData::Weight* weights = bone.m_pkWeights;
    const f32* __restrict src = &positions[0].x;
    const f32* __restrict srcN = doNormals ? &normals[0].x : nullptr;
    for (u16 w = 0; w < bone.m_usWeights; ++w) {
      const u32 k = weights[w].m_usVert;
      if (k >= count) continue;
      const f32 weight = weights[w].m_fWeight;
      const f32 px = src[3 * k], py = src[3 * k + 1], pz = src[3 * k + 2];
      f32* __restrict out = &at(outPositions, k)->x;
      out[0] += (m[0] * px + m[1] * py + m[2] * pz + tx) * weight;
      out[1] += (m[3] * px + m[4] * py + m[5] * pz + ty) * weight;
      out[2] += (m[6] * px + m[7] * py + m[8] * pz + tz) * weight;
      if (!srcN) continue;
      const f32 nx = srcN[3 * k], ny = srcN[3 * k + 1], nz = srcN[3 * k + 2];
      f32* __restrict outN = &at(outNormals, k)->x;
      outN[0] += (r[0] * nx + r[1] * ny + r[2] * nz) * weight;
      outN[1] += (r[3] * nx + r[4] * ny + r[5] * nz) * weight;
      outN[2] += (r[6] * nx + r[7] * ny + r[8] * nz) * weight;
    }
  }
}
