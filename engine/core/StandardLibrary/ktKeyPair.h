#pragma once
// A key and its data: the element of array maps and the payload of hash-map nodes.
template <class K, class V>
class ktKeyPair {
public:
  ktKeyPair() : m_key(), m_data() {}
  ktKeyPair(const K& key, const V& data) : m_key(key), m_data(data) {}

  const K& key() const { return m_key; }
  V& data() { return m_data; }
  const V& data() const { return m_data; }

  K m_key;
  V m_data;
};
