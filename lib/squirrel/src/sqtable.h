// Hash tables: chained scatter table with Brent's variation (every chain starts at its
// keys' main position), plus delegation.
#pragma once

#include "sqstring.h"

SQ_INLINE SQHash sq_hash_key(const SQObject& key) {
  switch (sqtype(key)) {
    case OT_STRING:
      return _string(key)->_hash;
    case OT_INTEGER:
    case OT_BOOL:
      return static_cast<SQHash>(_integer(key));
    case OT_FLOAT: {
      SQHash h;
      std::memcpy(&h, &_float(key), sizeof(h));
      return h ^ (h >> 15);
    }
    default: {
      uint64_t p = _rawval(key);
      return static_cast<SQHash>((p >> 4) ^ (p >> 20));
    }
  }
}

struct SQDelegable : public SQCollectable {
  explicit SQDelegable(SQSharedState* ss) : SQCollectable(ss) {}
  // Finds metamethod mm in the delegate's own slots.
  bool GetMetaMethod(SQMetaMethod mm, SQObjectPtr& res);
  // Fails when the delegate chain would loop back to this object.
  bool SetDelegate(SQTable* t);
  SQTable* _delegate = nullptr;
};

// Slots live in two parts: non-negative integer keys that are dense enough sit in an array
// part (indexed directly, grown by reallocation), every other key in the hash part.
struct SQTable : public SQDelegable {
  struct HashNode {
    SQObjectPtr val;
    SQObjectPtr key;
    HashNode* next;
  };

  static SQTable* Create(SQSharedState* ss, SQInteger ninitialsize);
  SQTable(SQSharedState* ss, SQInteger ninitialsize);
  ~SQTable() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_TABLE; }
  void Destroy() override;

  SQTable* Clone();
  // An empty array-part slot has type 0 (null is a value that a slot can hold).
  static bool IsEmptySlot(const SQObject& o) { return o._type == static_cast<SQObjectType>(0); }
  SQ_INLINE HashNode* GetNode(const SQObject& key, SQHash hash) const {
    HashNode* n = &_nodes[hash & (_numofnodes - 1)];
    do {
      if (_rawval(n->key) == _rawval(key) && sqtype(n->key) == sqtype(key)) return n;
    } while ((n = n->next));
    return nullptr;
  }
  // The value slot of key, or null when the table has no such slot.
  SQ_INLINE SQObjectPtr* Find(const SQObject& key) const {
    if (sqtype(key) == OT_INTEGER && static_cast<SQUnsignedInteger>(_integer(key)) < static_cast<SQUnsignedInteger>(_arraysize)) {
      SQObjectPtr* p = &_array[_integer(key)];
      return IsEmptySlot(*p) ? nullptr : p;
    }
    HashNode* n = GetNode(key, sq_hash_key(key));
    return n ? &n->val : nullptr;
  }
  inline bool Get(const SQObject& key, SQObjectPtr& val) const {
    SQObjectPtr* p = Find(key);
    if (p) {
      val = *p;
      return true;
    }
    return false;
  }
  // Fast lookup for interned string keys, trying node `hint` first; hint is set to the node found.
  SQ_INLINE SQObjectPtr* GetStrHint(SQString* key, uint32_t& hint) const {
    if (hint < static_cast<uint32_t>(_numofnodes)) {
      HashNode* h = &_nodes[hint];
      if (h->key._unVal.pString == key && sqtype(h->key) == OT_STRING) return &h->val;
    }
    HashNode* n = &_nodes[key->_hash & (_numofnodes - 1)];
    do {
      if (n->key._unVal.pString == key && sqtype(n->key) == OT_STRING) {
        hint = static_cast<uint32_t>(n - _nodes);
        return &n->val;
      }
    } while ((n = n->next));
    return nullptr;
  }
  // Fast lookup for interned string keys.
  SQ_INLINE SQObjectPtr* GetStr(SQString* key) const {
    HashNode* n = &_nodes[key->_hash & (_numofnodes - 1)];
    do {
      if (n->key._unVal.pString == key && sqtype(n->key) == OT_STRING) return &n->val;
    } while ((n = n->next));
    return nullptr;
  }
  void Remove(const SQObject& key);
  bool Set(const SQObject& key, const SQObject& val);  // existing slots only
  // Creates or overwrites the slot; returns true when the slot is new.
  bool NewSlot(const SQObject& key, const SQObject& val);
  // Iteration: returns the position after the slot found, or -1 at the end.
  SQInteger Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval);
  SQInteger CountUsed() const { return _usednodes + _arrayused; }
  void Clear();

private:
  void AllocNodes(SQInteger nsize);
  void Rehash(const SQObject* newkey);
  bool NewHashSlot(const SQObject& key, const SQObject& val);
  HashNode* _firstfree = nullptr;
  HashNode* _nodes = nullptr;
  SQInteger _numofnodes = 0;
  SQInteger _usednodes = 0;
  SQObjectPtr* _array = nullptr;
  SQInteger _arraysize = 0;
  SQInteger _arrayused = 0;
};
