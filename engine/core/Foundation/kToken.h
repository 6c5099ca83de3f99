#pragma once
// An interned, reference-counted name. Two tokens are equal when they share one entry;
// the empty token holds no entry.
#include "platform/types.h"
#include "engine/core/Foundation/kStaticString.h"
#include "engine/core/Foundation/kTokenData.h"
#include "engine/core/StandardLibrary/ktGenHash.h"

class kString;

class kToken {
public:
  static kToken EMPTY;

  constexpr kToken() : m_pData(nullptr) {}
  kToken(const char* text);
  kToken(const kStaticString& text);
  kToken(const kString& text);
  kToken(const kToken& other);
  ~kToken();

  kToken& operator=(const kToken& other);
  kToken& operator=(const char* text);
  kToken& operator=(const kString& text);

  kToken& operator+=(const char* text);
  kToken& operator+=(const kToken& other);

  // Character at an index (signed), 0 for the empty token. The index must not exceed
  // the length.
  s8 operator[](s32 index) const;

  u32 length() const { return m_pData != nullptr ? m_pData->getLength() : 0; }
  bool isEmpty() const { return length() == 0; }
  const char* str() const { return m_pData != nullptr ? m_pData->str : ""; }
  u32 getHash() const { return m_pData != nullptr ? m_pData->hash : 0; }

  // The shared entry, or null for the empty token. Identity of entries is token equality.
  const kTokenData* getData() const { return m_pData; }

private:
  kTokenData* m_pData;
};

inline bool operator==(const kToken& a, const kToken& b) { return a.getData() == b.getData(); }
inline bool operator!=(const kToken& a, const kToken& b) { return a.getData() != b.getData(); }
bool operator==(const kToken& a, const char* b);
bool operator==(const kToken& a, const kString& b);
bool operator==(const kString& a, const kToken& b);
bool operator<(const kToken& a, const kToken& b);

kToken operator+(const kToken& a, const char* b);
kToken operator+(const kToken& a, const kToken& b);
kToken operator+(const char* a, const kToken& b);
kString operator+(const kToken& a, const kString& b);
kString operator+(const kString& a, const kToken& b);

// Hash maps hash a token by its stored 16-bit hash (and compare keys by entry identity).
template <>
struct ktGenHash<kToken> {
  static u32 hash(const kToken& key) { return key.getHash(); }
};
