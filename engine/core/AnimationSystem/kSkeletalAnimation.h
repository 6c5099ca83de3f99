#pragma once
// Poses one skeleton with one clip: binds the clip's bone tracks to the model's bones through
// the clip's bone map, evaluates the animated bones into the local pose (optionally blended
// with a second skeletal animation, skipping bones game code overrides, composing per-bone
// offsets) and derives the model-space pose, turning billboard bones towards the camera.
// The poses belong to the owning model. Bone 0, the root, is left to the animation drive.
#include "engine/core/AnimationSystem/kBoneInterpolator.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktMask.h"

class kAnimationData;
class kAnimationModelData;
class kFrustum;

class kSkeletalAnimation {
 public:
  typedef ktBuffer<kTransform, 16> tPose;
  // One bit per bone; bones at or above OVERRIDE_BITS are never overridden.
  typedef ktMask<u32, 4> tOverrides;
  static constexpr u32 OVERRIDE_BITS = 128;
  static_assert(sizeof(u32) * 8 * 4 == OVERRIDE_BITS, "one bit per overridable bone");

  explicit kSkeletalAnimation(kAnimationModelData& modelData);
  ~kSkeletalAnimation();
  kSkeletalAnimation(const kSkeletalAnimation&) = delete;
  kSkeletalAnimation& operator=(const kSkeletalAnimation&) = delete;
  void destroy();

  // Binds the skeleton to an expanded clip.
  void reset(kAnimationData& clip);
  // Lets go of the clip: every bone is left at rest until the next reset.
  void unbind();
  // Sizes both poses to the skeleton: the root at identity, every other bone at rest.
  void setup(tPose& local, tPose& model);
  void destroy(tPose& local, tPose& model);
  // Poses the local pose at the clip time, blending in the other animation (null for none)
  // at its own time by the weight.
  void update(float time, tPose& local, const tPose& offsets, const tOverrides& overrides, kSkeletalAnimation* other,
              float otherTime, float weight);
  // Derives the model-space pose; billboards turn only when both transform and frustum are given.
  void effect(const tPose& local, tPose& model, const kTransform* world, const kFrustum* frustum);
  static void applyBillboard(const kTransform& world, const kFrustum& frustum, kTransform& bone, u32 mode);

  // The interpolator animating a bone, null when none does (or past the skeleton).
  kBoneInterpolator* getBoneInterpolator(u32 bone) const;
  kAnimationModelData& getModelData() const { return m_modelData; }

 private:
  template <int A, int B>
  void updateBones(float time, tPose& local, const tPose& offsets, const tOverrides& overrides,
                   kSkeletalAnimation* other, float otherTime, float weight);

  kAnimationModelData& m_modelData;
  ktArray<kBoneInterpolator> m_interpolators;
  ktArray<kBoneInterpolator*> m_boneTable;
};
