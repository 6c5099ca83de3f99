// The embedding API.
#include "sqarray.h"
#include "sqclass.h"
#include "sqclosure.h"
#include "sqcompiler.h"
#include "sqstring.h"
#include "sqtable.h"
#include "sqvm.h"

namespace {
// Values from the host may carry garbage above a 32-bit scalar; lookups compare whole words.
SQObjectPtr sqapi_clean(const SQObject& o) {
  switch (o._type) {
    case OT_INTEGER: return SQObjectPtr(o._unVal.nInteger);
    case OT_FLOAT: return SQObjectPtr(o._unVal.fFloat);
    case OT_BOOL: return SQObjectPtr(o._unVal.nInteger != 0);
    case OT_NULL: return SQObjectPtr();
    case OT_USERPOINTER: return SQObjectPtr(o._unVal.pUserPointer);
    default: return SQObjectPtr(o);
  }
}

// An index outside the stack reads as a null that writes are lost to.
__attribute__((noinline, cold)) SQObjectPtr& sqapi_nowhere() {
  static thread_local SQObjectPtr dummy;
  dummy.Null();
  return dummy;
}

SQ_INLINE SQObjectPtr& sqapi_stack(HSQUIRRELVM v, SQInteger idx) {
  if (idx > 0) [[likely]] {
    SQInteger pos = v->_stackbase + idx - 1;  // the base is never negative
    if (pos < v->_top) [[likely]] return v->_stack._vals[pos];
  } else if (idx < 0) {
    SQInteger pos = v->_top + idx;
    if (pos >= 0) return v->_stack._vals[pos];
  }
  return sqapi_nowhere();
}

SQInteger sqapi_abs(HSQUIRRELVM v, SQInteger idx) { return idx >= 0 ? v->_stackbase + idx - 1 : v->_top + idx; }

bool sqapi_valid(HSQUIRRELVM v, SQInteger idx) {
  SQInteger pos = sqapi_abs(v, idx);
  return idx != 0 && pos >= 0 && pos < v->_top;
}

SQRESULT sqapi_typed(HSQUIRRELVM v, SQInteger idx, SQObjectType t, SQObjectPtr** o) {
  *o = &sqapi_stack(v, idx);
  if (sqtype(**o) != t) {
    char buf[128];
    std::snprintf(buf, sizeof(buf), "wrong argument type, expected '%s' got '%s'", sq_type_name(t),
                  sq_type_name_of(**o));
    return sq_throwerror(v, buf);
  }
  return SQ_OK;
}

SQRESULT sqapi_oom(HSQUIRRELVM v) {
  v->RaiseOutOfMemory();
  return SQ_ERROR;
}

bool sqapi_closing(HSQUIRRELVM v) { return !v || !v->_sharedstate || v->_sharedstate->_closing; }

// The uncommon push: the stack must grow, or the slot above the top still holds a reference.
__attribute__((noinline)) void sqapi_push_slow(HSQUIRRELVM v, const SQObject& o) {
  try {
    v->Push(o);
  } catch (const SQOutOfMemory&) {
    v->RaiseOutOfMemory();
  }
}

// Pushes a clean value; the common case touches one slot and makes no call, so the API's
// push functions need no frame of their own.
SQ_INLINE void sqapi_push(HSQUIRRELVM v, SQObjectType t, SQObjectValue val) {
  SQInteger top = v->_top;
  if (top < static_cast<SQInteger>(v->_stack.size())) [[likely]] {
    SQObjectPtr& dst = v->_stack._vals[top];
    if (!ISREFCOUNTED(dst._type)) [[likely]] {
      dst._type = t;
      dst._unVal = val;
      if (ISREFCOUNTED(t)) val.pRefCounted->_uiRef++;
      v->_top = top + 1;
      return;
    }
  }
  SQObject o;
  o._type = t;
  o._unVal = val;
  sqapi_push_slow(v, o);
}

SQ_INLINE void sqapi_push_scalar(HSQUIRRELVM v, SQObjectType t, uint64_t raw) {
  SQObjectValue val;
  val.raw = raw;
  sqapi_push(v, t, val);
}
}  // namespace

#define SQ_API_TRY try {
#define SQ_API_CATCH(v)              \
  }                                  \
  catch (const SQOutOfMemory&) {     \
    return sqapi_oom(v);             \
  }
#define SQ_API_CATCH_VOID(v)         \
  }                                  \
  catch (const SQOutOfMemory&) {     \
    (v)->RaiseOutOfMemory();         \
  }

// ---------------------------------------------------------------------------------------
// VM

HSQUIRRELVM sq_open(SQInteger initialstacksize) {
  SQSharedState* ss = nullptr;
  SQVM* v = nullptr;
  try {
    ss = sq_new<SQSharedState>();
    ss->Init();
    v = sq_new<SQVM>(ss);
    v->UnlinkFromChain();  // the root VM is owned by sq_open/sq_close, not by references
    v->_uiRef++;
    ss->_root_vm = v;
    v->Init(nullptr, initialstacksize);
    sq_init_default_delegates(ss, v);
    sq_base_register(v);
    return v;
  } catch (const SQOutOfMemory&) {
    if (v) sq_close(v);
    else if (ss) sq_delete(ss);
    return nullptr;
  }
}

HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
  try {
    SQVM* v = sq_new<SQVM>(friendvm->_sharedstate);
    SQObjectPtr guard(v);
    v->Init(friendvm, initialstacksize);
    friendvm->Push(guard);
    return v;
  } catch (const SQOutOfMemory&) {
    friendvm->RaiseOutOfMemory();
    return nullptr;
  }
}

