// Code generation state of one function being compiled.
#include "sqfuncstate.h"

#include "sqcompiler.h"
#include "sqstate.h"

SQFuncState::SQFuncState(SQSharedState* ss, SQFuncState* parent) : _ss(ss), _parent(parent) {
  _literals = SQTable::Create(ss, 0);
}

SQFuncState::~SQFuncState() = default;

SQInteger SQFuncState::Emit(SQOpcode op, SQInteger a, SQInteger b, SQInteger c, SQInteger x) {
  if (_currentline != _lastline) {
    SQLineInfo li;
    li._line = _currentline;
    li._op = PC();
    if (!_lineinfos.empty() && _lineinfos.back()._op == li._op) _lineinfos.back()._line = li._line;
    else _lineinfos.push_back(li);
    _lastline = _currentline;
  }
  SQInstruction i;
  i.op = op;
  i.a = static_cast<uint8_t>(a);
  i.b = static_cast<uint8_t>(b);
  i.c = static_cast<uint8_t>(c);
  i.x = static_cast<int32_t>(x);
  _instructions.push_back(i);
  return PC() - 1;
}

void SQFuncState::CutCode(SQInteger from, sqvector<SQInstruction>& code, sqvector<SQLineInfo>& lines) {
  code.resize(0);
  lines.resize(0);
  for (SQInteger i = from; i < PC(); i++) code.push_back(_instructions[i]);
  _instructions.resize(from);
  // The line in force at `from` travels with the code.
  SQInteger linefrom = -1;
  for (SQUnsignedInteger i = 0; i < _lineinfos.size(); i++) {
    if (_lineinfos[i]._op <= from) linefrom = _lineinfos[i]._line;
  }
  SQLineInfo first;
  first._line = linefrom;
  first._op = 0;
  lines.push_back(first);
  while (!_lineinfos.empty() && _lineinfos.back()._op >= from) {
    SQLineInfo li = _lineinfos.back();
    _lineinfos.pop_back();
    li._op -= from;
    if (li._op == 0) lines[0]._line = li._line;
    else lines.insert(1, li);
  }
  _lastline = -1;
}

void SQFuncState::PasteCode(const sqvector<SQInstruction>& code, const sqvector<SQLineInfo>& lines) {
  SQInteger base = PC();
  for (SQUnsignedInteger i = 0; i < code.size(); i++) _instructions.push_back(code[i]);
  for (SQUnsignedInteger i = 0; i < lines.size(); i++) {
    if (lines[i]._line < 0 || lines[i]._op >= static_cast<SQInteger>(code.size())) continue;
    SQLineInfo li = lines[i];
    li._op += base;
    if (!_lineinfos.empty() && _lineinfos.back()._op == li._op) _lineinfos.back()._line = li._line;
    else _lineinfos.push_back(li);
  }
  _lastline = -1;
}

void SQFuncState::RemoveInstruction(SQInteger pc) {
  _instructions.remove(pc);
  for (SQUnsignedInteger i = 0; i < _lineinfos.size(); i++) {
    if (_lineinfos[i]._op > pc) _lineinfos[i]._op--;
  }
}

SQInteger SQFuncState::GetConstant(const SQObject& cons) {
  SQObjectPtr val;
  if (_table(_literals)->Get(cons, val)) return _integer(val);
  SQInteger idx = static_cast<SQInteger>(_literalsarr.size());
  _literalsarr.push_back(SQObjectPtr(cons));
  _table(_literals)->NewSlot(cons, SQObjectPtr(idx));
  return idx;
}

SQObjectPtr SQFuncState::MakeString(const SQChar* s, SQInteger len) { return SQObjectPtr(SQString::Create(_ss, s, len)); }

SQInteger SQFuncState::GetStringConstant(const SQChar* s, SQInteger len) { return GetConstant(MakeString(s, len)); }

SQInteger SQFuncState::AllocReg() {
  SQInteger r = _freereg++;
  if (_freereg > SQ_MAX_REGISTERS) throw SQCompileError("too many locals or expression too complex");
  if (_freereg > _stacksize) _stacksize = _freereg;
  return r;
}

