#include "engine/core/AnimationSystem/kBoneInterpolator.h"

#include <cmath>
#include <cstring>

namespace {

float animFloatBits(u32 bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

kQuatF4 kAnimationNlerp(const kQuatF4& q0, const kQuatF4& q1in, float t) {
  kQuatF4 q1 = q1in;
  float d = q0.w * q1.w + (q0.z * q1.z + (q0.x * q1.x + q0.y * q1.y));
  if (d < 0.0f) {
    q1 = kQuatF4(-q1.x, -q1.y, -q1.z, -q1.w);
    d = -d;
  }
  static const float kA = animFloatBits(0x3F15E2D1u);
  static const float kB = animFloatBits(0x3F52A2D1u);
  const float e = 1.0f - kB * d;
  const float k = kA * (e * e);
  float tc;
  if (t <= 0.5f) {
    tc = t * (k + (1.0f + (2.0f * t - 3.0f) * (k * t)));
  } else {
    const float u = 1.0f - t;
    tc = 1.0f - u * (k + (1.0f + (2.0f * u - 3.0f) * (k * u)));
  }
  const float s = 1.0f - tc;
  kQuatF4 q(s * q0.x + tc * q1.x, s * q0.y + tc * q1.y, s * q0.z + tc * q1.z, s * q0.w + tc * q1.w);
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length > 0.0f) q = kQuatF4(q.x / length, q.y / length, q.z / length, q.w / length);
  return q;
}

kBoneInterpolator::kBoneInterpolator() : m_pClip(nullptr), m_track(255), m_bone(255) {
  m_position.setValues(kVectorF3(0.0f, 0.0f, 0.0f));
  m_rotation.setValues(kQuatF4());
}

void kBoneInterpolator::reset(kAnimationData& clip, u32 track, u32 bone) {
  m_pClip = &clip;
  m_track = track;
  m_bone = bone;
}

void kBoneInterpolator::update(float time, kTransform& transform) {
  if (m_pClip == nullptr) return;
  const u16 key = kAnimationData::keyTime(time, m_pClip->getDuration());
  kVectorF3 position = transform.getTranslate();
  m_position.getValue(*m_pClip, m_bone, m_track, key, position);
  float scale = transform.getScale();
  m_scale.getValue(*m_pClip, m_bone, m_track, key, scale);
  kQuatF4 rotation = transform.getRotate();
  m_rotation.getValue(*m_pClip, m_bone, m_track, key, rotation);
  transform.setTranslate(position);
  transform.setScale(scale);
  transform.setRotate(rotation);
}

void kBoneInterpolator::blend(kTransform& a, kTransform& b, float weight) {
  const kVectorF3& ta = a.getTranslate();
  const kVectorF3& tb = b.getTranslate();
  a.setTranslate(kVectorF3(ta.x + (tb.x - ta.x) * weight, ta.y + (tb.y - ta.y) * weight, ta.z + (tb.z - ta.z) * weight));
  a.setScale(a.getScale() + weight * (b.getScale() - a.getScale()));
  a.setRotate(kAnimationNlerp(a.getRotate(), b.getRotate(), weight));
}
