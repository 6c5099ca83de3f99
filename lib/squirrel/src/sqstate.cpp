// Shared state, host references and the cycle collector.
#include "sqstate.h"

#include "sqarray.h"
#include "sqclass.h"
#include "sqclosure.h"
#include "sqstring.h"
#include "sqtable.h"
#include "sqvm.h"

namespace {
const SQChar* const kSqMetaMethodNames[MT_LAST] = {
    "_add", "_sub", "_mul", "_div", "_unm", "_modulo", "_set", "_get", "_typeof",
    "_nexti", "_cmp", "_call", "_cloned", "_newslot", "_delslot", "_tostring", "_inherited", "_newmember"};
}  // namespace

SQSharedState::SQSharedState() = default;

SQSharedState::~SQSharedState() {
  _closing = true;
  Finalize();  // strings go back to the string table while it exists
  if (_scratchpad) sq_dealloc(_scratchpad, static_cast<size_t>(_scratchpadsize));
  _scratchpad = nullptr;
  if (_stringtable) sq_delete(_stringtable);
  _stringtable = nullptr;
  sq_vm_trimcache();
}

void SQSharedState::Init() {
  _stringtable = sq_new<SQStringTable>(this);
  SQTable* mmmap = SQTable::Create(this, MT_LAST);
  _metamethodsmap = mmmap;
  for (SQInteger i = 0; i < MT_LAST; i++) {
    _metamethodnames[i] = SQString::Create(this, kSqMetaMethodNames[i]);
    mmmap->NewSlot(_metamethodnames[i], SQObjectPtr(i));
  }
  _registry = SQTable::Create(this, 0);
  _consts = SQTable::Create(this, 0);
  _constructorname = SQString::Create(this, "constructor");
  _oommsg = SQString::Create(this, "out of memory");
}

void SQSharedState::Finalize() {
  _refs_table.Finalize();
  _registry.Null();
  _consts.Null();
  _metamethodsmap.Null();
  _table_default_delegate.Null();
  _array_default_delegate.Null();
  _string_default_delegate.Null();
  _number_default_delegate.Null();
  _closure_default_delegate.Null();
  _generator_default_delegate.Null();
  _thread_default_delegate.Null();
  _class_default_delegate.Null();
  _instance_default_delegate.Null();
  _weakref_default_delegate.Null();
  for (SQInteger i = 0; i < MT_LAST; i++) _metamethodnames[i].Null();
  _constructorname.Null();
  _oommsg.Null();
}

SQInteger SQSharedState::GetMetaMethodIdx(const SQObject& name) {
  if (sqtype(name) != OT_STRING || sqtype(_metamethodsmap) != OT_TABLE) return -1;
  SQObjectPtr* p = _table(_metamethodsmap)->GetStr(_string(name));
  return p ? _integer(*p) : -1;
}

SQChar* SQSharedState::GetScratchPad(SQInteger size) {
  if (size < 0) size = 0;
  if (_scratchpadsize < size) {
    SQInteger newsize = size + (size >> 1);
    _scratchpad = static_cast<SQChar*>(sq_resize(_scratchpad, static_cast<size_t>(_scratchpadsize),
                                                 static_cast<size_t>(newsize)));
    _scratchpadsize = newsize;
  } else if (_scratchpadsize >= (size << 5) && _scratchpadsize > 1024) {
    SQInteger newsize = _scratchpadsize >> 1;
    _scratchpad = static_cast<SQChar*>(sq_resize(_scratchpad, static_cast<size_t>(_scratchpadsize),
                                                 static_cast<size_t>(newsize)));
    _scratchpadsize = newsize;
  }
  return _scratchpad;
}

namespace {
void sqgc_decref(SQCollectable* c, void*) { c->_gcrefs--; }

void sqgc_mark(SQCollectable* c, void* ctx) {
  if (c->_gcmark) return;
  c->_gcmark = true;
  static_cast<sqvector<SQCollectable*>*>(ctx)->push_back(c);
}
}  // namespace