void SQFuncState::FreeReg(SQInteger r) {
  if (r >= _nactive && r == _freereg - 1) _freereg--;
}

SQInteger SQFuncState::PushLocal(const SQObjectPtr& name) {
  SQInteger reg = _nactive;
  SQLocalVarInfo info;
  info._name = name;
  info._pos = reg;
  info._start_op = PC();
  info._end_op = -1;
  SQLocalSlot slot;
  slot.name = name;
  slot.reg = reg;
  slot.info = static_cast<SQInteger>(_localvarinfos.size());
  _localvarinfos.push_back(info);
  _vlocals.push_back(slot);
  _nactive++;
  if (_freereg < _nactive) _freereg = _nactive;
  if (_freereg > _stacksize) _stacksize = _freereg;
  return reg;
}

SQInteger SQFuncState::GetLocal(const SQObject& name) const {
  for (SQInteger i = static_cast<SQInteger>(_vlocals.size()) - 1; i >= 0; i--) {
    const SQLocalSlot& s = _vlocals[i];
    if (sqtype(s.name) == OT_STRING && _string(s.name) == _string(name)) return s.reg;
  }
  return -1;
}

void SQFuncState::PopLocals(SQInteger nactive) {
  while (_nactive > nactive && !_vlocals.empty()) {
    SQLocalSlot& s = _vlocals.back();
    _localvarinfos[s.info]._end_op = PC();
    _vlocals.pop_back();
    _nactive--;
  }
  _freereg = _nactive;
}

SQInteger SQFuncState::GetOuter(const SQObject& name) const {
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); i++) {
    if (_string(_outervalues[i]._name) == _string(name)) return static_cast<SQInteger>(i);
  }
  return -1;
}

SQInteger SQFuncState::AddOuter(const SQObjectPtr& name, SQInteger type, SQInteger src) {
  SQInteger idx = GetOuter(name);
  if (idx >= 0) return idx;
  SQOuterVar ov;
  ov._name = name;
  ov._type = type;
  ov._src = src;
  _outervalues.push_back(ov);
  return static_cast<SQInteger>(_outervalues.size()) - 1;
}

void SQFuncState::AddParameter(const SQObjectPtr& name) {
  AllocReg();
  PushLocal(name);
  _nparams++;
}

SQFunctionProto* SQFuncState::BuildProto() {
  SQInteger nlocalinfos = static_cast<SQInteger>(_localvarinfos.size());
  SQFunctionProto* f = SQFunctionProto::Create(PC(), static_cast<SQInteger>(_literalsarr.size()),
                                               static_cast<SQInteger>(_functions.size()),
                                               static_cast<SQInteger>(_outervalues.size()), nlocalinfos,
                                               static_cast<SQInteger>(_lineinfos.size()));
  SQObjectPtr guard(f);
  for (SQInteger i = 0; i < PC(); i++) f->_instructions[i] = _instructions[i];
  for (SQUnsignedInteger i = 0; i < _literalsarr.size(); i++) f->_literals[i] = _literalsarr[i];
  for (SQUnsignedInteger i = 0; i < _functions.size(); i++) f->_functions[i] = _functions[i];
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); i++) f->_outervalues[i] = _outervalues[i];
  for (SQInteger i = 0; i < nlocalinfos; i++) {
    f->_localvarinfos[i] = _localvarinfos[i];
    if (f->_localvarinfos[i]._end_op < 0) f->_localvarinfos[i]._end_op = PC();
  }
  for (SQUnsignedInteger i = 0; i < _lineinfos.size(); i++) f->_lineinfos[i] = _lineinfos[i];
  f->_stacksize = _stacksize;
  f->_nparameters = _nparams;
  f->_varparams = _varparams;
  f->_ndefaultparams = _ndefaultparams;
  f->_bgenerator = _bgenerator;
  f->_name = _name;
  f->_sourcename = _sourcename;
  f->_uiRef++;
  guard.Null();
  f->_uiRef--;
  return f;
}
