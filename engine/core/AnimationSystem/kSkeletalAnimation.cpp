#include "engine/core/AnimationSystem/kSkeletalAnimation.h"

#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kMatrixF44.h"

kSkeletalAnimation::kSkeletalAnimation(kAnimationModelData& modelData) : m_modelData(modelData) {
  m_boneTable.setCount(static_cast<s32>(modelData.getBoneCount()));
  for (s32 i = 0; i < m_boneTable.getCount(); ++i) m_boneTable[i] = nullptr;
}

kSkeletalAnimation::~kSkeletalAnimation() { destroy(); }

void kSkeletalAnimation::destroy() {
  m_boneTable.clear();
  m_interpolators.clear();
}

void kSkeletalAnimation::reset(kAnimationData& clip) {
  const u32 tracks = clip.getBoneTrackCount();
  m_interpolators.clear();
  m_interpolators.setCount(static_cast<s32>(tracks));
  u32 next = 0;
  for (s32 i = 0; i < m_boneTable.getCount(); ++i) {
    m_boneTable[i] = nullptr;
    const u32 track = clip.getBoneTrack(static_cast<u32>(i));
    // A map naming more bones than the clip has tracks leaves the rest at rest.
    if (track == kAnimationData::NO_TRACK || next >= static_cast<u32>(m_interpolators.getCount())) continue;
    kBoneInterpolator& interpolator = m_interpolators[static_cast<s32>(next++)];
    interpolator.reset(clip, track, static_cast<u32>(i));
    m_boneTable[i] = &interpolator;
  }
}

void kSkeletalAnimation::unbind() {
  for (s32 i = 0; i < m_boneTable.getCount(); ++i) m_boneTable[i] = nullptr;
  m_interpolators.clear();
}

void kSkeletalAnimation::setup(tPose& local, tPose& model) {
  const u32 count = m_modelData.getBoneCount();
  local.setCount(count, kTransform());
  model.setCount(count, kTransform());
  if (count == 0) return;
  local[0] = kTransform();
  model[0] = kTransform();
  for (u32 i = 1; i < count; ++i) local[i] = m_modelData.getBoneRestTransform(i);
}

void kSkeletalAnimation::destroy(tPose& local, tPose& model) {
  local.expandCount(0);
  model.expandCount(0);
}

kBoneInterpolator* kSkeletalAnimation::getBoneInterpolator(u32 bone) const {
  return bone < static_cast<u32>(m_boneTable.getCount()) ? m_boneTable[static_cast<s32>(bone)] : nullptr;
}

template <int A, int B>
void kSkeletalAnimation::updateBones(float time, tPose& local, const tPose& offsets, const tOverrides& overrides,
                                     kSkeletalAnimation* other, float otherTime, float weight) {
  const u32 count = m_modelData.getBoneCount() < local.getCount() ? m_modelData.getBoneCount() : local.getCount();
  for (u32 i = 1; i < count; ++i) {
    if (A == 1 && overrides.testBit(i)) continue;
    kTransform& bone = local[i];
    bone = m_modelData.getBoneRestTransform(i);
    if (kBoneInterpolator* mine = getBoneInterpolator(i)) mine->update(time, bone);
    if (other != nullptr) {
      if (kBoneInterpolator* theirs = other->getBoneInterpolator(i)) {
        kTransform blended = m_modelData.getBoneRestTransform(i);
        theirs->update(otherTime, blended);
        kBoneInterpolator::blend(bone, blended, weight);
      }
    }
    if (B == 1 && i < offsets.getCount()) bone = bone * offsets[i];
  }
}

void kSkeletalAnimation::update(float time, tPose& local, const tPose& offsets, const tOverrides& overrides,
                                kSkeletalAnimation* other, float otherTime, float weight) {
  const bool overridden = !overrides.allDisabled();
  const bool offset = offsets.getCount() != 0;
  if (overridden) {
    if (offset) updateBones<1, 1>(time, local, offsets, overrides, other, otherTime, weight);
    else updateBones<1, 0>(time, local, offsets, overrides, other, otherTime, weight);
  } else {
    if (offset) updateBones<0, 1>(time, local, offsets, overrides, other, otherTime, weight);
    else updateBones<0, 0>(time, local, offsets, overrides, other, otherTime, weight);
  }
}

void kSkeletalAnimation::effect(const tPose& local, tPose& model, const kTransform* world, const kFrustum* frustum) {
  u32 count = m_modelData.getBoneCount();
  if (local.getCount() < count) count = local.getCount();
  if (model.getCount() < count) count = model.getCount();
  const bool billboards = world != nullptr && frustum != nullptr && m_modelData.hasBillboardBones();
  for (u32 i = 1; i < count; ++i) {
    const u32 parent = m_modelData.getBoneParent(i);
    // Parents come before their children; the model data refuses any other order.
    model[i] = parent < i ? local[i] * model[parent] : local[i];
    const u32 mode = m_modelData.getBoneBillboard(i);
    if (billboards && mode != 0) applyBillboard(*world, *frustum, model[i], mode);
  }
}

void kSkeletalAnimation::applyBillboard(const kTransform& world, const kFrustum& frustum, kTransform& bone, u32 mode) {
  const kVectorF3 eye = frustum.getViewPoint();
  kVectorF3 forward = -frustum.getViewDirection().getReinterpretedAsVectorF3();
  kVectorF3 up = frustum.getUpVector().getReinterpretedAsVectorF3();
  kVectorF3 strafe = frustum.getStrafeVector();
  kTransform placed = bone * world;
  kVectorF3 rows[3];
  if (mode == 3) {
    const kVectorF3 d = placed.getRotate().inverted().rotated(eye - placed.getTranslate()) / placed.getScale();
    const float h = kMath::sqrt(d.x * d.x + d.z * d.z);
    if (h < 1e-12f) return;
    const float x = d.x / h, z = d.z / h;
    rows[0] = kVectorF3(z, 0.0f, -x);
    rows[1] = kVectorF3(0.0f, 1.0f, 0.0f);
    rows[2] = kVectorF3(x, 0.0f, z);
  } else {
    if (mode == 2) {
      kVectorF3 d = eye - placed.getTranslate();
      if (d.dot(d) < 0.001f) return;
      d.normalize();
      const float cosine = d.dot(forward);
      if (cosine < 0.999999f) {
        const kMatrixF44 turn(kAxisAngle<kMathLeft>(d.crossed(forward).normalized(), kMath::arcCos(cosine)));
        // The turn has no translation: applying it to a point turns the vector.
        up = turn.apply34(up);
        strafe = turn.apply34(strafe);
        forward = d;
      }
    }
    const kQuatF4 toBone = placed.getRotate().inverted();
    forward = toBone.rotated(forward);
    up = toBone.rotated(up);
    strafe = toBone.rotated(strafe);
    const float h = kMath::sqrt(strafe.y * strafe.y + up.y * up.y);
    if (h > 1e-6f) {
      const float a = up.y / h, b = -strafe.y / h;
      rows[0] = a * strafe + b * up;
      rows[1] = -b * strafe + a * up;
    } else {
      rows[0] = -strafe;
      rows[1] = -up;
    }
    rows[2] = forward;
  }
  kMatrixF44 matrix;
  for (int r = 0; r < 3; ++r) matrix.setRow(r, kVectorF4(rows[r].x, rows[r].y, rows[r].z, 0.0f));
  placed.setRotate(placed.getRotate() * matrix.toQuaternion());
  const kTransform back = placed * world.inverted();
  bone.setRotate(back.getRotate().normalized());
}
