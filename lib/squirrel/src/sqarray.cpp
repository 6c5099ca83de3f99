// Arrays.
#include "sqarray.h"

SQArray* SQArray::Create(SQSharedState* ss, SQInteger nsize) { return sq_new<SQArray>(ss, nsize); }

SQArray::SQArray(SQSharedState* ss, SQInteger nsize) : SQCollectable(ss) {
  if (nsize > 0) _values.resize(nsize);
}

void SQArray::Destroy() { sq_delete(this); }

SQArray* SQArray::Clone() {
  SQArray* a = Create(_sharedstate, 0);
  SQObjectPtr guard(a);
  a->_values.copy(_values);
  a->_uiRef++;
  guard.Null();
  a->_uiRef--;
  return a;
}

void SQArray::Extend(const SQArray* a) {
  SQInteger n = a->Size();
  _values.reserve_more(n);
  for (SQInteger i = 0; i < n; i++) Append(a->_values[i]);
}
