// The value model: tagged values with deterministic reference counting, the base classes of
// heap objects and the chain that lets the VM break reference cycles.
#pragma once

#include "squtils.h"

#define SQ_INLINE inline __attribute__((always_inline))

struct SQSharedState;
struct SQVM;
struct SQWeakRef;
struct SQCollectable;

enum SQMetaMethod {
  MT_ADD = 0,
  MT_SUB,
  MT_MUL,
  MT_DIV,
  MT_UNM,
  MT_MODULO,
  MT_SET,
  MT_GET,
  MT_TYPEOF,
  MT_NEXTI,
  MT_CMP,
  MT_CALL,
  MT_CLONED,
  MT_NEWSLOT,
  MT_DELSLOT,
  MT_TOSTRING,
  MT_INHERITED,
  MT_NEWMEMBER,
  MT_LAST
};

#define sqtype(obj) ((obj)._type)
#define is_delegable(t) (sqtype(t) & SQOBJECT_DELEGABLE)
#define raw_type(obj) _RAW_TYPE((obj)._type)

#define _integer(obj) ((obj)._unVal.nInteger)
#define _float(obj) ((obj)._unVal.fFloat)
#define _string(obj) ((obj)._unVal.pString)
#define _table(obj) ((obj)._unVal.pTable)
#define _array(obj) ((obj)._unVal.pArray)
#define _closure(obj) ((obj)._unVal.pClosure)
#define _generator(obj) ((obj)._unVal.pGenerator)
#define _nativeclosure(obj) ((obj)._unVal.pNativeClosure)
#define _userdata(obj) ((obj)._unVal.pUserData)
#define _userpointer(obj) ((obj)._unVal.pUserPointer)
#define _thread(obj) ((obj)._unVal.pThread)
#define _funcproto(obj) ((obj)._unVal.pFunctionProto)
#define _class(obj) ((obj)._unVal.pClass)
#define _instance(obj) ((obj)._unVal.pInstance)
#define _delegable(obj) ((obj)._unVal.pDelegable)
#define _weakref(obj) ((obj)._unVal.pWeakRef)
#define _refcounted(obj) ((obj)._unVal.pRefCounted)
#define _rawval(obj) ((obj)._unVal.raw)
#define _stringval(obj) ((obj)._unVal.pString->_val)

// Float to integer with the console's behaviour and without undefined conversions: NaN and
// values out of 64-bit range give INT32_MIN, everything else truncates and wraps to 32 bits.
inline SQInteger sq_float_to_int(SQFloat f) {
  if (!(f >= -9.2e18f && f <= 9.2e18f)) return static_cast<SQInteger>(0x80000000u);
  return static_cast<SQInteger>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(f))));
}

#define tofloat(num) ((sqtype(num) == OT_INTEGER) ? (SQFloat)_integer(num) : _float(num))
#define tointeger(num) ((sqtype(num) == OT_FLOAT) ? sq_float_to_int(_float(num)) : _integer(num))

struct SQRefCounted {
  SQUnsignedInteger _uiRef = 0;
  SQWeakRef* _weakref = nullptr;
  SQRefCounted() = default;
  SQRefCounted(const SQRefCounted&) = delete;
  SQRefCounted& operator=(const SQRefCounted&) = delete;
  virtual ~SQRefCounted();
  // Called when the last reference goes: destroys the object and frees its memory.
  virtual void Release() = 0;
  SQWeakRef* GetWeakRef(SQObjectType type);
};

SQ_INLINE void sq_addref_raw(SQObjectType t, SQObjectValue v) {
  if (ISREFCOUNTED(t)) v.pRefCounted->_uiRef++;
}
SQ_INLINE void sq_release_raw(SQObjectType t, SQObjectValue v) {
  if (ISREFCOUNTED(t) && --v.pRefCounted->_uiRef == 0) v.pRefCounted->Release();
}

