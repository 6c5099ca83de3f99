// Function prototypes, closures, generators and user data.
#include "sqclosure.h"

#include "sqstate.h"

namespace {
template <typename T>
T* sqproto_alloc_array(SQInteger n) {
  if (n <= 0) return nullptr;
  T* p = static_cast<T*>(sq_alloc(sizeof(T) * static_cast<size_t>(n)));
  for (SQInteger i = 0; i < n; i++) new (&p[i]) T();
  return p;
}

template <typename T>
void sqproto_free_array(T* p, SQInteger n) {
  if (!p) return;
  for (SQInteger i = 0; i < n; i++) p[i].~T();
  sq_dealloc(p, sizeof(T) * static_cast<size_t>(n));
}
}  // namespace

SQFunctionProto* SQFunctionProto::Create(SQInteger ninstructions, SQInteger nliterals, SQInteger nfunctions,
                                         SQInteger noutervalues, SQInteger nlocalvarinfos,
                                         SQInteger nlineinfos) {
  SQFunctionProto* f = sq_new<SQFunctionProto>();
  SQObjectPtr guard(f);  // frees the partial prototype if an allocation fails
  f->_instructions = sqproto_alloc_array<SQInstruction>(ninstructions);
  f->_ninstructions = ninstructions;
  if (nliterals > 0) {
    // one member cache cell per literal below the literals themselves
    auto* cells = static_cast<SQObject*>(sq_alloc(2 * sizeof(SQObject) * static_cast<size_t>(nliterals)));
    std::memset(static_cast<void*>(cells), 0, sizeof(SQObject) * static_cast<size_t>(nliterals));
    f->_literals = reinterpret_cast<SQObjectPtr*>(cells + nliterals);
    for (SQInteger i = 0; i < nliterals; i++) new (&f->_literals[i]) SQObjectPtr();
  }
  f->_nliterals = nliterals;
  f->_functions = sqproto_alloc_array<SQObjectPtr>(nfunctions);
  f->_nfunctions = nfunctions;
  f->_outervalues = sqproto_alloc_array<SQOuterVar>(noutervalues);
  f->_noutervalues = noutervalues;
  f->_localvarinfos = sqproto_alloc_array<SQLocalVarInfo>(nlocalvarinfos);
  f->_nlocalvarinfos = nlocalvarinfos;
  f->_lineinfos = sqproto_alloc_array<SQLineInfo>(nlineinfos);
  f->_nlineinfos = nlineinfos;
  f->_uiRef++;
  guard.Null();
  f->_uiRef--;
  return f;
}

SQFunctionProto::~SQFunctionProto() {
  sqproto_free_array(_instructions, _ninstructions);
  if (_literals) {
    for (SQInteger i = 0; i < _nliterals; i++) _literals[i].~SQObjectPtr();
    sq_dealloc(reinterpret_cast<SQObject*>(_literals) - _nliterals, 2 * sizeof(SQObject) * static_cast<size_t>(_nliterals));
  }
  sqproto_free_array(_functions, _nfunctions);
  sqproto_free_array(_outervalues, _noutervalues);
  sqproto_free_array(_localvarinfos, _nlocalvarinfos);
  sqproto_free_array(_lineinfos, _nlineinfos);
}

void SQFunctionProto::Release() { sq_delete(this); }

SQInteger SQFunctionProto::GetLine(const SQInstruction* curr) const {
  if (_nlineinfos == 0) return -1;
  SQInteger op = static_cast<SQInteger>(curr - _instructions);
  SQInteger lo = 0, hi = _nlineinfos - 1, line = _lineinfos[0]._line;
  while (lo <= hi) {
    SQInteger mid = (lo + hi) / 2;
    if (_lineinfos[mid]._op <= op) {
      line = _lineinfos[mid]._line;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return line;
}

// ---------------------------------------------------------------------------------------

SQClosure* SQClosure::Create(SQSharedState* ss, SQFunctionProto* func) { return sq_new<SQClosure>(ss, func); }

SQClosure::SQClosure(SQSharedState* ss, SQFunctionProto* func)
    : SQCollectable(ss),
      _fastargs(func->_bgenerator ? -1 : func->_nparameters),
      _callargs(_fastargs),
      _stacksize(func->_stacksize),
      _code(func->_instructions),
      _literals(func->_literals),
      _function(func) {}

SQClosure::~SQClosure() = default;

void SQClosure::Destroy() { sq_delete(this); }

void SQClosure::Finalize() {
  _outervalues.resize(0);
  _defaultparams.resize(0);
  _env.Null();
  _base.Null();
}

void SQClosure::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); i++) EnumObject(_outervalues[i], fn, ctx);
  for (SQUnsignedInteger i = 0; i < _defaultparams.size(); i++) EnumObject(_defaultparams[i], fn, ctx);
  EnumObject(_base, fn, ctx);
}

