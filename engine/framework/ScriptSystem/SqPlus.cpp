#include "engine/framework/ScriptSystem/SqPlus.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScriptObjectTable.h"

namespace SqPlus {

const char* const ERROR_INVALID_INSTANCE = "Invalid Instance Type";
const char* const ERROR_BAD_ARGUMENT = "Incorrect function argument";
const char* const ERROR_NO_VAR = "getInstanceVarInfo: Could not retrieve UserData";

namespace {
const char s_sqPlusVectorTag = 0;
const char s_sqPlusGameObjectTag = 0;
}  // namespace

SQUserPointer VectorTag() { return const_cast<char*>(&s_sqPlusVectorTag); }
SQUserPointer GameObjectTag() { return const_cast<char*>(&s_sqPlusGameObjectTag); }

SquirrelObject RegisterClassType(HSQUIRRELVM v, const char* name, const char* baseName, SQUserPointer typeTag,
                                 SQFUNCTION constructor) {
  SquirrelObject cls;
  if (v == nullptr || name == nullptr) return cls;
  const SQInteger top = sq_gettop(v);
  sq_pushroottable(v);
  sq_pushstring(v, name, -1);
  bool hasBase = false;
  if (baseName != nullptr) {
    sq_pushstring(v, baseName, -1);
    if (SQ_FAILED(sq_rawget(v, -3)) || sq_gettype(v, -1) != OT_CLASS) {
      sq_reseterror(v);
      sq_settop(v, top);
      return cls;
    }
    hasBase = true;
  }
  if (SQ_FAILED(sq_newclass(v, hasBase ? SQTrue : SQFalse))) {
    sq_settop(v, top);
    return cls;
  }
  cls.AttachToStackObject(-1, v);
  if (typeTag != nullptr) sq_settypetag(v, -1, typeTag);
  sq_newslot(v, -3, SQFalse);
  sq_settop(v, top);
  if (constructor != nullptr) SquirrelVM::CreateFunction(cls, constructor, "constructor", nullptr);
  return cls;
}

void BindFunction(SquirrelObject& cls, const char* name, SQFUNCTION function) {
  HSQUIRRELVM v = cls.GetVMPtr();
  if (cls.IsNull() || v == nullptr) return;
  const SQInteger top = sq_gettop(v);
  sq_pushobject(v, cls.GetObjectHandle());
  sq_pushstring(v, name, -1);
  sq_newclosure(v, function, 0);
  sq_newslot(v, -3, SQFalse);
  sq_settop(v, top);
}

bool CreateNativeClassInstance(HSQUIRRELVM v, const char* className, SQUserPointer native, SQRELEASEHOOK hook) {
  if (v == nullptr || className == nullptr) return false;
  const SQInteger top = sq_gettop(v);
  sq_pushroottable(v);
  sq_pushstring(v, className, -1);
  if (SQ_FAILED(sq_rawget(v, -2)) || sq_gettype(v, -1) != OT_CLASS || SQ_FAILED(sq_createinstance(v, -1))) {
    sq_reseterror(v);
    sq_settop(v, top);
    return false;
  }
  sq_remove(v, -2);
  sq_remove(v, -2);
  sq_setinstanceup(v, -1, native);
  sq_setreleasehook(v, -1, hook);
  return true;
}

kVectorF3* GetVector(HSQUIRRELVM v, s32 index) {
  if (sq_gettype(v, index) != OT_INSTANCE) return nullptr;
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, index, &p, VectorTag()))) {
    sq_reseterror(v);
    return nullptr;
  }
  return static_cast<kVectorF3*>(p);
}

void PushVector(HSQUIRRELVM v, const kVectorF3& value) {
  const SQInteger top = sq_gettop(v);
  sq_pushroottable(v);
  sq_pushstring(v, "kVectorF3", -1);
  if (SQ_SUCCEEDED(sq_rawget(v, -2)) && sq_gettype(v, -1) == OT_CLASS) {
    sq_pushroottable(v);
    if (SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQFalse))) {
      if (kVectorF3* vector = GetVector(v, -1)) {
        *vector = value;
        sq_remove(v, -2);
        sq_remove(v, -2);
        return;
      }
    }
  }
  // The class was replaced or fails: the script still gets exactly one value.
  sq_reseterror(v);
  sq_settop(v, top);
  sq_pushnull(v);
}

bool IsGameObjectInstance(HSQUIRRELVM v, s32 index) {
  if (sq_gettype(v, index) != OT_INSTANCE) return false;
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, index, &p, GameObjectTag()))) {
    sq_reseterror(v);
    return false;
  }
  return true;
}

kGameObject* GetGameObject(HSQUIRRELVM v, s32 index) {
  if (sq_gettype(v, index) != OT_INSTANCE) return nullptr;
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, index, &p, GameObjectTag()))) {
    sq_reseterror(v);
    return nullptr;
  }
  return kScriptObjectTable::resolve(static_cast<u32>(reinterpret_cast<uintptr_t>(p)));
}

