// Classes and their instances. A class maps member names to indexes: fields live in every
// instance (copied from the class defaults), methods and statics live in the class.
#pragma once

#include "sqtable.h"

struct SQInstance;

struct SQClassMember {
  SQObjectPtr val;
  SQObjectPtr attrs;
};

#define SQ_MEMBER_METHOD 0x01000000
#define SQ_MEMBER_FIELD 0x02000000
#define sq_ismethod(o) (_integer(o) & SQ_MEMBER_METHOD)
#define sq_isfield(o) (_integer(o) & SQ_MEMBER_FIELD)
#define sq_member_idx(o) (_integer(o) & 0x00FFFFFF)

struct SQClass : public SQCollectable {
  static SQClass* Create(SQSharedState* ss, SQClass* base);
  SQClass(SQSharedState* ss, SQClass* base);
  ~SQClass() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_CLASS; }
  void Destroy() override;

  // Adds or replaces a member; fails (false) on a locked class for non-static members.
  bool NewSlot(SQSharedState* ss, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic);
  bool Get(const SQObject& key, SQObjectPtr& val) const {
    SQObjectPtr* idx = sqtype(key) == OT_STRING ? _members->GetStr(_string(key)) : nullptr;
    SQObjectPtr tmp;
    if (!idx) {
      if (sqtype(key) == OT_STRING || !_members->Get(key, tmp)) return false;
      idx = &tmp;
    }
    SQInteger i = sq_member_idx(*idx);
    val = sq_isfield(*idx) ? _defaultvalues[i].val : _methods[i].val;
    return true;
  }
  bool Set(const SQObject& key, const SQObject& val);  // existing members only
  bool SetAttributes(const SQObject& key, const SQObject& val);
  bool GetAttributes(const SQObject& key, SQObjectPtr& outval);
  bool GetConstructor(SQObjectPtr& ctor) const {
    if (_constructoridx != -1) {
      ctor = _methods[_constructoridx].val;
      return true;
    }
    return false;
  }
  SQInteger Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval);
  SQInstance* CreateInstance();
  void Lock() {
    for (SQClass* c = this; c && !c->_locked; c = c->_base) c->_locked = true;
  }

  SQTable* _members;
  SQClass* _base;
  sqvector<SQClassMember> _defaultvalues;
  sqvector<SQClassMember> _methods;
  SQObjectPtr _metamethods[MT_LAST];
  SQObjectPtr _attributes;
  SQUserPointer _typetag = nullptr;
  SQRELEASEHOOK _hook = nullptr;
  bool _locked = false;
  uint64_t _cacheid = 0;  // unique while the class lives; 0 once finalized
  SQInteger _constructoridx = -1;
  SQInteger _udsize = 0;
};

struct SQInstance : public SQCollectable {
  static SQInstance* Create(SQSharedState* ss, SQClass* theclass);
  SQInstance(SQSharedState* ss, SQClass* c, SQInteger nvalues, size_t memsize);
  ~SQInstance() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_INSTANCE; }
  void Destroy() override;

  SQInstance* Clone(SQSharedState* ss);
  bool Get(const SQObject& key, SQObjectPtr& val) const {
    SQObjectPtr* idx = sqtype(key) == OT_STRING ? _class->_members->GetStr(_string(key)) : nullptr;
    SQObjectPtr tmp;
    if (!idx) {
      if (sqtype(key) == OT_STRING || !_class->_members->Get(key, tmp)) return false;
      idx = &tmp;
    }
    SQInteger i = sq_member_idx(*idx);
    val = sq_isfield(*idx) ? _values[i] : _class->_methods[i].val;
    return true;
  }
  bool Set(const SQObject& key, const SQObject& val) {
    SQObjectPtr idx;
    if (_class->_members->Get(key, idx) && sq_isfield(idx)) {
      _values[sq_member_idx(idx)] = val;
      return true;
    }
    return false;
  }
  bool GetMetaMethod(SQMetaMethod mm, SQObjectPtr& res) const {
    if (sqtype(_class->_metamethods[mm]) != OT_NULL) {
      res = _class->_metamethods[mm];
      return true;
    }
    return false;
  }
  bool InstanceOf(const SQClass* trg) const;

  SQClass* _class;
  SQUserPointer _userpointer = nullptr;
  SQRELEASEHOOK _hook = nullptr;
  size_t _memsize;
  SQInteger _nvalues;
  SQObjectPtr* _values;  // stored right after the instance
};
