#pragma once
// One flag word.
#include "platform/types.h"

template <class W>
class ktPrimitiveMask {
public:
  ktPrimitiveMask() : m_flags(0) {}
  ktPrimitiveMask(W flags) : m_flags(flags) {}
  ktPrimitiveMask(const ktPrimitiveMask& other) = default;
  ktPrimitiveMask& operator=(const ktPrimitiveMask& other) = default;

  operator W() const { return m_flags; }

  void setFlag(W bits) { m_flags |= bits; }
  void setFlag(W bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  void clearFlag(W bits) { m_flags &= ~bits; }
  // True when any of the bits is set.
  bool testFlag(W bits) const { return (m_flags & bits) != 0; }
  // True when all of the bits are set.
  bool testMultiple(W bits) const { return (m_flags & bits) == bits; }

  W m_flags;
};