// Trial deletion: references from outside the collectable objects (stacks of the host, the
// root VM, host handles, C++ temporaries) make an object a root; whatever no root reaches
// lives only through cycles and is freed.
SQInteger SQSharedState::CollectGarbage(SQVM*) {
  for (SQCollectable* c = _gc_chain; c; c = c->_next) {
    c->_gcrefs = static_cast<SQInteger>(c->_uiRef);
    c->_gcmark = false;
  }
  for (SQCollectable* c = _gc_chain; c; c = c->_next) c->EnumRefs(sqgc_decref, nullptr);
  sqvector<SQCollectable*> work;
  for (SQCollectable* c = _gc_chain; c; c = c->_next) {
    if (c->_gcrefs > 0) sqgc_mark(c, &work);
  }
  while (!work.empty()) {
    SQCollectable* c = work.back();
    work.pop_back();
    c->EnumRefs(sqgc_mark, &work);
  }
  sqvector<SQCollectable*> garbage;
  for (SQCollectable* c = _gc_chain; c; c = c->_next) {
    if (!c->_gcmark) garbage.push_back(c);
  }
  for (SQUnsignedInteger i = 0; i < garbage.size(); i++) garbage[i]->_uiRef++;
  for (SQUnsignedInteger i = 0; i < garbage.size(); i++) garbage[i]->Finalize();
  for (SQUnsignedInteger i = 0; i < garbage.size(); i++) {
    SQCollectable* c = garbage[i];
    if (--c->_uiRef == 0) c->Release();
  }
  return static_cast<SQInteger>(garbage.size());
}

// ---------------------------------------------------------------------------------------
// Host references (sq_addref / sq_release).

SQRefTable::SQRefTable() = default;

SQRefTable::~SQRefTable() { Finalize(); }

void SQRefTable::Finalize() {
  for (SQUnsignedInteger i = 0; i < _numofslots; i++) {
    Entry* e = _buckets[i];
    _buckets[i] = nullptr;
    while (e) {
      Entry* next = e->next;
      sq_delete(e);
      e = next;
    }
  }
  if (_buckets) sq_dealloc(_buckets, sizeof(Entry*) * _numofslots);
  _buckets = nullptr;
  _numofslots = 0;
  _slotused = 0;
}

void SQRefTable::Resize(SQUnsignedInteger size) {
  Entry** nb = static_cast<Entry**>(sq_alloc(sizeof(Entry*) * size));
  std::memset(nb, 0, sizeof(Entry*) * size);
  for (SQUnsignedInteger i = 0; i < _numofslots; i++) {
    Entry* e = _buckets[i];
    while (e) {
      Entry* next = e->next;
      SQHash h = sq_hash_key(e->obj) & (size - 1);
      e->next = nb[h];
      nb[h] = e;
      e = next;
    }
  }
  if (_buckets) sq_dealloc(_buckets, sizeof(Entry*) * _numofslots);
  _buckets = nb;
  _numofslots = size;
}

void SQRefTable::AddRef(SQObject& obj) {
  if (!_buckets) Resize(16);
  SQHash h = sq_hash_key(obj) & (_numofslots - 1);
  for (Entry* e = _buckets[h]; e; e = e->next) {
    if (_rawval(e->obj) == _rawval(obj) && sqtype(e->obj) == sqtype(obj)) {
      e->refs++;
      return;
    }
  }
  if (_slotused >= _numofslots) {
    Resize(_numofslots * 2);
    h = sq_hash_key(obj) & (_numofslots - 1);
  }
  Entry* e = sq_new<Entry>();
  e->obj = obj;
  e->refs = 1;
  e->next = _buckets[h];
  _buckets[h] = e;
  _slotused++;
}

bool SQRefTable::Release(SQObject& obj) {
  if (!_buckets) return false;
  SQHash h = sq_hash_key(obj) & (_numofslots - 1);
  Entry* prev = nullptr;
  for (Entry* e = _buckets[h]; e; prev = e, e = e->next) {
    if (_rawval(e->obj) == _rawval(obj) && sqtype(e->obj) == sqtype(obj)) {
      if (--e->refs == 0) {
        if (prev) prev->next = e->next;
        else _buckets[h] = e->next;
        _slotused--;
        sq_delete(e);  // releases the object; may run its release hook
        return true;
      }
      return false;
    }
  }
  return false;
}
