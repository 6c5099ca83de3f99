#pragma once
// A rectangle of the screen in normalised units (0 to 1 across and down) with a depth
// range.
class kViewport {
 public:
  kViewport() = default;
  // left, right, top, bottom, minimum z, maximum z
  kViewport(float left, float right, float top, float bottom, float minZ, float maxZ)
      : m_left(left), m_right(right), m_top(top), m_bottom(bottom), m_minZ(minZ), m_maxZ(maxZ) {}

  float getLeft() const { return m_left; }
  float getRight() const { return m_right; }
  float getTop() const { return m_top; }
  float getBottom() const { return m_bottom; }
  float getMinZ() const { return m_minZ; }
  float getMaxZ() const { return m_maxZ; }

  bool operator==(const kViewport& o) const {
    return m_left == o.m_left && m_right == o.m_right && m_top == o.m_top && m_bottom == o.m_bottom &&
           m_minZ == o.m_minZ && m_maxZ == o.m_maxZ;
  }

  // The whole screen and the split-screen halves and quarters, depth 0 to 1.
  static const kViewport FULLSCREEN;
  static const kViewport HALF_VERTICAL_LEFT;
  static const kViewport HALF_VERTICAL_RIGHT;
  static const kViewport HALF_HORIZONTAL_TOP;
  static const kViewport HALF_HORIZONTAL_BOTTOM;
  static const kViewport QUAD_TOP_LEFT;
  static const kViewport QUAD_TOP_RIGHT;
  static const kViewport QUAD_BOTTOM_LEFT;
  static const kViewport QUAD_BOTTOM_RIGHT;

 private:
  float m_left = 0.0f;
  float m_right = 1.0f;
  float m_top = 0.0f;
  float m_bottom = 1.0f;
  float m_minZ = 0.0f;
  float m_maxZ = 1.0f;
};

inline const kViewport kViewport::FULLSCREEN(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
inline const kViewport kViewport::HALF_VERTICAL_LEFT(0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f);
inline const kViewport kViewport::HALF_VERTICAL_RIGHT(0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
inline const kViewport kViewport::HALF_HORIZONTAL_TOP(0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f);
inline const kViewport kViewport::HALF_HORIZONTAL_BOTTOM(0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f);
inline const kViewport kViewport::QUAD_TOP_LEFT(0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f);
inline const kViewport kViewport::QUAD_TOP_RIGHT(0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f);
inline const kViewport kViewport::QUAD_BOTTOM_LEFT(0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f);
inline const kViewport kViewport::QUAD_BOTTOM_RIGHT(0.5f, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f);