void PushGameObject(HSQUIRRELVM v, kGameObject* object) {
  if (object == nullptr) {
    sq_pushnull(v);
    return;
  }
  const u32 handle = kScriptObjectTable::acquire(*object);
  if (!CreateNativeClassInstance(v, "kGameObject", reinterpret_cast<SQUserPointer>(static_cast<uintptr_t>(handle)),
                                 nullptr))
    sq_pushnull(v);
}

bool GetFloatArg(HSQUIRRELVM v, s32 index, float& out) {
  if (sq_gettype(v, index) != OT_FLOAT) return false;
  SQFloat f = 0.0f;
  sq_getfloat(v, index, &f);
  out = f;
  return true;
}

bool GetIntArg(HSQUIRRELVM v, s32 index, s32& out) {
  if (sq_gettype(v, index) != OT_INTEGER) return false;
  SQInteger i = 0;
  sq_getinteger(v, index, &i);
  out = static_cast<s32>(i);
  return true;
}

bool GetStringArg(HSQUIRRELVM v, s32 index, const char*& out) {
  if (sq_gettype(v, index) != OT_STRING) return false;
  const SQChar* s = nullptr;
  sq_getstring(v, index, &s);
  out = s;
  return true;
}

// ---- the vector class ----------------------------------------------------------------------

namespace {
SQInteger sqPlusVectorRelease(SQUserPointer p, SQInteger) {
  if (p != nullptr) {
    static_cast<kVectorF3*>(p)->~kVectorF3();
    sq_free(p, sizeof(kVectorF3));
  }
  return 1;
}

SQInteger sqPlusVectorConstruct(HSQUIRRELVM v) {
  void* block = sq_malloc(sizeof(kVectorF3));
  if (block == nullptr) return sq_throwerror(v, "out of memory");
  kVectorF3* vector = new (block) kVectorF3(0.0f, 0.0f, 0.0f);
  sq_setinstanceup(v, 1, vector);
  sq_setreleasehook(v, 1, &sqPlusVectorRelease);
  return 1;
}

kVectorF3* sqPlusVectorSelf(HSQUIRRELVM v) {
  kVectorF3* self = GetVector(v, 1);
  if (self == nullptr) sq_throwerror(v, ERROR_INVALID_INSTANCE);
  return self;
}

#define QV_VECTOR_SELF()                      \
  kVectorF3* self = sqPlusVectorSelf(v);      \
  if (self == nullptr) return SQ_ERROR

SQInteger sqPlusVectorAdd(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  kVectorF3* other = GetVector(v, 2);
  if (other == nullptr) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  PushVector(v, *self + *other);
  return 1;
}

SQInteger sqPlusVectorSub(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  kVectorF3* other = GetVector(v, 2);
  if (other == nullptr) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  PushVector(v, *self - *other);
  return 1;
}

SQInteger sqPlusVectorMul(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  float s = 0.0f;
  if (!GetFloatArg(v, 2, s)) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  PushVector(v, *self * s);
  return 1;
}

SQInteger sqPlusVectorDiv(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  float s = 0.0f;
  if (!GetFloatArg(v, 2, s)) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  PushVector(v, *self * (1.0f / s));
  return 1;
}

SQInteger sqPlusVectorUnm(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  PushVector(v, self->negated());
  return 1;
}

SQInteger sqPlusVectorNormalize(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  self->normalize();
  return 0;
}

SQInteger sqPlusVectorNormalized(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  PushVector(v, self->normalized());
  return 1;
}

SQInteger sqPlusVectorAbs(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  self->abs();
  return 0;
}

SQInteger sqPlusVectorMinimum(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  kVectorF3* other = GetVector(v, 2);
  if (other == nullptr) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  PushVector(v, self->minimum(*other));
  return 1;
}

SQInteger sqPlusVectorMaximum(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  kVectorF3* other = GetVector(v, 2);
  if (other == nullptr) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  PushVector(v, self->maximum(*other));
  return 1;
}

SQInteger sqPlusVectorCmp(HSQUIRRELVM v) {
  QV_VECTOR_SELF();
  kVectorF3* other = GetVector(v, 2);
  float tolerance = 0.0f;
  if (other == nullptr || !GetFloatArg(v, 3, tolerance)) return sq_throwerror(v, ERROR_BAD_ARGUMENT);
  sq_pushbool(v, self->equal(*other, tolerance) ? SQTrue : SQFalse);
  return 1;
}

float* sqPlusVectorMember(HSQUIRRELVM v, kVectorF3* self) {
  const char* key = nullptr;
  if (!GetStringArg(v, 2, key)) return nullptr;
  if (strcmp(key, "x") == 0) return &self->x;
  if (strcmp(key, "y") == 0) return &self->y;
  if (strcmp(key, "z") == 0) return &self->z;
  return nullptr;
}

SQInteger sqPlusVectorGet(HSQUIRRELVM v) {
  if (sq_gettype(v, 1) != OT_INSTANCE) return SQ_ERROR;
  QV_VECTOR_SELF();
  float* member = sqPlusVectorMember(v, self);
  if (member == nullptr) return sq_throwerror(v, ERROR_NO_VAR);
  sq_pushfloat(v, *member);
  return 1;
}

SQInteger sqPlusVectorSet(HSQUIRRELVM v) {
  if (sq_gettype(v, 1) != OT_INSTANCE) return SQ_ERROR;
  QV_VECTOR_SELF();
  float* member = sqPlusVectorMember(v, self);
  if (member == nullptr) return sq_throwerror(v, ERROR_NO_VAR);
  float value = 0.0f;
  if (sq_gettype(v, 3) == OT_FLOAT) {
    SQFloat f = 0.0f;
    sq_getfloat(v, 3, &f);
    value = f;
  } else if (sq_gettype(v, 3) == OT_INTEGER) {
    SQInteger i = 0;
    sq_getinteger(v, 3, &i);
    value = static_cast<float>(i);
  }
  *member = value;
  sq_pushfloat(v, value);
  return 1;
}

#undef QV_VECTOR_SELF
}  // namespace

