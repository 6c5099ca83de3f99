#include "engine/core/Math/kInterpolator.h"

#include <bit>
#include <cmath>

kInterpolator::kInterpolator(const Lanes& start, const Lanes& second, int32_t kind, float duration)
    : m_kind(kind),
      m_type(INTERPOLATION_LINEAR),
      m_elapsed(0.0f),
      m_duration(duration),
      m_p1(std::bit_cast<float>(0x3EAAAAABu)),
      m_p2(std::bit_cast<float>(0x3F2AAAABu)) {
  for (int i = 0; i < 4; ++i) {
    m_start[i] = start.v[i];
    m_second[i] = second.v[i];
  }
}

kInterpolator::kInterpolator(float start, float change, float duration)
    : kInterpolator(Lanes{{start, 0.0f, 0.0f, 0.0f}}, Lanes{{change, 0.0f, 0.0f, 0.0f}}, KIND_FLOAT, duration) {}

kInterpolator::kInterpolator(const kVectorF3& start, const kVectorF3& change, float duration)
    : kInterpolator(Lanes{{start.x, start.y, start.z, start.w}}, Lanes{{change.x, change.y, change.z, change.w}},
                    KIND_VECTOR, duration) {}

kInterpolator::kInterpolator(const kQuatF4& start, const kVectorF4& axisAngle, float duration)
    : kInterpolator(Lanes{{start.x, start.y, start.z, start.w}},
                    Lanes{{axisAngle.x, axisAngle.y, axisAngle.z, axisAngle.w}}, KIND_AXIS_ANGLE, duration) {}

kInterpolator::kInterpolator(const kQuatF4& start, const kQuatF4& end, float duration)
    : kInterpolator(Lanes{{start.x, start.y, start.z, start.w}}, Lanes{{end.x, end.y, end.z, end.w}},
                    KIND_QUATERNION, duration) {}

kInterpolator::kInterpolator(const kColour& start, const kColour& change, float duration)
    : kInterpolator(Lanes{{start[0], start[1], start[2], start[3]}},
                    Lanes{{change[0], change[1], change[2], change[3]}}, KIND_COLOUR, duration) {}

float kInterpolator::computeWeight() const {
  float u = m_elapsed / m_duration;
  // 0/0 (no time yet over a zero duration) counts as the start.
  if (std::isnan(u)) u = 0.0f;
  u = kMath::clamp(u, 0.0f, 1.0f);
  if (u == 0.0f || u == 1.0f) return u;
  if (m_type == INTERPOLATION_LINEAR) {
    const float a = 3.0f * u;
    if (a < 1.0f) return a * m_p1;
    if (a < 2.0f) return m_p1 + (a - 1.0f) * (m_p2 - m_p1);
    return m_p2 + (1.0f - m_p2) * (a - 2.0f);
  }
  return u * (3.0f * m_p1 + u * ((3.0f * m_p2 - 6.0f * m_p1) + u * (1.0f - 3.0f * m_p2 + 3.0f * m_p1)));
}

bool kInterpolator::interpolate(float dt, float& out) {
  m_elapsed += dt;
  const float w = computeWeight();
  out = m_start[0] + m_second[0] * w;
  return w == 1.0f;
}

bool kInterpolator::interpolate(float dt, kVectorF3& out) {
  m_elapsed += dt;
  const float w = computeWeight();
  out.x = m_start[0] + m_second[0] * w;
  out.y = m_start[1] + m_second[1] * w;
  out.z = m_start[2] + m_second[2] * w;
  out.w = 0.0f;
  return w == 1.0f;
}

bool kInterpolator::interpolate(float dt, kQuatF4& out) {
  m_elapsed += dt;
  const float w = computeWeight();
  const kQuatF4 start(m_start[0], m_start[1], m_start[2], m_start[3]);
  if (m_kind == KIND_AXIS_ANGLE) {
    const float theta = w * m_second[3];
    float s, c;
    kMath::sinCos(theta / 2.0f, s, c);
    const kQuatF4 partial(m_second[0] * s, m_second[1] * s, m_second[2] * s, c);
    out = partial * start;
  } else {
    out = start.slerped(kQuatF4(m_second[0], m_second[1], m_second[2], m_second[3]), w);
  }
  return w == 1.0f;
}

bool kInterpolator::interpolate(float dt, kColour& out) {
  m_elapsed += dt;
  const float w = computeWeight();
  for (int32_t i = 0; i < 4; ++i) out[i] = m_start[i] + m_second[i] * w;
  return w == 1.0f;
}
