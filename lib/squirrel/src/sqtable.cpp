// Hash tables and delegation.
#include "sqtable.h"

#include "sqstate.h"

namespace {
constexpr SQInteger kSqMinTableSize = 4;

SQInteger sqtable_pow2_at_least(SQInteger n) {
  SQInteger p = kSqMinTableSize;
  while (p < n) p <<= 1;
  return p;
}
}  // namespace

bool SQDelegable::GetMetaMethod(SQMetaMethod mm, SQObjectPtr& res) {
  if (_delegate) {
    SQObjectPtr* p = _delegate->GetStr(_string(_sharedstate->_metamethodnames[mm]));
    if (p) {
      res = *p;
      return true;
    }
  }
  return false;
}

bool SQDelegable::SetDelegate(SQTable* mt) {
  for (SQTable* t = mt; t; t = t->_delegate) {
    if (t == static_cast<SQDelegable*>(this)) return false;
  }
  if (mt) mt->_uiRef++;
  SQTable* old = _delegate;
  _delegate = mt;
  if (old) sq_release_raw(OT_TABLE, SQObjectValue{.pTable = old});
  return true;
}

SQTable* SQTable::Create(SQSharedState* ss, SQInteger ninitialsize) {
  return sq_new<SQTable>(ss, ninitialsize);
}

SQTable::SQTable(SQSharedState* ss, SQInteger ninitialsize) : SQDelegable(ss) {
  AllocNodes(sqtable_pow2_at_least(ninitialsize));
}

namespace {
void sqtable_free_array(SQObjectPtr* arr, SQInteger size) {
  if (!arr) return;
  for (SQInteger i = 0; i < size; i++) arr[i].~SQObjectPtr();
  sq_dealloc(arr, sizeof(SQObjectPtr) * static_cast<size_t>(size));
}

void sqtable_free_nodes(SQTable::HashNode* nodes, SQInteger size) {
  for (SQInteger i = 0; i < size; i++) nodes[i].~HashNode();
  sq_dealloc(nodes, sizeof(SQTable::HashNode) * static_cast<size_t>(size));
}

// Number of bits of k: key k goes to bucket b where 2^(b-1) <= k < 2^b (key 0 in bucket 0).
SQInteger sqtable_bucket(SQInteger k) { return k == 0 ? 0 : 32 - __builtin_clz(static_cast<uint32_t>(k)); }

constexpr SQInteger kSqMaxArrayBits = 26;
}  // namespace

SQTable::~SQTable() {
  SetDelegate(nullptr);
  sqtable_free_array(_array, _arraysize);
  sqtable_free_nodes(_nodes, _numofnodes);
}

void SQTable::Destroy() { sq_delete(this); }

void SQTable::Finalize() {
  Clear();
  SetDelegate(nullptr);
}

void SQTable::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  if (_delegate) fn(_delegate, ctx);
  for (SQInteger i = 0; i < _arraysize; i++) EnumObject(_array[i], fn, ctx);
  for (SQInteger i = 0; i < _numofnodes; i++) {
    EnumObject(_nodes[i].key, fn, ctx);
    EnumObject(_nodes[i].val, fn, ctx);
  }
}

void SQTable::AllocNodes(SQInteger nsize) {
  HashNode* nodes = static_cast<HashNode*>(sq_alloc(sizeof(HashNode) * static_cast<size_t>(nsize)));
  for (SQInteger i = 0; i < nsize; i++) {
    new (&nodes[i]) HashNode;
    nodes[i].next = nullptr;
  }
  _numofnodes = nsize;
  _nodes = nodes;
  _firstfree = &_nodes[_numofnodes];
}

