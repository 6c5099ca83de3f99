#pragma once
// A set of damage types as bits. A first version: the bits alone; the registry that gives
// damage-type names their bits comes with damage.
#include "platform/types.h"

class aDamageMask {
 public:
  aDamageMask() = default;
  explicit aDamageMask(u32 bits) : m_bits(bits) {}
  u32 toMask() const { return m_bits; }
  bool isEmpty() const { return m_bits == 0; }

 private:
  u32 m_bits = 0;
};
