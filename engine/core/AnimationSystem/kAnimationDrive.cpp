#include "engine/core/AnimationSystem/kAnimationDrive.h"

#include "engine/core/AnimationSystem/kSkeletalAnimation.h"

void kAnimationDrive::blend(kAnimationDrive& other, float weight) { kBoneInterpolator::blend(m_delta, other.m_delta, weight); }

void kAnimationDrive::onAnimationUpdate(float from, float to) {
  kBoneInterpolator* root = m_pSkeleton->getBoneInterpolator(0);
  if (root == nullptr) return;
  kTransform a, b;
  root->update(from, a);
  root->update(to, b);
  // The step undoes the pose at from and applies the pose at to; it comes before what the
  // delta already holds.
  m_delta = (a.inverted() * b) * m_delta;
}
