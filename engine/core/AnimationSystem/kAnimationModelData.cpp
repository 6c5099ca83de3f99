#include "engine/core/AnimationSystem/kAnimationModelData.h"

#include <algorithm>
#include <cstring>

#include "engine/core/AnimationSystem/kAnimationBytes.h"
#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetModel.h"
#include "engine/core/AssetSystem/kAssetSystem.h"

namespace {

kTransform animReadTransform(const u8* p) {
  return kTransform(kVectorF3(kAnimReadBigF32(p), kAnimReadBigF32(p + 4), kAnimReadBigF32(p + 8)),
                    kQuatF4(kAnimReadBigF32(p + 16), kAnimReadBigF32(p + 20), kAnimReadBigF32(p + 24),
                            kAnimReadBigF32(p + 28)),
                    kAnimReadBigF32(p + 12));
}

void animReturn(kAssetBase* asset) {
  if (asset == nullptr) return;
  if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*asset, false);
}

}  // namespace

kAnimationModelData::kAnimationModelData(const kTokenPath& modelPath) : kAnimationModelData(modelPath, kTokenPath()) {}

kAnimationModelData::kAnimationModelData(const kTokenPath& modelPath, const kTokenPath& meshPath)
    : m_modelPath(modelPath), m_meshPath(meshPath), m_pModelAsset(nullptr), m_pMeshAsset(nullptr), m_pHeader(nullptr),
      m_pBoneTable(nullptr), m_pSecondTable(nullptr), m_pThirdTable(nullptr), m_boneCount(0), m_secondCount(0),
      m_thirdCount(0), m_loaded(false), m_errors(false), m_billboardBones(false) {}

kAnimationModelData::~kAnimationModelData() {
  dropAssets();
  m_secondData.expandCount(0);
  m_thirdBytes.expandCount(0);
  m_modelPath.clear();
  m_meshPath.clear();
}

void kAnimationModelData::load(bool synchronous) {
  m_errors = false;
  kAssetSystem* assets = kAssetSystem::get();
  if (assets == nullptr) {
    m_errors = true;
    return;
  }
  animReturn(m_pModelAsset);
  m_pModelAsset = synchronous ? assets->loadBlobSynchronous(m_modelPath) : assets->loadBlobAsynchronous(m_modelPath);
  if (m_pModelAsset == nullptr) {
    m_errors = true;
    return;
  }
  if (!m_meshPath.isEmpty()) {
    animReturn(m_pMeshAsset);
    m_pMeshAsset = synchronous ? assets->loadModelSynchronous(m_meshPath) : assets->loadModelAsynchronous(m_meshPath);
    if (m_pMeshAsset == nullptr) release();
  }
}

void kAnimationModelData::release() {
  dropAssets();
  m_errors = true;
}

void kAnimationModelData::dropAssets() {
  m_boneNames.clear();
  animReturn(m_pModelAsset);
  animReturn(m_pMeshAsset);
  m_pModelAsset = nullptr;
  m_pMeshAsset = nullptr;
  m_pHeader = m_pBoneTable = m_pSecondTable = m_pThirdTable = nullptr;
  m_loaded = false;
}

bool kAnimationModelData::isLoaded() {
  if (m_loaded) return true;
  if (m_pModelAsset == nullptr) return false;
  bool ready = false;
  if (m_pModelAsset->getError() != kAssetBase::eAssetNoError) {
    release();
    return false;
  }
  if (m_pModelAsset->getLoadState() == kAssetBase::eAssetLoaded) {
    if (!parseModel()) {
      release();
      return false;
    }
    ready = true;
  }
  if (m_pMeshAsset != nullptr) {
    if (m_pMeshAsset->getError() != kAssetBase::eAssetNoError) {
      release();
      return false;
    }
    if (m_pMeshAsset->getLoadState() == kAssetBase::eAssetLoaded && ready) {
      m_loaded = true;
      return true;
    }
    return false;
  }
  if (ready && m_meshPath.isEmpty()) {
    m_loaded = true;
    return true;
  }
  return false;
}