void sq_close(HSQUIRRELVM v) {
  SQSharedState* ss = v->_sharedstate;
  SQVM* root = ss->_root_vm;
  ss->_closing = true;
  root->Finalize();
  ss->Finalize();
  // What is left lives in cycles or was leaked by the host: empty everything, then free.
  for (SQCollectable* c = ss->_gc_chain; c; c = c->_next) c->_uiRef++;
  for (SQCollectable* c = ss->_gc_chain; c; c = c->_next) c->Finalize();
  SQCollectable* c = ss->_gc_chain;
  while (c) {
    SQCollectable* next = c->_next;
    if (--c->_uiRef == 0) c->Release();
    c = next;
  }
  sq_delete(root);
  sq_delete(ss);
}

void sq_seterrorhandler(HSQUIRRELVM v) {
  SQObjectPtr o = sqapi_stack(v, -1);
  if (sqtype(o) == OT_CLOSURE || sqtype(o) == OT_NATIVECLOSURE || sqtype(o) == OT_NULL) {
    v->_errorhandler = o;
    v->Pop();
  }
}

void sq_setdebughook(HSQUIRRELVM v) {
  SQObjectPtr o = sqapi_stack(v, -1);
  if (sqtype(o) == OT_CLOSURE || sqtype(o) == OT_NATIVECLOSURE || sqtype(o) == OT_NULL) {
    v->_debughook = o;
    v->Pop();
  }
}

void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->_foreignptr = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return v->_foreignptr; }
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc) { v->_sharedstate->_printfunc = printfunc; }
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return v->_sharedstate->_printfunc; }
SQRESULT sq_suspendvm(HSQUIRRELVM) { return SQ_SUSPEND_FLAG; }
void sq_suspendvmthrunative(HSQUIRRELVM v) { v->_suspend_request = true; }

SQInteger sq_getvmstate(HSQUIRRELVM v) {
  if (v->_suspended) return SQ_VMSTATE_SUSPENDED;
  return v->CallDepth() > 0 ? SQ_VMSTATE_RUNNING : SQ_VMSTATE_IDLE;
}

SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror) {
  SQ_API_TRY
  if (!v->_suspended) return sq_throwerror(v, "cannot resume a vm that is not running any code");
  SQObjectPtr ret;
  bool ok = v->WakeUp(resumedret != 0, ret, raiseerror != 0);
  if (!v->_suspended && v->_suspend_entry >= 0) {
    // The suspended call has finished: drop its closure and arguments.
    if (v->_top > v->_suspend_entry) v->Pop(v->_top - v->_suspend_entry);
    v->_suspend_entry = -1;
  }
  if (!ok) return SQ_ERROR;
  if (retval) v->Push(ret);
  return SQ_OK;
  SQ_API_CATCH(v)
}

// ---------------------------------------------------------------------------------------
// Compiler

SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename, SQBool raiseerror) {
  SQ_API_TRY
  SQObjectPtr o;
  if (!sq_compile_reader(v, read, p, sourcename, o, raiseerror != 0)) return SQ_ERROR;
  v->Push(SQObjectPtr(SQClosure::Create(v->_sharedstate, _funcproto(o))));
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror) {
  SQ_API_TRY
  if (!s) {
    s = "";
    size = 0;
  }
  if (size < 0) size = static_cast<SQInteger>(std::strlen(s));
  SQObjectPtr o;
  if (!sq_compile_buffer(v, s, size, sourcename, o, raiseerror != 0)) return SQ_ERROR;
  v->Push(SQObjectPtr(SQClosure::Create(v->_sharedstate, _funcproto(o))));
  return SQ_OK;
  SQ_API_CATCH(v)
}

void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { v->_sharedstate->_debuginfo = enable != 0; }
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) { v->_sharedstate->_notifyallexceptions = enable != 0; }
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { v->_sharedstate->_compilererrorhandler = f; }

// ---------------------------------------------------------------------------------------
// Stack

void sq_push(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx);
  v->Push(o);
  SQ_API_CATCH_VOID(v)
}

namespace {
// The rest of a pop once a released object is freed: its release hooks may move the stack, so
// the slots still to release [newtop, at) are found again by index.
__attribute__((noinline)) void sqapi_pop_freed(HSQUIRRELVM v, SQRefCounted* freed, SQInteger at, SQInteger newtop) {
  freed->Release();
  while (at > newtop) {
    SQObjectPtr& o = v->_stack[--at];
    if (ISREFCOUNTED(o._type)) o.Null();
  }
}
}  // namespace

// The same order as SQVM::Pop (top first, then releases from the highest down); freeing an
// object leaves for a helper, so the usual pop makes no call.
void sq_pop(HSQUIRRELVM v, SQInteger nelemstopop) {
  SQInteger top = v->_top;
  SQInteger avail = top - v->_stackbase;
  if (nelemstopop > avail) nelemstopop = avail;
  if (nelemstopop <= 0) return;
  SQInteger newtop = top - nelemstopop;
  v->_top = newtop;
  SQObjectPtr* vals = v->_stack._vals;
  for (SQInteger at = top; at > newtop;) {
    SQObjectPtr& o = vals[--at];
    if (!ISREFCOUNTED(o._type)) continue;
    SQRefCounted* r = o._unVal.pRefCounted;
    o._type = OT_NULL;
    o._unVal.raw = 0;
    if (--r->_uiRef == 0) [[unlikely]] return sqapi_pop_freed(v, r, at, newtop);
  }
}

void sq_poptop(HSQUIRRELVM v) { sq_pop(v, 1); }

void sq_remove(HSQUIRRELVM v, SQInteger idx) {
  if (!sqapi_valid(v, idx)) return;
  SQInteger pos = sqapi_abs(v, idx);
  if (pos < v->_stackbase) return;
  for (SQInteger i = pos; i < v->_top - 1; i++) v->_stack[i].Swap(v->_stack[i + 1]);
  v->_stack[--v->_top].Null();
}

