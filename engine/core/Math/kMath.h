#pragma once
// Scalar maths of the engine and the tag types that pick the special constructors of the
// maths value types. Everything works in single precision; square roots come from a
// reciprocal-square-root estimate refined by Newton steps so that results are the same on
// every host, whatever its library square root does.
#include <bit>
#include <cmath>
#include <cstdint>

// Tags selecting constructors that take no data.
struct kMathUndefinedImpl {};
struct kMathZeroImpl {};
struct kMathIdentityImpl {};
struct kMathUnitXImpl {};
struct kMathUnitYImpl {};
struct kMathUnitZImpl {};
struct kMathUnitNegativeXImpl {};
struct kMathUnitNegativeYImpl {};
struct kMathUnitNegativeZImpl {};
// Handedness of axis-angle pairs and Euler angles.
struct kMathLeft {};
struct kMathRight {};

inline constexpr kMathUndefinedImpl kMathUndefined{};
inline constexpr kMathZeroImpl kMathZero{};
inline constexpr kMathIdentityImpl kMathIdentity{};
inline constexpr kMathUnitXImpl kMathUnitX{};
inline constexpr kMathUnitYImpl kMathUnitY{};
inline constexpr kMathUnitZImpl kMathUnitZ{};
inline constexpr kMathUnitNegativeXImpl kMathUnitNegativeX{};
inline constexpr kMathUnitNegativeYImpl kMathUnitNegativeY{};
inline constexpr kMathUnitNegativeZImpl kMathUnitNegativeZ{};

class kMath {
 public:
  kMath() = delete;

  static constexpr float K_PI = std::bit_cast<float>(0x40490FDBu);
  static constexpr float K_TWO_PI = std::bit_cast<float>(0x40C90FDBu);
  static constexpr float K_HALF_PI = std::bit_cast<float>(0x3FC90FDBu);
  static constexpr float K_QUARTER_PI = std::bit_cast<float>(0x3F490FDBu);
  static constexpr float K_DEG_TO_RAD = std::bit_cast<float>(0x3C8EFA35u);
  static constexpr float K_RAD_TO_DEG = std::bit_cast<float>(0x42652EE0u);
  static constexpr float K_FLOAT_MAX = std::bit_cast<float>(0x7F7FFFFFu);
  static constexpr float K_EPSILON = std::bit_cast<float>(0x34000000u);
  static constexpr float K_ZERO_MARGIN = std::bit_cast<float>(0x358637BDu);

  // 1/sqrt(x) for x > 0: a bit-pattern estimate (relative error below 0.4%) refined by
  // three Newton steps r <- r(1.5 - 0.5 x r^2), which reach full single precision. The
  // estimate is pure integer work, so the result is the same on every machine.
  static inline float rsqrt(float x) {
    if (x == INFINITY) return 0.0f;
    // The bit estimate only works for normal numbers: scale subnormals up by 2^24 and the
    // result by 2^12, both exact.
    if (x < 1.17549435e-38f && x > 0.0f) return rsqrt(x * 16777216.0f) * 4096.0f;
    float r = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1));
    const float half = 0.5f * x;
    r = r * (1.5f - half * (r * r));
    r = r * (1.5f - half * (r * r));
    r = r * (1.5f - half * (r * r));
    return r;
  }

  // x * rsqrt(x) for x > 0, 0 for 0, NaN for negative or NaN input.
  static inline float sqrt(float x) {
    if (x > 0.0f) {
      if (x == INFINITY) return x;
      return x * rsqrt(x);
    }
    if (x == 0.0f) return 0.0f;
    return NAN;
  }

  static inline float square(float x) { return x * x; }
  static inline float fabsf(float x) { return std::fabs(x); }
  static inline float sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
  static inline float cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
  static inline void sinCos(float angle, float& s, float& c) {
    s = sin(angle);
    c = cos(angle);
  }
  static inline float arcCos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(clamp(x, -1.0f, 1.0f))));
  }

  // On equality the later argument wins (matters only for the sign of zero).
  static inline float minimum(float a, float b) { return a < b ? a : b; }
  static inline float maximum(float a, float b) { return a > b ? a : b; }
  static inline float minimum(float a, float b, float c) { return minimum(minimum(a, b), c); }
  static inline float maximum(float a, float b, float c) { return maximum(maximum(a, b), c); }
  static inline float clamp(float x, float lo, float hi) { return x < lo ? lo : minimum(x, hi); }
  static inline bool inRange(float x, float lo, float hi) { return lo <= x && x <= hi; }
  // An angle brought into [-pi, pi]; far-out angles are reduced first so the loops stay short,
  // and a non-finite one comes back as it is.
  static inline float wrapAngle(float angle) {
    if (!std::isfinite(angle)) return angle;
    if (std::fabs(angle) > 64.0f * K_PI) angle = std::remainder(angle, 2.0f * K_PI);
    while (angle > K_PI) angle -= 2.0f * K_PI;
    while (angle < -K_PI) angle += 2.0f * K_PI;
    return angle;
  }

  static inline bool epsilonEqual(float a, float b) { return fabsf(a - b) <= K_EPSILON; }
  static inline bool notEpsilonEqual(float a, float b) { return !epsilonEqual(a, b); }
  static inline bool epsilonZero(float x) { return fabsf(x) <= K_EPSILON; }
  // Relative comparison: the tolerance scales with the larger magnitude, but never below 1.
  static inline bool equal(float a, float b, float tolerance) {
    if (a == b) return true;
    return fabsf(a - b) <= tolerance * maximum(fabsf(a), fabsf(b), 1.0f);
  }

  // The console C library's generator (kSystem::rand) as a float from 0 to 1, and raw.
  static float rand();
  static int32_t randS32();
};
