#pragma once
// Two values side by side.
template <class A, class B>
struct ktPair {
  ktPair() : m_first(), m_second() {}
  ktPair(const A& first, const B& second) : m_first(first), m_second(second) {}

  A m_first;
  B m_second;
};
