#pragma once
// One bone animated from one bone track of one clip: position, rotation and uniform scale
// caches. A plain value: stored in arrays and rebuilt (not reset) for every new clip.
#include "engine/core/AnimationSystem/ktInterpolatorCache.h"
#include "engine/core/Math/kTransform.h"

class kBoneInterpolator {
 public:
  kBoneInterpolator();

  // The caches keep their state: a new clip takes a fresh interpolator.
  void reset(kAnimationData& clip, u32 track, u32 bone);
  // The bone at a time in seconds; channels without keys keep what the transform held.
  void update(float time, kTransform& transform);
  // a becomes the blend from a towards b by the weight.
  static void blend(kTransform& a, kTransform& b, float weight);

  u32 getTrack() const { return m_track; }
  u32 getBone() const { return m_bone; }

 private:
  ktInterpolatorCache<kVectorF3, 0> m_position;
  ktInterpolatorCache<kQuatF4, 1> m_rotation;
  ktInterpolatorCache<float, 2> m_scale;
  kAnimationData* m_pClip;
  u32 m_track;
  u32 m_bone;
};
