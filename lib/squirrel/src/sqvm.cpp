// The interpreter: call frames, native calls, generators, coroutine suspension and the
// instruction loop.
#include "sqvm.h"

#include <bit>
#include <cmath>

#include "sqarray.h"
#include "sqclass.h"
#include "sqclosure.h"
#include "sqstring.h"
#include "sqtable.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "scalar values are stored in the low half of the value word");

namespace {
// Storing a scalar over a reference: kept out of line so that the interpreter's fast paths
// need not keep the register's old contents alive.
__attribute__((noinline, cold)) void sqvm_set_scalar_slow(SQObjectPtr& o, SQObjectType t, uint64_t raw) {
  SQObjectType ot = o._type;
  SQObjectValue ov = o._unVal;
  o._type = t;
  o._unVal.raw = raw;
  sq_release_raw(ot, ov);
}

SQ_INLINE void sqvm_set_scalar(SQObjectPtr& o, SQObjectType t, uint32_t raw) {
  if (ISREFCOUNTED(o._type)) [[unlikely]] {
    sqvm_set_scalar_slow(o, t, raw);
    return;
  }
  o._type = t;
  o._unVal.raw = raw;
}

SQ_INLINE void sqvm_set_int(SQObjectPtr& o, SQInteger v) { sqvm_set_scalar(o, OT_INTEGER, static_cast<uint32_t>(v)); }

SQ_INLINE void sqvm_set_float(SQObjectPtr& o, SQFloat f) {
  sqvm_set_scalar(o, OT_FLOAT, std::bit_cast<uint32_t>(f));
}

SQ_INLINE void sqvm_set_bool(SQObjectPtr& o, bool b) { sqvm_set_scalar(o, OT_BOOL, b ? 1u : 0u); }

inline SQInteger sqvm_iadd(SQInteger a, SQInteger b) {
  return static_cast<SQInteger>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline SQInteger sqvm_isub(SQInteger a, SQInteger b) {
  return static_cast<SQInteger>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline SQInteger sqvm_imul(SQInteger a, SQInteger b) {
  return static_cast<SQInteger>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A slot's value as scripts see it: weak references read back as their target.
SQ_INLINE void sqvm_realval(SQObjectPtr& dst, const SQObjectPtr& src) {
  if (sqtype(src) != OT_WEAKREF) dst = src;
  else dst = _weakref(src)->_obj;
}

// The member that literal key x names on an instance's class (field/method flag and index),
// through the literal's cache; -1 when the class has no such member.
SQ_INLINE SQInteger sqvm_instance_member(SQInstance* in, SQObjectPtr* k, SQInteger x) {
  SQClass* c = in->_class;
  SQMemberCache& mc = sq_member_cache(k, x);
  if (mc.classid == c->_cacheid && mc.classid != 0) return mc.member;  // 0: empty cell or dead class
  SQObjectPtr* idx = c->_members->GetStr(_string(k[x]));
  if (!idx) return -1;
  if (c->_cacheid) {
    mc.classid = c->_cacheid;
    mc.member = _integer(*idx);
  }
  return _integer(*idx);
}

SQ_INLINE const SQObjectPtr& sqvm_member_value(SQInstance* in, SQInteger m) {
  return (m & SQ_MEMBER_FIELD) ? in->_values[m & 0x00FFFFFF] : in->_class->_methods[m & 0x00FFFFFF].val;
}

inline bool sqvm_class_member(const SQObjectPtr& self, const SQObjectPtr& key) {
  SQObjectPtr tmp;
  return sqtype(self) == OT_CLASS && _class(self)->Get(key, tmp);
}

SQ_INLINE void sqvm_drop_ref(sqvector<SQObjectPtr>& stack, SQInteger i) {
  SQObjectPtr& o = stack._vals[i];
  if (ISREFCOUNTED(o._type)) {
    SQObjectValue ov = o._unVal;
    o._type = OT_NULL;
    o._unVal.raw = 0;
    if (--ov.pRefCounted->_uiRef == 0) [[unlikely]] ov.pRefCounted->Release();  // may move the stack
  }
}

// Releases the references among stack slots [from, to) of a frame that is gone, from the lowest
// up, or from the highest down (the order a native frame's pop keeps). Only references need
// releasing: registers above the top are never read before being written, so plain values stay.
template <bool Down>
SQ_INLINE void sqvm_release_range(sqvector<SQObjectPtr>& stack, SQInteger from, SQInteger to) {
  SQObjectPtr* p = stack._vals + (Down ? to : from);
  SQObjectPtr* end = stack._vals + (Down ? from : to);
  while (Down ? p > end : p < end) {
    SQObjectPtr* slot = Down ? --p : p++;
    if (!ISREFCOUNTED(slot->_type)) continue;
    SQObjectValue ov = slot->_unVal;
    slot->_type = OT_NULL;
    slot->_unVal.raw = 0;
    if (--ov.pRefCounted->_uiRef == 0) [[unlikely]] {
      SQInteger at = p - stack._vals;
      ov.pRefCounted->Release();
      p = stack._vals + at;  // a release hook may have moved the stack
      end = stack._vals + (Down ? from : to);
    }
  }
}
SQ_INLINE void sqvm_release_refs(sqvector<SQObjectPtr>& stack, SQInteger from, SQInteger to) {
  sqvm_release_range<false>(stack, from, to);
}

// The bound environment of a closure (bindenv), if it is still alive.
inline bool sqvm_bound_env(const SQObjectPtr& env, SQObjectPtr& out) {
  if (sqtype(env) != OT_WEAKREF) return false;
  const SQObject& o = _weakref(env)->_obj;
  if (sqtype(o) == OT_NULL) return false;
  out = o;
  return true;
}
}  // namespace

SQVM::SQVM(SQSharedState* ss) : SQCollectable(ss) {}

SQVM::~SQVM() { Finalize(); }

void SQVM::Destroy() { sq_delete(this); }

void SQVM::Init(SQVM* friendvm, SQInteger stacksize) {
  if (stacksize < 16) stacksize = 16;
  if (stacksize > SQ_MAX_STACK_SLOTS) stacksize = SQ_MAX_STACK_SLOTS;
  _stack.resize(stacksize);
  _callsstack.reserve(8);
  if (friendvm) {
    _roottable = friendvm->_roottable;
    _errorhandler = friendvm->_errorhandler;
    _debughook = friendvm->_debughook;
  } else {
    _roottable = SQTable::Create(_sharedstate, 0);
  }
}

void SQVM::Finalize() {
  _roottable.Null();
  _lasterror.Null();
  _errorhandler.Null();
  _debughook.Null();
  _callsstack.resize(0);
  ci = nullptr;
  _etraps.resize(0);
  _vargsstack.resize(0);
  for (SQUnsignedInteger i = 0; i < _stack.size(); i++) _stack[i].Null();
  _top = 0;
  _stackbase = 0;
  _suspended = false;
}

void SQVM::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  EnumObject(_roottable, fn, ctx);
  EnumObject(_lasterror, fn, ctx);
  EnumObject(_errorhandler, fn, ctx);
  EnumObject(_debughook, fn, ctx);
  for (SQUnsignedInteger i = 0; i < _stack.size(); i++) EnumObject(_stack[i], fn, ctx);
  for (SQUnsignedInteger i = 0; i < _vargsstack.size(); i++) EnumObject(_vargsstack[i], fn, ctx);
}

void SQVM::GrowStack(SQInteger needed) {
  if (needed > SQ_MAX_STACK_SLOTS) sq_throw_oom();
  SQInteger newsize = static_cast<SQInteger>(_stack.size()) * 2;
  if (newsize < needed) newsize = needed;
  if (newsize > SQ_MAX_STACK_SLOTS) newsize = SQ_MAX_STACK_SLOTS;
  _stack.resize(newsize);
}

void SQVM::CallErrorHandler(const SQObjectPtr& error) {
  if (sqtype(_errorhandler) == OT_NULL) return;
  SQObjectPtr handler = _errorhandler;
  SQObjectPtr err = error;
  SQObjectPtr out;
  // The handler runs on top of the failing frames: a stack overflow still gets reported.
  SQInteger savedmax = _maxdepth;
  _maxdepth = SQ_MAX_CALL_DEPTH + 64;
  try {
    Push(_roottable);
    Push(err);
    Call(handler, 2, _top - 2, out, false);
    Pop(2);
  } catch (const SQOutOfMemory&) {
  }
  _maxdepth = savedmax;
}

void SQVM::ReportUncaught(bool raiseerror) {
  if (!raiseerror || _errorreported || !_etraps.empty()) return;
  _errorreported = true;
  SQObjectPtr err = _lasterror;  // the handler may raise and catch errors of its own
  CallErrorHandler(err);
  _lasterror = err;
}

void SQVM::PopFrame() {
  SQCallInfo& c = _callsstack.back();
  SQInteger base = _stackbase, top = _top;
  bool generator = c._generator != nullptr;
  bool hasvargs = c._vargscount > 0;
  SQInteger vargsbase = c._vargsbase;
  SQObject tailclosure = c._closure;
  bool tail = c._kind == CK_TAIL;
  if (c._etraps > 0) _etraps.resize(_etraps.size() - static_cast<SQUnsignedInteger>(c._etraps));
  _stackbase = c._prevstkbase;
  _top = c._prevtop;
  _callsstack.pop_back();
  ci = _callsstack.empty() ? nullptr : &_callsstack.back();
  // Released last: destructors may run release hooks.
  for (SQInteger j = top - 1; j >= base; j--) _stack[j].Null();
  if (generator) _stack[base - 1].Null();
  if (hasvargs) _vargsstack.resize(vargsbase);
  if (tail) sq_release_raw(tailclosure._type, tailclosure._unVal);
}

SQ_INLINE bool SQVM::EnterClosure(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger newbase, bool root,
                                   SQCallKind kind) {
  SQInteger fasttop = newbase + closure->_stacksize;
  if (nargs == closure->_callargs &&
      fasttop + SQ_MIN_STACK_OVERHEAD <= static_cast<SQInteger>(_stack.size()) &&
      _callsstack.size() < _callsstack.capacity() && CallDepth() < _maxdepth) {
    // exact arguments and room everywhere: no argument shuffling, no growth
    SQCallInfo& nci = _callsstack.push_back_unchecked();
    nci._ip = closure->_code;
    nci._literals = closure->_literals;
    nci._closure._type = OT_CLOSURE;
    nci._closure._unVal.pClosure = closure;
    nci._generator = nullptr;
    nci._prevstkbase = _stackbase;
    nci._prevtop = _top;
    nci._target = target;
    nci._etraps = 0;
    nci._vargscount = 0;
    nci._root = root ? 1 : 0;
    nci._kind = kind;
    ci = &nci;
    _stackbase = newbase;
    _top = fasttop;
    return true;
  }
  return EnterClosureSlow(closure, target, nargs, newbase, root, kind);
}

bool SQVM::EnterClosureSlow(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger newbase, bool root,
                            SQCallKind kind) {
  SQFunctionProto* f = _funcproto(closure->_function);
  SQInteger nparams = f->_nparameters;
  SQInteger nvargs = 0;
  SQInteger ndef = 0;  // missing parameters taken from the default values
  if (nargs != nparams) {
    if (f->_varparams && nargs > nparams) {
      nvargs = nargs - nparams;
    } else if (nargs < nparams && nargs >= nparams - static_cast<SQInteger>(closure->_defaultparams.size())) {
      ndef = nparams - nargs;
    } else {
      Raise_Error("wrong number of parameters");
      return false;
    }
  }
  SQInteger newtop = newbase + f->_stacksize;
  if (newtop + SQ_MIN_STACK_OVERHEAD > SQ_MAX_STACK_SLOTS || CallDepth() >= _maxdepth) {
    Raise_Error("stack overflow");
    return false;
  }
  EnsureStack(newtop + SQ_MIN_STACK_OVERHEAD);
  _callsstack.reserve_more(1);
  for (SQInteger j = 0; j < ndef; j++) {
    SQInteger ndefs = static_cast<SQInteger>(closure->_defaultparams.size());
    _stack[newbase + nargs + j] = closure->_defaultparams[ndefs - ndef + j];
  }
  SQInteger vargsbase = static_cast<SQInteger>(_vargsstack.size());
  if (nvargs) {
    _vargsstack.reserve_more(nvargs);
    for (SQInteger j = 0; j < nvargs; j++) {
      SQObjectPtr& src = _stack[newbase + nparams + j];
      _vargsstack.push_back(SQObjectPtr());
      _vargsstack.back().Swap(src);
    }
  }
  SQObjectPtr env;
  if (sqvm_bound_env(closure->_env, env)) _stack[newbase] = env;
  SQCallInfo& nci = _callsstack.push_back();
  nci._ip = f->_instructions;
  nci._literals = f->_literals;
  nci._closure._type = OT_CLOSURE;
  nci._closure._unVal.raw = 0;
  nci._closure._unVal.pClosure = closure;
  nci._generator = nullptr;
  nci._prevstkbase = _stackbase;
  nci._prevtop = _top;
  nci._target = target;
  nci._etraps = 0;
  nci._vargsbase = vargsbase;
  nci._vargscount = nvargs;
  nci._root = root ? 1 : 0;
  nci._kind = kind;
  ci = &nci;
  _stackbase = newbase;
  _top = newtop;
  return true;
}

bool SQVM::CheckNativeParams(SQNativeClosure* nc, SQInteger nargs, SQInteger newbase) {
  SQInteger n = nc->_nparamscheck;
  if ((n > 0 && nargs != n) || (n < 0 && nargs < -n)) {
    Raise_Error("wrong number of parameters");
    return false;
  }
  SQInteger tcs = static_cast<SQInteger>(nc->_typecheck.size());
  if (tcs) {
    for (SQInteger i = 0; i < nargs && i < tcs; i++) {
      SQInteger mask = nc->_typecheck[i];
      SQObjectType t = sqtype(_stack[newbase + i]);
      if (mask != -1 && !(_RAW_TYPE(t) & mask)) {
        Raise_ParamTypeError(i, mask, t);
        return false;
      }
    }
  }
  return true;
}

SQ_INLINE void SQVM::PushNativeFrame(SQNativeClosure* nc, SQInteger newbase, SQInteger newtop) {
  SQCallInfo& nci = _callsstack.push_back_unchecked();
  nci._ip = nullptr;
  nci._literals = nullptr;
  nci._closure._type = OT_NATIVECLOSURE;
  nci._closure._unVal.raw = 0;
  nci._closure._unVal.pNativeClosure = nc;
  nci._generator = nullptr;
  nci._prevstkbase = _stackbase;
  nci._prevtop = _top;
  nci._target = -1;
  nci._etraps = 0;
  nci._vargsbase = 0;
  nci._vargscount = 0;
  nci._root = 0;
  nci._kind = CK_NATIVE;
  ci = &nci;
  _stackbase = newbase;
  _top = newtop;
  _suspend_request = false;
}

SQ_INLINE SQInteger SQVM::RunNative(SQNativeClosure* nc) {
  SQNestingGuard guard(_sharedstate);
  try {
    return nc->_function(this);
  } catch (const SQOutOfMemory&) {
    RaiseOutOfMemory();
    return SQ_ERROR;
  }
}

SQ_INLINE bool SQVM::PopPlainNativeFrame(SQCallInfo* nci, SQInteger newbase) {
  if (ci != nci || nci->_etraps != 0 || _stackbase != newbase) return false;
  PopNativeFrameOnTop(nci, newbase);
  return true;
}

SQ_INLINE void SQVM::PopNativeFrameOnTop(SQCallInfo* nci, SQInteger newbase) {
  SQInteger top = _top;
  _stackbase = nci->_prevstkbase;
  _top = nci->_prevtop;
  _callsstack.pop_back_trivial();
  ci = _callsstack.empty() ? nullptr : &_callsstack.back();
  // Only references need releasing: plain values may stay above the top.
  for (SQInteger j = top - 1; j >= newbase; j--) {
    SQObjectPtr& o = _stack[j];
    if (ISREFCOUNTED(o._type)) o.Null();
  }
}

bool SQVM::CallNative(SQNativeClosure* nc, SQInteger nargs, SQInteger newbase, SQObjectPtr& retval, bool& suspend) {
  suspend = false;
  if (_sharedstate->_nesting >= SQ_MAX_NATIVE_NESTING) {
    Raise_Error("native stack overflow");
    return false;
  }
  if ((nc->_nparamscheck != 0 || nc->_typecheck.size() != 0) && !CheckNativeParams(nc, nargs, newbase)) return false;
  SQInteger nouters = static_cast<SQInteger>(nc->_outervalues.size());
  SQInteger newtop = newbase + nargs + nouters;
  if (newtop + SQ_MIN_STACK_OVERHEAD > SQ_MAX_STACK_SLOTS || CallDepth() >= _maxdepth) {
    Raise_Error("stack overflow");
    return false;
  }
  EnsureStack(newtop + SQ_MIN_STACK_OVERHEAD);
  _callsstack.reserve_more(1);
  for (SQInteger i = 0; i < nouters; i++) _stack[newbase + nargs + i] = nc->_outervalues[i];
  if (sqtype(nc->_env) != OT_NULL) {
    SQObjectPtr env;
    if (sqvm_bound_env(nc->_env, env)) _stack[newbase] = env;
  }
  PushNativeFrame(nc, newbase, newtop);
  SQCallInfo* nci = ci;
  return FinishNative(RunNative(nc), nci, newbase, retval, suspend);
}

bool SQVM::FinishNative(SQInteger ret, SQCallInfo* nci, SQInteger newbase, SQObjectPtr& retval, bool& suspend) {
  bool request = _suspend_request;
  _suspend_request = false;
  if (_top < newbase) _top = newbase;
  _lastsuspendbyflag = ret == SQ_SUSPEND_FLAG;
  if (ret == SQ_SUSPEND_FLAG) {
    suspend = true;
    if (_top > newbase + 1) retval = _stack[_top - 1];
    else retval.Null();
  } else if (ret < 0) {
    if (request) {
      // A native that asked for suspension does not fail; its result is taken as usual.
      suspend = true;
      retval.Null();
    } else {
      PopFrame();
      return false;
    }
  } else {
    if (ret > 0 && _top > newbase) retval = _stack[_top - 1];
    else retval.Null();
    suspend = request;
  }
  // The usual case: a plain native frame on top, released without the general pop.
  if (!PopPlainNativeFrame(nci, newbase)) PopFrame();
  return true;
}

bool SQVM::ResumeGenerator(SQGenerator* gen, SQInteger target, bool root) {
  if (gen->_state == SQGenerator::eDead) {
    Raise_Error("resuming dead generator");
    return false;
  }
  if (gen->_state == SQGenerator::eRunning) {
    Raise_Error("resuming active generator");
    return false;
  }
  SQFunctionProto* f = _funcproto(_closure(gen->_closure)->_function);
  SQInteger newbase = _top + 1;
  SQInteger newtop = newbase + f->_stacksize;
  if (newtop + SQ_MIN_STACK_OVERHEAD > SQ_MAX_STACK_SLOTS || CallDepth() >= _maxdepth) {
    Raise_Error("stack overflow");
    return false;
  }
  EnsureStack(newtop + SQ_MIN_STACK_OVERHEAD);
  _callsstack.reserve_more(1);
  _etraps.reserve_more(gen->_etraps.size());
  _vargsstack.reserve_more(gen->_vargs.size());
  _stack[newbase - 1] = gen->_closure;
  SQInteger size = static_cast<SQInteger>(gen->_stack.size());
  for (SQInteger j = 0; j < size && j < f->_stacksize; j++) _stack[newbase + j].Swap(gen->_stack[j]);
  gen->_stack.resize(0);
  SQInteger vargsbase = static_cast<SQInteger>(_vargsstack.size());
  for (SQUnsignedInteger j = 0; j < gen->_vargs.size(); j++) {
    _vargsstack.push_back(SQObjectPtr());
    _vargsstack.back().Swap(gen->_vargs[j]);
  }
  gen->_vargs.resize(0);
  SQInteger ntraps = static_cast<SQInteger>(gen->_etraps.size());
  for (SQInteger j = 0; j < ntraps; j++) {
    SQExceptionTrap t = gen->_etraps[j];
    t._stackbase += newbase;
    t._top += newbase;
    _etraps.push_back(t);
  }
  gen->_etraps.resize(0);
  SQCallInfo& nci = _callsstack.push_back(gen->_ci);
  nci._prevstkbase = _stackbase;
  nci._prevtop = _top;
  nci._target = target;
  nci._root = root ? 1 : 0;
  nci._generator = gen;
  nci._vargsbase = vargsbase;
  nci._etraps = ntraps;
  ci = &nci;
  _stackbase = newbase;
  _top = newtop;
  gen->_state = SQGenerator::eRunning;
  return true;
}

// Moves the running generator frame into its generator; the caller then pops the frame.
void SQVM::YieldGenerator(SQGenerator* gen) {
  SQInteger size = _top - _stackbase;
  gen->_stack.resize(size);
  gen->_etraps.reserve(ci->_etraps);
  gen->_vargs.reserve(ci->_vargscount);
  for (SQInteger j = 0; j < size; j++) gen->_stack[j].Swap(_stack[_stackbase + j]);
  SQInteger ntraps = ci->_etraps;
  SQInteger first = static_cast<SQInteger>(_etraps.size()) - ntraps;
  for (SQInteger j = 0; j < ntraps; j++) {
    SQExceptionTrap t = _etraps[first + j];
    t._stackbase -= _stackbase;
    t._top -= _stackbase;
    gen->_etraps.push_back(t);
  }
  for (SQInteger j = 0; j < ci->_vargscount; j++) {
    gen->_vargs.push_back(SQObjectPtr());
    gen->_vargs.back().Swap(_vargsstack[ci->_vargsbase + j]);
  }
  gen->_ci = *ci;
  gen->_ci._etraps = 0;
  gen->_state = SQGenerator::eSuspended;
}

namespace {
bool sqvm_make_generator(SQVM* v, SQClosure* c, SQInteger nargs, SQInteger base, SQObjectPtr& out) {
  SQFunctionProto* f = _funcproto(c->_function);
  SQInteger nparams = f->_nparameters;
  SQInteger ndefs = static_cast<SQInteger>(c->_defaultparams.size());
  if (nargs != nparams && !(f->_varparams && nargs > nparams) && !(nargs < nparams && nargs >= nparams - ndefs)) {
    v->Raise_Error("wrong number of parameters");
    return false;
  }
  SQGenerator* gen = SQGenerator::Create(v->_sharedstate, c);
  SQObjectPtr g(gen);
  gen->_stack.resize(f->_stacksize);
  for (SQInteger j = 0; j < nparams; j++) {
    gen->_stack[j] = j < nargs ? v->_stack[base + j] : c->_defaultparams[ndefs - (nparams - j)];
  }
  for (SQInteger j = nparams; j < nargs; j++) gen->_vargs.push_back(v->_stack[base + j]);
  SQObjectPtr env;
  if (sqvm_bound_env(c->_env, env)) gen->_stack[0] = env;
  gen->_ci._ip = f->_instructions;
  gen->_ci._literals = f->_literals;
  gen->_ci._closure._type = OT_CLOSURE;
  gen->_ci._closure._unVal.pClosure = c;
  gen->_ci._kind = CK_SCRIPT;
  gen->_ci._target = -1;
  gen->_ci._vargscount = nargs > nparams ? nargs - nparams : 0;
  out = g;
  return true;
}
}  // namespace

bool SQVM::Foreach(const SQObjectPtr& o, SQInteger keyreg, SQInteger& jump) {
  // keyreg is absolute: key, value and iterator state are three consecutive slots.
  SQObjectPtr& iter = _stack[keyreg + 2];
  SQInteger idx = sqtype(iter) == OT_INTEGER ? _integer(iter) : 0;
  jump = 0;
  switch (sqtype(o)) {
    case OT_TABLE:
    case OT_CLASS: {
      SQObjectPtr k, v;
      SQInteger n = sqtype(o) == OT_TABLE ? _table(o)->Next(idx, k, v) : _class(o)->Next(idx, k, v);
      if (n < 0) {
        jump = 1;
        return true;
      }
      _stack[keyreg] = k;
      sqvm_realval(_stack[keyreg + 1], v);
      _stack[keyreg + 2] = n;
      return true;
    }
    case OT_ARRAY:
      if (idx >= _array(o)->Size()) {
        jump = 1;
        return true;
      }
      _stack[keyreg] = idx;
      sqvm_realval(_stack[keyreg + 1], _array(o)->_values[idx]);
      _stack[keyreg + 2] = idx + 1;
      return true;
    case OT_STRING:
      if (idx >= _string(o)->_len) {
        jump = 1;
        return true;
      }
      _stack[keyreg] = idx;
      _stack[keyreg + 1] = static_cast<SQInteger>(static_cast<unsigned char>(_stringval(o)[idx]));
      _stack[keyreg + 2] = idx + 1;
      return true;
    case OT_INSTANCE:
    case OT_USERDATA: {
      SQObjectPtr mm;
      bool has = GetMetaMethodOf(o, MT_NEXTI, mm);
      if (has) {
        SQObjectPtr prev = _stack[keyreg + 2];
        SQObjectPtr nextkey;
        Push(o);
        Push(prev);
        if (!CallWithTop(mm, 2, nextkey)) return false;
        if (sqtype(nextkey) == OT_NULL) {
          jump = 1;
          return true;
        }
        SQObjectPtr val;
        if (!Get(o, nextkey, val, false, false)) return false;
        _stack[keyreg] = nextkey;
        _stack[keyreg + 1] = val;
        _stack[keyreg + 2] = nextkey;
        return true;
      }
      if (sqtype(o) == OT_INSTANCE || _userdata(o)->_delegate) {
        Raise_Error("_nexti failed");
        return false;
      }
      break;
    }
    default:
      break;
  }
  Raise_Error("cannot iterate %s", GetTypeName(o));
  return false;
}

bool SQVM::CallSlow(SQInteger a, SQInteger b, SQInteger c) {
  SQObjectPtr fn = _stack[_stackbase + b];
  SQInteger target = a == SQ_NO_TARGET ? -1 : a;
  SQInteger newbase = _stackbase + b + 1;
  switch (sqtype(fn)) {
    case OT_CLOSURE: {  // a generator function: the call makes the generator
      SQObjectPtr gen;
      if (!sqvm_make_generator(this, _closure(fn), c, newbase, gen)) return false;
      if (target >= 0) _stack[_stackbase + target] = gen;
      return true;
    }
    case OT_CLASS: {
      SQObjectPtr inst, ctor;
      if (!CreateClassInstance(_class(fn), inst, ctor)) return false;
      _stack[newbase] = inst;
      if (sqtype(ctor) == OT_CLOSURE && !_funcproto(_closure(ctor)->_function)->_bgenerator) {
        return EnterClosure(_closure(ctor), target, c, newbase, false, CK_CONSTRUCTOR);
      }
      if (sqtype(ctor) != OT_NULL) {
        SQObjectPtr ret;
        if (sqtype(ctor) == OT_NATIVECLOSURE) {
          bool suspend;
          if (!CallNative(_nativeclosure(ctor), c, newbase, ret, suspend)) return false;
        } else if (!Call(ctor, c, newbase, ret, _currentraise)) {
          return false;
        }
      }
      if (target >= 0) _stack[_stackbase + target] = inst;
      return true;
    }
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
      SQObjectPtr mm;
      bool has = GetMetaMethodOf(fn, MT_CALL, mm);
      if (!has) break;
      // _call gets the object as `this`, then the original `this` and the arguments.
      EnsureStack(newbase + c + 1 + SQ_MIN_STACK_OVERHEAD);
      for (SQInteger j = newbase + c; j > newbase; j--) _stack[j].Swap(_stack[j - 1]);
      _stack[newbase] = fn;
      _stack[newbase - 1] = mm;
      if (sqtype(mm) == OT_CLOSURE && !_funcproto(_closure(mm)->_function)->_bgenerator) {
        return EnterClosure(_closure(mm), target, c + 1, newbase, false, CK_SCRIPT);
      }
      SQObjectPtr ret;
      if (sqtype(mm) == OT_NATIVECLOSURE) {
        bool suspend;
        if (!CallNative(_nativeclosure(mm), c + 1, newbase, ret, suspend)) return false;
      } else if (!Call(mm, c + 1, newbase, ret, _currentraise)) {
        return false;
      }
      if (target >= 0) _stack[_stackbase + target] = ret;
      return true;
    }
    default:
      break;
  }
  Raise_Error("attempt to call '%s'", GetTypeName(fn));
  return false;
}

bool SQVM::CallWithTop(const SQObjectPtr& closure, SQInteger nparams, SQObjectPtr& outres) {
  SQObjectPtr c = closure;
  bool ok = Call(c, nparams, _top - nparams, outres, _currentraise);
  Pop(nparams);
  return ok;
}

bool SQVM::CallWithTopQuiet(const SQObjectPtr& closure, SQInteger nparams, SQObjectPtr& outres) {
  SQObjectPtr c = closure;
  bool ok = Call(c, nparams, _top - nparams, outres, false);
  Pop(nparams);
  return ok;
}

bool SQVM::Call(SQObjectPtr& closurein, SQInteger nparams, SQInteger stackbase, SQObjectPtr& outres, bool raiseerror) {
  if (sqtype(closurein) == OT_CLOSURE && _closure(closurein)->_fastargs >= 0) {
    // The closure is only read before the stack can move.
    return Execute(closurein, nparams, stackbase, outres, raiseerror);
  }
  SQObjectPtr closure = closurein;
  switch (sqtype(closure)) {
    case OT_CLOSURE:
      if (_funcproto(_closure(closure)->_function)->_bgenerator) {
        if (sqvm_make_generator(this, _closure(closure), nparams, stackbase, outres)) return true;
        break;
      }
      return Execute(closure, nparams, stackbase, outres, raiseerror);
    case OT_NATIVECLOSURE: {
      bool suspend = false;
      bool saved = _currentraise;
      _currentraise = raiseerror;
      bool ok = CallNative(_nativeclosure(closure), nparams, stackbase, outres, suspend);
      _currentraise = saved;
      if (!ok) break;
      if (suspend && _nnativecalls == 0) {
        _suspended = true;
        _suspended_target = -1;
        _suspended_nulltarget = false;
        _suspend_rootci = CallDepth();
      }
      return true;
    }
    case OT_CLASS: {
      SQObjectPtr inst, ctor;
      if (!CreateClassInstance(_class(closure), inst, ctor)) break;
      _stack[stackbase] = inst;
      if (sqtype(ctor) != OT_NULL) {
        SQObjectPtr r;
        if (!Call(ctor, nparams, stackbase, r, raiseerror)) return false;
      }
      outres = inst;
      return true;
    }
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
      SQObjectPtr mm;
      bool has = GetMetaMethodOf(closure, MT_CALL, mm);
      if (!has) {
        Raise_Error("attempt to call '%s'", GetTypeName(closure));
        break;
      }
      // _call gets the object as `this`, then the original `this` and the arguments.
      EnsureStack(_top + 1);
      for (SQInteger j = _top; j > stackbase; j--) _stack[j].Swap(_stack[j - 1]);
      _top++;
      _stack[stackbase] = closure;
      bool ok = Call(mm, nparams + 1, stackbase, outres, raiseerror);
      for (SQInteger j = stackbase; j < _top - 1; j++) _stack[j].Swap(_stack[j + 1]);
      _stack[--_top].Null();
      return ok;
    }
    default:
      Raise_Error("attempt to call '%s'", GetTypeName(closure));
      break;
  }
  ReportUncaught(raiseerror);
  return false;
}

