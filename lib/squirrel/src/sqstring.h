// Interned strings: equal texts share one object, so string equality and table lookups
// compare pointers.
#pragma once

#include "sqobject.h"

inline SQHash sq_hash_text(const SQChar* s, size_t len) {
  SQHash h = static_cast<SQHash>(len) ^ 0x9E3779B9u;
  size_t step = (len >> 5) + 1;  // long strings are sampled
  for (size_t l = len; l >= step; l -= step)
    h = h ^ ((h << 5) + (h >> 2) + static_cast<unsigned char>(s[l - 1]));
  return h;
}

struct SQString : public SQRefCounted {
  SQSharedState* _sharedstate;
  SQString* _next;  // chain in the string table
  SQInteger _len;
  SQHash _hash;
  SQChar _val[1];

  // len < 0: the text is zero-terminated.
  static SQString* Create(SQSharedState* ss, const SQChar* s, SQInteger len = -1);
  static size_t AllocSize(SQInteger len) { return sizeof(SQString) + static_cast<size_t>(len); }
  void Release() override;
};

struct SQStringTable {
  explicit SQStringTable(SQSharedState* ss);
  ~SQStringTable();
  SQString* Add(const SQChar* s, SQInteger len);
  void Remove(SQString* s);

private:
  void Resize(SQUnsignedInteger size);
  SQSharedState* _sharedstate;
  SQString** _strings = nullptr;
  SQUnsignedInteger _numofslots = 0;
  SQUnsignedInteger _slotused = 0;
};
