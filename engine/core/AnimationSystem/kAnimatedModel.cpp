#include "engine/core/AnimationSystem/kAnimatedModel.h"

void kAnimatedModel::setSkeleton(const ktArray<kToken>& boneNames) {
  m_boneNames = boneNames;
  m_boneTransforms.clear();
  m_boneTransforms.setCount(boneNames.getCount());
  m_boneTable.clear();
  m_tableBuilt = false;
}

void kAnimatedModel::setBoneTransform(u32 bone, const kTransform& transform) {
  if (bone < static_cast<u32>(m_boneTransforms.getCount())) m_boneTransforms[static_cast<s32>(bone)] = transform;
}

u32 kAnimatedModel::getBoneIndex(const kToken& name) const {
  if (!m_tableBuilt) {
    // A skeleton never has more than 255 named bones; the first of a repeated name wins.
    for (s32 i = 0; i < m_boneNames.getCount() && i < static_cast<s32>(NO_BONE); ++i)
      m_boneTable.insert(m_boneNames[i], i);
    m_tableBuilt = true;
  }
  const ktArrayMap<kToken, s32>::tPair* entry = m_boneTable.find(name);
  return entry != m_boneTable.end() ? static_cast<u32>(entry->data()) : NO_BONE;
}

bool kAnimatedModel::updateForTransform(u32 bone, bool) {
  if (bone == NO_BONE || bone >= static_cast<u32>(m_boneTransforms.getCount())) return false;
  return m_poseAvailable;
}

bool kAnimatedModel::updateForTransformAtTime(u32 bone, float, bool applyPose) {
  return updateForTransform(bone, applyPose);
}
