#pragma once
// Animates one value (float, vector, rotation or colour) over a fixed duration along a
// weight curve: a three-piece linear curve or a cubic Bezier with two control values.
#include <cstdint>

#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorF4.h"

class kInterpolator {
 public:
  // 1 three-piece linear; any other value cubic Bezier.
  enum keInterpolationType : int32_t { INTERPOLATION_LINEAR = 1, INTERPOLATION_BEZIER = 2 };
  enum keValueKind : int32_t { KIND_FLOAT = 0, KIND_VECTOR = 1, KIND_AXIS_ANGLE = 2, KIND_QUATERNION = 3, KIND_COLOUR = 4 };

  // start, change, duration
  kInterpolator(float start, float change, float duration);
  kInterpolator(const kVectorF3& start, const kVectorF3& change, float duration);
  // start rotation; axis in x, y, z and the total angle (radians) in w
  kInterpolator(const kQuatF4& start, const kVectorF4& axisAngle, float duration);
  // start and end rotations
  kInterpolator(const kQuatF4& start, const kQuatF4& end, float duration);
  kInterpolator(const kColour& start, const kColour& change, float duration);

  void setInterpolationType(keInterpolationType type) { m_type = type; }
  void setP1(float p1) { m_p1 = p1; }
  void setP2(float p2) { m_p2 = p2; }

  // Each adds dt to the elapsed time, writes the current value and returns true once the
  // animation has finished (the weight is 1).
  bool interpolate(float dt, float& out);
  bool interpolate(float dt, kVectorF3& out);
  bool interpolate(float dt, kQuatF4& out);
  bool interpolate(float dt, kColour& out);

  float computeWeight() const;

  int32_t getValueKind() const { return m_kind; }
  float getElapsed() const { return m_elapsed; }
  float getDuration() const { return m_duration; }

 private:
  struct Lanes {
    float v[4];
  };
  kInterpolator(const Lanes& start, const Lanes& second, int32_t kind, float duration);

  float m_start[4];
  float m_second[4];
  int32_t m_kind;
  int32_t m_type;
  float m_elapsed;
  float m_duration;
  float m_p1;
  float m_p2;
};