void BindVectorClass() {
  HSQUIRRELVM v = SquirrelVM::_VM;
  SquirrelObject cls = RegisterClassType(v, "kVectorF3", nullptr, VectorTag(), &sqPlusVectorConstruct);
  if (cls.IsNull()) return;
  BindFunction(cls, "_add", &sqPlusVectorAdd);
  BindFunction(cls, "_sub", &sqPlusVectorSub);
  BindFunction(cls, "_mul", &sqPlusVectorMul);
  BindFunction(cls, "_div", &sqPlusVectorDiv);
  BindFunction(cls, "_unm", &sqPlusVectorUnm);
  BindFunction(cls, "normalize", &sqPlusVectorNormalize);
  BindFunction(cls, "normalized", &sqPlusVectorNormalized);
  BindFunction(cls, "abs", &sqPlusVectorAbs);
  BindFunction(cls, "minimum", &sqPlusVectorMinimum);
  BindFunction(cls, "maximum", &sqPlusVectorMaximum);
  BindFunction(cls, "_cmp", &sqPlusVectorCmp);
  SquirrelVM::CreateFunction(cls, &sqPlusVectorSet, "_set", "sn|b|s|x");
  SquirrelVM::CreateFunction(cls, &sqPlusVectorGet, "_get", "s");
}

}  // namespace SqPlus

namespace SqPlus {

void PushVariant(HSQUIRRELVM v, const kMessageVariant& value) {
  switch (value.getTypeIndex()) {
    case eMessageKindLong: sq_pushinteger(v, value.get<s32>()); break;
    case eMessageKindFloat: sq_pushfloat(v, value.get<float>()); break;
    case eMessageKindBool: sq_pushbool(v, value.get<bool>() ? SQTrue : SQFalse); break;
    case eMessageKindToken: {
      const kToken& token = value.get<kToken>();
      sq_pushstring(v, token.str(), static_cast<SQInteger>(token.length()));
      break;
    }
    case eMessageKindVector: PushVector(v, value.get<kVectorF3>()); break;
    case eMessageKindGameObject: PushGameObject(v, value.get<kGameObject*>()); break;
    default: sq_pushnull(v); break;
  }
}

bool AppendVariant(HSQUIRRELVM v, s32 index, kMessageVariantArray& out) {
  switch (sq_gettype(v, index)) {
    case OT_INTEGER: {
      SQInteger i = 0;
      sq_getinteger(v, index, &i);
      out.add(kMessageVariant(static_cast<s32>(i)));
      return true;
    }
    case OT_FLOAT: {
      SQFloat f = 0.0f;
      sq_getfloat(v, index, &f);
      out.add(kMessageVariant(static_cast<float>(f)));
      return true;
    }
    case OT_BOOL: {
      SQBool b = SQFalse;
      sq_getbool(v, index, &b);
      out.add(kMessageVariant(b == SQTrue));
      return true;
    }
    case OT_STRING: {
      const SQChar* s = nullptr;
      sq_getstring(v, index, &s);
      out.add(kMessageVariant(kToken(s != nullptr ? s : "")));
      return true;
    }
    case OT_INSTANCE: {
      if (kVectorF3* vector = GetVector(v, index)) {
        out.add(kMessageVariant(*vector));
        return true;
      }
      if (kGameObject* object = GetGameObject(v, index)) {
        out.add(kMessageVariant(object));
        return true;
      }
      return false;
    }
    default: return false;
  }
}

void ReadVariants(HSQUIRRELVM v, s32 first, kMessageVariantArray& out) {
  const s32 top = static_cast<s32>(sq_gettop(v));
  for (s32 i = first; i <= top; ++i) AppendVariant(v, i, out);
}

}  // namespace SqPlus