SQInteger sq_gettop(HSQUIRRELVM v) { return v->_top - v->_stackbase; }

void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
  SQ_API_TRY
  if (newtop < 0) newtop = 0;
  SQInteger top = sq_gettop(v);
  if (top > newtop) sq_pop(v, top - newtop);
  else
    while (top++ < newtop) v->Push(SQObjectPtr());
  SQ_API_CATCH_VOID(v)
}

SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize) {
  SQ_API_TRY
  if (nsize < 0 || v->_top + nsize > SQ_MAX_STACK_SLOTS) return sq_throwerror(v, "stack overflow");
  v->EnsureStack(v->_top + nsize);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQInteger sq_cmp(HSQUIRRELVM v) {
  SQInteger res = 0;
  try {
    SQObjectPtr a = sqapi_stack(v, -2), b = sqapi_stack(v, -1);
    v->ObjCmp(a, b, res);
  } catch (const SQOutOfMemory&) {
    v->RaiseOutOfMemory();
  }
  return res;
}

void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(src, idx);
  dest->Push(o);
  SQ_API_CATCH_VOID(dest)
}

// ---------------------------------------------------------------------------------------
// Object creation
// Parses a type mask such as "t|y|xsn|b|s|x" into one bit set per parameter.
bool sq_compile_typemask(sqvector<SQInteger>& res, const SQChar* typemask) {
  SQInteger mask = 0;
  for (SQInteger i = 0; typemask[i] != 0; i++) {
    switch (typemask[i]) {
      case 'o': mask |= _RT_NULL; break;
      case 'i': mask |= _RT_INTEGER; break;
      case 'f': mask |= _RT_FLOAT; break;
      case 'n': mask |= (_RT_FLOAT | _RT_INTEGER); break;
      case 's': mask |= _RT_STRING; break;
      case 't': mask |= _RT_TABLE; break;
      case 'a': mask |= _RT_ARRAY; break;
      case 'u': mask |= _RT_USERDATA; break;
      case 'c': mask |= (_RT_CLOSURE | _RT_NATIVECLOSURE); break;
      case 'b': mask |= _RT_BOOL; break;
      case 'g': mask |= _RT_GENERATOR; break;
      case 'p': mask |= _RT_USERPOINTER; break;
      case 'v': mask |= _RT_THREAD; break;
      case 'x': mask |= _RT_INSTANCE; break;
      case 'y': mask |= _RT_CLASS; break;
      case 'r': mask |= _RT_WEAKREF; break;
      case '.':
        mask = -1;
        res.push_back(mask);
        mask = 0;
        continue;
      case ' ':
        continue;
      default:
        return false;
    }
    if (typemask[i + 1] == '|') {
      i++;
      if (typemask[i + 1] == 0) return false;
      continue;
    }
    res.push_back(mask);
    mask = 0;
  }
  return true;
}


SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
  try {
    if (size > 0x7FFFFF00u) sq_throw_oom();
    SQUserData* ud = SQUserData::Create(v->_sharedstate, static_cast<SQInteger>(size));
    SQObjectPtr o(ud);
    v->Push(o);
    return ud->Data();
  } catch (const SQOutOfMemory&) {
    v->RaiseOutOfMemory();
    return nullptr;
  }
}

void sq_newtable(HSQUIRRELVM v) {
  SQ_API_TRY
  v->Push(SQObjectPtr(SQTable::Create(v->_sharedstate, 0)));
  SQ_API_CATCH_VOID(v)
}

void sq_newarray(HSQUIRRELVM v, SQInteger size) {
  SQ_API_TRY
  v->Push(SQObjectPtr(SQArray::Create(v->_sharedstate, size > 0 ? size : 0)));
  SQ_API_CATCH_VOID(v)
}

void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars) {
  SQ_API_TRY
  SQInteger avail = v->_top - v->_stackbase;
  if (static_cast<SQInteger>(nfreevars) > avail) nfreevars = static_cast<SQUnsignedInteger>(avail);
  SQObjectPtr nc = SQNativeClosure::Create(v->_sharedstate, func);
  _nativeclosure(nc)->_outervalues.resize(nfreevars);
  for (SQUnsignedInteger i = 0; i < nfreevars; i++) {
    _nativeclosure(nc)->_outervalues[i] = v->_stack[v->_top - nfreevars + i];
  }
  v->Pop(static_cast<SQInteger>(nfreevars));
  v->Push(nc);
  SQ_API_CATCH_VOID(v)
}


SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
  SQ_API_TRY
  SQObjectPtr& o = sqapi_stack(v, -1);
  if (sqtype(o) != OT_NATIVECLOSURE) return sq_throwerror(v, "native closure expected");
  SQNativeClosure* nc = _nativeclosure(o);
  if (typemask && typemask[0] == '*') {
    // no check at all
    nc->_typecheck.resize(0);
    nc->_nparamscheck = 0;
    return SQ_OK;
  }
  nc->_nparamscheck = nparamscheck;
  if (typemask) {
    sqvector<SQInteger> res;
    if (!sq_compile_typemask(res, typemask)) return sq_throwerror(v, "invalid typemask");
    nc->_typecheck.copy(res);
  } else {
    nc->_typecheck.resize(0);
  }
  if (nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->_nparamscheck = static_cast<SQInteger>(nc->_typecheck.size());
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx);
  if (sqtype(o) != OT_CLOSURE && sqtype(o) != OT_NATIVECLOSURE) return sq_throwerror(v, "the target is not a closure");
  SQObjectPtr env = sqapi_stack(v, -1);
  if (sqtype(env) != OT_TABLE && sqtype(env) != OT_CLASS && sqtype(env) != OT_INSTANCE)
    return sq_throwerror(v, "invalid environment");
  SQObjectPtr w = _refcounted(env)->GetWeakRef(sqtype(env));
  SQObjectPtr ret;
  if (sqtype(o) == OT_CLOSURE) {
    ret = _closure(o)->Clone();
    _closure(ret)->SetEnv(w);
  } else {
    ret = _nativeclosure(o)->Clone();
    _nativeclosure(ret)->_env = w;
  }
  v->Pop();
  v->Push(ret);
  return SQ_OK;
  SQ_API_CATCH(v)
}

