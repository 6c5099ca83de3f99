#pragma once
// A direction or offset in spherical form: rho (distance), theta (azimuth in the x-y plane
// from +X towards +Y) and phi (polar angle from +Z: 0 straight up, pi/2 level), in radians.
#include <bit>
#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kVectorF3Spherical {
 public:
  kVectorF3Spherical() = default;
  kVectorF3Spherical(float r, float t, float p) : rho(r), theta(t), phi(p) {}

  // The spherical form of v; a vector within 4 units in the last place of zero length gives
  // (K_EPSILON, 0, 0), so callers never divide by a vanishing radius.
  static kVectorF3Spherical fromVector(const kVectorF3& v) {
    const float r = v.length();
    if ((std::bit_cast<u32>(r) & 0x7FFFFFFFu) <= 4u) return kVectorF3Spherical(kMath::K_EPSILON, 0.0f, 0.0f);
    float c = v.z / r;
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return kVectorF3Spherical(r, std::atan2(v.y, v.x), std::acos(c));
  }

  // The unit vector of theta and phi.
  kVectorF3 toDirection() const {
    const float s = std::sin(phi);
    return kVectorF3(std::cos(theta) * s, std::sin(theta) * s, std::cos(phi)).normalized();
  }
  kVectorF3 toEuclidean() const { return toDirection() * rho; }

  // An angle brought into [-pi, pi].
  static float wrapAngle(float angle) { return kMath::wrapAngle(angle); }

  float rho = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
};
