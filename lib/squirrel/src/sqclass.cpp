// Classes and instances.
#include "sqclass.h"

#include "sqclosure.h"
#include "sqstate.h"

SQClass* SQClass::Create(SQSharedState* ss, SQClass* base) { return sq_new<SQClass>(ss, base); }

SQClass::SQClass(SQSharedState* ss, SQClass* base) : SQCollectable(ss), _members(nullptr), _base(base) {
  SQObjectPtr members;
  if (base) {
    members = base->_members->Clone();
    _defaultvalues.copy(base->_defaultvalues);
    _methods.copy(base->_methods);
    for (SQInteger i = 0; i < MT_LAST; i++) _metamethods[i] = base->_metamethods[i];
    _constructoridx = base->_constructoridx;
    _udsize = base->_udsize;
    base->_uiRef++;
  } else {
    members = SQTable::Create(ss, 0);
  }
  _members = _table(members);
  _members->_uiRef++;
  _cacheid = ++ss->_lastclassid;
}

SQClass::~SQClass() {
  Finalize();
  sq_release_raw(OT_TABLE, SQObjectValue{.pTable = _members});
}

void SQClass::Destroy() { sq_delete(this); }

void SQClass::Finalize() {
  _cacheid = 0;
  _attributes.Null();
  _defaultvalues.resize(0);
  _methods.resize(0);
  for (SQInteger i = 0; i < MT_LAST; i++) _metamethods[i].Null();
  if (_base) {
    SQClass* b = _base;
    _base = nullptr;
    sq_release_raw(OT_CLASS, SQObjectValue{.pClass = b});
  }
  _constructoridx = -1;
}

void SQClass::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  if (_members) fn(_members, ctx);
  if (_base) fn(_base, ctx);
  EnumObject(_attributes, fn, ctx);
  for (SQUnsignedInteger i = 0; i < _defaultvalues.size(); i++) {
    EnumObject(_defaultvalues[i].val, fn, ctx);
    EnumObject(_defaultvalues[i].attrs, fn, ctx);
  }
  for (SQUnsignedInteger i = 0; i < _methods.size(); i++) {
    EnumObject(_methods[i].val, fn, ctx);
    EnumObject(_methods[i].attrs, fn, ctx);
  }
  for (SQInteger i = 0; i < MT_LAST; i++) EnumObject(_metamethods[i], fn, ctx);
}

bool SQClass::NewSlot(SQSharedState* ss, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic) {
  SQObjectPtr temp;
  bool exists = _members->Get(key, temp);
  bool belongs_to_static = bstatic || (exists && sq_ismethod(temp));
  if (_locked && !belongs_to_static) return false;  // a class is locked after its first instance
  if (exists && sq_isfield(temp)) {
    _defaultvalues[sq_member_idx(temp)].val = val;
    return true;
  }
  if (sqtype(val) == OT_CLOSURE || sqtype(val) == OT_NATIVECLOSURE || bstatic) {
    SQInteger mmidx = ss->GetMetaMethodIdx(key);
    if (mmidx >= 0 && (sqtype(val) == OT_CLOSURE || sqtype(val) == OT_NATIVECLOSURE))
      _metamethods[mmidx] = val;
    if (sqtype(val) == OT_CLOSURE && _base && sqtype(_closure(val)->_base) == OT_NULL)
      _closure(val)->_base = _base;
    if (exists) {
      _methods[sq_member_idx(temp)].val = val;
    } else {
      SQClassMember m;
      m.val = val;
      SQInteger idx = static_cast<SQInteger>(_methods.size());
      _methods.push_back(m);
      _members->NewSlot(key, SQObjectPtr(static_cast<SQInteger>(SQ_MEMBER_METHOD | idx)));
      if (sqtype(key) == OT_STRING && _string(key) == _string(ss->_constructorname)) _constructoridx = idx;
    }
    return true;
  }
  SQClassMember m;
  m.val = val;
  SQInteger idx = static_cast<SQInteger>(_defaultvalues.size());
  _defaultvalues.push_back(m);
  _members->NewSlot(key, SQObjectPtr(static_cast<SQInteger>(SQ_MEMBER_FIELD | idx)));
  return true;
}