void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
  SQ_API_TRY
  if (s) v->Push(SQObjectPtr(SQString::Create(v->_sharedstate, s, len)));
  else v->Push(SQObjectPtr());
  SQ_API_CATCH_VOID(v)
}

void sq_pushfloat(HSQUIRRELVM v, SQFloat f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  sqapi_push_scalar(v, OT_FLOAT, bits);
}

void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { sqapi_push_scalar(v, OT_INTEGER, static_cast<uint32_t>(n)); }

void sq_pushbool(HSQUIRRELVM v, SQBool b) { sqapi_push_scalar(v, OT_BOOL, b ? 1u : 0u); }

void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) {
  SQ_API_TRY
  v->Push(SQObjectPtr(p));
  SQ_API_CATCH_VOID(v)
}

void sq_pushnull(HSQUIRRELVM v) {
  SQ_API_TRY
  v->Push(SQObjectPtr());
  SQ_API_CATCH_VOID(v)
}

SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return sqtype(sqapi_stack(v, idx)); }

SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  switch (sqtype(o)) {
    case OT_STRING: return _string(o)->_len;
    case OT_TABLE: return _table(o)->CountUsed();
    case OT_ARRAY: return _array(o)->Size();
    case OT_USERDATA: return _userdata(o)->_size;
    case OT_INSTANCE: return _instance(o)->_class->_udsize;
    case OT_CLASS: return _class(o)->_udsize;
    default: return sq_throwerror(v, "type not supported");
  }
}

SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_CLASS, &o))) return SQ_ERROR;
  SQClass* b = _class(*o)->_base;
  if (b) v->Push(SQObjectPtr(b));
  else v->Push(SQObjectPtr());
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQBool sq_instanceof(HSQUIRRELVM v) {
  SQObjectPtr& inst = sqapi_stack(v, -1);
  SQObjectPtr& cl = sqapi_stack(v, -2);
  if (sqtype(inst) != OT_INSTANCE || sqtype(cl) != OT_CLASS) return SQFalse;
  return _instance(inst)->InstanceOf(_class(cl)) ? SQTrue : SQFalse;
}

void sq_tostring(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx), res;
  if (!v->ToString(o, res)) res = SQString::Create(v->_sharedstate, "");
  v->Push(res);
  SQ_API_CATCH_VOID(v)
}

void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = sq_isfalse(sqapi_stack(v, idx)) ? SQFalse : SQTrue; }

SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) != OT_STRING) return SQ_ERROR;
  *c = _stringval(o);
  return SQ_OK;
}

SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) == OT_INTEGER) [[likely]] {
    *i = _integer(o);
    return SQ_OK;
  }
  if (sq_isnumeric(o)) {
    *i = tointeger(o);
    return SQ_OK;
  }
  return SQ_ERROR;
}

SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sq_isnumeric(o)) {
    *f = tofloat(o);
    return SQ_OK;
  }
  return SQ_ERROR;
}

SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) == OT_BOOL) {
    *b = _integer(o) ? SQTrue : SQFalse;
    return SQ_OK;
  }
  return SQ_ERROR;
}

SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_THREAD, &o))) return SQ_ERROR;
  *thread = _thread(*o);
  return SQ_OK;
}

SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_USERPOINTER, &o))) return SQ_ERROR;
  *p = _userpointer(*o);
  return SQ_OK;
}

SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_USERDATA, &o))) return SQ_ERROR;
  *p = _userdata(*o)->Data();
  if (typetag) *typetag = _userdata(*o)->_typetag;
  return SQ_OK;
}

SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  switch (sqtype(o)) {
    case OT_USERDATA: _userdata(o)->_typetag = typetag; return SQ_OK;
    case OT_CLASS: _class(o)->_typetag = typetag; return SQ_OK;
    default: return sq_throwerror(v, "invalid object type");
  }
}

SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag) {
  switch (sqtype(*o)) {
    case OT_INSTANCE: *typetag = _instance(*o)->_class->_typetag; return SQ_OK;
    case OT_USERDATA: *typetag = _userdata(*o)->_typetag; return SQ_OK;
    case OT_CLASS: *typetag = _class(*o)->_typetag; return SQ_OK;
    default: return SQ_ERROR;
  }
}

SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (SQ_FAILED(sq_getobjtypetag(&o, typetag))) return sq_throwerror(v, "invalid object type");
  return SQ_OK;
}

void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  switch (sqtype(o)) {
    case OT_USERDATA: _userdata(o)->_hook = hook; break;
    case OT_INSTANCE: _instance(o)->_hook = hook; break;
    case OT_CLASS: _class(o)->_hook = hook; break;
    default: break;
  }
}

SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) {
  try {
    return v->_sharedstate->GetScratchPad(minsize);
  } catch (const SQOutOfMemory&) {
    v->RaiseOutOfMemory();
    return nullptr;
  }
}

SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams, SQUnsignedInteger* nfreevars) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) == OT_CLOSURE) {
    SQFunctionProto* f = _funcproto(_closure(o)->_function);
    *nparams = static_cast<SQUnsignedInteger>(f->_nparameters);
    *nfreevars = static_cast<SQUnsignedInteger>(f->_noutervalues);
    return SQ_OK;
  }
  if (sqtype(o) == OT_NATIVECLOSURE) {
    *nparams = static_cast<SQUnsignedInteger>(_nativeclosure(o)->_nparamscheck);
    *nfreevars = _nativeclosure(o)->_outervalues.size();
    return SQ_OK;
  }
  return sq_throwerror(v, "the object is not a closure");
}

SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
  SQ_API_TRY
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) != OT_NATIVECLOSURE) return sq_throwerror(v, "the object is not a nativeclosure");
  _nativeclosure(o)->_name = SQString::Create(v->_sharedstate, name ? name : "");
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) != OT_INSTANCE) return sq_throwerror(v, "the object is not a class instance");
  _instance(o)->_userpointer = p;
  return SQ_OK;
}

SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) != OT_INSTANCE) return sq_throwerror(v, "the object is not a class instance");
  *p = _instance(o)->_userpointer;
  if (typetag) {
    for (SQClass* c = _instance(o)->_class; c; c = c->_base) {
      if (c->_typetag == typetag) return SQ_OK;
    }
    return sq_throwerror(v, "invalid type tag");
  }
  return SQ_OK;
}

SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize) {
  SQObjectPtr& o = sqapi_stack(v, idx);
  if (sqtype(o) != OT_CLASS) return sq_throwerror(v, "the object is not a class");
  if (_class(o)->_locked) return sq_throwerror(v, "the class is locked");
  if (udsize < 0 || udsize > 0x10000000) return sq_throwerror(v, "invalid size");
  _class(o)->_udsize = udsize;
  return SQ_OK;
}

SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
  SQ_API_TRY
  SQObjectPtr base;
  if (hasbase) {
    base = sqapi_stack(v, -1);
    if (sqtype(base) != OT_CLASS) return sq_throwerror(v, "invalid base type");
  }
  SQObjectPtr dest;
  if (!v->NewClass(dest, hasbase ? &base : nullptr, nullptr)) return SQ_ERROR;
  if (hasbase) v->Pop();
  v->Push(dest);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_CLASS, &o))) return SQ_ERROR;
  SQObjectPtr inst = _class(*o)->CreateInstance();
  v->Push(inst);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_CLASS, &o))) return SQ_ERROR;
  SQObjectPtr cls = *o;
  SQObjectPtr key = sqapi_stack(v, -2), val = sqapi_stack(v, -1), attrs;
  if (sqtype(key) == OT_NULL) {
    attrs = _class(cls)->_attributes;
    _class(cls)->_attributes = val;
  } else if (_class(cls)->GetAttributes(key, attrs)) {
    _class(cls)->SetAttributes(key, val);
  } else {
    return sq_throwerror(v, "wrong index");
  }
  v->Pop(2);
  v->Push(attrs);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_CLASS, &o))) return SQ_ERROR;
  SQObjectPtr cls = *o;
  SQObjectPtr key = sqapi_stack(v, -1), attrs;
  if (sqtype(key) == OT_NULL) {
    attrs = _class(cls)->_attributes;
  } else if (!_class(cls)->GetAttributes(key, attrs)) {
    return sq_throwerror(v, "wrong index");
  }
  v->Pop();
  v->Push(attrs);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_INSTANCE, &o))) return SQ_ERROR;
  v->Push(SQObjectPtr(_instance(*o)->_class));
  return SQ_OK;
  SQ_API_CATCH(v)
}

void sq_weakref(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx);
  if (ISREFCOUNTED(sqtype(o))) v->Push(SQObjectPtr(_refcounted(o)->GetWeakRef(sqtype(o))));
  else v->Push(o);
  SQ_API_CATCH_VOID(v)
}

SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
  SQ_API_TRY
  SQSharedState* ss = v->_sharedstate;
  switch (t) {
    case OT_TABLE: v->Push(ss->_table_default_delegate); break;
    case OT_ARRAY: v->Push(ss->_array_default_delegate); break;
    case OT_STRING: v->Push(ss->_string_default_delegate); break;
    case OT_INTEGER:
    case OT_FLOAT: v->Push(ss->_number_default_delegate); break;
    case OT_GENERATOR: v->Push(ss->_generator_default_delegate); break;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: v->Push(ss->_closure_default_delegate); break;
    case OT_THREAD: v->Push(ss->_thread_default_delegate); break;
    case OT_CLASS: v->Push(ss->_class_default_delegate); break;
    case OT_INSTANCE: v->Push(ss->_instance_default_delegate); break;
    case OT_WEAKREF: v->Push(ss->_weakref_default_delegate); break;
    default: return sq_throwerror(v, "the type doesn't have a default delegate");
  }
  return SQ_OK;
  SQ_API_CATCH(v)
}

// ---------------------------------------------------------------------------------------
// Object manipulation

void sq_pushroottable(HSQUIRRELVM v) { sqapi_push(v, v->_roottable._type, v->_roottable._unVal); }

void sq_pushregistrytable(HSQUIRRELVM v) {
  SQ_API_TRY
  v->Push(v->_sharedstate->_registry);
  SQ_API_CATCH_VOID(v)
}

void sq_pushconsttable(HSQUIRRELVM v) {
  SQ_API_TRY
  v->Push(v->_sharedstate->_consts);
  SQ_API_CATCH_VOID(v)
}

SQRESULT sq_setroottable(HSQUIRRELVM v) {
  SQObjectPtr o = sqapi_stack(v, -1);
  if (sqtype(o) == OT_TABLE || sqtype(o) == OT_NULL) {
    v->_roottable = o;
    v->Pop();
    return SQ_OK;
  }
  return sq_throwerror(v, "ivalid type");
}

