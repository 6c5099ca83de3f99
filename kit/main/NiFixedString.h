#pragma once
// A handle of an interned string holding one reference on its entry. The null handle stands
// for the empty name; equal texts give equal handles.
#include <cstdint>
#include <cstring>

#include "kit/main/NiGlobalStringTable.h"

class NiFixedString {
 public:
  NiFixedString() = default;
  NiFixedString(const char* text) : m_pcEntry(NiGlobalStringTable::AddString(text)) {}
  NiFixedString(const NiFixedString& other) : m_pcEntry(other.m_pcEntry) {
    NiGlobalStringTable::IncRefCount(m_pcEntry);
  }
  ~NiFixedString() { NiGlobalStringTable::DecRefCount(m_pcEntry); }

  NiFixedString& operator=(const char* text) {
    if (m_pcEntry != text) {
      const char* old = m_pcEntry;
      m_pcEntry = NiGlobalStringTable::AddString(text);
      NiGlobalStringTable::DecRefCount(old);
    }
    return *this;
  }
  NiFixedString& operator=(const NiFixedString& other) {
    if (m_pcEntry != other.m_pcEntry) {
      NiGlobalStringTable::IncRefCount(other.m_pcEntry);
      const char* old = m_pcEntry;
      m_pcEntry = other.m_pcEntry;
      NiGlobalStringTable::DecRefCount(old);
    }
    return *this;
  }

  operator const char*() const { return m_pcEntry; }
  bool operator==(const NiFixedString& other) const { return m_pcEntry == other.m_pcEntry; }
  bool Exists() const { return m_pcEntry != nullptr; }
  u32 GetLength() const { return NiGlobalStringTable::GetLength(m_pcEntry); }
  // Text comparison with a C string (null and the empty name are equal only to null).
  bool Equals(const char* text) const {
    return m_pcEntry == text || (m_pcEntry && text && std::strcmp(m_pcEntry, text) == 0);
  }

 private:
  const char* m_pcEntry = nullptr;
};

// Interned strings hash by their handle's address.
inline uintptr_t NiTMapKeyValue(const NiFixedString& key) {
  return reinterpret_cast<uintptr_t>(static_cast<const char*>(key));
}