SQClosure* SQClosure::Clone() {
  SQClosure* c = Create(_sharedstate, _funcproto(_function));
  SQObjectPtr guard(c);
  c->SetEnv(_env);
  c->_base = _base;
  c->_outervalues.copy(_outervalues);
  c->_defaultparams.copy(_defaultparams);
  c->_uiRef++;
  guard.Null();
  c->_uiRef--;
  return c;
}

SQNativeClosure* SQNativeClosure::Create(SQSharedState* ss, SQFUNCTION func) {
  return sq_new<SQNativeClosure>(ss, func);
}

SQNativeClosure::SQNativeClosure(SQSharedState* ss, SQFUNCTION func) : SQCollectable(ss), _function(func) {}

SQNativeClosure::~SQNativeClosure() = default;

void SQNativeClosure::Destroy() { sq_delete(this); }

void SQNativeClosure::Finalize() {
  _outervalues.resize(0);
  _env.Null();
}

void SQNativeClosure::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); i++) EnumObject(_outervalues[i], fn, ctx);
}

SQNativeClosure* SQNativeClosure::Clone() {
  SQNativeClosure* c = Create(_sharedstate, _function);
  SQObjectPtr guard(c);
  c->_env = _env;
  c->_name = _name;
  c->_outervalues.copy(_outervalues);
  c->_typecheck.copy(_typecheck);
  c->_nparamscheck = _nparamscheck;
  c->_uiRef++;
  guard.Null();
  c->_uiRef--;
  return c;
}

// ---------------------------------------------------------------------------------------

SQGenerator* SQGenerator::Create(SQSharedState* ss, SQClosure* closure) { return sq_new<SQGenerator>(ss, closure); }

SQGenerator::SQGenerator(SQSharedState* ss, SQClosure* closure) : SQCollectable(ss), _closure{closure} {
  std::memset(&_ci, 0, sizeof(_ci));
}

SQGenerator::~SQGenerator() = default;

void SQGenerator::Destroy() { sq_delete(this); }

void SQGenerator::Finalize() {
  _stack.resize(0);
  _vargs.resize(0);
  _closure.Null();
  _state = eDead;
}

void SQGenerator::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  EnumObject(_closure, fn, ctx);
  for (SQUnsignedInteger i = 0; i < _stack.size(); i++) EnumObject(_stack[i], fn, ctx);
  for (SQUnsignedInteger i = 0; i < _vargs.size(); i++) EnumObject(_vargs[i], fn, ctx);
}

// ---------------------------------------------------------------------------------------

SQUserData* SQUserData::Create(SQSharedState* ss, SQInteger size) {
  void* mem = sq_alloc(DataOffset() + static_cast<size_t>(size));
  SQUserData* ud = new (mem) SQUserData(ss, size);
  std::memset(ud->Data(), 0, static_cast<size_t>(size));
  return ud;
}

SQUserData::~SQUserData() { SetDelegate(nullptr); }

void SQUserData::Destroy() {
  if (_hook) {
    SQRELEASEHOOK hook = _hook;
    _hook = nullptr;
    hook(Data(), _size);
  }
  size_t size = DataOffset() + static_cast<size_t>(_size);
  this->~SQUserData();
  sq_dealloc(this, size);
}

void SQUserData::Finalize() { SetDelegate(nullptr); }

void SQUserData::EnumRefs(void (*fn)(SQCollectable*, void*), void* ctx) {
  if (_delegate) fn(_delegate, ctx);
}
