// Arrays of values.
#pragma once

#include "sqobject.h"

struct SQArray : public SQCollectable {
  static SQArray* Create(SQSharedState* ss, SQInteger nsize);
  SQArray(SQSharedState* ss, SQInteger nsize);
  void Finalize() override { _values.resize(0); }
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override {
    for (SQUnsignedInteger i = 0; i < _values.size(); i++) EnumObject(_values[i], fn, ctx);
  }
  SQObjectType GetType() override { return OT_ARRAY; }
  void Destroy() override;

  bool Get(SQInteger nidx, SQObjectPtr& val) const {
    if (nidx >= 0 && static_cast<SQUnsignedInteger>(nidx) < _values.size()) {
      val = _values[nidx];
      return true;
    }
    return false;
  }
  bool Set(SQInteger nidx, const SQObject& val) {
    if (nidx >= 0 && static_cast<SQUnsignedInteger>(nidx) < _values.size()) {
      _values[nidx] = val;
      return true;
    }
    return false;
  }
  SQArray* Clone();
  SQInteger Size() const { return static_cast<SQInteger>(_values.size()); }
  void Resize(SQInteger size, const SQObjectPtr& fill = SQObjectPtr()) { _values.resize(size, fill); }
  void Reserve(SQInteger size) { _values.reserve(size); }
  void Append(const SQObject& o) { _values.push_back(SQObjectPtr(o)); }
  void Extend(const SQArray* a);
  SQObjectPtr& Top() { return _values.top(); }
  void Pop() { _values.pop_back(); }
  bool Insert(SQInteger idx, const SQObject& val) {
    if (idx < 0 || idx > Size()) return false;
    _values.insert(idx, SQObjectPtr(val));
    return true;
  }
  bool Remove(SQInteger idx) {
    if (idx < 0 || idx >= Size()) return false;
    _values.remove(idx);
    return true;
  }
  sqvector<SQObjectPtr> _values;
};
