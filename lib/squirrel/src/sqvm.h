// A VM thread: value stack, call frames, error state and the interpreter.
#pragma once

#include "sqclosure.h"
#include "sqstate.h"

struct SQClass;
struct SQInstance;

struct SQVM : public SQCollectable {
  // ET_CALL_INPLACE is a call whose result replaces its `this` slot (stackbase) instead of going
  // to outres: the API's call leaves it there without a copy.
  enum ExecutionType { ET_CALL, ET_CALL_INPLACE, ET_RESUME_GENERATOR, ET_RESUME_VM };

  explicit SQVM(SQSharedState* ss);
  ~SQVM() override;
  void Init(SQVM* friendvm, SQInteger stacksize);
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_THREAD; }
  void Destroy() override;

  // Calls closure with nparams arguments at stackbase (the first is `this`); the result goes to
  // outres. Runs the error handler for an uncaught error when raiseerror is set.
  bool Call(SQObjectPtr& closure, SQInteger nparams, SQInteger stackbase, SQObjectPtr& outres, bool raiseerror);
  // Calls a metamethod (or any callable) with the nparams values on top of the stack; pops them.
  bool CallWithTop(const SQObjectPtr& closure, SQInteger nparams, SQObjectPtr& outres);
  // The same without raising: a failure only returns false (metamethods whose failure the
  // caller turns into its own error).
  bool CallWithTopQuiet(const SQObjectPtr& closure, SQInteger nparams, SQObjectPtr& outres);
  inline bool Execute(const SQObjectPtr& func, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres,
                      bool raiseerror, ExecutionType et = ET_CALL);
  // The interpreter itself; Execute wraps it with the run's bookkeeping.
  __attribute__((noinline)) bool Interpret(const SQObjectPtr& func, SQInteger nargs, SQInteger stackbase,
                                           SQObjectPtr& outres, bool raiseerror, ExecutionType et);
  bool WakeUp(bool resumedret, SQObjectPtr& outres, bool raiseerror);

  // Object protocol; raw skips delegates and metamethods, fetchroot falls back to the root table.
  bool Get(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool raw, bool fetchroot);
  bool GetImpl(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool raw, bool fetchroot);
  bool Set(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool fetchroot);
  bool NewSlot(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic);
  // Adds a member to a class (through its _newmember when it has one).
  bool NewClassMember(const SQObjectPtr& cls, const SQObjectPtr& key, const SQObjectPtr& val,
                      const SQObjectPtr& attrs, bool hasattrs, bool bstatic);
  bool DeleteSlot(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& res);
  bool Clone(const SQObjectPtr& self, SQObjectPtr& target);
  bool ObjCmp(const SQObjectPtr& o1, const SQObjectPtr& o2, SQInteger& res);
  bool CompareOp(SQInteger op, const SQObjectPtr& o1, const SQObjectPtr& o2, bool& res);
  bool ArithOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2);
  bool BitwiseOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2);
  bool NegOp(SQObjectPtr& trg, const SQObjectPtr& o);
  bool StringCat(const SQObjectPtr& str, const SQObjectPtr& obj, SQObjectPtr& dest);
  bool ToString(const SQObjectPtr& o, SQObjectPtr& res);
  bool TypeOf(const SQObjectPtr& obj, SQObjectPtr& dest);
  bool InstanceOf(const SQObjectPtr& inst, const SQObjectPtr& cls, bool& res);
  bool Exists(const SQObjectPtr& key, const SQObjectPtr& obj, bool& res);
  bool SetDelegate(const SQObjectPtr& self, const SQObjectPtr& delegate);
  bool CreateClassInstance(SQClass* theclass, SQObjectPtr& inst, SQObjectPtr& constructor);
  bool NewClass(SQObjectPtr& dest, const SQObjectPtr* base, const SQObjectPtr* attrs);
  bool IsEqual(const SQObjectPtr& o1, const SQObjectPtr& o2) const;
  SQString* PrintObjVal(const SQObject& o);
  const SQChar* GetTypeName(const SQObject& o) { return sq_type_name_of(o); }
  bool GetDefaultDelegate(const SQObjectPtr& self, SQObjectPtr& del);
  // Metamethod m of an instance (through its class) or a table/userdata (through its delegate).
  static bool GetMetaMethodOf(const SQObjectPtr& o, SQMetaMethod m, SQObjectPtr& mm);
  // Calls a _set or _newslot metamethod with self, key and value; its result is dropped.
  bool CallSetMetaMethod(const SQObjectPtr& mm, const SQObjectPtr& self, const SQObjectPtr& key,
                         const SQObjectPtr& val);

  // Errors.
  void Raise_Error(const SQChar* fmt, ...) __attribute__((format(printf, 2, 3)));
  void Raise_Error(const SQObjectPtr& desc);
  void Raise_IdxError(const SQObject& o);
  void Raise_CompareError(const SQObject& o1, const SQObject& o2);
  void Raise_ParamTypeError(SQInteger nparam, SQInteger typemask, SQInteger type);
  void CallErrorHandler(const SQObjectPtr& e);
  // Runs the error handler for _lasterror when raising, no trap waits and it has not seen it.
  void ReportUncaught(bool raiseerror);
  void RaiseOutOfMemory() { Raise_Error("out of memory"); }

  // Stack.
  void GrowStack(SQInteger needed);
  SQ_INLINE void EnsureStack(SQInteger needed) {
    if (needed > static_cast<SQInteger>(_stack.size())) GrowStack(needed);
  }
  SQ_INLINE void Push(const SQObject& o) {
    EnsureStack(_top + 1);
    _stack[_top++] = o;
  }
  // Popped slots keep plain values: slots above the top are never read before being written.
  SQ_INLINE void Pop() {
    SQObjectPtr& o = _stack[--_top];
    if (ISREFCOUNTED(o._type)) o.Null();
  }
  // The top moves first; then the references are released from the highest down.
  SQ_INLINE void Pop(SQInteger n) {
    SQInteger newtop = _top - n;
    SQObjectPtr* p = _stack._vals + _top;
    SQObjectPtr* end = _stack._vals + newtop;
    _top = newtop;
    while (p > end) {
      --p;
      if (ISREFCOUNTED(p->_type)) p->Null();
    }
  }
  inline void Remove(SQInteger n) {  // n is relative to the stack base, 0-based
    SQInteger idx = _stackbase + n;
    for (SQInteger i = idx; i < _top - 1; i++) _stack[i] = _stack[i + 1];
    _stack[--_top].Null();
  }
  inline SQObjectPtr& Top() { return _stack[_top - 1]; }
  inline SQObjectPtr& GetUp(SQInteger n) { return _stack[_top + n]; }
  inline SQObjectPtr& GetAt(SQInteger n) { return _stack[n]; }
  SQInteger CallDepth() const { return static_cast<SQInteger>(_callsstack.size()); }

  // Frames.
  bool PushFrame(SQCallInfo*& out);
  void PopFrame();
  // Pushes a script frame; the common case (exact arguments, room everywhere) is inline.
  bool EnterClosure(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger newbase, bool root,
                    SQCallKind kind);
  bool EnterClosureSlow(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger newbase, bool root,
                        SQCallKind kind);
  bool CallNative(SQNativeClosure* nclosure, SQInteger nargs, SQInteger newbase, SQObjectPtr& retval,
                  bool& suspend);
  // The pieces of a native call: the frame, the call itself, and what follows it (result,
  // suspension, error); the interpreter runs the plain case inline.
  void PushNativeFrame(SQNativeClosure* nclosure, SQInteger newbase, SQInteger newtop);
  SQInteger RunNative(SQNativeClosure* nclosure);
  bool FinishNative(SQInteger ret, SQCallInfo* nci, SQInteger newbase, SQObjectPtr& retval, bool& suspend);
  // Pops the native frame nci when it is a plain frame still on top; false leaves it.
  bool PopPlainNativeFrame(SQCallInfo* nci, SQInteger newbase);
  // The same once the caller has checked that nci is a plain frame on top.
  void PopNativeFrameOnTop(SQCallInfo* nci, SQInteger newbase);
  bool CheckNativeParams(SQNativeClosure* nclosure, SQInteger nargs, SQInteger newbase);
  bool ResumeGenerator(SQGenerator* gen, SQInteger target, bool root);
  void YieldGenerator(SQGenerator* gen);
  // One foreach step over o; keyreg (absolute) holds key, value and iterator state. jump is
  // set at the end of the iteration.
  bool Foreach(const SQObjectPtr& o, SQInteger keyreg, SQInteger& jump);
  // CALL of anything but a plain closure or native: generators, classes, _call.
  bool CallSlow(SQInteger a, SQInteger b, SQInteger c);

  sqvector<SQObjectPtr> _stack;
  SQInteger _top = 0;
  sqvector<SQCallInfo> _callsstack;
  SQCallInfo* ci = nullptr;
  // Not next to _top: a frame's copy of both would otherwise be one wide load, which stalls
  // when the top was just stored on its own (every push does).
  SQInteger _stackbase = 0;
  sqvector<SQExceptionTrap> _etraps;
  sqvector<SQObjectPtr> _vargsstack;
  SQObjectPtr _roottable;
  SQObjectPtr _lasterror;
  SQObjectPtr _errorhandler;
  SQObjectPtr _debughook;
  SQUserPointer _foreignptr = nullptr;
  SQInteger _nnativecalls = 0;      // interpreter entries running on this thread
  bool _suspended = false;
  bool _suspended_root = false;
  bool _suspended_nulltarget = false;  // a wake-up without value stores null in the target
  SQInteger _suspended_target = -1;
  SQInteger _suspend_entry = -1;    // stack position of the suspended call's closure
  bool _suspend_request = false;    // set by sq_suspendvmthrunative
  bool _errorreported = false;      // the error handler already saw _lasterror
  bool _currentraise = true;        // raise mode of the innermost interpreter entry
  bool _lastsuspendbyflag = false;  // the last suspending native returned SQ_SUSPEND_FLAG
  SQInteger _suspend_rootci = 0;    // first frame of the suspended interpreter entry
  SQInteger _maxdepth = SQ_MAX_CALL_DEPTH;  // script frames allowed (more while the error handler runs)
};