struct SQObjectPtr : public SQObject {
  SQObjectPtr() {
    _type = OT_NULL;
    _unVal.raw = 0;
  }
  SQObjectPtr(const SQObjectPtr& o) {
    _type = o._type;
    _unVal = o._unVal;
    sq_addref_raw(_type, _unVal);
  }
  SQObjectPtr(const SQObject& o) {
    _type = o._type;
    _unVal = o._unVal;
    sq_addref_raw(_type, _unVal);
  }
#define SQ_OBJPTR_CTOR(ctype, ot, field) \
  SQObjectPtr(ctype* x) {                \
    _unVal.raw = 0;                      \
    _type = ot;                          \
    _unVal.field = x;                    \
    reinterpret_cast<SQRefCounted*>(_unVal.pRefCounted)->_uiRef++; \
  }
  SQ_OBJPTR_CTOR(struct SQTable, OT_TABLE, pTable)
  SQ_OBJPTR_CTOR(struct SQClass, OT_CLASS, pClass)
  SQ_OBJPTR_CTOR(struct SQInstance, OT_INSTANCE, pInstance)
  SQ_OBJPTR_CTOR(struct SQArray, OT_ARRAY, pArray)
  SQ_OBJPTR_CTOR(struct SQClosure, OT_CLOSURE, pClosure)
  SQ_OBJPTR_CTOR(struct SQNativeClosure, OT_NATIVECLOSURE, pNativeClosure)
  SQ_OBJPTR_CTOR(struct SQGenerator, OT_GENERATOR, pGenerator)
  SQ_OBJPTR_CTOR(struct SQString, OT_STRING, pString)
  SQ_OBJPTR_CTOR(struct SQUserData, OT_USERDATA, pUserData)
  SQ_OBJPTR_CTOR(struct SQWeakRef, OT_WEAKREF, pWeakRef)
  SQ_OBJPTR_CTOR(struct SQVM, OT_THREAD, pThread)
  SQ_OBJPTR_CTOR(struct SQFunctionProto, OT_FUNCPROTO, pFunctionProto)
#undef SQ_OBJPTR_CTOR
  SQObjectPtr(SQInteger n) {
    _unVal.raw = 0;
    _type = OT_INTEGER;
    _unVal.nInteger = n;
  }
  SQObjectPtr(SQFloat f) {
    _unVal.raw = 0;
    _type = OT_FLOAT;
    _unVal.fFloat = f;
  }
  explicit SQObjectPtr(bool b) {
    _unVal.raw = 0;
    _type = OT_BOOL;
    _unVal.nInteger = b ? 1 : 0;
  }
  explicit SQObjectPtr(SQUserPointer p) {
    _unVal.raw = 0;
    _type = OT_USERPOINTER;
    _unVal.pUserPointer = p;
  }
  ~SQObjectPtr() { sq_release_raw(_type, _unVal); }

  SQ_INLINE SQObjectPtr& operator=(const SQObjectPtr& o) { return Assign(o); }
  SQObjectPtr& operator=(const SQObject& o) { return Assign(o); }
  SQ_INLINE SQObjectPtr& Assign(const SQObject& o) {
    SQObjectType ot = _type;
    SQObjectValue ov = _unVal;
    _type = o._type;
    _unVal = o._unVal;
    sq_addref_raw(_type, _unVal);
    sq_release_raw(ot, ov);
    return *this;
  }
  SQObjectPtr& operator=(SQInteger n) {
    SetScalar(OT_INTEGER);
    _unVal.nInteger = n;
    return *this;
  }
  SQObjectPtr& operator=(SQFloat f) {
    SetScalar(OT_FLOAT);
    _unVal.fFloat = f;
    return *this;
  }
  void SetBool(bool b) {
    SetScalar(OT_BOOL);
    _unVal.nInteger = b ? 1 : 0;
  }
  void SetUserPointer(SQUserPointer p) {
    SetScalar(OT_USERPOINTER);
    _unVal.pUserPointer = p;
  }
  SQ_INLINE void Null() {
    SQObjectType ot = _type;
    SQObjectValue ov = _unVal;
    _type = OT_NULL;
    _unVal.raw = 0;
    sq_release_raw(ot, ov);
  }
  // Swaps contents without touching reference counts.
  SQ_INLINE void Swap(SQObjectPtr& o) {
    SQObject t = o;
    o._type = _type;
    o._unVal = _unVal;
    _type = t._type;
    _unVal = t._unVal;
  }

private:
  void SetScalar(SQObjectType t) {
    SQObjectType ot = _type;
    SQObjectValue ov = _unVal;
    _type = t;
    _unVal.raw = 0;
    sq_release_raw(ot, ov);
  }
};

inline SQObjectPtr sq_make_bool(bool b) { return SQObjectPtr(b); }

SQ_INLINE bool sq_isfalse(const SQObject& o) {
  if (!(o._type & SQOBJECT_CANBEFALSE)) return false;
  switch (o._type) {
    case OT_FLOAT:
      return _float(o) == 0.0f;
    case OT_NULL:
      return true;
    default:
      return _integer(o) == 0;
  }
}

// Moves a value into dest without reference-count traffic; src becomes null.
SQ_INLINE void sq_move_value(SQObjectPtr& dest, SQObjectPtr& src) {
  dest.Null();
  dest.Swap(src);
}

struct SQWeakRef : public SQRefCounted {
  SQObject _obj;
  void Release() override;
};

// Heap objects that can hold other objects: they live on a chain so that cycles can be
// found and broken (by collectgarbage and at sq_close).
struct SQCollectable : public SQRefCounted {
  SQCollectable* _next = nullptr;
  SQCollectable* _prev = nullptr;
  SQSharedState* _sharedstate = nullptr;
  SQInteger _gcrefs = 0;  // scratch for the cycle collector
  bool _gcmark = false;
  bool _linked = false;

  explicit SQCollectable(SQSharedState* ss);
  ~SQCollectable() override;
  // Drops every reference this object holds, leaving it empty but valid.
  virtual void Finalize() = 0;
  // Calls fn for every collectable object this object references.
  virtual void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) = 0;
  virtual SQObjectType GetType() = 0;
  // Runs the destructor and frees the memory.
  virtual void Destroy() = 0;
  // Releases through a bounded C stack: deep chains are destroyed iteratively.
  void Release() final;
  void UnlinkFromChain();

  static void EnumObject(const SQObject& o, void (*fn)(SQCollectable*, void*), void* ctx);
};

const SQChar* sq_type_name(SQObjectType type);
const SQChar* sq_type_name_of(const SQObject& o);