bool SQVM::WakeUp(bool resumedret, SQObjectPtr& outres, bool raiseerror) {
  if (!_suspended) {
    Raise_Error("cannot resume a vm that is not running any code");
    return false;
  }
  if (_suspended_target >= 0 && ci) {
    if (resumedret) {
      SQObjectPtr v = _top > 0 ? _stack[_top - 1] : SQObjectPtr();
      if (_top > 0) Pop();
      _stack[_stackbase + _suspended_target] = v;
    } else if (_suspended_nulltarget) {
      _stack[_stackbase + _suspended_target].Null();
    }
  } else if (resumedret && _top > 0) {
    Pop();
  }
  return Execute(SQObjectPtr(), 0, 0, outres, raiseerror, ET_RESUME_VM);
}

#define SQ_STK(n) (stk[(n)])
#define SQ_LOAD_FRAME()              \
  do {                               \
    stk = _stack._vals + _stackbase; \
    ip = ci->_ip;                    \
    k = ci->_literals;               \
  } while (0)
#define SQ_REFRESH_STK() (stk = _stack._vals + _stackbase)
#define SQ_SAVE_IP() (ci->_ip = ip)
#define SQ_DISPATCH()                          \
  do {                                         \
    std::memcpy(&iw, ip++, sizeof(iw));        \
    goto* sq_labels[iw & 0xFF];                \
  } while (0)