SQRESULT sq_setconsttable(HSQUIRRELVM v) {
  SQObjectPtr o = sqapi_stack(v, -1);
  if (sqtype(o) == OT_TABLE) {
    v->_sharedstate->_consts = o;
    v->Pop();
    return SQ_OK;
  }
  return sq_throwerror(v, "ivalid type, expected table");
}

SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
  SQ_API_TRY
  if (sq_gettop(v) < 3) return sq_throwerror(v, "not enough params in the stack");
  SQObjectPtr self = sqapi_stack(v, idx);
  if (sqtype(self) != OT_TABLE && sqtype(self) != OT_CLASS) return sq_throwerror(v, "invalid type");
  SQObjectPtr key = sqapi_stack(v, -2), val = sqapi_stack(v, -1);
  v->Pop(2);
  if (!v->NewSlot(self, key, val, bstatic != 0)) return SQ_ERROR;
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  SQObjectPtr key = sqapi_stack(v, -1), res;
  if (sqtype(self) != OT_TABLE && sqtype(self) != OT_USERDATA) return sq_throwerror(v, "invalid type");
  v->Pop();
  if (!v->DeleteSlot(self, key, res)) return SQ_ERROR;
  if (pushval) v->Push(res);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  SQObjectPtr key = sqapi_stack(v, -2), val = sqapi_stack(v, -1);
  v->Pop(2);
  if (sqtype(self) == OT_TABLE && !_table(self)->_delegate && sqtype(key) != OT_NULL) {
    // a plain table: assignment creates the slot
    _table(self)->NewSlot(key, val);
    return SQ_OK;
  }
  if (!v->Set(self, key, val, false)) return SQ_ERROR;
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  SQObjectPtr key = sqapi_stack(v, -1), res;
  v->Pop();
  if (!v->Get(self, key, res, false, false)) return SQ_ERROR;
  v->Push(res);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  SQObjectPtr key = sqapi_stack(v, -1), res;
  v->Pop();
  bool found = false;
  switch (sqtype(self)) {
    case OT_TABLE: found = _table(self)->Get(key, res); break;
    case OT_CLASS: found = _class(self)->Get(key, res); break;
    case OT_INSTANCE: found = _instance(self)->Get(key, res); break;
    case OT_ARRAY:
      if (!sq_isnumeric(key)) return sq_throwerror(v, "invalid index type for an array");
      found = _array(self)->Get(tointeger(key), res);
      break;
    default:
      return sq_throwerror(v, "rawget works only on array/table/instance and class");
  }
  if (!found) return sq_throwerror(v, "the index doesn't exist");
  if (sqtype(res) == OT_WEAKREF) {
    SQObjectPtr target = _weakref(res)->_obj;
    res = target;
  }
  v->Push(res);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  SQObjectPtr key = sqapi_stack(v, -2), val = sqapi_stack(v, -1);
  v->Pop(2);
  if (sqtype(key) == OT_NULL) return sq_throwerror(v, "null key");
  switch (sqtype(self)) {
    case OT_TABLE:
      _table(self)->NewSlot(key, val);
      return SQ_OK;
    case OT_CLASS:
      if (!_class(self)->NewSlot(v->_sharedstate, key, val, false))
        return sq_throwerror(v, "trying to modify a class that has already been instantiated");
      return SQ_OK;
    case OT_INSTANCE:
      if (_instance(self)->Set(key, val)) return SQ_OK;
      break;
    case OT_ARRAY:
      if (sq_isnumeric(key) && _array(self)->Set(tointeger(key), val)) return SQ_OK;
      break;
    default:
      return sq_throwerror(v, "rawset works only on array/table/class and instance");
  }
  v->Raise_IdxError(key);
  return SQ_ERROR;
  SQ_API_CATCH(v)
}

SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_TABLE, &o))) return SQ_ERROR;
  SQObjectPtr self = *o;
  SQObjectPtr key = sqapi_stack(v, -1), val;
  v->Pop();
  bool found = _table(self)->Get(key, val);
  _table(self)->Remove(key);
  if (pushval) v->Push(val);
  return found ? SQ_OK : SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_ARRAY, &o))) return SQ_ERROR;
  SQObjectPtr arr = *o, val = sqapi_stack(v, -1);
  _array(arr)->Append(val);
  v->Pop();
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_ARRAY, &o))) return SQ_ERROR;
  SQObjectPtr arr = *o;
  if (_array(arr)->Size() == 0) return sq_throwerror(v, "empty array");
  SQObjectPtr top = _array(arr)->Top();
  _array(arr)->Pop();
  if (pushval) v->Push(top);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_ARRAY, &o))) return SQ_ERROR;
  if (newsize < 0) return sq_throwerror(v, "negative size");
  SQObjectPtr arr = *o;
  _array(arr)->Resize(newsize);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_ARRAY, &o))) return SQ_ERROR;
  SQArray* a = _array(*o);
  SQInteger n = a->Size();
  for (SQInteger i = 0; i < n / 2; i++) a->_values[i].Swap(a->_values[n - 1 - i]);
  return SQ_OK;
}

SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_ARRAY, &o))) return SQ_ERROR;
  SQObjectPtr arr = *o;
  if (!_array(arr)->Remove(itemidx)) return sq_throwerror(v, "index out of range");
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_ARRAY, &o))) return SQ_ERROR;
  SQObjectPtr arr = *o, val = sqapi_stack(v, -1);
  if (!_array(arr)->Insert(destpos, val)) return sq_throwerror(v, "index out of range");
  v->Pop();
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  SQObjectPtr mt = sqapi_stack(v, -1);
  if (!v->SetDelegate(self, mt)) return SQ_ERROR;
  v->Pop();
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr self = sqapi_stack(v, idx);
  if (sqtype(self) != OT_TABLE && sqtype(self) != OT_USERDATA) return sq_throwerror(v, "wrong type");
  SQTable* d = _delegable(self)->_delegate;
  if (d) v->Push(SQObjectPtr(d));
  else v->Push(SQObjectPtr());
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx), res;
  if (!v->Clone(o, res)) return SQ_ERROR;
  v->Push(res);
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
  SQObjectPtr& self = sqapi_stack(v, idx);
  SQObjectPtr val = sqapi_stack(v, -1);
  sqvector<SQObjectPtr>* outers = nullptr;
  if (sqtype(self) == OT_CLOSURE) outers = &_closure(self)->_outervalues;
  else if (sqtype(self) == OT_NATIVECLOSURE) outers = &_nativeclosure(self)->_outervalues;
  else return sq_throwerror(v, "invalid type");
  if (nval < 1 || nval > outers->size()) return sq_throwerror(v, "invalid free var index");
  (*outers)[nval - 1] = val;
  v->Pop();
  return SQ_OK;
}

SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx);
  SQInteger base = v->_top;
  v->Push(SQObjectPtr());  // key
  v->Push(SQObjectPtr());  // value
  v->Push(v->_stack[base - 1]);  // iterator state
  if (sqtype(o) == OT_GENERATOR) {
    v->Pop(3);
    return sq_throwerror(v, "cannot iterate a generator");
  }
  SQInteger jump = 0;
  bool ok = v->Foreach(o, base, jump);
  if (!ok || jump) {
    v->Pop(3);
    return SQ_ERROR;
  }
  // [iter][key][value][newiter] -> [newiter][key][value]
  v->_stack[base - 1] = v->_stack[base + 2];
  v->Pop();
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr* o;
  if (SQ_FAILED(sqapi_typed(v, idx, OT_WEAKREF, &o))) return SQ_ERROR;
  v->Push(SQObjectPtr(_weakref(*o)->_obj));
  return SQ_OK;
  SQ_API_CATCH(v)
}

SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
  SQ_API_TRY
  SQObjectPtr o = sqapi_stack(v, idx);
  switch (sqtype(o)) {
    case OT_TABLE: _table(o)->Clear(); break;
    case OT_ARRAY: _array(o)->Resize(0); break;
    default: return sq_throwerror(v, "clear only works on table and array");
  }
  return SQ_OK;
  SQ_API_CATCH(v)
}

// ---------------------------------------------------------------------------------------
// Calls

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
  SQ_API_TRY
  if (params < 1 || params + 1 > sq_gettop(v)) return sq_throwerror(v, "wrong number of parameters for sq_call");
  SQObjectPtr res;
  SQInteger entry = v->_top - params - 1;
  SQObjectPtr& fn = v->_stack[entry];
  bool ok;
  if (sqtype(fn) == OT_CLOSURE && _closure(fn)->_fastargs >= 0) {
    // A script function goes straight to the interpreter (the closure is only read before the
    // stack can move); its result is left in the `this` slot, just above the closure.
    ok = v->Execute(fn, params, entry + 1, res, raiseerror != 0, SQVM::ET_CALL_INPLACE);
    if (ok && !v->_suspended) [[likely]] {
      // Every return path released the frame's other references, the arguments among them:
      // the slots above the result hold plain values only.
      if (retval) {
        v->_top = entry + 2;
      } else {
        v->_top = entry + 1;
        SQObjectPtr& r = v->_stack._vals[entry + 1];
        if (ISREFCOUNTED(r._type)) [[unlikely]] r.Null();
      }
      return SQ_OK;
    }
  } else {
    ok = v->Call(fn, params, v->_top - params, res, raiseerror != 0);
  }
  if (ok) {
    if (!v->_suspended) {
      // The call's frame has usually released the arguments already: only drop the slots
      // (plain values may stay above the top, as a returning frame leaves them).
      SQInteger top = v->_top;
      SQObjectPtr* slots = v->_stack._vals;
      while (top > entry + 1 && !ISREFCOUNTED(sqtype(slots[top - 1]))) top--;
      v->_top = top;
      v->Pop(top - entry - 1);
    } else {
      v->_suspend_entry = entry;
    }
    if (retval) {
      v->EnsureStack(v->_top + 1);
      SQObjectPtr& dst = v->_stack[v->_top++];
      dst.Null();
      // Hand the result over by its words: res is left plainly null, so its destructor
      // has nothing to do on this path.
      dst._type = res._type;
      dst._unVal = res._unVal;
      res._type = OT_NULL;
      res._unVal.raw = 0;
    }
    return SQ_OK;
  }
  v->Pop(params);
  return SQ_ERROR;
  SQ_API_CATCH(v)
}

SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror) {
  SQ_API_TRY
  SQObjectPtr gen = sqapi_stack(v, -1);
  if (sqtype(gen) != OT_GENERATOR) return sq_throwerror(v, "only generators can be resumed");
  SQObjectPtr res;
  if (!v->Execute(gen, 0, v->_top, res, raiseerror != 0, SQVM::ET_RESUME_GENERATOR)) return SQ_ERROR;
  if (retval) v->Push(res);
  return SQ_OK;
  SQ_API_CATCH(v)
}

