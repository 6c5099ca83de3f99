#pragma once
// Requested sizes that layouts read: per axis the content's own size, a fixed half-size or
// a fraction of the size one level up.
#include "platform/types.h"

class kGuiAxisSize {
 public:
  enum keSizeType : s32 { eSizeActual = 0, eSizeAbsolute = 1, eSizeFraction = 2 };

  kGuiAxisSize() = default;
  kGuiAxisSize(keSizeType type, float value) : m_type(type), m_value(value) {}

  keSizeType getType() const { return m_type; }
  float getValue() const { return m_value; }

 private:
  keSizeType m_type = eSizeActual;
  float m_value = 0.0f;
};

inline kGuiAxisSize kGuiActual() { return kGuiAxisSize(kGuiAxisSize::eSizeActual, 0.0f); }
inline kGuiAxisSize kGuiAbsolute(float halfSize) { return kGuiAxisSize(kGuiAxisSize::eSizeAbsolute, halfSize); }
inline kGuiAxisSize kGuiFraction(float fraction) { return kGuiAxisSize(kGuiAxisSize::eSizeFraction, fraction); }

class kGuiSize {
 public:
  kGuiSize() = default;
  kGuiSize(const kGuiAxisSize& x, const kGuiAxisSize& y, const kGuiAxisSize& z) : m_x(x), m_y(y), m_z(z) {}

  const kGuiAxisSize& getX() const { return m_x; }
  const kGuiAxisSize& getY() const { return m_y; }
  const kGuiAxisSize& getZ() const { return m_z; }
  void setX(const kGuiAxisSize& x) { m_x = x; }
  void setZ(const kGuiAxisSize& z) { m_z = z; }

 private:
  kGuiAxisSize m_x;
  kGuiAxisSize m_y;
  kGuiAxisSize m_z;
};