bool SQClass::Set(const SQObject& key, const SQObject& val) {
  SQObjectPtr idx;
  if (!_members->Get(key, idx)) return false;
  if (sq_isfield(idx)) {
    _defaultvalues[sq_member_idx(idx)].val = val;
  } else {
    SQInteger i = sq_member_idx(idx);
    _methods[i].val = val;
    SQInteger mmidx = _sharedstate ? _sharedstate->GetMetaMethodIdx(key) : -1;
    if (mmidx >= 0) _metamethods[mmidx] = val;
    if (i == _constructoridx && sqtype(val) != OT_CLOSURE && sqtype(val) != OT_NATIVECLOSURE) {
      _constructoridx = -1;
    }
  }
  return true;
}

bool SQClass::SetAttributes(const SQObject& key, const SQObject& val) {
  SQObjectPtr idx;
  if (!_members->Get(key, idx)) return false;
  if (sq_isfield(idx)) _defaultvalues[sq_member_idx(idx)].attrs = val;
  else _methods[sq_member_idx(idx)].attrs = val;
  return true;
}

bool SQClass::GetAttributes(const SQObject& key, SQObjectPtr& outval) {
  SQObjectPtr idx;
  if (!_members->Get(key, idx)) return false;
  outval = sq_isfield(idx) ? _defaultvalues[sq_member_idx(idx)].attrs : _methods[sq_member_idx(idx)].attrs;
  return true;
}

SQInteger SQClass::Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval) {
  SQObjectPtr idx;
  SQInteger r = _members->Next(refpos, outkey, idx);
  if (r >= 0) outval = sq_isfield(idx) ? _defaultvalues[sq_member_idx(idx)].val : _methods[sq_member_idx(idx)].val;
  return r;
}

SQInstance* SQClass::CreateInstance() {
  Lock();
  return SQInstance::Create(_sharedstate, this);
}

// ---------------------------------------------------------------------------------------

namespace {
size_t sqinstance_size(SQInteger nvalues, SQInteger udsize) {
  size_t base = sizeof(SQInstance) + sizeof(SQObjectPtr) * static_cast<size_t>(nvalues);
  base = (base + 15) & ~static_cast<size_t>(15);
  return base + static_cast<size_t>(udsize);
}
}  // namespace

SQInstance* SQInstance::Create(SQSharedState* ss, SQClass* theclass) {
  SQInteger nvalues = static_cast<SQInteger>(theclass->_defaultvalues.size());
  size_t size = sqinstance_size(nvalues, theclass->_udsize);
  void* mem = sq_alloc(size);
  SQInstance* inst = new (mem) SQInstance(ss, theclass, nvalues, size);
  if (theclass->_udsize) {
    size_t off = size - static_cast<size_t>(theclass->_udsize);
    inst->_userpointer = static_cast<char*>(mem) + off;
  }
  return inst;
}

SQInstance::SQInstance(SQSharedState* ss, SQClass* c, SQInteger nvalues, size_t memsize)
    : SQCollectable(ss), _class{c}, _memsize(memsize), _nvalues(nvalues),
      _values(reinterpret_cast<SQObjectPtr*>(this + 1)) {
  for (SQInteger i = 0; i < nvalues; i++) new (&_values[i]) SQObjectPtr(c->_defaultvalues[i].val);
  _hook = c->_hook;
  c->_uiRef++;
}

SQInstance::~SQInstance() {
  for (SQInteger i = 0; i < _nvalues; i++) _values[i].~SQObjectPtr();
  if (_class) {
    SQClass* c = _class;
    _class = nullptr;
    sq_release_raw(OT_CLASS, SQObjectValue{.pClass = c});
  }
}

void SQInstance::Destroy() {
  // The release hook runs first, while the instance is still whole.
  if (_hook) {
    SQRELEASEHOOK hook = _hook;
    _hook = nullptr;
    hook(_userpointer, 0);
  }
  size_t size = _memsize;
  this->~SQInstance();
  sq_dealloc(this, size);
}

void SQInstance::Finalize() {
  for (SQInteger i = 0; i < _nvalues; i++) _values[i].Null();
  _nvalues = 0;
  if (_class) {
    SQClass* c = _class;
    _class = nullptr;
    sq_release_raw(OT_CLASS, SQObjectValue{.pClass = c});
  }
}

void SQInstance::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  if (_class) fn(_class, ctx);
  for (SQInteger i = 0; i < _nvalues; i++) EnumObject(_values[i], fn, ctx);
}

SQInstance* SQInstance::Clone(SQSharedState* ss) {
  SQInstance* ni = Create(ss, _class);
  for (SQInteger i = 0; i < _nvalues; i++) ni->_values[i] = _values[i];
  return ni;
}

bool SQInstance::InstanceOf(const SQClass* trg) const {
  for (const SQClass* p = _class; p; p = p->_base) {
    if (p == trg) return true;
  }
  return false;
}
