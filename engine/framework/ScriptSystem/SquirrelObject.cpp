#include "engine/framework/ScriptSystem/SquirrelObject.h"

#include "engine/framework/ScriptSystem/SquirrelVM.h"

namespace {
// Keeps a VM's stack top across an operation.
struct tSquirrelStackGuard {
  explicit tSquirrelStackGuard(HSQUIRRELVM v) : vm(v), top(sq_gettop(v)) {}
  ~tSquirrelStackGuard() { sq_settop(vm, top); }
  HSQUIRRELVM vm;
  SQInteger top;
};

}  // namespace

SquirrelObject::SquirrelObject() : m_pVM(SquirrelVM::_VM), m_generation(SquirrelVM::GetGeneration()) {
  sq_resetobject(&m_object);
}

SquirrelObject::SquirrelObject(const SquirrelObject& other)
    : m_object(other.m_object), m_pVM(other.m_pVM), m_generation(other.m_generation) {
  if (IsLive()) sq_addref(m_pVM, &m_object);
  else if (!IsLive()) sq_resetobject(&m_object);
}

SquirrelObject::SquirrelObject(HSQOBJECT object)
    : m_object(object), m_pVM(SquirrelVM::_VM), m_generation(SquirrelVM::GetGeneration()) {
  if (IsLive()) sq_addref(m_pVM, &m_object);
  else sq_resetobject(&m_object);
}

SquirrelObject::~SquirrelObject() { Reset(); }

SquirrelObject& SquirrelObject::operator=(const SquirrelObject& other) {
  if (this == &other) return *this;
  HSQOBJECT old = m_object;
  HSQUIRRELVM oldVM = m_pVM;
  const bool oldLive = IsLive();
  m_object = other.m_object;
  m_pVM = other.m_pVM;
  m_generation = other.m_generation;
  if (IsLive()) sq_addref(m_pVM, &m_object);
  else sq_resetobject(&m_object);
  if (oldLive) sq_release(oldVM, &old);
  return *this;
}

void SquirrelObject::Reset() {
  // Released only in the VM run that owns the object; a stale handle is simply dropped.
  if (IsLive()) sq_release(m_pVM, &m_object);
  sq_resetobject(&m_object);
  m_pVM = SquirrelVM::_VM;
  m_generation = SquirrelVM::GetGeneration();
}

bool SquirrelObject::IsLive() const {
  return m_pVM != nullptr && m_pVM == SquirrelVM::_VM && m_generation == SquirrelVM::GetGeneration();
}

void SquirrelObject::AttachToStackObject(s32 index, HSQUIRRELVM v) {
  HSQUIRRELVM source = v != nullptr ? v : SquirrelVM::_VM;
  if (source == nullptr) return;
  HSQOBJECT fresh;
  if (SQ_FAILED(sq_getstackobj(source, index, &fresh))) return;
  SquirrelObject held(fresh);
  *this = held;
}

bool SquirrelObject::IsNull() const { return !IsLive() || m_object._type == OT_NULL; }

bool SquirrelObject::pushSelf() const {
  if (!IsLive()) return false;
  sq_pushobject(m_pVM, m_object);
  return true;
}

s32 SquirrelObject::Len() const {
  if (!IsLive()) return 0;
  if (m_object._type != OT_STRING && m_object._type != OT_ARRAY && m_object._type != OT_TABLE) return 0;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  return sq_getsize(m_pVM, -1);
}

void SquirrelObject::ArrayAppend(const SquirrelObject& value) {
  if (!IsLive() || m_object._type != OT_ARRAY) return;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushobject(m_pVM, value.IsLive() ? value.m_object : HSQOBJECT{OT_NULL, {}});
  sq_arrayappend(m_pVM, -2);
}

bool SquirrelObject::SetDelegate(SquirrelObject& delegate) {
  if (!IsLive()) return false;
  if (m_object._type != OT_TABLE && m_object._type != OT_USERDATA) return false;
  if (!delegate.IsNull() && delegate.m_object._type != OT_TABLE) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  if (delegate.IsNull()) sq_pushnull(m_pVM);
  else sq_pushobject(m_pVM, delegate.m_object);
  return SQ_SUCCEEDED(sq_setdelegate(m_pVM, -2));
}

namespace {
bool squirrelObjectRawSet(HSQUIRRELVM v, const HSQOBJECT& target) {
  // Stack: key, value. A missing slot is created in a table or in a class.
  if (target._type == OT_TABLE || target._type == OT_CLASS) return SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse));
  return SQ_SUCCEEDED(sq_rawset(v, -3));
}
}  // namespace

bool SquirrelObject::SetValue(const char* key, const SquirrelObject& value) {
  if (!IsLive() || key == nullptr) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  if (value.IsLive()) sq_pushobject(m_pVM, value.m_object);
  else sq_pushnull(m_pVM);
  return squirrelObjectRawSet(m_pVM, m_object);
}

