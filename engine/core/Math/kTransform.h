#pragma once
// Rigid transform with uniform scale: translation (the scale rides in its fourth lane) and
// rotation. The product a * b applies a first, then b (b is the parent frame).
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

class kTransform {
 public:
  kTransform() : m_translate(0.0f, 0.0f, 0.0f) { m_translate.w = 1.0f; }
  kTransform(const kVectorF3& translate, const kQuatF4& rotate, float scale = 1.0f)
      : m_translate(translate), m_rotate(rotate) {
    m_translate.w = scale;
  }
  explicit kTransform(kMathUndefinedImpl) : m_translate(kMathUndefined), m_rotate(kMathUndefined) {}

  void makeIdentity() { *this = kTransform(); }

  // The translation with the scale in its fourth lane.
  const kVectorF3& getTranslate() const { return m_translate; }
  float getScale() const { return m_translate.w; }
  const kQuatF4& getRotate() const { return m_rotate; }
  // Sets x, y and z only; the scale is kept.
  void setTranslate(const kVectorF3& t) {
    m_translate.x = t.x;
    m_translate.y = t.y;
    m_translate.z = t.z;
  }
  void setScale(float s) { m_translate.w = s; }
  void setRotate(const kQuatF4& q) { m_rotate = q; }

  kTransform operator*(const kTransform& b) const {
    const float bs = b.getScale();
    kTransform r(kMathUndefined);
    r.m_translate = b.m_translate + b.m_rotate.rotated(m_translate) * bs;
    r.m_translate.w = getScale() * bs;
    r.m_rotate = b.m_rotate * m_rotate;
    return r;
  }
  kTransform& operator*=(const kTransform& b) { return *this = *this * b; }

  // No guard against a zero scale.
  kTransform inverted() const {
    const float s = getScale();
    kTransform r(kMathUndefined);
    r.m_rotate = m_rotate.inverted();
    r.m_translate = r.m_rotate.rotated(-m_translate / s);
    r.m_translate.w = 1.0f / s;
    return r;
  }

 private:
  kVectorF3 m_translate;
  kQuatF4 m_rotate;
};

// A point transformed by T: T.t + T.r(T.s * v).
inline kVectorF3 operator*(const kVectorF3& v, const kTransform& t) {
  return t.getTranslate() + t.getRotate().rotated(v * t.getScale());
}
