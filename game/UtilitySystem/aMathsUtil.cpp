#include "game/UtilitySystem/aMathsUtil.h"

#include <cmath>

#include "engine/core/Math/kMath.h"

namespace {
constexpr float OPPOSITE_MARGIN = 1e-6f;
constexpr float SNAP_DOT = 0.9992f;
}  // namespace

kQuatF4 aMathsUtil::alignQuaternion(const kVectorF3& a, const kVectorF3& b) {
  kVectorF3 h = a + b;
  const float squared = h.x * h.x + h.y * h.y + h.z * h.z;
  if (squared < OPPOSITE_MARGIN) {
    if (kMath::fabsf(a.x) >= kMath::fabsf(a.y)) {
      const float l = kMath::sqrt(a.x * a.x + a.z * a.z);
      return kQuatF4(-a.z / l, 0.0f, a.x / l, 0.0f);
    }
    const float l = kMath::sqrt(a.y * a.y + a.z * a.z);
    return kQuatF4(0.0f, a.z / l, -a.y / l, 0.0f);
  }
  const float length = kMath::sqrt(squared);
  h = kVectorF3(h.x / length, h.y / length, h.z / length);
  return kQuatF4(a.y * h.z - a.z * h.y, a.z * h.x - a.x * h.z, a.x * h.y - a.y * h.x, a.x * h.x + a.y * h.y + a.z * h.z);
}

kQuatF4 aMathsUtil::turnQuaternion(const kQuatF4& from, const kQuatF4& to, float turnRate, float seconds) {
  float d = from.dot(to);
  kQuatF4 target = to;
  if (d < 0.0f) {
    // The same orientation on from's side of the sphere.
    target = kQuatF4(-to.x, -to.y, -to.z, -to.w);
    d = -d;
  }
  if (d >= SNAP_DOT) return target;
  const float theta = 2.0f * kMath::arcCos(kMath::clamp(d, -1.0f, 1.0f));
  const float t = kMath::clamp(turnRate * seconds / theta, 0.0f, 1.0f);
  return from.slerped(target, t);
}

bool aMathsUtil::computeNodeFacingRotation(const kVectorF3& target, const kVectorF3& pivot, const kTransform& node,
                                           kQuatF4& rotation) {
  const kVectorF3 f = node.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  const kVectorF3& p = node.getTranslate();
  const kVectorF3 u = target - pivot;
  float alpha = 0.0f;
  if (!computeNodeFacingAngle(u.x, u.y, p.x, p.y, f.x, f.y, alpha)) return false;
  float s = 0.0f;
  float c = 1.0f;
  kMath::sinCos(alpha * 0.5f, s, c);
  rotation = kQuatF4(0.0f, 0.0f, s, c);
  return true;
}

bool aMathsUtil::computeNodeFacingAngle(float ux, float uy, float px, float py, float fx, float fy, float& alpha) {
  const float a = fx * (py + uy) - fy * (px + ux);
  const float b = 2.0f * (fx * ux + fy * uy);
  const float c = fx * (py - uy) + fy * (ux - px);
  const float discriminant = b * b - 4.0f * a * c;
  if (discriminant < 0.0f || a == 0.0f) return false;
  const float s = kMath::sqrt(discriminant);
  float t = (-b - s) / (2.0f * a);
  const float cosine = (1.0f - t * t) / (1.0f + t * t);
  const float sine = 2.0f * t / (1.0f + t * t);
  const float vx = cosine * ux + sine * uy - px;
  const float vy = -sine * ux + cosine * uy - py;
  // That root would turn the node away from the target.
  if (fx * vx + fy * vy <= 0.0f) t = (-b + s) / (2.0f * a);
  alpha = 2.0f * static_cast<float>(std::atan(static_cast<double>(t)));
  return true;
}