bool SquirrelObject::SetValue(const char* key, s32 value) {
  if (!IsLive() || key == nullptr) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  sq_pushinteger(m_pVM, value);
  return squirrelObjectRawSet(m_pVM, m_object);
}

bool SquirrelObject::SetValue(const char* key, const char* value) {
  if (!IsLive() || key == nullptr) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  if (value != nullptr) sq_pushstring(m_pVM, value, -1);
  else sq_pushnull(m_pVM);
  return squirrelObjectRawSet(m_pVM, m_object);
}

bool SquirrelObject::SetValue(s32 key, const SquirrelObject& value) {
  if (!IsLive()) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushinteger(m_pVM, key);
  if (value.IsLive()) sq_pushobject(m_pVM, value.m_object);
  else sq_pushnull(m_pVM);
  return squirrelObjectRawSet(m_pVM, m_object);
}

SquirrelObject SquirrelObject::GetValue(const char* key) const {
  SquirrelObject result;
  if (!IsLive() || key == nullptr) return result;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  if (SQ_SUCCEEDED(sq_get(m_pVM, -2))) result.AttachToStackObject(-1, m_pVM);
  else sq_reseterror(m_pVM);
  return result;
}

SquirrelObject SquirrelObject::GetValue(s32 key) const {
  SquirrelObject result;
  if (!IsLive()) return result;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushinteger(m_pVM, key);
  if (SQ_SUCCEEDED(sq_get(m_pVM, -2))) result.AttachToStackObject(-1, m_pVM);
  else sq_reseterror(m_pVM);
  return result;
}

bool SquirrelObject::Exists(const char* key) const {
  if (!IsLive() || key == nullptr) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  const bool found = SQ_SUCCEEDED(sq_get(m_pVM, -2));
  if (!found) sq_reseterror(m_pVM);
  return found;
}

bool SquirrelObject::SetUserPointer(s32 key, SQUserPointer p) {
  if (!IsLive() || m_object._type != OT_TABLE) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushinteger(m_pVM, key);
  sq_pushuserpointer(m_pVM, p);
  return SQ_SUCCEEDED(sq_newslot(m_pVM, -3, SQFalse));
}

SQUserPointer SquirrelObject::GetUserPointer(s32 key) const {
  if (!IsLive() || m_object._type != OT_TABLE) return nullptr;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushinteger(m_pVM, key);
  if (SQ_FAILED(sq_rawget(m_pVM, -2))) return nullptr;
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getuserpointer(m_pVM, -1, &p))) return nullptr;
  return p;
}

bool SquirrelObject::NewUserData(const char* key, s32 size, SQUserPointer typeTag) {
  if (!IsLive() || key == nullptr || size < 0) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  sq_newuserdata(m_pVM, static_cast<SQUnsignedInteger>(size));
  if (typeTag != nullptr) sq_settypetag(m_pVM, -1, typeTag);
  return squirrelObjectRawSet(m_pVM, m_object);
}

bool SquirrelObject::getUserDataImp(const char* key, SQUserPointer* data, SQUserPointer* typeTag, bool raw) const {
  if (!IsLive() || key == nullptr) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  sq_pushstring(m_pVM, key, -1);
  const SQRESULT found = raw ? sq_rawget(m_pVM, -2) : sq_get(m_pVM, -2);
  if (SQ_FAILED(found)) {
    sq_reseterror(m_pVM);
    return false;
  }
  SQUserPointer tag = nullptr;
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getuserdata(m_pVM, -1, &p, &tag))) return false;
  if (data != nullptr) *data = p;
  if (typeTag != nullptr) *typeTag = tag;
  return true;
}

bool SquirrelObject::GetUserData(const char* key, SQUserPointer* data, SQUserPointer* typeTag) const {
  return getUserDataImp(key, data, typeTag, false);
}

bool SquirrelObject::RawGetUserData(const char* key, SQUserPointer* data, SQUserPointer* typeTag) const {
  return getUserDataImp(key, data, typeTag, true);
}

SQUserPointer SquirrelObject::GetInstanceUP(SQUserPointer typeTag) const {
  if (!IsLive() || m_object._type != OT_INSTANCE) return nullptr;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  SQUserPointer p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(m_pVM, -1, &p, typeTag))) {
    sq_reseterror(m_pVM);
    return nullptr;
  }
  return p;
}

bool SquirrelObject::GetTypeTag(SQUserPointer* typeTag) const {
  if (!IsLive()) return false;
  tSquirrelStackGuard guard(m_pVM);
  pushSelf();
  return SQ_SUCCEEDED(sq_gettypetag(m_pVM, -1, typeTag));
}

s32 SquirrelObject::ToInteger() const { return IsLive() ? sq_objtointeger(&m_object) : 0; }
