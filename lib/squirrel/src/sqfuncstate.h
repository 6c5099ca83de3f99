// Code generation state of one function being compiled: instructions, literals, registers,
// locals and free variables.
#pragma once

#include "sqfuncproto.h"
#include "sqstring.h"
#include "sqtable.h"

struct SQSharedState;

struct SQLocalSlot {
  SQObjectPtr name;
  SQInteger reg;
  SQInteger info;  // index in _localvarinfos
};

struct SQFuncState {
  SQFuncState(SQSharedState* ss, SQFuncState* parent);
  ~SQFuncState();
  SQFuncState(const SQFuncState&) = delete;
  SQFuncState& operator=(const SQFuncState&) = delete;

  // Instructions.
  SQInteger Emit(SQOpcode op, SQInteger a = 0, SQInteger b = 0, SQInteger c = 0, SQInteger x = 0);
  SQInteger PC() const { return static_cast<SQInteger>(_instructions.size()); }
  SQInstruction& Instr(SQInteger pc) { return _instructions[pc]; }
  void PatchJump(SQInteger pc, SQInteger target) { _instructions[pc].x = static_cast<int32_t>(target - (pc + 1)); }
  void PatchToHere(SQInteger pc) { PatchJump(pc, PC()); }
  void SetLine(SQInteger line) { _currentline = line; }
  // Moves instructions [from, PC()) out of the function (with their line records).
  void CutCode(SQInteger from, sqvector<SQInstruction>& code, sqvector<SQLineInfo>& lines);
  void PasteCode(const sqvector<SQInstruction>& code, const sqvector<SQLineInfo>& lines);
  // Removes one instruction (no jump may cross it).
  void RemoveInstruction(SQInteger pc);

  // Literals.
  SQInteger GetConstant(const SQObject& cons);
  SQInteger GetStringConstant(const SQChar* s, SQInteger len = -1);
  SQObjectPtr MakeString(const SQChar* s, SQInteger len = -1);

  // Registers and locals. Locals occupy the lowest registers, temporaries sit above them.
  SQInteger AllocReg();
  void FreeReg(SQInteger r);
  bool IsTemp(SQInteger r) const { return r >= _nactive; }
  SQInteger PushLocal(const SQObjectPtr& name);  // the register just allocated becomes the local
  SQInteger GetLocal(const SQObject& name) const;
  void PopLocals(SQInteger nactive);
  SQInteger GetOuter(const SQObject& name) const;
  SQInteger AddOuter(const SQObjectPtr& name, SQInteger type, SQInteger src);
  void AddParameter(const SQObjectPtr& name);

  SQFunctionProto* BuildProto();

  SQSharedState* _ss;
  SQFuncState* _parent;
  sqvector<SQInstruction> _instructions;
  sqvector<SQLineInfo> _lineinfos;
  sqvector<SQLocalVarInfo> _localvarinfos;
  sqvector<SQLocalSlot> _vlocals;
  sqvector<SQObjectPtr> _literalsarr;
  SQObjectPtr _literals;  // value -> index
  sqvector<SQObjectPtr> _functions;
  sqvector<SQOuterVar> _outervalues;
  SQObjectPtr _name;
  SQObjectPtr _sourcename;
  SQInteger _nactive = 0;  // registers held by locals
  SQInteger _freereg = 0;
  SQInteger _stacksize = 0;
  SQInteger _nparams = 0;
  SQInteger _ndefaultparams = 0;
  SQInteger _traps = 0;  // enclosing try blocks
  SQInteger _currentline = 0;
  SQInteger _lastline = -1;
  bool _varparams = false;
  bool _bgenerator = false;
};
