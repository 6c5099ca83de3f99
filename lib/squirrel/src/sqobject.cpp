// Reference counting, weak references and the collectable chain.
#include "sqobject.h"

#include "sqstate.h"

namespace {
// Destroying an object releases what it holds, which can destroy more objects. Past a small
// depth the next objects are queued and destroyed by the outermost release instead, so a long
// chain (a linked list of a million tables) never exhausts the C stack.
constexpr int kSqMaxReleaseDepth = 48;
thread_local int t_sqReleaseDepth = 0;
thread_local SQCollectable* t_sqPendingRelease = nullptr;
}  // namespace

SQRefCounted::~SQRefCounted() {
  if (_weakref) {
    _weakref->_obj._type = OT_NULL;
    _weakref->_obj._unVal.raw = 0;
    _weakref = nullptr;
  }
}

SQWeakRef* SQRefCounted::GetWeakRef(SQObjectType type) {
  if (!_weakref) {
    _weakref = sq_new<SQWeakRef>();
    _weakref->_obj._type = type;
    _weakref->_obj._unVal.raw = 0;
    _weakref->_obj._unVal.pRefCounted = this;
  }
  return _weakref;
}

void SQWeakRef::Release() {
  if (ISREFCOUNTED(_obj._type)) _obj._unVal.pRefCounted->_weakref = nullptr;
  sq_delete(this);
}

SQCollectable::SQCollectable(SQSharedState* ss) : _sharedstate(ss) {
  if (ss) {
    _linked = true;
    _next = ss->_gc_chain;
    _prev = nullptr;
    if (ss->_gc_chain) ss->_gc_chain->_prev = this;
    ss->_gc_chain = this;
  }
}

SQCollectable::~SQCollectable() { UnlinkFromChain(); }

void SQCollectable::UnlinkFromChain() {
  if (!_linked) return;
  if (_prev) _prev->_next = _next;
  else if (_sharedstate->_gc_chain == this) _sharedstate->_gc_chain = _next;
  if (_next) _next->_prev = _prev;
  _next = _prev = nullptr;
  _linked = false;
}

void SQCollectable::Release() {
  if (t_sqReleaseDepth >= kSqMaxReleaseDepth) {
    UnlinkFromChain();
    if (_weakref) {
      _weakref->_obj._type = OT_NULL;
      _weakref->_obj._unVal.raw = 0;
      _weakref = nullptr;
    }
    _next = t_sqPendingRelease;
    t_sqPendingRelease = this;
    return;
  }
  ++t_sqReleaseDepth;
  Destroy();
  if (t_sqReleaseDepth == 1) {
    while (t_sqPendingRelease) {
      SQCollectable* c = t_sqPendingRelease;
      t_sqPendingRelease = c->_next;
      c->_next = nullptr;
      c->Destroy();
    }
  }
  --t_sqReleaseDepth;
}

void SQCollectable::EnumObject(const SQObject& o, void (*fn)(SQCollectable*, void*), void* ctx) {
  switch (o._type) {
    case OT_TABLE:
    case OT_ARRAY:
    case OT_USERDATA:
    case OT_CLOSURE:
    case OT_NATIVECLOSURE:
    case OT_GENERATOR:
    case OT_THREAD:
    case OT_CLASS:
    case OT_INSTANCE:
      fn(static_cast<SQCollectable*>(o._unVal.pRefCounted), ctx);
      break;
    default:
      break;
  }
}

const SQChar* sq_type_name(SQObjectType type) {
  switch (_RAW_TYPE(type)) {
    case _RT_NULL: return "null";
    case _RT_INTEGER: return "integer";
    case _RT_FLOAT: return "float";
    case _RT_BOOL: return "bool";
    case _RT_STRING: return "string";
    case _RT_TABLE: return "table";
    case _RT_ARRAY: return "array";
    case _RT_GENERATOR: return "generator";
    case _RT_CLOSURE:
    case _RT_NATIVECLOSURE: return "function";
    case _RT_USERDATA: return "userdata";
    case _RT_USERPOINTER: return "userpointer";
    case _RT_THREAD: return "thread";
    case _RT_FUNCPROTO: return "function";
    case _RT_CLASS: return "class";
    case _RT_INSTANCE: return "instance";
    case _RT_WEAKREF: return "weakref";
    default: return nullptr;
  }
}

const SQChar* sq_type_name_of(const SQObject& o) { return sq_type_name(o._type); }