#define SQ_IA (static_cast<SQInteger>((iw >> 8) & 0xFF))
#define SQ_IB (static_cast<SQInteger>((iw >> 16) & 0xFF))
#define SQ_IC (static_cast<SQInteger>((iw >> 24) & 0xFF))
#define SQ_IX (static_cast<int32_t>(iw >> 32))
#define SQ_TARGET() (SQ_IA == SQ_NO_TARGET ? -1 : SQ_IA)

bool SQVM::Interpret(const SQObjectPtr& closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres,
                     bool raiseerror, ExecutionType et) {
  static void* const sq_labels[] = {
#define SQ_OPCODE_LABEL(name) &&L_##name,
      SQ_OPCODES(SQ_OPCODE_LABEL)
#undef SQ_OPCODE_LABEL
  };
  SQInteger rootci = CallDepth();
  bool ok = true;
  // A fresh call starts from registers the entry already knows, not from the frame it just
  // stored (the first instruction's operands need not wait for those stores).
  SQClosure* entered = nullptr;
  try {
    switch (et) {
      case ET_CALL:
      case ET_CALL_INPLACE:
        entered = _closure(closure);  // the reference may be a stack slot that growth moves
        [[likely]] ok = EnterClosure(entered, -1, nargs, stackbase, true, CK_SCRIPT);
        break;
      case ET_RESUME_GENERATOR:
        ok = ResumeGenerator(_generator(closure), -1, true);
        break;
      case ET_RESUME_VM:
        rootci = _suspend_rootci;
        _suspended = false;
        if (CallDepth() <= rootci) {
          outres.Null();
          return true;
        }
        break;
    }
  } catch (const SQOutOfMemory&) {
    RaiseOutOfMemory();
    ok = false;
  }
  if (!ok) {
    ReportUncaught(raiseerror);
    return false;
  }

  bool pendingerror = false;
  for (;;) {
    try {
      // Kept inside the try block so that they can live in registers.
      const SQInstruction* ip;
      SQObjectPtr* stk;
      SQObjectPtr* k;
      uint64_t iw;  // the current instruction, decoded from a register
      if (pendingerror) {
        pendingerror = false;
        goto exception_trap_ipsaved;
      }
      if (entered) {
        stk = _stack._vals + stackbase;
        ip = entered->_code;
        k = entered->_literals;
        entered = nullptr;
      } else {
        SQ_LOAD_FRAME();
      }
      SQ_DISPATCH();

    L_LOAD:
      SQ_STK(SQ_IA) = k[SQ_IX];
      SQ_DISPATCH();
    L_LOADINT:
      sqvm_set_int(SQ_STK(SQ_IA), SQ_IX);
      SQ_DISPATCH();
    L_LOADFLOAT:
      sqvm_set_float(SQ_STK(SQ_IA), std::bit_cast<SQFloat>(SQ_IX));
      SQ_DISPATCH();
    L_LOADNULLS:
      for (int32_t n = 0; n < SQ_IX; n++) SQ_STK(SQ_IA + n).Null();
      SQ_DISPATCH();
    L_LOADBOOL:
      sqvm_set_bool(SQ_STK(SQ_IA), SQ_IX != 0);
      SQ_DISPATCH();
    L_LOADROOT:
      SQ_STK(SQ_IA) = _roottable;
      SQ_DISPATCH();
    L_MOVE:
      SQ_STK(SQ_IA) = SQ_STK(SQ_IB);
      SQ_DISPATCH();
    L_GETOUTER:
      SQ_STK(SQ_IA) = _closure(ci->_closure)->_outervalues[SQ_IX];
      SQ_DISPATCH();
    L_SETOUTER:
      _closure(ci->_closure)->_outervalues[SQ_IX] = SQ_STK(SQ_IB);
      SQ_DISPATCH();

    L_GETK: {
      SQObjectPtr& o = SQ_STK(SQ_IB);
      const SQObjectPtr& key = k[SQ_IX];
      if (sqtype(key) == OT_STRING) {
        if (sqtype(o) == OT_TABLE) {
          SQObjectPtr* v = _table(o)->GetStrHint(_string(key), sq_member_cache(k, SQ_IX).node);
          if (v) {
            sqvm_realval(SQ_STK(SQ_IA), *v);
            SQ_DISPATCH();
          }
        } else if (sqtype(o) == OT_INSTANCE) {
          SQInstance* in = _instance(o);
          SQInteger m = sqvm_instance_member(in, k, SQ_IX);
          if (m >= 0) {
            sqvm_realval(SQ_STK(SQ_IA), sqvm_member_value(in, m));
            SQ_DISPATCH();
          }
        }
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, tmp;
        if (!Get(self, key, tmp, false, SQ_IC != 0)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_GET: {
      SQObjectPtr& o = SQ_STK(SQ_IB);
      SQObjectPtr& key = SQ_STK(SQ_IC);
      if (sqtype(o) == OT_ARRAY && sqtype(key) == OT_INTEGER) {
        SQInteger n = _integer(key);
        if (n >= 0 && n < _array(o)->Size()) {
          sqvm_realval(SQ_STK(SQ_IA), _array(o)->_values[n]);
          SQ_DISPATCH();
        }
      } else if (sqtype(o) == OT_TABLE) {
        SQObjectPtr* v = _table(o)->Find(key);
        if (v) {
          sqvm_realval(SQ_STK(SQ_IA), *v);
          SQ_DISPATCH();
        }
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, kk = key, tmp;
        if (!Get(self, kk, tmp, false, false)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_SETK: {
      SQObjectPtr& o = SQ_STK(SQ_IA);
      const SQObjectPtr& key = k[SQ_IX];
      if (sqtype(key) == OT_STRING) {
        if (sqtype(o) == OT_TABLE) {
          SQObjectPtr* v = _table(o)->GetStrHint(_string(key), sq_member_cache(k, SQ_IX).node);
          if (v) {
            *v = SQ_STK(SQ_IB);
            SQ_DISPATCH();
          }
        } else if (sqtype(o) == OT_INSTANCE) {
          SQInstance* in = _instance(o);
          SQInteger m = sqvm_instance_member(in, k, SQ_IX);
          if (m >= 0 && (m & SQ_MEMBER_FIELD)) {
            in->_values[m & 0x00FFFFFF] = SQ_STK(SQ_IB);
            SQ_DISPATCH();
          }
        }
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, val = SQ_STK(SQ_IB);
        if (!Set(self, key, val, (SQ_IC & 1) != 0) && !(SQ_IC & 2)) goto exception_trap;
        SQ_REFRESH_STK();
      }
      SQ_DISPATCH();
    }
    L_SET: {
      SQObjectPtr& o = SQ_STK(SQ_IA);
      SQObjectPtr& key = SQ_STK(SQ_IC);
      if (sqtype(o) == OT_ARRAY && sqtype(key) == OT_INTEGER) {
        SQInteger n = _integer(key);
        if (n >= 0 && n < _array(o)->Size()) {
          _array(o)->_values[n] = SQ_STK(SQ_IB);
          SQ_DISPATCH();
        }
      } else if (sqtype(o) == OT_TABLE) {
        SQObjectPtr* v = _table(o)->Find(key);
        if (v) {
          *v = SQ_STK(SQ_IB);
          SQ_DISPATCH();
        }
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, kk = key, val = SQ_STK(SQ_IB);
        if (!Set(self, kk, val, false) && !(SQ_IX & 1)) goto exception_trap;
        SQ_REFRESH_STK();
      }
      SQ_DISPATCH();
    }
    L_NEWSLOTK: {
      SQObjectPtr& o = SQ_STK(SQ_IA);
      if (sqtype(o) == OT_TABLE && !_table(o)->_delegate) {
        _table(o)->NewSlot(k[SQ_IX], SQ_STK(SQ_IB));
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, val = SQ_STK(SQ_IB);
        if (!NewSlot(self, k[SQ_IX], val, false)) goto exception_trap;
        SQ_REFRESH_STK();
      }
      SQ_DISPATCH();
    }
    L_NEWSLOT: {
      SQObjectPtr& o = SQ_STK(SQ_IA);
      if (sqtype(o) == OT_TABLE && !_table(o)->_delegate && sqtype(SQ_STK(SQ_IC)) != OT_NULL) {
        _table(o)->NewSlot(SQ_STK(SQ_IC), SQ_STK(SQ_IB));
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, kk = SQ_STK(SQ_IC), val = SQ_STK(SQ_IB);
        if (!NewSlot(self, kk, val, false)) goto exception_trap;
        SQ_REFRESH_STK();
      }
      SQ_DISPATCH();
    }
    L_NEWMEMBER: {
      SQ_SAVE_IP();
      {
        SQObjectPtr cls = SQ_STK(SQ_IA), key = SQ_STK(SQ_IC), val = SQ_STK(SQ_IB);
        SQObjectPtr attrs;
        bool hasattrs = (SQ_IX & 0x100) != 0;
        if (hasattrs) attrs = SQ_STK(SQ_IX & 0xFF);
        if (sqtype(cls) != OT_CLASS) {
          Raise_Error("member of a %s", GetTypeName(cls));
          goto exception_trap;
        }
        if (sqtype(key) == OT_NULL) {
          Raise_Error("null cannot be used as index");
          goto exception_trap;
        }
        if (!NewClassMember(cls, key, val, attrs, hasattrs, (SQ_IX & 0x200) != 0)) goto exception_trap;
        SQ_REFRESH_STK();
      }
      SQ_DISPATCH();
    }
    L_DELETE: {
      SQ_SAVE_IP();
      {
        SQObjectPtr self = SQ_STK(SQ_IB), kk = SQ_STK(SQ_IC), res;
        if (!DeleteSlot(self, kk, res)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = res;
      }
      SQ_DISPATCH();
    }
    L_PREPCALLK: {
      SQObjectPtr& o = SQ_STK(SQ_IB);
      const SQObjectPtr& key = k[SQ_IX];
      if (sqtype(key) == OT_STRING) {
        SQObjectPtr* v = nullptr;
        if (sqtype(o) == OT_TABLE) {
          v = _table(o)->GetStrHint(_string(key), sq_member_cache(k, SQ_IX).node);
        } else if (sqtype(o) == OT_INSTANCE) {
          SQInstance* in = _instance(o);
          SQInteger m = sqvm_instance_member(in, k, SQ_IX);
          if (m >= 0) v = const_cast<SQObjectPtr*>(&sqvm_member_value(in, m));
        } else if (sqtype(o) == OT_ARRAY || sqtype(o) == OT_STRING) {
          // methods of arrays and strings come from their default delegates only
          const SQObjectPtr& del = sqtype(o) == OT_ARRAY ? _sharedstate->_array_default_delegate
                                                         : _sharedstate->_string_default_delegate;
          v = _table(del)->GetStrHint(_string(key), sq_member_cache(k, SQ_IX).node);
        }
        if (v) {
          if (SQ_IA + 1 != SQ_IB) SQ_STK(SQ_IA + 1) = o;
          // a loop calling one function keeps it in the register: no reference-count traffic
          SQObjectPtr& dst = SQ_STK(SQ_IA);
          if (dst._unVal.raw != v->_unVal.raw || sqtype(dst) != sqtype(*v)) sqvm_realval(dst, *v);
          SQ_DISPATCH();
        }
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr self = o, tmp;
        if (!Get(self, key, tmp, false, SQ_IC != 0)) goto exception_trap;
        SQ_REFRESH_STK();
        // a member fetched from a class runs with the caller's own `this` (the class's
        // default methods keep the class)
        if (sqvm_class_member(self, key)) SQ_STK(SQ_IA + 1) = SQ_STK(0);
        else SQ_STK(SQ_IA + 1) = self;
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_PREPCALL: {
      SQ_SAVE_IP();
      {
        SQObjectPtr self = SQ_STK(SQ_IB), kk = SQ_STK(SQ_IC), tmp;
        if (!Get(self, kk, tmp, false, false)) goto exception_trap;
        SQ_REFRESH_STK();
        if (sqvm_class_member(self, kk)) SQ_STK(SQ_IA + 1) = SQ_STK(0);
        else SQ_STK(SQ_IA + 1) = self;
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_TAILCALL: {
      SQObjectPtr& fn = SQ_STK(SQ_IB);
      if (sqtype(fn) != OT_CLOSURE || _funcproto(_closure(fn)->_function)->_bgenerator ||
          (ci->_kind != CK_SCRIPT && ci->_kind != CK_TAIL) || ci->_generator || ci->_etraps) {
        goto L_CALL;  // an ordinary call; the RETURN that follows returns its result
      }
      SQ_SAVE_IP();
      {
        SQClosure* callee = _closure(fn);
        callee->_uiRef++;  // owned by the new frame (CK_TAIL) from here on
        SQInteger nargs = SQ_IC, b = SQ_IB, base = _stackbase, oldtop = _top;
        for (SQInteger i = 0; i < nargs; i++) SQ_STK(i).Swap(SQ_STK(b + 1 + i));
        SQCallInfo old = *ci;
        _stackbase = old._prevstkbase;
        _top = old._prevtop;
        _callsstack.pop_back_trivial();
        ci = _callsstack.empty() ? nullptr : &_callsstack.back();
        if (old._vargscount) _vargsstack.resize(old._vargsbase);
        for (SQInteger j = base + nargs; j < oldtop; j++) _stack[j].Null();
        if (old._kind == CK_TAIL) sq_release_raw(old._closure._type, old._closure._unVal);
        if (!EnterClosure(callee, old._target, nargs, base, old._root != 0, CK_TAIL)) {
          for (SQInteger j = base; j < base + nargs; j++) _stack[j].Null();
          sq_release_raw(OT_CLOSURE, SQObjectValue{.pClosure = callee});
          if (old._root) {
            // the entry frame itself is gone: nothing of this run can catch the error
            ReportUncaught(raiseerror);
            return false;
          }
          SQ_LOAD_FRAME();
          ip = ci->_ip;
          goto exception_trap_ipsaved;
        }
      }
      SQ_LOAD_FRAME();
      SQ_DISPATCH();
    }
    L_CALL: {
      SQObjectPtr& fn = SQ_STK(SQ_IB);
      if (sqtype(fn) == OT_CLOSURE) {
        SQClosure* c = _closure(fn);
        SQInteger newbase = _stackbase + SQ_IB + 1;
        SQInteger newtop = newbase + c->_stacksize;
        if (SQ_IC == c->_callargs &&
            newtop + SQ_MIN_STACK_OVERHEAD <= static_cast<SQInteger>(_stack.size()) &&
            _callsstack.size() < _callsstack.capacity() && CallDepth() < _maxdepth) {
          // The common call: exact arguments, room on the stack; the frame is built in place.
          ci->_ip = ip;
          SQCallInfo& nci = _callsstack.push_back_unchecked();
          nci._literals = c->_literals;
          nci._closure._type = OT_CLOSURE;
          nci._closure._unVal.pClosure = c;
          nci._generator = nullptr;
          nci._prevstkbase = _stackbase;
          nci._prevtop = _top;
          nci._target = SQ_TARGET();
          nci._etraps = 0;
          nci._vargscount = 0;
          nci._root = 0;
          nci._kind = CK_SCRIPT;
          ci = &nci;
          _stackbase = newbase;
          _top = newtop;
          stk = _stack._vals + newbase;
          ip = c->_code;
          k = c->_literals;
          SQ_DISPATCH();
        }
        if (c->_fastargs >= 0) {  // not a generator function
          SQ_SAVE_IP();
          if (!EnterClosure(c, SQ_TARGET(), SQ_IC, _stackbase + SQ_IB + 1, false, CK_SCRIPT)) goto exception_trap;
          SQ_LOAD_FRAME();
          SQ_DISPATCH();
        }
      } else if (sqtype(fn) == OT_NATIVECLOSURE) {
        SQ_SAVE_IP();
        {
          SQNativeClosure* nc = _nativeclosure(fn);
          SQInteger newbase = _stackbase + SQ_IB + 1;
          SQInteger newtop = newbase + SQ_IC;
          SQInteger code = 0;
          SQCallInfo* nci = nullptr;
          if (nc->_outervalues.size() == 0 && sqtype(nc->_env) == OT_NULL &&
              newtop + SQ_MIN_STACK_OVERHEAD <= static_cast<SQInteger>(_stack.size()) &&
              _callsstack.size() < _callsstack.capacity() && CallDepth() < _maxdepth &&
              _sharedstate->_nesting < SQ_MAX_NATIVE_NESTING) {
            if ((nc->_nparamscheck != 0 || nc->_typecheck.size() != 0) && !CheckNativeParams(nc, SQ_IC, newbase))
              goto exception_trap;
            // A plain native runs here; when it returns normally from a frame still on top,
            // its result goes straight to the target.
            PushNativeFrame(nc, newbase, newtop);
            nci = ci;
            code = RunNative(nc);
            if (code >= 0 && !_suspend_request && ci == nci && nci->_etraps == 0 && _stackbase == newbase &&
                _top >= newbase) {
              _lastsuspendbyflag = false;
              SQObject res;  // taken out of its slot; owned here until stored
              res._type = OT_NULL;
              res._unVal.raw = 0;
              if (code > 0 && _top > newbase) {
                SQObjectPtr& src = _stack[_top - 1];
                res = src;
                src._type = OT_NULL;
                src._unVal.raw = 0;
              }
              {
                // The frame below is this one's: no stored state needs reloading, only the
                // stack, which the native may have moved.
                SQInteger top = _top;
                _stackbase = nci->_prevstkbase;
                _top = nci->_prevtop;
                _callsstack.pop_back_trivial();
                ci = nci - 1;
                sqvm_release_range<true>(_stack, newbase, top);
                stk = _stack._vals + (newbase - SQ_IB - 1);
              }
              if (SQ_IA != SQ_NO_TARGET) {
                SQObjectPtr& dst = SQ_STK(SQ_IA);
                dst.Null();
                dst._type = res._type;
                dst._unVal = res._unVal;
              } else {
                sq_release_raw(res._type, res._unVal);
              }
              SQ_DISPATCH();
            }
          }
          // No value may live across a dispatch: computed gotos skip destructors.
          SQObjectPtr ret;
          bool suspend = false;
          if (nci) {
            if (!FinishNative(code, nci, newbase, ret, suspend)) goto exception_trap;
          } else if (!CallNative(nc, SQ_IC, newbase, ret, suspend)) {
            goto exception_trap;
          }
          SQ_REFRESH_STK();
          if (suspend) {
            if (_nnativecalls > 1) {
              Raise_Error("cannot suspend through native calls or metamethods");
              goto exception_trap;
            }
            if (SQ_IA != SQ_NO_TARGET) SQ_STK(SQ_IA) = ret;
            _suspended = true;
            _suspended_target = SQ_TARGET();
            _suspended_nulltarget = _lastsuspendbyflag;
            _suspend_rootci = rootci;
            outres = ret;
            return true;
          }
          if (SQ_IA != SQ_NO_TARGET) sq_move_value(SQ_STK(SQ_IA), ret);
        }
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      if (!CallSlow(SQ_IA, SQ_IB, SQ_IC)) goto exception_trap;
      SQ_LOAD_FRAME();
      SQ_DISPATCH();
    }
    L_RETURN: {
      SQCallInfo* c = ci;
      if (c->_kind == CK_SCRIPT && !c->_generator && !(c->_etraps | c->_vargscount)) [[likely]] {
        // The common return: a plain script frame.
        SQInteger base = _stackbase, top = _top, target = c->_target;
        SQObjectPtr* src = SQ_IB ? &SQ_STK(SQ_IA) : nullptr;
        _stackbase = c->_prevstkbase;
        _top = c->_prevtop;
        _callsstack.pop_back_trivial();
        if (c->_root) [[unlikely]] {
          ci = _callsstack.empty() ? nullptr : c - 1;
          // The result goes to outres, or for an in-place entry takes the place of `this`;
          // the old value there is released first, in the frame's order from the lowest slot up.
          bool inplace = et == ET_CALL_INPLACE;
          SQObjectPtr& dst = inplace ? _stack._vals[base] : outres;
          if (src != &dst) {
            SQObjectType ot = dst._type;
            SQObjectValue ov = dst._unVal;
            if (src) {
              dst._type = src->_type;
              dst._unVal = src->_unVal;
              src->_type = OT_NULL;
              src->_unVal.raw = 0;
            } else {
              dst._type = OT_NULL;
              dst._unVal.raw = 0;
            }
            sq_release_raw(ot, ov);
          }
          sqvm_release_refs(_stack, base + (inplace ? 1 : 0), top);
          return true;
        }
        ci = c - 1;  // a frame that is not the entry one always has its caller below it
        if (target >= 0) {
          // the result moves by its words; the target's old value goes after
          SQObjectPtr& dst = _stack._vals[_stackbase + target];
          SQObjectType ot = dst._type;
          SQObjectValue ov = dst._unVal;
          if (src) {
            dst._type = src->_type;
            dst._unVal = src->_unVal;
            src->_type = OT_NULL;
            src->_unVal.raw = 0;
          } else {
            dst._type = OT_NULL;
            dst._unVal.raw = 0;
          }
          sq_release_raw(ot, ov);
        }
        sqvm_release_refs(_stack, base, top);
        stk = _stack._vals + _stackbase;
        ip = ci->_ip;
        k = ci->_literals;
        SQ_DISPATCH();
      }
      {
        SQObjectPtr ret;
        if (ci->_kind == CK_CONSTRUCTOR) ret = SQ_STK(0);
        else if (SQ_IB) ret.Swap(SQ_STK(SQ_IA));
        if (ci->_generator) ci->_generator->Kill();
        bool root = ci->_root != 0;
        SQInteger target = ci->_target;
        PopFrame();
        if (root) {
          // an in-place entry's result goes to its `this` slot, the entry's stack base
          sq_move_value(et == ET_CALL_INPLACE ? _stack[stackbase] : outres, ret);
          return true;
        }
        SQ_LOAD_FRAME();
        if (target >= 0) sq_move_value(SQ_STK(target), ret);
      }
      SQ_DISPATCH();
    }
    L_YIELD: {
      SQGenerator* gen = ci->_generator;
      if (!gen) {
        SQ_SAVE_IP();
        Raise_Error("yield outside a generator");
        goto exception_trap;
      }
      {
        SQObjectPtr val;
        if (SQ_IB) val = SQ_STK(SQ_IA);
        SQ_SAVE_IP();
        YieldGenerator(gen);
        bool root = ci->_root != 0;
        SQInteger target = ci->_target;
        ci->_etraps = 0;
        ci->_vargscount = 0;
        PopFrame();
        if (root) {
          sq_move_value(et == ET_CALL_INPLACE ? _stack[stackbase] : outres, val);
          return true;
        }
        SQ_LOAD_FRAME();
        if (target >= 0) sq_move_value(SQ_STK(target), val);
      }
      SQ_DISPATCH();
    }
    L_RESUME: {
      SQObjectPtr& g = SQ_STK(SQ_IB);
      if (sqtype(g) != OT_GENERATOR) {
        SQ_SAVE_IP();
        Raise_Error("trying to resume a '%s',only generators can be resumed", GetTypeName(g));
        goto exception_trap;
      }
      SQ_SAVE_IP();
      if (!ResumeGenerator(_generator(g), SQ_IA, false)) goto exception_trap;
      SQ_LOAD_FRAME();
      SQ_DISPATCH();
    }

#define SQ_ARITH_RR(LABEL, CH, INTOP, FLTOP)                                    \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                         \
    const SQObjectPtr& b = SQ_STK(SQ_IC);                                         \
    if (sqtype(a) == OT_INTEGER && sqtype(b) == OT_INTEGER) [[likely]] {        \
      sqvm_set_int(SQ_STK(SQ_IA), INTOP(_integer(a), _integer(b)));               \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sqtype(a) == OT_FLOAT && sqtype(b) == OT_FLOAT) {                       \
      sqvm_set_float(SQ_STK(SQ_IA), _float(a) FLTOP _float(b));                 \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sq_isnumeric(a) && sq_isnumeric(b)) {                                   \
      sqvm_set_float(SQ_STK(SQ_IA), tofloat(a) FLTOP tofloat(b));               \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      SQObjectPtr ca = a, cb = b, tmp;                                          \
      if (!ArithOp(CH, tmp, ca, cb)) goto exception_trap;                       \
      SQ_REFRESH_STK();                                                         \
      SQ_STK(SQ_IA) = tmp;                                                        \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }
#define SQ_ARITH_RK(LABEL, CH, INTOP, FLTOP)                                    \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                         \
    const SQObjectPtr& b = k[SQ_IX];                                              \
    if (sqtype(a) == OT_INTEGER && sqtype(b) == OT_INTEGER) [[likely]] {        \
      sqvm_set_int(SQ_STK(SQ_IA), INTOP(_integer(a), _integer(b)));               \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sqtype(a) == OT_FLOAT && sqtype(b) == OT_FLOAT) {                       \
      sqvm_set_float(SQ_STK(SQ_IA), _float(a) FLTOP _float(b));                 \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sq_isnumeric(a) && sq_isnumeric(b)) {                                   \
      sqvm_set_float(SQ_STK(SQ_IA), tofloat(a) FLTOP tofloat(b));               \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      SQObjectPtr ca = a, tmp;                                                  \
      if (!ArithOp(CH, tmp, ca, b)) goto exception_trap;                        \
      SQ_REFRESH_STK();                                                         \
      SQ_STK(SQ_IA) = tmp;                                                        \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }

#define SQ_ARITH_RI(LABEL, CH, INTOP, FLTOP)                                    \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                       \
    if (sqtype(a) == OT_INTEGER) [[likely]] {                                  \
      sqvm_set_int(SQ_STK(SQ_IA), INTOP(_integer(a), SQ_IX));                   \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sqtype(a) == OT_FLOAT) {                                                \
      sqvm_set_float(SQ_STK(SQ_IA), _float(a) FLTOP static_cast<SQFloat>(SQ_IX)); \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      SQObjectPtr ca = a, cb(static_cast<SQInteger>(SQ_IX)), tmp;               \
      if (!ArithOp(CH, tmp, ca, cb)) goto exception_trap;                       \
      SQ_REFRESH_STK();                                                         \
      SQ_STK(SQ_IA) = tmp;                                                      \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }

      SQ_ARITH_RR(L_ADD, '+', sqvm_iadd, +)
      SQ_ARITH_RR(L_SUB, '-', sqvm_isub, -)
      SQ_ARITH_RR(L_MUL, '*', sqvm_imul, *)
      SQ_ARITH_RK(L_ADDK, '+', sqvm_iadd, +)
      SQ_ARITH_RK(L_SUBK, '-', sqvm_isub, -)
      SQ_ARITH_RK(L_MULK, '*', sqvm_imul, *)
      SQ_ARITH_RI(L_ADDI, '+', sqvm_iadd, +)
      SQ_ARITH_RI(L_SUBI, '-', sqvm_isub, -)
      SQ_ARITH_RI(L_MULI, '*', sqvm_imul, *)

#define SQ_DIVMOD(LABEL, CH, RHS)                                               \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                       \
    const SQObjectPtr& b = RHS;                                                 \
    if (sqtype(a) == OT_INTEGER && sqtype(b) == OT_INTEGER &&                   \
        static_cast<uint32_t>(_integer(b)) + 1u > 1u) { /* not 0, not -1 */     \
      sqvm_set_int(SQ_STK(SQ_IA), CH == '/' ? _integer(a) / _integer(b)         \
                                            : _integer(a) % _integer(b));       \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sqtype(a) == OT_FLOAT && sqtype(b) == OT_FLOAT && CH == '/') {          \
      sqvm_set_float(SQ_STK(SQ_IA), _float(a) / _float(b));                     \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      SQObjectPtr ca = a, cb = b, tmp;                                          \
      if (!ArithOp(CH, tmp, ca, cb)) goto exception_trap;                       \
      SQ_REFRESH_STK();                                                         \
      SQ_STK(SQ_IA) = tmp;                                                        \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }
      SQ_DIVMOD(L_DIV, '/', SQ_STK(SQ_IC))
      SQ_DIVMOD(L_MOD, '%', SQ_STK(SQ_IC))
      SQ_DIVMOD(L_DIVK, '/', k[SQ_IX])
      SQ_DIVMOD(L_MODK, '%', k[SQ_IX])

    L_MODI: {
      const SQObjectPtr& a = SQ_STK(SQ_IB);
      SQInteger imm = SQ_IX;
      if (sqtype(a) == OT_INTEGER && static_cast<uint32_t>(imm) + 1u > 1u) [[likely]] {  // not 0, not -1
        sqvm_set_int(SQ_STK(SQ_IA), _integer(a) % imm);
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr ca = a, cb(imm), tmp;
        if (!ArithOp('%', tmp, ca, cb)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }

#define SQ_BITW(LABEL, OPC)                                                     \
  LABEL : {                                                                     \
    if (sqtype(SQ_STK(SQ_IB)) == OT_INTEGER && sqtype(SQ_STK(SQ_IC)) == OT_INTEGER) { \
      uint32_t ua = static_cast<uint32_t>(_integer(SQ_STK(SQ_IB)));            \
      uint32_t ub = static_cast<uint32_t>(_integer(SQ_STK(SQ_IC)));            \
      uint32_t ur = OPC == OP_BAND  ? ua & ub                                   \
                    : OPC == OP_BOR ? ua | ub                                   \
                    : OPC == OP_BXOR ? ua ^ ub                                  \
                    : OPC == OP_SHL  ? ua << (ub & 31)                          \
                    : OPC == OP_SHR  ? static_cast<uint32_t>(_integer(SQ_STK(SQ_IB)) >> (ub & 31)) \
                                     : ua >> (ub & 31);                         \
      sqvm_set_int(SQ_STK(SQ_IA), static_cast<SQInteger>(ur));                  \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      SQObjectPtr tmp;                                                          \
      if (!BitwiseOp(OPC, tmp, SQ_STK(SQ_IB), SQ_STK(SQ_IC))) goto exception_trap;  \
      SQ_STK(SQ_IA) = tmp;                                                        \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }
      SQ_BITW(L_BAND, OP_BAND)
      SQ_BITW(L_BOR, OP_BOR)
      SQ_BITW(L_BXOR, OP_BXOR)
      SQ_BITW(L_SHL, OP_SHL)
      SQ_BITW(L_SHR, OP_SHR)
      SQ_BITW(L_USHR, OP_USHR)

    L_INC: {
      SQObjectPtr& a = SQ_STK(SQ_IA);
      if (sqtype(a) == OT_INTEGER) [[likely]] {
        SQInteger nv = sqvm_iadd(_integer(a), SQ_IX);
        a._unVal.raw = static_cast<uint32_t>(nv);
        // A loop's increment is followed by its `<` test on the same register: run both here.
        // The next instruction's opcode and B are matched in one compare.
        uint64_t nw;
        std::memcpy(&nw, ip, sizeof(nw));
        uint64_t next = nw & 0xFF00FF;
        uint64_t self = (iw & 0xFF00) << 8;
        if (next == (OP_JLTK | self)) {
          const SQObjectPtr& lim = k[(nw >> 24) & 0xFF];
          if (sqtype(lim) == OT_INTEGER) [[likely]] {
            ip++;
            if ((nv < _integer(lim)) == ((nw & 0xFF00) != 0)) ip += static_cast<int32_t>(nw >> 32);
          }
        } else if (next == (OP_JLTI | self)) {
          ip++;
          if ((nv < static_cast<int8_t>(nw >> 24)) == ((nw & 0xFF00) != 0)) ip += static_cast<int32_t>(nw >> 32);
        }
        SQ_DISPATCH();
      }
      if (sqtype(a) == OT_FLOAT) {
        sqvm_set_float(a, _float(a) + static_cast<SQFloat>(SQ_IX));
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr ca = a, tmp;
        if (!ArithOp('+', tmp, ca, SQObjectPtr(static_cast<SQInteger>(SQ_IX)))) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_UNM: {
      SQ_SAVE_IP();
      {
        SQObjectPtr ca = SQ_STK(SQ_IB), tmp;
        if (!NegOp(tmp, ca)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_NOT:
      sqvm_set_bool(SQ_STK(SQ_IA), sq_isfalse(SQ_STK(SQ_IB)));
      SQ_DISPATCH();
    L_BNOT:
      if (sqtype(SQ_STK(SQ_IB)) != OT_INTEGER) {
        SQ_SAVE_IP();
        Raise_Error("attempt to perform a bitwise op on a %s", GetTypeName(SQ_STK(SQ_IB)));
        goto exception_trap;
      }
      sqvm_set_int(SQ_STK(SQ_IA), ~_integer(SQ_STK(SQ_IB)));
      SQ_DISPATCH();

    L_EQ:
      sqvm_set_bool(SQ_STK(SQ_IA), IsEqual(SQ_STK(SQ_IB), SQ_STK(SQ_IC)));
      SQ_DISPATCH();
    L_NE:
      sqvm_set_bool(SQ_STK(SQ_IA), !IsEqual(SQ_STK(SQ_IB), SQ_STK(SQ_IC)));
      SQ_DISPATCH();

#define SQ_CMP_VALUE(LABEL, OPC, CMPOP)                                         \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                         \
    const SQObjectPtr& b = SQ_STK(SQ_IC);                                         \
    if (sqtype(a) == OT_INTEGER && sqtype(b) == OT_INTEGER) [[likely]] {        \
      sqvm_set_bool(SQ_STK(SQ_IA), _integer(a) CMPOP _integer(b));              \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      bool r;                                                                   \
      SQObjectPtr ca = a, cb = b;                                               \
      if (!CompareOp(OPC, ca, cb, r)) goto exception_trap;                      \
      SQ_REFRESH_STK();                                                         \
      sqvm_set_bool(SQ_STK(SQ_IA), r);                                          \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }
      SQ_CMP_VALUE(L_LT, OP_LT, <)
      SQ_CMP_VALUE(L_LE, OP_LE, <=)
      SQ_CMP_VALUE(L_GT, OP_GT, >)
      SQ_CMP_VALUE(L_GE, OP_GE, >=)

// Jumps when the condition equals A; testing A first leaves one compare-and-branch.
#define SQ_JUMP_IF(COND)          \
  do {                            \
    if (SQ_IA) {                  \
      if (COND) ip += SQ_IX;      \
    } else if (!(COND)) {         \
      ip += SQ_IX;                \
    }                             \
  } while (0)
// The fast paths jump and dispatch on their own: a result shared with the slow path would
// live in memory (CompareOp writes it through a reference).
#define SQ_CMP_JUMP(LABEL, OPC, CMPOP, RHS)                                     \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                       \
    const SQObjectPtr& b = RHS;                                                 \
    if (sqtype(a) == OT_INTEGER && sqtype(b) == OT_INTEGER) [[likely]] {        \
      SQ_JUMP_IF(_integer(a) CMPOP _integer(b));                                \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    if (sqtype(a) == OT_FLOAT && sqtype(b) == OT_FLOAT) {                       \
      SQ_JUMP_IF(_float(a) CMPOP _float(b));                                    \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      bool r;                                                                   \
      SQObjectPtr ca = a, cb = b;                                               \
      if (!CompareOp(OPC, ca, cb, r)) goto exception_trap;                      \
      SQ_REFRESH_STK();                                                         \
      if (r == (SQ_IA != 0)) ip += SQ_IX;                                       \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }
      SQ_CMP_JUMP(L_JLT, OP_LT, <, SQ_STK(SQ_IC))
      SQ_CMP_JUMP(L_JLE, OP_LE, <=, SQ_STK(SQ_IC))
      SQ_CMP_JUMP(L_JGT, OP_GT, >, SQ_STK(SQ_IC))
      SQ_CMP_JUMP(L_JGE, OP_GE, >=, SQ_STK(SQ_IC))
      SQ_CMP_JUMP(L_JLTK, OP_LT, <, k[SQ_IC])
      SQ_CMP_JUMP(L_JLEK, OP_LE, <=, k[SQ_IC])
      SQ_CMP_JUMP(L_JGTK, OP_GT, >, k[SQ_IC])
      SQ_CMP_JUMP(L_JGEK, OP_GE, >=, k[SQ_IC])
#define SQ_CMP_JUMPI(LABEL, OPC, CMPOP)                                         \
  LABEL : {                                                                     \
    const SQObjectPtr& a = SQ_STK(SQ_IB);                                       \
    SQInteger imm = static_cast<int8_t>(SQ_IC);                                 \
    if (sqtype(a) == OT_INTEGER) [[likely]] {                                   \
      SQ_JUMP_IF(_integer(a) CMPOP imm);                                        \
      SQ_DISPATCH();                                                            \
    }                                                                           \
    SQ_SAVE_IP();                                                               \
    {                                                                           \
      bool r;                                                                   \
      SQObjectPtr ca = a, cb(imm);                                              \
      if (!CompareOp(OPC, ca, cb, r)) goto exception_trap;                      \
      SQ_REFRESH_STK();                                                         \
      if (r == (SQ_IA != 0)) ip += SQ_IX;                                       \
    }                                                                           \
    SQ_DISPATCH();                                                              \
  }
      SQ_CMP_JUMPI(L_JLTI, OP_LT, <)
      SQ_CMP_JUMPI(L_JLEI, OP_LE, <=)
      SQ_CMP_JUMPI(L_JGTI, OP_GT, >)
      SQ_CMP_JUMPI(L_JGEI, OP_GE, >=)
    L_JEQ:
      if (IsEqual(SQ_STK(SQ_IB), SQ_STK(SQ_IC)) == (SQ_IA != 0)) ip += SQ_IX;
      SQ_DISPATCH();
    L_JNE:
      if (!IsEqual(SQ_STK(SQ_IB), SQ_STK(SQ_IC)) == (SQ_IA != 0)) ip += SQ_IX;
      SQ_DISPATCH();
    L_JEQK:
      if (IsEqual(SQ_STK(SQ_IB), k[SQ_IC]) == (SQ_IA != 0)) ip += SQ_IX;
      SQ_DISPATCH();
    L_JNEK:
      if (!IsEqual(SQ_STK(SQ_IB), k[SQ_IC]) == (SQ_IA != 0)) ip += SQ_IX;
      SQ_DISPATCH();
    L_JMP:
      ip += SQ_IX;
      SQ_DISPATCH();
    L_JZ:
      if (sq_isfalse(SQ_STK(SQ_IA))) ip += SQ_IX;
      SQ_DISPATCH();
    L_JNZ:
      if (!sq_isfalse(SQ_STK(SQ_IA))) ip += SQ_IX;
      SQ_DISPATCH();

    L_NEWTABLE:
      SQ_SAVE_IP();
      SQ_STK(SQ_IA) = SQTable::Create(_sharedstate, SQ_IX);
      SQ_DISPATCH();
    L_NEWARRAY: {
      SQ_SAVE_IP();
      SQArray* a = SQArray::Create(_sharedstate, 0);
      SQ_STK(SQ_IA) = a;
      a->Reserve(SQ_IX);
      SQ_DISPATCH();
    }
    L_APPEND:
      SQ_SAVE_IP();
      _array(SQ_STK(SQ_IA))->Append(SQ_STK(SQ_IB));
      SQ_DISPATCH();
    L_CLASS: {
      SQ_SAVE_IP();
      {
        SQObjectPtr base, attrs, dest;
        if (SQ_IB != SQ_NO_TARGET) base = SQ_STK(SQ_IB);
        if (SQ_IC != SQ_NO_TARGET) attrs = SQ_STK(SQ_IC);
        if (!NewClass(dest, SQ_IB != SQ_NO_TARGET ? &base : nullptr, SQ_IC != SQ_NO_TARGET ? &attrs : nullptr))
          goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = dest;
      }
      SQ_DISPATCH();
    }
    L_CLOSURE: {
      SQ_SAVE_IP();
      {
        SQClosure* cur = _closure(ci->_closure);
        SQFunctionProto* f = _funcproto(_funcproto(cur->_function)->_functions[SQ_IX]);
        SQObjectPtr nc = SQClosure::Create(_sharedstate, f);
        if (f->_ndefaultparams) {
          _closure(nc)->_defaultparams.resize(f->_ndefaultparams);
          for (SQInteger n = 0; n < f->_ndefaultparams; n++) _closure(nc)->_defaultparams[n] = SQ_STK(SQ_IB + n);
        }
        SQInteger nouters = f->_noutervalues;
        if (nouters) {
          _closure(nc)->_outervalues.resize(nouters);
          for (SQInteger n = 0; n < nouters; n++) {
            SQOuterVar& ov = f->_outervalues[n];
            switch (ov._type) {
              case otLOCAL:
                _closure(nc)->_outervalues[n] = SQ_STK(ov._src);
                break;
              case otOUTER:
                _closure(nc)->_outervalues[n] = cur->_outervalues[ov._src];
                break;
              default: {
                SQObjectPtr self = SQ_STK(0), tmp;
                if (!Get(self, k[ov._src], tmp, false, true)) goto exception_trap;
                SQ_REFRESH_STK();
                _closure(nc)->_outervalues[n] = tmp;
                break;
              }
            }
          }
        }
        SQ_STK(SQ_IA) = nc;
      }
      SQ_DISPATCH();
    }
    L_TYPEOF: {
      SQ_SAVE_IP();
      {
        SQObjectPtr o = SQ_STK(SQ_IB), tmp;
        if (!TypeOf(o, tmp)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_INSTANCEOF: {
      bool r;
      SQ_SAVE_IP();
      if (!InstanceOf(SQ_STK(SQ_IB), SQ_STK(SQ_IC), r)) goto exception_trap;
      sqvm_set_bool(SQ_STK(SQ_IA), r);
      SQ_DISPATCH();
    }
    L_IN: {
      bool r;
      SQ_SAVE_IP();
      if (!Exists(SQ_STK(SQ_IB), SQ_STK(SQ_IC), r)) goto exception_trap;
      sqvm_set_bool(SQ_STK(SQ_IA), r);
      SQ_DISPATCH();
    }
    L_CLONE: {
      SQ_SAVE_IP();
      {
        SQObjectPtr o = SQ_STK(SQ_IB), tmp;
        if (!Clone(o, tmp)) goto exception_trap;
        SQ_REFRESH_STK();
        SQ_STK(SQ_IA) = tmp;
      }
      SQ_DISPATCH();
    }
    L_VARGC:
      sqvm_set_int(SQ_STK(SQ_IA), ci->_vargscount);
      SQ_DISPATCH();
    L_VARGV: {
      const SQObjectPtr& idx = SQ_STK(SQ_IB);
      if (!sq_isnumeric(idx) || tointeger(idx) < 0 || tointeger(idx) >= ci->_vargscount) {
        SQ_SAVE_IP();
        if (ci->_vargscount == 0) Raise_Error("the function doesn't have var args");
        else if (!sq_isnumeric(idx)) Raise_Error("indexing 'vargv' with %s", GetTypeName(idx));
        else Raise_Error("vargv index out of range");
        goto exception_trap;
      }
      SQ_STK(SQ_IA) = _vargsstack[ci->_vargsbase + tointeger(idx)];
      SQ_DISPATCH();
    }
    L_DELEGATE: {
      SQ_SAVE_IP();
      if (sqtype(SQ_STK(SQ_IC)) != OT_TABLE) {
        Raise_Error("delegating a '%s'", GetTypeName(SQ_STK(SQ_IC)));
        goto exception_trap;
      }
      if (!SetDelegate(SQ_STK(SQ_IC), SQ_STK(SQ_IB))) goto exception_trap;
      SQ_STK(SQ_IA) = SQ_STK(SQ_IC);
      SQ_DISPATCH();
    }
    L_GETBASE:
      SQ_STK(SQ_IA) = _closure(ci->_closure)->_base;
      SQ_DISPATCH();
    L_GETPARENT: {
      const SQObjectPtr& o = SQ_STK(SQ_IB);
      if (sqtype(o) == OT_TABLE) {
        SQTable* d = _table(o)->_delegate;
        if (d) SQ_STK(SQ_IA) = SQObjectPtr(d);
        else SQ_STK(SQ_IA).Null();
        SQ_DISPATCH();
      }
      if (sqtype(o) == OT_CLASS) {
        SQClass* b = _class(o)->_base;
        if (b) SQ_STK(SQ_IA) = SQObjectPtr(b);
        else SQ_STK(SQ_IA).Null();
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      Raise_Error("the %s type doesn't have a parent slot", GetTypeName(o));
      goto exception_trap;
    }
    L_PUSHTRAP: {
      SQ_SAVE_IP();
      SQExceptionTrap t;
      t._stackbase = _stackbase;
      t._ip = ip + SQ_IX;
      t._extarget = SQ_IA;
      t._top = _top;
      _etraps.push_back(t);
      ci->_etraps++;
      SQ_DISPATCH();
    }
    L_POPTRAP:
      for (int32_t n = 0; n < SQ_IX; n++) {
        _etraps.pop_back();
        ci->_etraps--;
      }
      SQ_DISPATCH();
    L_THROW:
      SQ_SAVE_IP();
      Raise_Error(SQ_STK(SQ_IA));
      goto exception_trap;
    L_FOREACH: {
      SQObjectPtr& o = SQ_STK(SQ_IA);
      if (sqtype(o) == OT_ARRAY) {
        SQObjectPtr& iter = SQ_STK(SQ_IB + 2);
        SQInteger idx = sqtype(iter) == OT_INTEGER ? _integer(iter) : 0;
        if (idx >= _array(o)->Size()) {
          ip += SQ_IX;
          SQ_DISPATCH();
        }
        sqvm_set_int(SQ_STK(SQ_IB), idx);
        sqvm_realval(SQ_STK(SQ_IB + 1), _array(o)->_values[idx]);
        sqvm_set_int(SQ_STK(SQ_IB + 2), idx + 1);
        ip++;  // no generator step to check
        SQ_DISPATCH();
      }
      if (sqtype(o) == OT_GENERATOR) {
        SQGenerator* g = _generator(o);
        if (g->_state == SQGenerator::eDead) {
          ip += SQ_IX;
          SQ_DISPATCH();
        }
        SQObjectPtr& iter = SQ_STK(SQ_IB + 2);
        SQInteger idx = sqtype(iter) == OT_INTEGER ? _integer(iter) : 0;
        sqvm_set_int(SQ_STK(SQ_IB), idx);
        sqvm_set_int(SQ_STK(SQ_IB + 2), idx + 1);
        SQ_SAVE_IP();
        if (!ResumeGenerator(g, SQ_IB + 1, false)) goto exception_trap;
        SQ_LOAD_FRAME();
        SQ_DISPATCH();
      }
      SQ_SAVE_IP();
      {
        SQObjectPtr container = o;
        SQInteger jump;
        if (!Foreach(container, _stackbase + SQ_IB, jump)) goto exception_trap;
        SQ_REFRESH_STK();
        if (jump) ip += SQ_IX;
        else ip++;
      }
      SQ_DISPATCH();
    }
    L_POSTFOREACH:
      if (sqtype(SQ_STK(SQ_IA)) == OT_GENERATOR && _generator(SQ_STK(SQ_IA))->_state == SQGenerator::eDead) ip += SQ_IX;
      SQ_DISPATCH();

    exception_trap:
      if (ci) ci->_ip = ip;
    exception_trap_ipsaved : {
      {
        SQObjectPtr currerror = _lasterror;
        bool caught = false;
        for (SQInteger n = CallDepth(); n > rootci && !caught; n--) {
          SQCallInfo& c = _callsstack[n - 1];
          if (c._etraps > 0 && c._kind != CK_NATIVE) {
            while (CallDepth() > n) {
              if (ci->_generator) ci->_generator->Kill();
              PopFrame();
            }
            SQExceptionTrap t = _etraps.back();
            _etraps.pop_back();
            ci->_etraps--;
            for (SQInteger j = _top - 1; j >= t._top; j--) _stack[j].Null();
            _stackbase = t._stackbase;
            _top = t._top;
            SQ_LOAD_FRAME();
            ip = t._ip;
            SQ_STK(t._extarget) = currerror;
            _errorreported = false;
            caught = true;
          }
        }
        if (!caught) {
          if (raiseerror && !_errorreported && _etraps.empty()) {
            _errorreported = true;
            CallErrorHandler(currerror);
          }
          while (CallDepth() > rootci) {
            if (ci->_generator) ci->_generator->Kill();
            PopFrame();
          }
          _lasterror = currerror;
          return false;
        }
      }
      SQ_DISPATCH();
    }
    } catch (const SQOutOfMemory&) {
      RaiseOutOfMemory();
      pendingerror = true;
    }
  }
}