// Resizes both parts for the keys present plus newkey: the array part takes the largest
// power of two of which more than half the slots would be used, the hash part the rest.
void SQTable::Rehash(const SQObject* newkey) {
  SQInteger nums[kSqMaxArrayBits + 1] = {};
  auto count = [&nums](const SQObject& k) {
    if (sqtype(k) == OT_INTEGER && _integer(k) >= 0) {
      SQInteger b = sqtable_bucket(_integer(k));
      if (b <= kSqMaxArrayBits) nums[b]++;
    }
  };
  for (SQInteger i = 0; i < _arraysize; i++) {
    if (!IsEmptySlot(_array[i])) nums[sqtable_bucket(i)]++;
  }
  for (SQInteger i = 0; i < _numofnodes; i++) count(_nodes[i].key);
  if (newkey) count(*newkey);
  SQInteger total = _arrayused + _usednodes + (newkey ? 1 : 0);
  SQInteger newarraysize = 0, cumulative = 0;
  for (SQInteger b = 0; b <= kSqMaxArrayBits; b++) {
    cumulative += nums[b];
    SQInteger n = static_cast<SQInteger>(1) << b;
    if (cumulative > n / 2) newarraysize = n;
  }
  if (newarraysize < _arraysize) newarraysize = _arraysize;  // the array part never shrinks
  SQInteger inarray = 0;
  for (SQInteger b = 0; b <= kSqMaxArrayBits && (static_cast<SQInteger>(1) << b) <= newarraysize; b++) {
    inarray += nums[b];
  }
  if (newarraysize == 0) inarray = 0;
  SQInteger inhash = total - inarray;
  SQInteger newhashsize = sqtable_pow2_at_least(inhash + inhash / 3 + 1);

  if (newarraysize > _arraysize) {
    _array = static_cast<SQObjectPtr*>(sq_resize(_array, sizeof(SQObjectPtr) * static_cast<size_t>(_arraysize),
                                                 sizeof(SQObjectPtr) * static_cast<size_t>(newarraysize)));
    for (SQInteger i = _arraysize; i < newarraysize; i++) {
      new (&_array[i]) SQObjectPtr();
      _array[i]._type = static_cast<SQObjectType>(0);
    }
    _arraysize = newarraysize;
  }
  HashNode* oldnodes = _nodes;
  SQInteger oldsize = _numofnodes;
  AllocNodes(newhashsize);  // may throw; the old nodes are untouched until it succeeds
  _usednodes = 0;
  for (SQInteger i = 0; i < oldsize; i++) {
    HashNode* old = &oldnodes[i];
    if (sqtype(old->key) == OT_NULL) continue;
    if (sqtype(old->key) == OT_INTEGER && static_cast<SQUnsignedInteger>(_integer(old->key)) <
                                              static_cast<SQUnsignedInteger>(_arraysize)) {
      _array[_integer(old->key)].Swap(old->val);
      _arrayused++;
    } else {
      NewHashSlot(old->key, old->val);
    }
  }
  sqtable_free_nodes(oldnodes, oldsize);
}

SQTable* SQTable::Clone() {
  SQTable* nt = Create(_sharedstate, _numofnodes);
  SQObjectPtr guard(nt);
  if (_arraysize) {
    nt->_array = static_cast<SQObjectPtr*>(sq_alloc(sizeof(SQObjectPtr) * static_cast<size_t>(_arraysize)));
    for (SQInteger i = 0; i < _arraysize; i++) new (&nt->_array[i]) SQObjectPtr(_array[i]);
    nt->_arraysize = _arraysize;
    nt->_arrayused = _arrayused;
  }
  for (SQInteger i = 0; i < _numofnodes; i++) {
    if (sqtype(_nodes[i].key) != OT_NULL) nt->NewSlot(_nodes[i].key, _nodes[i].val);
  }
  nt->SetDelegate(_delegate);
  nt->_uiRef++;
  guard.Null();
  nt->_uiRef--;
  return nt;
}

bool SQTable::NewSlot(const SQObject& key, const SQObject& val) {
  if (sqtype(key) == OT_INTEGER && static_cast<SQUnsignedInteger>(_integer(key)) < static_cast<SQUnsignedInteger>(_arraysize)) {
    SQObjectPtr& slot = _array[_integer(key)];
    bool isnew = IsEmptySlot(slot);
    slot = val;
    if (isnew) _arrayused++;
    return isnew;
  }
  return NewHashSlot(key, val);
}