struct SQNestingGuard {
  explicit SQNestingGuard(SQSharedState* ss) : _ss(ss) { _ss->_nesting++; }
  ~SQNestingGuard() { _ss->_nesting--; }
  SQSharedState* _ss;
};

inline bool SQVM::Execute(const SQObjectPtr& closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres,
                          bool raiseerror, ExecutionType et) {
  if (_sharedstate->_nesting >= SQ_MAX_NATIVE_NESTING) {
    Raise_Error("native stack overflow");
    ReportUncaught(raiseerror);
    return false;
  }
  // The run's bookkeeping lives out here: kept out of the interpreter, it leaves the
  // interpreter's registers to the script (a host call into a short function is much faster).
  SQNestingGuard nesting(_sharedstate);
  struct RunGuard {
    SQVM* v;
    bool savedraise;
    ~RunGuard() {
      v->_nnativecalls--;
      v->_currentraise = savedraise;
    }
  } runguard{this, _currentraise};
  _nnativecalls++;
  _currentraise = raiseerror;
  return Interpret(closure, nargs, stackbase, outres, raiseerror, et);
}

bool sq_compile_buffer(SQVM* vm, const SQChar* src, SQInteger len, const SQChar* sourcename,
                       SQObjectPtr& out, bool raiseerror);
bool sq_compile_reader(SQVM* vm, SQLEXREADFUNC rd, SQUserPointer up, const SQChar* sourcename,
                       SQObjectPtr& out, bool raiseerror);
void sq_base_register(SQVM* v);
void sq_init_default_delegates(SQSharedState* ss, SQVM* v);
bool sq_str2num(const SQChar* s, SQObjectPtr& res);
// Parses a parameter type mask ("t|y|xn") into one type bit set per parameter.
bool sq_compile_typemask(sqvector<SQInteger>& res, const SQChar* typemask);
