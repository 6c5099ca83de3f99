#pragma once
// A rectangle by its four edges: viewports (fractions of the target) and pixel areas.
template <class T>
class NiRect {
 public:
  NiRect() = default;
  constexpr NiRect(T left, T right, T top, T bottom) : m_left(left), m_right(right), m_top(top), m_bottom(bottom) {}
  bool operator==(const NiRect& r) const {
    return m_left == r.m_left && m_right == r.m_right && m_top == r.m_top && m_bottom == r.m_bottom;
  }
  bool operator!=(const NiRect& r) const { return !(*this == r); }

  T m_left = T();
  T m_right = T();
  T m_top = T();
  T m_bottom = T();
};