bool SQTable::NewHashSlot(const SQObject& key, const SQObject& val) {
  SQHash h = sq_hash_key(key) & (_numofnodes - 1);
  HashNode* n = GetNode(key, h);
  if (n) {
    n->val = val;
    return false;
  }
  HashNode* mp = &_nodes[h];
  if (sqtype(mp->key) != OT_NULL) {
    // Find a free node below _firstfree.
    HashNode* freenode = nullptr;
    while (_firstfree > _nodes) {
      _firstfree--;
      if (sqtype(_firstfree->key) == OT_NULL && !_firstfree->next) {
        freenode = _firstfree;
        break;
      }
    }
    if (!freenode) {
      Rehash(&key);
      return NewSlot(key, val);
    }
    HashNode* othern = &_nodes[sq_hash_key(mp->key) & (_numofnodes - 1)];
    if (othern != mp) {
      // The colliding node is out of its main position: move it to the free node.
      while (othern->next != mp) othern = othern->next;
      othern->next = freenode;
      freenode->key.Swap(mp->key);
      freenode->val.Swap(mp->val);
      freenode->next = mp->next;
      mp->next = nullptr;
    } else {
      // The colliding node is in its main position: the new key takes the free node.
      freenode->next = mp->next;
      mp->next = freenode;
      mp = freenode;
    }
  }
  mp->key = key;
  mp->val = val;
  _usednodes++;
  return true;
}

bool SQTable::Set(const SQObject& key, const SQObject& val) {
  SQObjectPtr* p = Find(key);
  if (p) {
    *p = val;
    return true;
  }
  return false;
}

void SQTable::Remove(const SQObject& key) {
  if (sqtype(key) == OT_INTEGER && static_cast<SQUnsignedInteger>(_integer(key)) < static_cast<SQUnsignedInteger>(_arraysize)) {
    SQObjectPtr& slot = _array[_integer(key)];
    if (IsEmptySlot(slot)) return;
    SQObjectPtr old;
    old.Swap(slot);
    slot._type = static_cast<SQObjectType>(0);
    slot._unVal.raw = 0;
    _arrayused--;
    return;  // old is released here, after the table is consistent
  }
  HashNode* mp = &_nodes[sq_hash_key(key) & (_numofnodes - 1)];
  HashNode* prev = nullptr;
  HashNode* n = mp;
  while (n && !(_rawval(n->key) == _rawval(key) && sqtype(n->key) == sqtype(key))) {
    prev = n;
    n = n->next;
  }
  if (!n) return;
  HashNode* freed;
  SQObjectPtr oldkey, oldval;  // released after the table is consistent again
  oldkey.Swap(n->key);
  oldval.Swap(n->val);
  if (prev) {
    prev->next = n->next;
    n->next = nullptr;
    freed = n;
  } else if (n->next) {
    HashNode* nx = n->next;
    n->key.Swap(nx->key);
    n->val.Swap(nx->val);
    n->next = nx->next;
    nx->next = nullptr;
    freed = nx;
  } else {
    freed = n;
  }
  if (freed >= _firstfree) _firstfree = freed + 1;
  _usednodes--;
  oldkey.Null();
  oldval.Null();
}

SQInteger SQTable::Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval) {
  SQInteger idx = refpos < 0 ? 0 : refpos;
  for (; idx < _arraysize; idx++) {
    if (!IsEmptySlot(_array[idx])) {
      outkey = idx;
      outval = _array[idx];
      return idx + 1;
    }
  }
  for (SQInteger n = idx - _arraysize; n < _numofnodes; n++) {
    HashNode& node = _nodes[n];
    if (sqtype(node.key) != OT_NULL) {
      outkey = node.key;
      outval = node.val;
      return _arraysize + n + 1;
    }
  }
  return -1;
}

void SQTable::Clear() {
  // Detach the parts first: releasing values can run code that looks at this table.
  HashNode* oldnodes = _nodes;
  SQInteger oldsize = _numofnodes;
  SQObjectPtr* oldarray = _array;
  SQInteger oldarraysize = _arraysize;
  _array = nullptr;
  _arraysize = 0;
  _arrayused = 0;
  _usednodes = 0;
  try {
    AllocNodes(kSqMinTableSize);
  } catch (const SQOutOfMemory&) {
    // No memory for a small node array: empty the old one in place instead.
    _nodes = oldnodes;
    _numofnodes = oldsize;
    _firstfree = &_nodes[_numofnodes];
    for (SQInteger i = 0; i < _numofnodes; i++) {
      SQObjectPtr k, v;
      k.Swap(_nodes[i].key);
      v.Swap(_nodes[i].val);
      _nodes[i].next = nullptr;
    }
    sqtable_free_array(oldarray, oldarraysize);
    return;
  }
  sqtable_free_array(oldarray, oldarraysize);
  sqtable_free_nodes(oldnodes, oldsize);
}
