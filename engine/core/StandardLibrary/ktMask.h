#pragma once
// N flag words, zeroed by the default constructor; bit b lives in word b / bits-per-word.
#include "platform/types.h"

template <class W, int N>
class ktMask {
public:
  static constexpr u32 WORD_BITS = sizeof(W) * 8;

  ktMask() {
    for (int i = 0; i < N; ++i) m_aWords[i] = 0;
  }

  bool allDisabled() const {
    for (int i = 0; i < N; ++i)
      if (m_aWords[i] != 0) return false;
    return true;
  }

  ktMask operator|(const ktMask& o) const {
    ktMask r;
    for (int i = 0; i < N; ++i) r.m_aWords[i] = m_aWords[i] | o.m_aWords[i];
    return r;
  }
  ktMask operator&(const ktMask& o) const {
    ktMask r;
    for (int i = 0; i < N; ++i) r.m_aWords[i] = m_aWords[i] & o.m_aWords[i];
    return r;
  }
  ktMask operator^(const ktMask& o) const {
    ktMask r;
    for (int i = 0; i < N; ++i) r.m_aWords[i] = m_aWords[i] ^ o.m_aWords[i];
    return r;
  }
  bool operator==(const ktMask& o) const {
    for (int i = 0; i < N; ++i)
      if (m_aWords[i] != o.m_aWords[i]) return false;
    return true;
  }
  bool operator!=(const ktMask& o) const { return !(*this == o); }

  void setBit(u32 bit) {
    if (bit < N * WORD_BITS) m_aWords[bit / WORD_BITS] |= W(1) << (bit % WORD_BITS);
  }
  void clearBit(u32 bit) {
    if (bit < N * WORD_BITS) m_aWords[bit / WORD_BITS] &= ~(W(1) << (bit % WORD_BITS));
  }
  bool testBit(u32 bit) const {
    return bit < N * WORD_BITS && (m_aWords[bit / WORD_BITS] >> (bit % WORD_BITS)) & 1;
  }

  W& operator[](int i) { return m_aWords[i]; }
  const W& operator[](int i) const { return m_aWords[i]; }

  W m_aWords[N];
};