bool kAnimationModelData::parseModel() {
  if (m_pHeader != nullptr) return true;
  if (m_pModelAsset == nullptr) return false;
  const u8* file = m_pModelAsset->getData();
  const u32 size = m_pModelAsset->getLength();
  if (size < HEADER_SIZE || kAnimReadBig32(file) != MAGIC || kAnimReadBig32(file + 4) != VERSION) return false;
  const u32 bones = kAnimReadBig32(file + 8), seconds = kAnimReadBig32(file + 12), thirds = kAnimReadBig32(file + 16);
  const u32 boneAt = kAnimReadBig32(file + 20), secondAt = kAnimReadBig32(file + 24), thirdAt = kAnimReadBig32(file + 28);
  if (bones > MAX_BONES || !kAnimInside(size, boneAt, u64(BONE_RECORD) * bones) ||
      !kAnimInside(size, secondAt, u64(NODE_RECORD) * seconds) || !kAnimInside(size, thirdAt, u64(NODE_RECORD) * thirds))
    return false;
  bool billboard = false;
  for (u32 b = 0; b < bones; ++b) {
    const u8* record = file + boneAt + BONE_RECORD * b;
    const u32 parent = kAnimReadBig32(record + 64);
    if (std::memchr(record, 0, NAME_SIZE) == nullptr || (parent >= b && parent != NO_BONE)) return false;
    billboard = billboard || kAnimReadBig32(record + 68) != 0;
  }
  // Data ranges inside the file and in ascending order, so that the span from the first to
  // the end of the last covers them all.
  u64 previousStart = 0;
  for (u32 i = 0; i < seconds; ++i) {
    const u8* record = file + secondAt + NODE_RECORD * i;
    const u32 count = kAnimReadBig32(record + 32), offset = kAnimReadBig32(record + 36);
    if (!kAnimInside(size, offset, count) || offset < previousStart) return false;
    previousStart = offset;
  }
  u32 start = 0, end = 0;
  if (seconds != 0) {
    const u8* first = file + secondAt;
    const u8* last = first + NODE_RECORD * (seconds - 1);
    start = kAnimReadBig32(first + 36);
    end = kAnimReadBig32(last + 36) + kAnimReadBig32(last + 32);
  }
  m_secondData.expandCount(0);
  m_thirdBytes.expandCount(0);
  if ((end > start && !m_secondData.setCount(end - start, 0)) || (thirds != 0 && !m_thirdBytes.setCount(thirds, 0))) return false;
  if (end > start) std::memcpy(m_secondData.getRaw(), file + start, end - start);
  for (u32 i = 0; i < thirds; ++i) m_thirdBytes[i] = file[thirdAt + NODE_RECORD * i + 35];
  m_pHeader = file;
  m_pBoneTable = file + boneAt;
  m_pSecondTable = file + secondAt;
  m_pThirdTable = file + thirdAt;
  m_boneCount = bones;
  m_secondCount = seconds;
  m_thirdCount = thirds;
  m_billboardBones = billboard;
  return true;
}

kModelData kAnimationModelData::getModelData() const {
  if (m_pMeshAsset == nullptr) return kModelData::invalidHandle();
  return kModelData(reinterpret_cast<kABCModelData*>(m_pMeshAsset->getModelData()));
}

const char* kAnimationModelData::getBoneName(u32 index) const {
  return index < getBoneCount() ? reinterpret_cast<const char*>(bone(index)) : "";
}

kTransform kAnimationModelData::getBoneRestTransform(u32 index) const {
  return index < getBoneCount() ? animReadTransform(bone(index) + 32) : kTransform();
}

u32 kAnimationModelData::getBoneParent(u32 index) const {
  return index < getBoneCount() ? kAnimReadBig32(bone(index) + 64) : NO_BONE;
}

u32 kAnimationModelData::getBoneBillboard(u32 index) const {
  return index < getBoneCount() ? kAnimReadBig32(bone(index) + 68) : 0;
}

kTransform kAnimationModelData::getSecondTransform(u32 record) const {
  return record < getSecondCount() ? animReadTransform(m_pSecondTable + NODE_RECORD * record) : kTransform();
}

kTransform kAnimationModelData::getThirdTransform(u32 record) const {
  return record < getThirdCount() ? animReadTransform(m_pThirdTable + NODE_RECORD * record) : kTransform();
}

u32 kAnimationModelData::getBoneIndex(const kToken& name) {
  if (m_boneNames.isEmpty()) {
    for (u32 b = 0; b < getBoneCount(); ++b) m_boneNames.add(ktPair<kToken, s32>(kToken(getBoneName(b)), static_cast<s32>(b)));
    std::sort(m_boneNames.begin(), m_boneNames.end(),
              [](const ktPair<kToken, s32>& a, const ktPair<kToken, s32>& b) { return a.m_first < b.m_first; });
  }
  s32 lo = 0, hi = m_boneNames.getCount();
  while (lo < hi) {
    const s32 mid = (lo + hi) / 2;
    if (m_boneNames[mid].m_first < name) lo = mid + 1;
    else hi = mid;
  }
  if (lo < m_boneNames.getCount() && m_boneNames[lo].m_first == name) return static_cast<u32>(m_boneNames[lo].m_second);
  return NO_BONE;
}
