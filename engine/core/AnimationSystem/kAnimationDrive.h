#pragma once
// Root motion: composes the motion of a skeleton's root bone between animation positions
// into one transform that the owner clears before an update and reads after it.
#include "engine/core/Math/kTransform.h"

class kSkeletalAnimation;

class kAnimationDrive {
 public:
  explicit kAnimationDrive(const kSkeletalAnimation& skeleton) : m_pSkeleton(&skeleton) {}

  void clear() { m_delta = kTransform(); }
  // Moves this delta toward the other's by the weight, as bone transforms blend.
  void blend(kAnimationDrive& other, float weight);
  // Adds the root's motion from one animation position to another.
  void onAnimationUpdate(float from, float to);

  kTransform m_delta;
  const kSkeletalAnimation* m_pSkeleton;
};