const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
  SQInteger depth = v->CallDepth();
  if (static_cast<SQInteger>(level) >= depth) return nullptr;
  SQCallInfo& c = v->_callsstack[depth - 1 - static_cast<SQInteger>(level)];
  if (sqtype(c._closure) != OT_CLOSURE) return nullptr;
  SQFunctionProto* f = _funcproto(_closure(c._closure)->_function);
  SQInteger stackbase = v->_stackbase;
  for (SQInteger l = depth - 1; l > depth - 1 - static_cast<SQInteger>(level); l--) stackbase = v->_callsstack[l]._prevstkbase;
  SQInteger op = c._ip ? static_cast<SQInteger>(c._ip - f->_instructions) - 1 : 0;
  SQUnsignedInteger n = 0;
  for (SQInteger i = 0; i < f->_nlocalvarinfos; i++) {
    SQLocalVarInfo& lvi = f->_localvarinfos[i];
    if (lvi._start_op <= op && lvi._end_op >= op && _stringval(lvi._name)[0] != '@') {
      if (n == idx) {
        try {
          v->Push(v->_stack[stackbase + lvi._pos]);
        } catch (const SQOutOfMemory&) {
          return nullptr;
        }
        return _stringval(lvi._name);
      }
      n++;
    }
  }
  return nullptr;
}

const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
  SQObjectPtr& self = sqapi_stack(v, idx);
  try {
    if (sqtype(self) == OT_CLOSURE) {
      SQClosure* c = _closure(self);
      SQFunctionProto* f = _funcproto(c->_function);
      if (nval < c->_outervalues.size() && static_cast<SQInteger>(nval) < f->_noutervalues) {
        SQObjectPtr val = c->_outervalues[nval];
        v->Push(val);
        return _stringval(f->_outervalues[nval]._name);
      }
    } else if (sqtype(self) == OT_NATIVECLOSURE) {
      SQNativeClosure* c = _nativeclosure(self);
      if (nval < c->_outervalues.size()) {
        SQObjectPtr val = c->_outervalues[nval];
        v->Push(val);
        return "@NATIVE";
      }
    }
  } catch (const SQOutOfMemory&) {
  }
  return nullptr;
}

SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
  v->_errorreported = false;
  try {
    if (err) v->_lasterror = SQString::Create(v->_sharedstate, err);
    else v->_lasterror.Null();
  } catch (const SQOutOfMemory&) {
    v->_lasterror = v->_sharedstate->_oommsg;
  }
  return SQ_ERROR;
}

void sq_reseterror(HSQUIRRELVM v) {
  v->_lasterror.Null();
  v->_errorreported = false;
}

void sq_getlasterror(HSQUIRRELVM v) {
  SQ_API_TRY
  v->Push(v->_lasterror);
  SQ_API_CATCH_VOID(v)
}

// ---------------------------------------------------------------------------------------
// Raw objects

SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
  *po = sqapi_stack(v, idx);
  return SQ_OK;
}

namespace {
__attribute__((noinline)) void sqapi_push_plain(HSQUIRRELVM v, const SQObject& obj) {
  SQObjectPtr clean = sqapi_clean(obj);
  sqapi_push(v, clean._type, clean._unVal);
}
}  // namespace

// A reference is pushed without a frame; plain values are cleaned out of line.
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) {
  if (ISREFCOUNTED(obj._type)) [[likely]] {
    sqapi_push(v, obj._type, obj._unVal);
  } else {
    sqapi_push_plain(v, obj);
  }
}

void sq_addref(HSQUIRRELVM v, HSQOBJECT* po) {
  if (!ISREFCOUNTED(sqtype(*po)) || sqapi_closing(v)) return;
  try {
    v->_sharedstate->_refs_table.AddRef(*po);
  } catch (const SQOutOfMemory&) {
    v->RaiseOutOfMemory();
  }
}

SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po) {
  if (!ISREFCOUNTED(sqtype(*po))) return SQTrue;
  if (sqapi_closing(v)) return SQFalse;
  return v->_sharedstate->_refs_table.Release(*po) ? SQTrue : SQFalse;
}

void sq_resetobject(HSQOBJECT* po) {
  po->_unVal.raw = 0;
  po->_type = OT_NULL;
}

const SQChar* sq_objtostring(const HSQOBJECT* o) {
  if (sqtype(*o) == OT_STRING) return _stringval(*o);
  return nullptr;
}

SQBool sq_objtobool(const HSQOBJECT* o) { return sq_isfalse(*o) ? SQFalse : SQTrue; }

SQInteger sq_objtointeger(const HSQOBJECT* o) {
  if (sq_isnumeric(*o)) return tointeger(*o);
  return 0;
}

SQFloat sq_objtofloat(const HSQOBJECT* o) {
  if (sq_isnumeric(*o)) return tofloat(*o);
  return 0.0f;
}

SQInteger sq_collectgarbage(HSQUIRRELVM v) {
  try {
    return v->_sharedstate->CollectGarbage(v);
  } catch (const SQOutOfMemory&) {
    v->RaiseOutOfMemory();
    return -1;
  }
}

// ---------------------------------------------------------------------------------------
// Debug

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
  SQInteger depth = v->CallDepth();
  if (level < 0 || level >= depth) return SQ_ERROR;
  SQCallInfo& c = v->_callsstack[depth - 1 - level];
  si->funcname = nullptr;
  si->source = nullptr;
  si->line = -1;
  switch (sqtype(c._closure)) {
    case OT_CLOSURE: {
      SQFunctionProto* f = _funcproto(_closure(c._closure)->_function);
      if (sqtype(f->_name) == OT_STRING) si->funcname = _stringval(f->_name);
      if (sqtype(f->_sourcename) == OT_STRING) si->source = _stringval(f->_sourcename);
      si->line = c._ip ? f->GetLine(c._ip > f->_instructions ? c._ip - 1 : c._ip) : -1;
      break;
    }
    case OT_NATIVECLOSURE:
      si->source = "NATIVE";
      si->funcname = "unknown";
      if (sqtype(_nativeclosure(c._closure)->_name) == OT_STRING)
        si->funcname = _stringval(_nativeclosure(c._closure)->_name);
      break;
    default:
      break;
  }
  return SQ_OK;
}
