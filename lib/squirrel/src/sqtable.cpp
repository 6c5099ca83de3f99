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

SQTable::~SQTable() {
  SetDelegate(nullptr);
  for (SQInteger i = 0; i < _numofnodes; i++) _nodes[i].~HashNode();
  sq_dealloc(_nodes, sizeof(HashNode) * static_cast<size_t>(_numofnodes));
}

void SQTable::Destroy() { sq_delete(this); }

void SQTable::Finalize() {
  Clear();
  SetDelegate(nullptr);
}

void SQTable::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  if (_delegate) fn(_delegate, ctx);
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

void SQTable::Rehash(bool force) {
  SQInteger oldsize = _numofnodes;
  SQInteger newsize = oldsize;
  if (_usednodes >= oldsize - oldsize / 4) newsize = oldsize * 2;
  else if (_usednodes <= oldsize / 4 && oldsize > kSqMinTableSize) newsize = oldsize / 2;
  else if (!force) return;
  HashNode* oldnodes = _nodes;
  SQInteger nused = _usednodes;
  AllocNodes(newsize);  // may throw; the old nodes are untouched until it succeeds
  _usednodes = 0;
  for (SQInteger i = 0; i < oldsize; i++) {
    HashNode* old = &oldnodes[i];
    if (sqtype(old->key) != OT_NULL) NewSlot(old->key, old->val);
  }
  (void)nused;
  for (SQInteger i = 0; i < oldsize; i++) oldnodes[i].~HashNode();
  sq_dealloc(oldnodes, sizeof(HashNode) * static_cast<size_t>(oldsize));
}

SQTable* SQTable::Clone() {
  SQTable* nt = Create(_sharedstate, _numofnodes);
  SQObjectPtr guard(nt);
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
      Rehash(true);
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
  HashNode* n = GetNode(key, sq_hash_key(key) & (_numofnodes - 1));
  if (n) {
    n->val = val;
    return true;
  }
  return false;
}

void SQTable::Remove(const SQObject& key) {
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
  for (SQInteger idx = refpos < 0 ? 0 : refpos; idx < _numofnodes; idx++) {
    HashNode& n = _nodes[idx];
    if (sqtype(n.key) != OT_NULL) {
      outkey = n.key;
      outval = n.val;
      return idx + 1;
    }
  }
  return -1;
}

void SQTable::Clear() {
  // Detach the nodes first: releasing values can run code that looks at this table.
  HashNode* oldnodes = _nodes;
  SQInteger oldsize = _numofnodes;
  AllocNodes(kSqMinTableSize);
  _usednodes = 0;
  for (SQInteger i = 0; i < oldsize; i++) oldnodes[i].~HashNode();
  sq_dealloc(oldnodes, sizeof(HashNode) * static_cast<size_t>(oldsize));
}
