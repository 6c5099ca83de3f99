// Functions as values: script closures, native closures, generators; user data.
#pragma once

#include "sqfuncproto.h"
#include "sqtable.h"

struct SQClass;
struct SQGenerator;

struct SQExceptionTrap {
  SQInteger _stackbase;       // frame base when the trap was set
  const SQInstruction* _ip;   // handler
  SQInteger _extarget;        // register receiving the error
  SQInteger _top;             // VM top when the trap was set
};

// CK_TAIL: a script frame taken over by a tail call; the frame holds a reference to its closure
// (no stack slot below the frame keeps it alive).
// A generator's frame has a kind of its own, so that a plain return tests the kind alone.
enum SQCallKind : uint8_t { CK_SCRIPT = 0, CK_NATIVE = 1, CK_CONSTRUCTOR = 2, CK_TAIL = 3, CK_GENERATOR = 4 };

struct SQCallInfo {
  const SQInstruction* _ip;  // next instruction (saved when the frame calls out)
  SQObjectPtr* _literals;
  SQObject _closure;         // kept alive by the stack slot below the frame base
  SQGenerator* _generator;   // set while the frame runs a generator
  SQInteger _prevstkbase;
  SQInteger _prevtop;
  SQInteger _target;         // caller register for the result, -1 for none
  SQInteger _etraps;         // traps set by this frame
  SQInteger _vargsbase;
  SQInteger _vargscount;
  uint8_t _root;             // first frame of an interpreter entry: returning leaves it
  uint8_t _kind;             // SQCallKind (read with _root as one 16-bit word: keep them adjacent)
};

struct SQClosure : public SQCollectable {
  static SQClosure* Create(SQSharedState* ss, SQFunctionProto* func);
  SQClosure(SQSharedState* ss, SQFunctionProto* func);
  ~SQClosure() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_CLOSURE; }
  void Destroy() override;
  SQClosure* Clone();
  void SetEnv(const SQObjectPtr& env) {
    _env = env;
    _callargs = sqtype(_env) == OT_NULL ? _fastargs : -2;
  }

  // Copied from the prototype for the call path: parameters of a plain call (-1 for a
  // generator, which a call does not enter), registers, code and literals.
  SQInteger _fastargs;
  SQInteger _callargs;  // _fastargs while no environment is bound, else -2: the inline call's test
  SQInteger _stacksize;
  const SQInstruction* _code;
  SQObjectPtr* _literals;
  SQObjectPtr _function;           // the SQFunctionProto
  SQObjectPtr _env;                // weak reference to the bound environment (bindenv)
  SQObjectPtr _base;               // base class of the class the closure is a method of
  sqvector<SQObjectPtr> _outervalues;
  sqvector<SQObjectPtr> _defaultparams;  // evaluated when the closure is made
};

struct SQNativeClosure : public SQCollectable {
  static SQNativeClosure* Create(SQSharedState* ss, SQFUNCTION func);
  SQNativeClosure(SQSharedState* ss, SQFUNCTION func);
  ~SQNativeClosure() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_NATIVECLOSURE; }
  void Destroy() override;
  SQNativeClosure* Clone();

  SQFUNCTION _function;
  SQInteger _nparamscheck = 0;
  sqvector<SQInteger> _typecheck;
  SQObjectPtr _name;
  SQObjectPtr _env;
  sqvector<SQObjectPtr> _outervalues;
};

struct SQGenerator : public SQCollectable {
  enum State { eRunning, eSuspended, eDead };
  static SQGenerator* Create(SQSharedState* ss, SQClosure* closure);
  SQGenerator(SQSharedState* ss, SQClosure* closure);
  ~SQGenerator() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_GENERATOR; }
  void Destroy() override;
  void Kill() {
    _state = eDead;
    _stack.resize(0);
    _vargs.resize(0);
    _etraps.resize(0);
  }

  SQObjectPtr _closure;
  sqvector<SQObjectPtr> _stack;   // the frame's registers while suspended
  sqvector<SQObjectPtr> _vargs;
  sqvector<SQExceptionTrap> _etraps;  // stack bases relative to the frame
  SQCallInfo _ci;
  State _state = eSuspended;
};

struct SQUserData : public SQDelegable {
  static SQUserData* Create(SQSharedState* ss, SQInteger size);
  SQUserData(SQSharedState* ss, SQInteger size) : SQDelegable(ss), _size(size) {}
  ~SQUserData() override;
  void Finalize() override;
  void EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) override;
  SQObjectType GetType() override { return OT_USERDATA; }
  void Destroy() override;
  SQUserPointer Data() { return reinterpret_cast<char*>(this) + DataOffset(); }
  static size_t DataOffset() { return (sizeof(SQUserData) + 15) & ~static_cast<size_t>(15); }

  SQInteger _size;
  SQRELEASEHOOK _hook = nullptr;
  SQUserPointer _typetag = nullptr;
};
