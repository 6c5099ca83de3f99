// The compiler: a one-pass recursive-descent parser emitting register code.
#include "sqcompiler.h"

#include "sqclosure.h"
#include "sqfuncstate.h"
#include "sqlexer.h"
#include "sqstate.h"
#include "sqvm.h"

namespace {

// Where the value of an expression is while it is being compiled.
enum SQExpKind {
  EK_VOID,
  EK_NULL,
  EK_TRUE,
  EK_FALSE,
  EK_INT,      // ival
  EK_FLOAT,    // fval
  EK_K,        // literal aux
  EK_LOCAL,    // named local in register reg
  EK_OUTER,    // free variable aux
  EK_REG,      // value in register reg
  EK_RELOC,    // instruction pc computes the value; its A is the target
  EK_CALL,     // call instruction pc, result in reg unless retargeted
  EK_INDEXED,  // reg[aux] (aux is a literal when keyk)
  EK_GLOBAL,   // free name: literal aux looked up in `this`, then the root table
  EK_CMP,      // comparison op of reg and aux (a literal when keyk), not emitted yet
  EK_POSTINC   // value in reg, copied by the MOVE at pc before an in-place increment
};

struct SQExpDesc {
  SQExpKind k = EK_VOID;
  SQInteger reg = 0;
  SQInteger aux = 0;
  SQInteger pc = -1;
  SQInteger op = 0;
  SQInteger ival = 0;
  SQFloat fval = 0.0f;
  bool keyk = false;
  bool immcmp = false;  // EK_CMP against a small integer literal, held in ival
  bool base = false;  // reg holds `base`: calls through it keep `this`
};

struct SQLoopScope {
  sqvector<SQInteger> breaks;
  sqvector<SQInteger> continues;
  SQInteger traps;
  bool isloop;
  SQLoopScope* outer;
};

enum SQBinKind { BK_NONE, BK_ARITH, BK_BITW, BK_CMP, BK_AND, BK_OR, BK_IN, BK_INSTANCEOF };

struct SQBinOp {
  SQBinKind kind;
  SQInteger prio;
  SQOpcode op;
  SQOpcode opk;  // OP_COUNT when there is no literal form
};

SQBinOp sqc_binop(SQInteger tok) {
  switch (tok) {
    case TK_OR: return {BK_OR, 1, OP_COUNT, OP_COUNT};
    case TK_AND: return {BK_AND, 2, OP_COUNT, OP_COUNT};
    case TK_IN: return {BK_IN, 2, OP_IN, OP_COUNT};
    case '|': return {BK_BITW, 3, OP_BOR, OP_COUNT};
    case '^': return {BK_BITW, 4, OP_BXOR, OP_COUNT};
    case '&': return {BK_BITW, 5, OP_BAND, OP_COUNT};
    case TK_EQ: return {BK_CMP, 6, OP_EQ, OP_COUNT};
    case TK_NE: return {BK_CMP, 6, OP_NE, OP_COUNT};
    case '<': return {BK_CMP, 7, OP_LT, OP_COUNT};
    case TK_LE: return {BK_CMP, 7, OP_LE, OP_COUNT};
    case '>': return {BK_CMP, 7, OP_GT, OP_COUNT};
    case TK_GE: return {BK_CMP, 7, OP_GE, OP_COUNT};
    case TK_INSTANCEOF: return {BK_INSTANCEOF, 7, OP_INSTANCEOF, OP_COUNT};
    case TK_SHIFTL: return {BK_BITW, 8, OP_SHL, OP_COUNT};
    case TK_SHIFTR: return {BK_BITW, 8, OP_SHR, OP_COUNT};
    case TK_USHIFTR: return {BK_BITW, 8, OP_USHR, OP_COUNT};
    case '+': return {BK_ARITH, 9, OP_ADD, OP_ADDK};
    case '-': return {BK_ARITH, 9, OP_SUB, OP_SUBK};
    case '*': return {BK_ARITH, 10, OP_MUL, OP_MULK};
    case '/': return {BK_ARITH, 10, OP_DIV, OP_DIVK};
    case '%': return {BK_ARITH, 10, OP_MOD, OP_MODK};
    default: return {BK_NONE, 0, OP_COUNT, OP_COUNT};
  }
}

SQOpcode sqc_jump_for(SQInteger cmpop, bool konst) {
  switch (cmpop) {
    case OP_LT: return konst ? OP_JLTK : OP_JLT;
    case OP_LE: return konst ? OP_JLEK : OP_JLE;
    case OP_GT: return konst ? OP_JGTK : OP_JGT;
    case OP_GE: return konst ? OP_JGEK : OP_JGE;
    case OP_EQ: return konst ? OP_JEQK : OP_JEQ;
    default: return konst ? OP_JNEK : OP_JNE;
  }
}

// The jump comparing a register with a small integer carried in the instruction.
SQOpcode sqc_jumpi_for(SQInteger cmpop) {
  switch (cmpop) {
    case OP_LT: return OP_JLTI;
    case OP_LE: return OP_JLEI;
    case OP_GT: return OP_JGTI;
    default: return OP_JGEI;
  }
}

SQInteger sqc_read_buffer(SQUserPointer up);

class SQCompilerImpl {
public:
  SQCompilerImpl(SQVM* v, SQLEXREADFUNC rg, SQUserPointer up, const SQChar* sourcename, bool raiseerror)
      : _vm(v), _ss(sq_ss(v)), _lex(rg, up, &SQCompilerImpl::LexError, this), _raiseerror(raiseerror) {
    _sourcename = SQString::Create(_ss, sourcename ? sourcename : "unnamedbuffer");
  }

  bool Compile(SQObjectPtr& out) {
    try {
      SQFuncState mainfs(_ss, nullptr);
      _fs = &mainfs;
      mainfs._name = SQString::Create(_ss, "main");
      mainfs._sourcename = _sourcename;
      mainfs.AddParameter(mainfs.MakeString("this"));
      mainfs._varparams = true;
      Lex();
      while (_token != TK_EOF) StatementWithEnd();
      _fs->Emit(OP_RETURN, 0, 0);
      _fs->PopLocals(0);
      out = mainfs.BuildProto();
      _fs = nullptr;
      return true;
    } catch (const SQCompileError& e) {
      ReportError(e.text);
    } catch (const SQOutOfMemory&) {
      ReportError("out of memory");
    }
    _fs = nullptr;
    return false;
  }

private:
  void ReportError(const SQChar* msg) {
    if (_raiseerror && _ss->_compilererrorhandler) {
      _ss->_compilererrorhandler(_vm, msg, _string(_sourcename)->_val, _lex._currentline, _lex._currentcolumn);
    }
    try {
      _vm->_lasterror = SQString::Create(_ss, msg);
    } catch (const SQOutOfMemory&) {
      _vm->_lasterror.Null();
    }
  }

  static void LexError(void* ud, const SQChar* msg) {
    (void)ud;
    throw SQCompileError(msg);
  }

  [[noreturn]] void Error(const SQChar* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[256];
    va_list vl;
    va_start(vl, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, vl);
    va_end(vl);
    throw SQCompileError(buf);
  }

  // Bounds the parser's recursion: deeply nested source is an error, not a C stack overflow.
  struct NestingGuard {
    explicit NestingGuard(SQCompilerImpl* c) : _c(c) {
      if (++_c->_nesting > kMaxNesting) throw SQCompileError("the script is too deeply nested");
    }
    ~NestingGuard() { _c->_nesting--; }
    SQCompilerImpl* _c;
  };
  static constexpr SQInteger kMaxNesting = 200;

  void Lex() {
    if (_fs) _fs->SetLine(_lex._tokenline);
    _prevtok = _token;
    _token = _lex.Lex();
  }

  const SQChar* TokenText(SQInteger tok, char* buf, size_t size) {
    if (tok == TK_IDENTIFIER) return "IDENTIFIER";
    if (tok == TK_STRING_LITERAL) return "STRING_LITERAL";
    if (tok == TK_INTEGER) return "INTEGER";
    if (tok == TK_FLOAT) return "FLOAT";
    const SQChar* kw = _lex.Tok2Str(tok);
    if (kw) return kw;
    if (tok > 0 && tok < 256) {
      std::snprintf(buf, size, "%c", static_cast<char>(tok));
      return buf;
    }
    return "?";
  }

  void Expect(SQInteger tok) {
    if (_token != tok) {
      char b1[8];
      if (_token == TK_EOF) Error("expected '%s' but the end of the script was reached", TokenText(tok, b1, sizeof(b1)));
      Error("expected '%s'", TokenText(tok, b1, sizeof(b1)));
    }
    Lex();
  }

  SQObjectPtr ExpectIdentifier() {
    if (_token != TK_IDENTIFIER) Error("expected 'IDENTIFIER'");
    SQObjectPtr s = _fs->MakeString(_lex._longstr.data());
    Lex();
    return s;
  }

  // An identifier, or `constructor` where a member name is expected.
  SQObjectPtr ExpectMemberName() {
    if (_token == TK_CONSTRUCTOR) {
      Lex();
      return _ss->_constructorname;
    }
    return ExpectIdentifier();
  }

  bool IsEndOfStatement() const {
    return _lex._newlinebefore || _token == TK_EOF || _token == '}' || _token == ';';
  }

  void OptionalSemicolon() {
    if (_token == ';') {
      Lex();
      return;
    }
    if (!IsEndOfStatement()) Error("end of statement expected (; or lf)");
  }

  void StatementWithEnd() {
    Statement();
    if (_prevtok != '}' && _prevtok != ';') OptionalSemicolon();
  }

  // ---------------------------------------------------------------------------------------
  // Statements

  void Statement() {
    NestingGuard guard(this);
    switch (_token) {
      case ';':
        Lex();
        break;
      case TK_IF: IfStatement(); break;
      case TK_WHILE: WhileStatement(); break;
      case TK_DO: DoWhileStatement(); break;
      case TK_FOR: ForStatement(); break;
      case TK_FOREACH: ForEachStatement(); break;
      case TK_SWITCH: SwitchStatement(); break;
      case TK_LOCAL: LocalDeclStatement(); break;
      case TK_RETURN:
      case TK_YIELD: ReturnStatement(); break;
      case TK_BREAK: BreakStatement(); break;
      case TK_CONTINUE: ContinueStatement(); break;
      case TK_FUNCTION: FunctionStatement(); break;
      case TK_CLASS: ClassStatement(); break;
      case TK_ENUM: EnumStatement(); break;
      case TK_CONST: ConstStatement(); break;
      case '{': BlockStatement(); break;
      case TK_TRY: TryCatchStatement(); break;
      case TK_THROW: {
        Lex();
        SQExpDesc e;
        Expression(e);
        SQInteger r = Exp2AnyReg(e);
        _fs->Emit(OP_THROW, r);
        break;
      }
      default: {
        SQExpDesc e;
        CommaExpr(e);
        Discard(e);
        break;
      }
    }
    _fs->_freereg = _fs->_nactive;
  }

  // A new local in a fresh register.
  SQInteger DeclareLocal(const SQObjectPtr& name) {
    _fs->_freereg = _fs->_nactive;
    _fs->AllocReg();
    return _fs->PushLocal(name);
  }

  // A new local holding the value of e.
  SQInteger BindLocal(SQExpDesc& e, const SQObjectPtr& name) {
    Exp2NextReg(e);
    if (e.reg != _fs->_nactive) _fs->Emit(OP_MOVE, _fs->_nactive, e.reg);
    _fs->_freereg = _fs->_nactive + 1;
    if (_fs->_freereg > _fs->_stacksize) _fs->_stacksize = _fs->_freereg;
    return _fs->PushLocal(name);
  }

  void BlockStatement() {
    Expect('{');
    SQInteger nactive = _fs->_nactive;
    while (_token != '}') {
      if (_token == TK_EOF) Error("expected '}'");
      StatementWithEnd();
    }
    Lex();
    _fs->PopLocals(nactive);
  }

  // A statement that owns its own scope (the body of a loop or a branch).
  void ScopedStatement() {
    SQInteger nactive = _fs->_nactive;
    StatementWithEnd();
    _fs->PopLocals(nactive);
  }

  void IfStatement() {
    // `else if` chains are compiled in a loop, so a long chain is not deep recursion.
    sqvector<SQInteger> endjumps;
    for (;;) {
      Lex();  // if
      Expect('(');
      SQExpDesc c;
      CommaExpr(c);
      Expect(')');
      _fs->_freereg = _fs->_nactive;
      SQInteger jf = CondJump(c, false);
      ScopedStatement();
      if (_token != TK_ELSE) {
        _fs->PatchToHere(jf);
        break;
      }
      endjumps.push_back(_fs->Emit(OP_JMP));
      _fs->PatchToHere(jf);
      Lex();  // else
      if (_token == TK_IF) continue;
      ScopedStatement();
      break;
    }
    for (SQUnsignedInteger i = 0; i < endjumps.size(); i++) _fs->PatchToHere(endjumps[i]);
  }

  void BeginLoop(SQLoopScope& s, bool isloop) {
    s.traps = _fs->_traps;
    s.isloop = isloop;
    s.outer = _loops;
    _loops = &s;
  }

  void EndLoop(SQLoopScope& s, SQInteger continuepos, SQInteger breakpos) {
    for (SQUnsignedInteger i = 0; i < s.continues.size(); i++) _fs->PatchJump(s.continues[i], continuepos);
    for (SQUnsignedInteger i = 0; i < s.breaks.size(); i++) _fs->PatchJump(s.breaks[i], breakpos);
    _loops = s.outer;
  }

  void WhileStatement() {
    Lex();
    Expect('(');
    // The condition is compiled first but placed after the body, so an iteration costs a
    // single conditional jump.
    SQInteger condstart = _fs->PC();
    SQExpDesc c;
    CommaExpr(c);
    SQInteger condjump = CondJump(c, true) - condstart;
    sqvector<SQInstruction> code;
    sqvector<SQLineInfo> lines;
    _fs->CutCode(condstart, code, lines);
    Expect(')');
    SQInteger jcond = _fs->Emit(OP_JMP);
    SQInteger bodystart = _fs->PC();
    SQLoopScope loop;
    BeginLoop(loop, true);
    ScopedStatement();
    SQInteger contpos = _fs->PC();
    _fs->PatchToHere(jcond);
    _fs->PasteCode(code, lines);
    _fs->PatchJump(contpos + condjump, bodystart);
    EndLoop(loop, contpos, _fs->PC());
  }

  void DoWhileStatement() {
    Lex();
    SQInteger bodystart = _fs->PC();
    SQLoopScope loop;
    BeginLoop(loop, true);
    ScopedStatement();
    Expect(TK_WHILE);
    SQInteger contpos = _fs->PC();
    Expect('(');
    SQExpDesc c;
    CommaExpr(c);
    Expect(')');
    SQInteger j = CondJump(c, true);
    _fs->PatchJump(j, bodystart);
    EndLoop(loop, contpos, _fs->PC());
  }

  void ForStatement() {
    Lex();
    SQInteger nactive = _fs->_nactive;
    Expect('(');
    if (_token == TK_LOCAL) {
      LocalDeclStatement();
    } else if (_token != ';') {
      SQExpDesc e;
      CommaExpr(e);
      Discard(e);
    }
    _fs->_freereg = _fs->_nactive;
    Expect(';');
    sqvector<SQInstruction> condcode, inccode;
    sqvector<SQLineInfo> condlines, inclines;
    SQInteger condjump = -1;
    if (_token != ';') {
      SQInteger condstart = _fs->PC();
      SQExpDesc c;
      CommaExpr(c);
      condjump = CondJump(c, true) - condstart;
      _fs->CutCode(condstart, condcode, condlines);
    }
    _fs->_freereg = _fs->_nactive;
    Expect(';');
    if (_token != ')') {
      SQInteger incstart = _fs->PC();
      SQExpDesc e;
      CommaExpr(e);
      Discard(e);
      _fs->CutCode(incstart, inccode, inclines);
    }
    _fs->_freereg = _fs->_nactive;
    Expect(')');
    SQInteger jcond = condjump >= 0 ? _fs->Emit(OP_JMP) : -1;
    SQInteger bodystart = _fs->PC();
    SQLoopScope loop;
    BeginLoop(loop, true);
    ScopedStatement();
    SQInteger contpos = _fs->PC();
    _fs->PasteCode(inccode, inclines);
    if (condjump >= 0) {
      SQInteger condpos = _fs->PC();
      _fs->PatchJump(jcond, condpos);
      _fs->PasteCode(condcode, condlines);
      _fs->PatchJump(condpos + condjump, bodystart);
    } else {
      SQInteger j = _fs->Emit(OP_JMP);
      _fs->PatchJump(j, bodystart);
    }
    EndLoop(loop, contpos, _fs->PC());
    _fs->PopLocals(nactive);
  }

  void ForEachStatement() {
    Lex();
    Expect('(');
    SQObjectPtr keyname, valname = ExpectIdentifier();
    if (_token == ',') {
      keyname = valname;
      Lex();
      valname = ExpectIdentifier();
    } else {
      keyname = _fs->MakeString("@INDEX@");
    }
    Expect(TK_IN);
    SQInteger nactive = _fs->_nactive;
    SQExpDesc c;
    Expression(c);
    Expect(')');
    SQInteger container = BindLocal(c, _fs->MakeString("@CONTAINER@"));
    SQInteger keyreg = DeclareLocal(keyname);
    DeclareLocal(valname);
    DeclareLocal(_fs->MakeString("@ITERATOR@"));
    _fs->Emit(OP_LOADNULLS, keyreg, 0, 0, 3);
    SQInteger looppos = _fs->PC();
    SQInteger jforeach = _fs->Emit(OP_FOREACH, container, keyreg);
    SQInteger jpost = _fs->Emit(OP_POSTFOREACH, container);
    SQLoopScope loop;
    BeginLoop(loop, true);
    ScopedStatement();
    SQInteger j = _fs->Emit(OP_JMP);
    _fs->PatchJump(j, looppos);
    _fs->PatchToHere(jforeach);
    _fs->PatchToHere(jpost);
    EndLoop(loop, looppos, _fs->PC());
    _fs->PopLocals(nactive);
  }

  void SwitchStatement() {
    Lex();
    Expect('(');
    SQInteger nactive = _fs->_nactive;
    SQExpDesc e;
    CommaExpr(e);
    Expect(')');
    SQInteger subject = BindLocal(e, _fs->MakeString("@SWITCH@"));
    Expect('{');
    SQLoopScope scope;
    BeginLoop(scope, false);
    SQInteger testjump = -1, bodyjump = -1;
    while (_token == TK_CASE) {
      Lex();
      if (testjump >= 0) _fs->PatchToHere(testjump);
      SQExpDesc v;
      Expression(v);
      Expect(':');
      SQExpDesc cmp;
      MakeCompare(cmp, OP_EQ, subject, v);
      testjump = CondJump(cmp, false);
      if (bodyjump >= 0) _fs->PatchToHere(bodyjump);
      CaseBody();
      bodyjump = _fs->Emit(OP_JMP);
    }
    if (testjump >= 0) _fs->PatchToHere(testjump);
    if (_token == TK_DEFAULT) {
      Lex();
      Expect(':');
      if (bodyjump >= 0) _fs->PatchToHere(bodyjump);
      bodyjump = -1;
      CaseBody();
    }
    if (_token != '}') Error("expected '}'");
    Lex();
    if (bodyjump >= 0) _fs->PatchToHere(bodyjump);
    EndLoop(scope, 0, _fs->PC());
    _fs->PopLocals(nactive);
  }

  void CaseBody() {
    SQInteger nactive = _fs->_nactive;
    while (_token != '}' && _token != TK_CASE && _token != TK_DEFAULT) {
      if (_token == TK_EOF) Error("expected '}'");
      StatementWithEnd();
    }
    _fs->PopLocals(nactive);
  }

  void LocalDeclStatement() {
    Lex();
    if (_token == TK_FUNCTION) {
      Lex();
      SQObjectPtr name = ExpectIdentifier();
      SQExpDesc f;
      CreateFunction(name, f);
      BindLocal(f, name);
      return;
    }
    for (;;) {
      SQObjectPtr name = ExpectIdentifier();
      if (_token == '=') {
        Lex();
        SQExpDesc v;
        Expression(v);
        BindLocal(v, name);
      } else {
        SQInteger r = DeclareLocal(name);
        _fs->Emit(OP_LOADNULLS, r, 0, 0, 1);
      }
      if (_token != ',') break;
      Lex();
    }
  }

  void ReturnStatement() {
    bool isyield = _token == TK_YIELD;
    Lex();
    if (isyield) _fs->_bgenerator = true;
    if (!IsEndOfStatement()) {
      SQExpDesc e;
      CommaExpr(e);
      bool call = e.k == EK_CALL && e.pc == _fs->PC() - 1;
      SQInteger r = Exp2AnyReg(e);
      // `return f(x)` in a function (not the main chunk) reuses the frame for the callee
      if (call && !isyield && _fs->_parent && e.pc == _fs->PC() - 1 && _fs->Instr(e.pc).a == r)
        _fs->Instr(e.pc).op = OP_TAILCALL;
      _fs->Emit(isyield ? OP_YIELD : OP_RETURN, r, 1);
    } else {
      _fs->Emit(isyield ? OP_YIELD : OP_RETURN, 0, 0);
    }
  }

  void BreakStatement() {
    if (!_loops) Error("'break' has to be in a loop block");
    Lex();
    if (_fs->_traps > _loops->traps) _fs->Emit(OP_POPTRAP, 0, 0, 0, _fs->_traps - _loops->traps);
    _loops->breaks.push_back(_fs->Emit(OP_JMP));
  }

  void ContinueStatement() {
    SQLoopScope* loop = _loops;
    while (loop && !loop->isloop) loop = loop->outer;
    if (!loop) Error("'continue' has to be in a loop block");
    Lex();
    if (_fs->_traps > loop->traps) _fs->Emit(OP_POPTRAP, 0, 0, 0, _fs->_traps - loop->traps);
    loop->continues.push_back(_fs->Emit(OP_JMP));
  }

  // The dotted name after `function` or `class` (the keyword is current): leaves the last part
  // in name and returns the register of the object that gets the new slot (`this` for a plain
  // name). Parts after the first are read by expectPart.
  SQInteger SlotOwnerPath(SQObjectPtr& name, SQObjectPtr (SQCompilerImpl::*expectPart)()) {
    Lex();
    name = ExpectIdentifier();
    SQExpDesc container;
    container.k = EK_LOCAL;  // `this`
    container.reg = 0;
    bool first = true;
    while (_token == TK_DOUBLE_COLON || _token == '.') {
      Lex();
      if (first) ResolveName(name, container);
      else Index(container, name);
      first = false;
      name = (this->*expectPart)();
    }
    return Exp2AnyReg(container);
  }

  void FunctionStatement() {
    SQObjectPtr name;
    SQInteger obj = SlotOwnerPath(name, &SQCompilerImpl::ExpectMemberName);
    SQExpDesc f;
    CreateFunction(name, f);
    SQInteger v = Exp2AnyReg(f);
    _fs->Emit(OP_NEWSLOTK, obj, v, 0, _fs->GetConstant(name));
  }

  void ClassStatement() {
    SQObjectPtr name;
    SQInteger obj = SlotOwnerPath(name, &SQCompilerImpl::ExpectIdentifier);
    SQExpDesc c;
    ClassExp(c);
    SQInteger v = Exp2AnyReg(c);
    _fs->Emit(OP_NEWSLOTK, obj, v, 0, _fs->GetConstant(name));
  }

  SQObjectPtr ExpectScalar() {
    SQObjectPtr val;
    switch (_token) {
      case TK_INTEGER: val = SQObjectPtr(_lex._nvalue); break;
      case TK_FLOAT: val = SQObjectPtr(_lex._fvalue); break;
      case TK_STRING_LITERAL: val = _fs->MakeString(_lex._longstr.data(), _lex._nvalue); break;
      case TK_TRUE: val = SQObjectPtr(true); break;
      case TK_FALSE: val = SQObjectPtr(false); break;
      case '-':
        Lex();
        if (_token == TK_INTEGER) val = SQObjectPtr(static_cast<SQInteger>(0u - static_cast<uint32_t>(_lex._nvalue)));
        else if (_token == TK_FLOAT) val = SQObjectPtr(-_lex._fvalue);
        else Error("scalar expected : integer,float");
        break;
      default:
        Error("scalar expected : integer,float or string");
    }
    Lex();
    return val;
  }

  void ConstStatement() {
    Lex();
    SQObjectPtr name = ExpectIdentifier();
    Expect('=');
    SQObjectPtr val = ExpectScalar();
    _table(_ss->_consts)->NewSlot(name, val);
  }

  void EnumStatement() {
    Lex();
    SQObjectPtr name = ExpectIdentifier();
    Expect('{');
    SQObjectPtr table = SQTable::Create(_ss, 0);
    SQInteger next = 0;
    while (_token != '}') {
      SQObjectPtr key = ExpectIdentifier();
      SQObjectPtr val;
      if (_token == '=') {
        Lex();
        val = ExpectScalar();  // an explicit value leaves the implicit counter alone
      } else {
        val = SQObjectPtr(next);
        next = static_cast<SQInteger>(static_cast<uint32_t>(next) + 1u);
      }
      _table(table)->NewSlot(key, val);
      if (_token == ',') Lex();
    }
    Lex();
    _table(_ss->_consts)->NewSlot(name, table);
  }

  void TryCatchStatement() {
    Lex();
    SQInteger trapreg = _fs->_freereg;
    SQInteger pushtrap = _fs->Emit(OP_PUSHTRAP, trapreg);
    _fs->_traps++;
    ScopedStatement();
    _fs->_traps--;
    _fs->Emit(OP_POPTRAP, 0, 0, 0, 1);
    SQInteger jend = _fs->Emit(OP_JMP);
    _fs->PatchToHere(pushtrap);
    Expect(TK_CATCH);
    Expect('(');
    SQObjectPtr exname = ExpectIdentifier();
    Expect(')');
    SQInteger nactive = _fs->_nactive;
    DeclareLocal(exname);
    ScopedStatement();
    _fs->PopLocals(nactive);
    _fs->PatchToHere(jend);
  }

  // ---------------------------------------------------------------------------------------
  // Expression values

  void FreeExp(SQExpDesc& e) {
    switch (e.k) {
      case EK_REG:
      case EK_POSTINC:
      case EK_CALL:
        _fs->FreeReg(e.reg);
        break;
      case EK_INDEXED:
      case EK_CMP:
        if (!e.keyk && e.aux > e.reg) {
          _fs->FreeReg(e.aux);
          _fs->FreeReg(e.reg);
        } else {
          _fs->FreeReg(e.reg);
          if (!e.keyk) _fs->FreeReg(e.aux);
        }
        break;
      default:
        break;
    }
  }

  SQInteger ConstantIndex(const SQExpDesc& e) {
    switch (e.k) {
      case EK_INT: return _fs->GetConstant(SQObjectPtr(e.ival));
      case EK_FLOAT: return _fs->GetConstant(SQObjectPtr(e.fval));
      case EK_K: return e.aux;
      default: return -1;
    }
  }

  static bool IsConstant(const SQExpDesc& e) { return e.k == EK_INT || e.k == EK_FLOAT || e.k == EK_K; }

  void Discharge2Reg(SQExpDesc& e, SQInteger reg) {
    switch (e.k) {
      case EK_VOID: Error("expression expected");
      case EK_NULL: _fs->Emit(OP_LOADNULLS, reg, 0, 0, 1); break;
      case EK_TRUE: _fs->Emit(OP_LOADBOOL, reg, 0, 0, 1); break;
      case EK_FALSE: _fs->Emit(OP_LOADBOOL, reg, 0, 0, 0); break;
      case EK_INT: _fs->Emit(OP_LOADINT, reg, 0, 0, e.ival); break;
      case EK_FLOAT: {
        int32_t bits;
        std::memcpy(&bits, &e.fval, sizeof(bits));
        _fs->Emit(OP_LOADFLOAT, reg, 0, 0, bits);
        break;
      }
      case EK_K: _fs->Emit(OP_LOAD, reg, 0, 0, e.aux); break;
      case EK_LOCAL:
      case EK_REG:
      case EK_POSTINC:
        if (e.reg != reg) _fs->Emit(OP_MOVE, reg, e.reg);
        break;
      case EK_OUTER: _fs->Emit(OP_GETOUTER, reg, 0, 0, e.aux); break;
      case EK_RELOC:
      case EK_CALL:
        _fs->Instr(e.pc).a = static_cast<uint8_t>(reg);
        break;
      case EK_INDEXED:
        if (e.keyk) _fs->Emit(OP_GETK, reg, e.reg, 0, e.aux);
        else _fs->Emit(OP_GET, reg, e.reg, e.aux);
        break;
      case EK_GLOBAL: _fs->Emit(OP_GETK, reg, 0, 1, e.aux); break;
      case EK_CMP:
        if (e.keyk) {
          SQInteger t = _fs->AllocReg();
          _fs->Emit(OP_LOAD, t, 0, 0, e.aux);
          _fs->Emit(static_cast<SQOpcode>(e.op), reg, e.reg, t);
          _fs->FreeReg(t);
        } else {
          _fs->Emit(static_cast<SQOpcode>(e.op), reg, e.reg, e.aux);
        }
        break;
    }
    e.k = EK_REG;
    e.reg = reg;
    e.base = false;
  }

  void Exp2NextReg(SQExpDesc& e) {
    FreeExp(e);
    SQInteger r = _fs->AllocReg();
    Discharge2Reg(e, r);
  }

  SQInteger Exp2AnyReg(SQExpDesc& e) {
    if (e.k == EK_LOCAL || e.k == EK_REG) return e.reg;
    if (e.k == EK_POSTINC) {
      e.k = EK_REG;
      return e.reg;
    }
    Exp2NextReg(e);
    return e.reg;
  }

  void Exp2Reg(SQExpDesc& e, SQInteger reg) {
    FreeExp(e);
    Discharge2Reg(e, reg);
  }

  // Drops the value of an expression statement, keeping its side effects.
  void Discard(SQExpDesc& e) {
    switch (e.k) {
      case EK_CALL:
        _fs->Instr(e.pc).a = SQ_NO_TARGET;
        FreeExp(e);
        break;
      case EK_POSTINC:
        if (e.pc == _fs->PC() - 2) _fs->RemoveInstruction(e.pc);  // the copy of the old value
        FreeExp(e);
        break;
      case EK_RELOC:
      case EK_INDEXED:
      case EK_GLOBAL:
      case EK_CMP:
      case EK_OUTER:
        Exp2NextReg(e);
        FreeExp(e);
        break;
      default:
        FreeExp(e);
        break;
    }
    e.k = EK_VOID;
  }

  // Puts the value of an expression whose evaluation left temporaries below it into the first
  // temporary it used (base), so that the next value lands in base + 1.
  void Settle(SQExpDesc& e, SQInteger valreg, SQInteger base) {
    if (valreg < _fs->_nactive) {
      _fs->_freereg = SQ_MAX(base, _fs->_nactive);
      e.k = EK_LOCAL;
      e.reg = valreg;
      return;
    }
    if (valreg != base) _fs->Emit(OP_MOVE, base, valreg);
    _fs->_freereg = base + 1;
    if (_fs->_freereg > _fs->_stacksize) _fs->_stacksize = _fs->_freereg;
    e.k = EK_REG;
    e.reg = base;
  }

  void MakeCompare(SQExpDesc& e, SQInteger op, SQInteger lhs, SQExpDesc& rhs) {
    SQInteger k = IsConstant(rhs) ? ConstantIndex(rhs) : -1;
    e.op = op;
    e.reg = lhs;
    e.immcmp = rhs.k == EK_INT && rhs.ival >= -128 && rhs.ival <= 127 && op != OP_EQ && op != OP_NE;
    e.ival = rhs.ival;
    if (k >= 0 && k < 256) {
      e.keyk = true;
      e.aux = k;
    } else {
      e.keyk = false;
      e.aux = Exp2AnyReg(rhs);
    }
    e.k = EK_CMP;
  }

  // Emits a jump taken when the value of e is true (jumpiftrue) or false; returns its pc.
  SQInteger CondJump(SQExpDesc& e, bool jumpiftrue) {
    if (e.k == EK_CMP) {
      SQInteger pc = e.immcmp ? _fs->Emit(sqc_jumpi_for(e.op), jumpiftrue ? 1 : 0, e.reg, e.ival & 0xFF)
                              : _fs->Emit(sqc_jump_for(e.op, e.keyk), jumpiftrue ? 1 : 0, e.reg, e.aux);
      FreeExp(e);
      return pc;
    }
    SQInteger r = Exp2AnyReg(e);
    FreeExp(e);
    return _fs->Emit(jumpiftrue ? OP_JNZ : OP_JZ, r);
  }

  // ---------------------------------------------------------------------------------------
  // Expressions

  void CommaExpr(SQExpDesc& e) {
    SQInteger base = _fs->_freereg;
    Expression(e);
    while (_token == ',') {
      Discard(e);
      _fs->_freereg = base;
      Lex();
      Expression(e);
    }
  }

  void Expression(SQExpDesc& e) {
    NestingGuard guard(this);
    SQInteger base = _fs->_freereg;
    Ternary(e);
    switch (_token) {
      case '=':
      case TK_NEWSLOT:
      case TK_PLUSEQ:
      case TK_MINUSEQ:
      case TK_MULEQ:
      case TK_DIVEQ:
      case TK_MODEQ: {
        SQInteger op = _token;
        Lex();
        SQExpDesc v;
        Expression(v);
        Assign(e, v, op, base);
        break;
      }
      default:
        break;
    }
  }

  static SQOpcode CompoundOp(SQInteger tok, bool konst) {
    switch (tok) {
      case TK_PLUSEQ: return konst ? OP_ADDK : OP_ADD;
      case TK_MINUSEQ: return konst ? OP_SUBK : OP_SUB;
      case TK_MULEQ: return konst ? OP_MULK : OP_MUL;
      case TK_DIVEQ: return konst ? OP_DIVK : OP_DIV;
      default: return konst ? OP_MODK : OP_MOD;
    }
  }

  // Emits `dst = dst op v` where dst is a register.
  void EmitCompound(SQInteger tok, SQInteger dst, SQExpDesc& v) {
    if (IsConstant(v)) {
      _fs->Emit(CompoundOp(tok, true), dst, dst, 0, ConstantIndex(v));
    } else {
      SQInteger r = Exp2AnyReg(v);
      _fs->Emit(CompoundOp(tok, false), dst, dst, r);
    }
  }

  // lenient: the store of `++`, `--` and compound assignments, whose failure is ignored
  // (a frozen class member stays as it is).
  void EmitStore(const SQExpDesc& target, SQInteger val, bool lenient = false) {
    switch (target.k) {
      case EK_OUTER: _fs->Emit(OP_SETOUTER, 0, val, 0, target.aux); break;
      case EK_INDEXED:
        if (target.keyk) _fs->Emit(OP_SETK, target.reg, val, lenient ? 2 : 0, target.aux);
        else _fs->Emit(OP_SET, target.reg, val, target.aux, lenient ? 1 : 0);
        break;
      case EK_GLOBAL: _fs->Emit(OP_SETK, 0, val, lenient ? 3 : 1, target.aux); break;
      default: break;
    }
  }

  void EmitLoad(const SQExpDesc& target, SQInteger dst) {
    switch (target.k) {
      case EK_OUTER: _fs->Emit(OP_GETOUTER, dst, 0, 0, target.aux); break;
      case EK_INDEXED:
        if (target.keyk) _fs->Emit(OP_GETK, dst, target.reg, 0, target.aux);
        else _fs->Emit(OP_GET, dst, target.reg, target.aux);
        break;
      case EK_GLOBAL: _fs->Emit(OP_GETK, dst, 0, 1, target.aux); break;
      default: break;
    }
  }

  void Assign(SQExpDesc& e, SQExpDesc& v, SQInteger op, SQInteger base) {
    if (e.k == EK_OUTER && (op == '=' || op == TK_NEWSLOT)) Error("free variables cannot be modified");
    if (op == TK_NEWSLOT) {
      if (e.k != EK_INDEXED && e.k != EK_GLOBAL) {
        if (e.k == EK_LOCAL) Error("can't 'create' a local slot");
        Error("can't create a slot in this expression");
      }
      SQInteger r = Exp2AnyReg(v);
      if (e.k == EK_GLOBAL) {
        _fs->Emit(OP_NEWSLOTK, 0, r, 0, e.aux);
      } else if (e.keyk) {
        _fs->Emit(OP_NEWSLOTK, e.reg, r, 0, e.aux);
      } else {
        _fs->Emit(OP_NEWSLOT, e.reg, r, e.aux);
      }
      Settle(e, r, base);
      return;
    }
    switch (e.k) {
      case EK_LOCAL:
        if (op == '=') Exp2Reg(v, e.reg);
        else {
          EmitCompound(op, e.reg, v);
          FreeExp(v);
        }
        _fs->_freereg = SQ_MAX(base, _fs->_nactive);
        return;
      case EK_OUTER:
      case EK_INDEXED:
      case EK_GLOBAL: {
        if (op == '=') {
          SQInteger r = Exp2AnyReg(v);
          EmitStore(e, r);
          Settle(e, r, base);
        } else {
          if (IsConstant(v)) {
            // keep the literal form
          } else {
            Exp2AnyReg(v);
          }
          SQInteger t = _fs->AllocReg();
          EmitLoad(e, t);
          EmitCompound(op, t, v);
          EmitStore(e, t, true);
          Settle(e, t, base);
        }
        return;
      }
      default:
        Error("can't assign expression");
    }
  }

  void Ternary(SQExpDesc& e) {
    SubExpr(e, 0);
    if (_token != '?') return;
    Lex();
    SQInteger jf = CondJump(e, false);
    SQInteger t = _fs->AllocReg();
    SQExpDesc a;
    Expression(a);
    Exp2Reg(a, t);
    SQInteger jend = _fs->Emit(OP_JMP);
    _fs->PatchToHere(jf);
    Expect(':');
    _fs->_freereg = t + 1;
    SQExpDesc b;
    Expression(b);
    Exp2Reg(b, t);
    _fs->PatchToHere(jend);
    _fs->_freereg = t + 1;
    e.k = EK_REG;
    e.reg = t;
  }

  void SubExpr(SQExpDesc& e, SQInteger limit) {
    UnaryExpr(e);
    for (;;) {
      SQBinOp bop = sqc_binop(_token);
      if (bop.kind == BK_NONE || bop.prio <= limit) break;
      Lex();
      switch (bop.kind) {
        case BK_AND:
        case BK_OR: {
          // Value semantics: the result is the operand that decided.
          FreeExp(e);
          SQInteger t = _fs->AllocReg();
          Discharge2Reg(e, t);
          SQInteger j = _fs->Emit(bop.kind == BK_AND ? OP_JZ : OP_JNZ, t);
          SQExpDesc e2;
          SubExpr(e2, bop.prio);
          Exp2Reg(e2, t);
          _fs->_freereg = t + 1;
          _fs->PatchToHere(j);
          e.k = EK_REG;
          e.reg = t;
          break;
        }
        case BK_CMP: {
          SQInteger l = Exp2AnyReg(e);
          SQExpDesc e2;
          SubExpr(e2, bop.prio);
          MakeCompare(e, bop.op, l, e2);
          break;
        }
        case BK_ARITH: {
          SQInteger l = Exp2AnyReg(e);
          SQExpDesc e2;
          SubExpr(e2, bop.prio);
          SQOpcode immop = bop.op == OP_ADD   ? OP_ADDI
                           : bop.op == OP_SUB ? OP_SUBI
                           : bop.op == OP_MUL ? OP_MULI
                           : bop.op == OP_MOD ? OP_MODI
                                              : OP_COUNT;
          if (e2.k == EK_INT && immop != OP_COUNT) {
            FreeExp(e);
            e.pc = _fs->Emit(immop, 0, l, 0, e2.ival);
          } else if (IsConstant(e2)) {
            SQInteger k = ConstantIndex(e2);
            FreeExp(e);
            e.pc = _fs->Emit(bop.opk, 0, l, 0, k);
          } else {
            SQInteger r = Exp2AnyReg(e2);
            FreeBoth(e, e2);
            e.pc = _fs->Emit(bop.op, 0, l, r);
          }
          e.k = EK_RELOC;
          break;
        }
        default: {  // bitwise, in, instanceof
          SQInteger l = Exp2AnyReg(e);
          SQExpDesc e2;
          SubExpr(e2, bop.prio);
          SQInteger r = Exp2AnyReg(e2);
          FreeBoth(e, e2);
          e.pc = _fs->Emit(bop.op, 0, l, r);
          e.k = EK_RELOC;
          break;
        }
      }
    }
  }

  void FreeBoth(SQExpDesc& a, SQExpDesc& b) {
    bool aFirst = (a.k == EK_REG && b.k == EK_REG) ? a.reg > b.reg : false;
    if (aFirst) {
      FreeExp(a);
      FreeExp(b);
    } else {
      FreeExp(b);
      FreeExp(a);
    }
  }

  void UnaryOp(SQExpDesc& e, SQOpcode op) {
    SQInteger r = Exp2AnyReg(e);
    FreeExp(e);
    e.pc = _fs->Emit(op, 0, r);
    e.k = EK_RELOC;
  }

  void UnaryExpr(SQExpDesc& e) {
    NestingGuard guard(this);
    SQInteger base = _fs->_freereg;
    switch (_token) {
      case '-':
        Lex();
        UnaryExpr(e);
        if (e.k == EK_INT) e.ival = static_cast<SQInteger>(0u - static_cast<uint32_t>(e.ival));
        else if (e.k == EK_FLOAT) e.fval = -e.fval;
        else UnaryOp(e, OP_UNM);
        return;
      case '!':
        Lex();
        UnaryExpr(e);
        UnaryOp(e, OP_NOT);
        return;
      case '~':
        Lex();
        UnaryExpr(e);
        if (e.k == EK_INT) e.ival = ~e.ival;
        else UnaryOp(e, OP_BNOT);
        return;
      case TK_TYPEOF:
        Lex();
        UnaryExpr(e);
        UnaryOp(e, OP_TYPEOF);
        return;
      case TK_CLONE:
        Lex();
        UnaryExpr(e);
        UnaryOp(e, OP_CLONE);
        return;
      case TK_RESUME:
        Lex();
        UnaryExpr(e);
        UnaryOp(e, OP_RESUME);
        return;
      case TK_DELETE: {
        Lex();
        PrefixedExpr(e);
        SQInteger obj, key;
        if (e.k == EK_INDEXED) {
          obj = e.reg;
          if (e.keyk) {
            key = _fs->AllocReg();
            _fs->Emit(OP_LOAD, key, 0, 0, e.aux);
          } else {
            key = e.aux;
          }
        } else if (e.k == EK_GLOBAL) {
          obj = 0;
          key = _fs->AllocReg();
          _fs->Emit(OP_LOAD, key, 0, 0, e.aux);
        } else if (e.k == EK_LOCAL || e.k == EK_OUTER) {
          Error("cannot delete a local");
        } else {
          Error("can't delete an expression");
        }
        SQInteger pc = _fs->Emit(OP_DELETE, 0, obj, key);
        _fs->_freereg = SQ_MAX(base, _fs->_nactive);
        e.k = EK_RELOC;
        e.pc = pc;
        return;
      }
      case TK_PLUSPLUS:
      case TK_MINUSMINUS: {
        SQInteger delta = _token == TK_PLUSPLUS ? 1 : -1;
        Lex();
        PrefixedExpr(e);
        IncDec(e, delta, true, base);
        return;
      }
      default:
        PrefixedExpr(e);
    }
  }

  void IncDec(SQExpDesc& e, SQInteger delta, bool prefix, SQInteger base) {
    switch (e.k) {
      case EK_LOCAL:
        if (prefix) {
          _fs->Emit(OP_INC, e.reg, 0, 0, delta);
        } else {
          SQInteger t = _fs->AllocReg();
          SQInteger pc = _fs->Emit(OP_MOVE, t, e.reg);
          _fs->Emit(OP_INC, e.reg, 0, 0, delta);
          e.k = EK_POSTINC;
          e.reg = t;
          e.pc = pc;
        }
        return;
      case EK_OUTER:
      case EK_INDEXED:
      case EK_GLOBAL: {
        SQInteger t = _fs->AllocReg();
        EmitLoad(e, t);
        if (prefix) {
          _fs->Emit(OP_INC, t, 0, 0, delta);
          EmitStore(e, t, true);
        } else {
          SQInteger t2 = _fs->AllocReg();
          _fs->Emit(OP_MOVE, t2, t);
          _fs->Emit(OP_INC, t2, 0, 0, delta);
          EmitStore(e, t2, true);
          _fs->FreeReg(t2);
        }
        Settle(e, t, base);
        return;
      }
      default:
        Error("can't '++' or '--' an expression");
    }
  }

  // obj.name, with obj in any form.
  void Index(SQExpDesc& e, const SQObjectPtr& name) {
    bool isbase = e.base;
    SQInteger obj = Exp2AnyReg(e);
    e.k = EK_INDEXED;
    e.reg = obj;
    e.keyk = true;
    e.aux = _fs->GetConstant(name);
    e.base = isbase;
  }

  void PrefixedExpr(SQExpDesc& e) {
    SQInteger base = _fs->_freereg;
    Factor(e);
    for (;;) {
      switch (_token) {
        case '.': {
          Lex();
          if (_token == TK_PARENT) {
            Lex();
            switch (_token) {
              case '=': case '(': case TK_NEWSLOT: case TK_PLUSPLUS: case TK_MINUSMINUS:
              case TK_PLUSEQ: case TK_MINUSEQ: case TK_MULEQ: case TK_DIVEQ: case TK_MODEQ:
                Error("parent cannot be set");
              default:
                break;
            }
            SQInteger obj = Exp2AnyReg(e);
            FreeExp(e);
            SQInteger t = _fs->AllocReg();
            _fs->Emit(OP_GETPARENT, t, obj);
            e = SQExpDesc();
            e.k = EK_REG;
            e.reg = t;
            break;
          }
          SQObjectPtr name = ExpectMemberName();
          Index(e, name);
          break;
        }
        case '[': {
          if (_lex._newlinebefore) return;  // an array literal on the next line
          Lex();
          bool isbase = e.base;
          SQInteger obj = Exp2AnyReg(e);
          SQExpDesc key;
          Expression(key);
          Expect(']');
          e.k = EK_INDEXED;
          e.reg = obj;
          e.base = isbase;
          if (key.k == EK_K || key.k == EK_INT) {
            e.keyk = true;
            e.aux = ConstantIndex(key);
          } else {
            e.keyk = false;
            e.aux = Exp2AnyReg(key);
          }
          break;
        }
        case '(':
          Call(e);
          break;
        case TK_PLUSPLUS:
        case TK_MINUSMINUS: {
          if (_lex._newlinebefore) return;
          SQInteger delta = _token == TK_PLUSPLUS ? 1 : -1;
          Lex();
          IncDec(e, delta, false, base);
          return;
        }
        default:
          return;
      }
    }
  }

  void Call(SQExpDesc& e) {
    SQInteger f;
    if (e.k == EK_INDEXED) {
      SQInteger obj = e.reg, key = e.aux;
      bool keyk = e.keyk, isbase = e.base;
      FreeExp(e);
      f = _fs->AllocReg();
      _fs->AllocReg();
      if (isbase) {
        if (keyk) _fs->Emit(OP_GETK, f, obj, 0, key);
        else _fs->Emit(OP_GET, f, obj, key);
        _fs->Emit(OP_MOVE, f + 1, 0);
      } else if (keyk) {
        _fs->Emit(OP_PREPCALLK, f, obj, 0, key);
      } else {
        _fs->Emit(OP_PREPCALL, f, obj, key);
      }
    } else if (e.k == EK_GLOBAL) {
      f = _fs->AllocReg();
      _fs->AllocReg();
      _fs->Emit(OP_PREPCALLK, f, 0, 1, e.aux);
    } else {
      Exp2NextReg(e);
      f = e.reg;
      _fs->AllocReg();
      _fs->Emit(OP_MOVE, f + 1, 0);
    }
    Lex();  // (
    SQInteger nargs = 1;
    while (_token != ')') {
      SQExpDesc a;
      Expression(a);
      Exp2NextReg(a);
      if (a.reg != f + 1 + nargs) {
        // arguments must be consecutive
        _fs->Emit(OP_MOVE, f + 1 + nargs, a.reg);
        _fs->_freereg = f + 2 + nargs;
        if (_fs->_freereg > _fs->_stacksize) _fs->_stacksize = _fs->_freereg;
      }
      nargs++;
      if (_token == ',') {
        Lex();
        if (_token == ')') Error("expression expected, found ')'");
      } else if (_token != ')') {
        Error("expected ')' or ','");
      }
    }
    Lex();
    if (nargs > 200) Error("too many arguments");
    SQInteger pc = _fs->Emit(OP_CALL, f, f, nargs);
    _fs->_freereg = f + 1;
    e.k = EK_CALL;
    e.reg = f;
    e.pc = pc;
    e.base = false;
  }

  void ConstToExp(const SQObjectPtr& cv, SQExpDesc& e) {
    switch (sqtype(cv)) {
      case OT_INTEGER: e.k = EK_INT; e.ival = _integer(cv); break;
      case OT_FLOAT: e.k = EK_FLOAT; e.fval = _float(cv); break;
      case OT_BOOL: e.k = _integer(cv) ? EK_TRUE : EK_FALSE; break;
      case OT_NULL: e.k = EK_NULL; break;
      default: e.k = EK_K; e.aux = _fs->GetConstant(cv); break;
    }
  }

  // Resolves a name: local, free variable, constant, or a lookup in `this` and the root table.
  void ResolveName(const SQObjectPtr& name, SQExpDesc& e) {
    e = SQExpDesc();
    SQInteger r = _fs->GetLocal(name);
    if (r >= 0) {
      e.k = EK_LOCAL;
      e.reg = r;
      return;
    }
    r = _fs->GetOuter(name);
    if (r >= 0) {
      e.k = EK_OUTER;
      e.aux = r;
      return;
    }
    SQObjectPtr cv;
    if (_table(_ss->_consts)->Get(name, cv)) {
      if (sqtype(cv) == OT_TABLE && _token == '.') {
        Lex();
        SQObjectPtr member = ExpectIdentifier();
        SQObjectPtr mv;
        if (!_table(cv)->Get(member, mv)) {
          Error("invalid constant [%s.%s]", _stringval(name), _stringval(member));
        }
        ConstToExp(mv, e);
        return;
      }
      ConstToExp(cv, e);
      return;
    }
    e.k = EK_GLOBAL;
    e.aux = _fs->GetConstant(name);
  }

  void Factor(SQExpDesc& e) {
    e = SQExpDesc();
    switch (_token) {
      case TK_STRING_LITERAL:
        e.k = EK_K;
        e.aux = _fs->GetStringConstant(_lex._longstr.data(), _lex._nvalue);
        Lex();
        return;
      case TK_INTEGER:
        e.k = EK_INT;
        e.ival = _lex._nvalue;
        Lex();
        return;
      case TK_FLOAT:
        e.k = EK_FLOAT;
        e.fval = _lex._fvalue;
        Lex();
        return;
      case TK_TRUE: e.k = EK_TRUE; Lex(); return;
      case TK_FALSE: e.k = EK_FALSE; Lex(); return;
      case TK_NULL: e.k = EK_NULL; Lex(); return;
      case TK_THIS:
        e.k = EK_LOCAL;
        e.reg = 0;
        Lex();
        return;
      case TK_IDENTIFIER: {
        SQObjectPtr name = _fs->MakeString(_lex._longstr.data());
        Lex();
        if (!std::strcmp(_stringval(name), "base") && _fs->GetLocal(name) < 0 && _fs->GetOuter(name) < 0) {
          SQInteger t = _fs->AllocReg();
          _fs->Emit(OP_GETBASE, t);
          e.k = EK_REG;
          e.reg = t;
          e.base = true;
          return;
        }
        ResolveName(name, e);
        return;
      }
      case TK_DOUBLE_COLON: {
        Lex();
        SQInteger t = _fs->AllocReg();
        _fs->Emit(OP_LOADROOT, t);
        e.k = EK_REG;
        e.reg = t;
        SQObjectPtr name = ExpectIdentifier();
        Index(e, name);
        return;
      }
      case '(':
        Lex();
        CommaExpr(e);
        Expect(')');
        return;
      case '[':
        ArrayLiteral(e);
        return;
      case '{': {
        Lex();
        SQInteger t = _fs->AllocReg();
        SQInteger pc = _fs->Emit(OP_NEWTABLE, t);
        SQInteger n = TableMembers(t, '}');
        _fs->Instr(pc).x = static_cast<int32_t>(n);
        e.k = EK_REG;
        e.reg = t;
        return;
      }
      case TK_FUNCTION: {
        Lex();
        SQObjectPtr name;
        if (_token == TK_IDENTIFIER) name = ExpectIdentifier();
        CreateFunction(name, e);
        return;
      }
      case TK_CLASS:
        Lex();
        ClassExp(e);
        return;
      case TK_DELEGATE: {
        Lex();
        SQExpDesc d;
        CommaExpr(d);
        Exp2NextReg(d);
        Expect(':');
        SQExpDesc t;
        CommaExpr(t);
        Exp2NextReg(t);
        FreeExp(t);
        FreeExp(d);
        e.pc = _fs->Emit(OP_DELEGATE, 0, d.reg, t.reg);
        e.k = EK_RELOC;
        return;
      }
      case TK_VARGC:
        Lex();
        e.pc = _fs->Emit(OP_VARGC, 0);
        e.k = EK_RELOC;
        return;
      case TK_VARGV: {
        Lex();
        Expect('[');
        SQExpDesc idx;
        Expression(idx);
        Expect(']');
        SQInteger r = Exp2AnyReg(idx);
        FreeExp(idx);
        e.pc = _fs->Emit(OP_VARGV, 0, r);
        e.k = EK_RELOC;
        return;
      }
      case '-':
      case '!':
      case '~':
      case TK_TYPEOF:
      case TK_CLONE:
      case TK_RESUME:
      case TK_DELETE:
      case TK_PLUSPLUS:
      case TK_MINUSMINUS:
        UnaryExpr(e);
        return;
      case TK_PARENT: {  // the delegate or base of `this`
        Lex();
        SQInteger t = _fs->AllocReg();
        _fs->Emit(OP_GETPARENT, t, 0);
        e.k = EK_REG;
        e.reg = t;
        return;
      }
      default:
        Error("expression expected");
    }
  }

  void ArrayLiteral(SQExpDesc& e) {
    Lex();
    SQInteger t = _fs->AllocReg();
    SQInteger pc = _fs->Emit(OP_NEWARRAY, t);
    SQInteger n = 0;
    while (_token != ']') {
      if (_token == TK_EOF) Error("expression expected");
      SQExpDesc v;
      Expression(v);
      SQInteger r = Exp2AnyReg(v);
      _fs->Emit(OP_APPEND, t, r);
      FreeExp(v);
      n++;
      if (_token == ',') Lex();
    }
    Lex();
    _fs->Instr(pc).x = static_cast<int32_t>(n);
    e.k = EK_REG;
    e.reg = t;
  }

  // Members of a table literal (or of an attribute block) into the table in register t.
  SQInteger TableMembers(SQInteger t, SQInteger terminator) {
    SQInteger n = 0;
    while (_token != terminator) {
      if (_token == TK_EOF) Error("expected '%c'", terminator == '}' ? '}' : '/');
      switch (_token) {
        case TK_FUNCTION: {
          Lex();
          SQObjectPtr name = ExpectMemberName();
          SQExpDesc f;
          CreateFunction(name, f);
          SQInteger r = Exp2AnyReg(f);
          _fs->Emit(OP_NEWSLOTK, t, r, 0, _fs->GetConstant(name));
          FreeExp(f);
          break;
        }
        case '[': {
          Lex();
          SQExpDesc k;
          Expression(k);
          Expect(']');
          Expect('=');
          SQInteger kr = Exp2AnyReg(k);
          SQExpDesc v;
          Expression(v);
          SQInteger vr = Exp2AnyReg(v);
          _fs->Emit(OP_NEWSLOT, t, vr, kr);
          FreeBoth(v, k);
          break;
        }
        default: {
          SQObjectPtr name = ExpectMemberName();
          Expect('=');
          SQExpDesc v;
          Expression(v);
          SQInteger vr = Exp2AnyReg(v);
          _fs->Emit(OP_NEWSLOTK, t, vr, 0, _fs->GetConstant(name));
          FreeExp(v);
          break;
        }
      }
      _fs->_freereg = t + 1;
      n++;
      if (_token == ',') Lex();
    }
    Lex();
    return n;
  }

  SQInteger Attributes() {
    // </ ... /> : a table of attributes
    Lex();
    SQInteger t = _fs->AllocReg();
    SQInteger pc = _fs->Emit(OP_NEWTABLE, t);
    SQInteger n = TableMembers(t, TK_ATTR_CLOSE);
    _fs->Instr(pc).x = static_cast<int32_t>(n);
    return t;
  }

  void ClassExp(SQExpDesc& e) {
    SQInteger basereg = SQ_NO_TARGET, attrreg = SQ_NO_TARGET;
    if (_token == TK_EXTENDS) {
      Lex();
      SQExpDesc b;
      Expression(b);
      Exp2NextReg(b);
      basereg = b.reg;
    }
    if (_token == TK_ATTR_OPEN) attrreg = Attributes();
    Expect('{');
    if (attrreg != SQ_NO_TARGET) _fs->FreeReg(attrreg);
    if (basereg != SQ_NO_TARGET) _fs->FreeReg(basereg);
    SQInteger t = _fs->AllocReg();
    _fs->Emit(OP_CLASS, t, basereg, attrreg);
    while (_token != '}') {
      if (_token == TK_EOF) Error("expected '}'");
      SQInteger memberattrs = -1;
      bool isstatic = false;
      if (_token == TK_ATTR_OPEN) memberattrs = Attributes();
      if (_token == TK_STATIC) {
        isstatic = true;
        Lex();
      }
      SQInteger keyreg = -1, valreg = -1;
      switch (_token) {
        case TK_FUNCTION:
        case TK_CONSTRUCTOR: {
          bool isctor = _token == TK_CONSTRUCTOR;
          Lex();
          SQObjectPtr name = isctor ? _ss->_constructorname : ExpectMemberName();
          keyreg = _fs->AllocReg();
          _fs->Emit(OP_LOAD, keyreg, 0, 0, _fs->GetConstant(name));
          SQExpDesc f;
          CreateFunction(name, f);
          Exp2NextReg(f);
          valreg = f.reg;
          break;
        }
        case '[': {
          Lex();
          SQExpDesc k;
          Expression(k);
          Expect(']');
          Exp2NextReg(k);
          keyreg = k.reg;
          Expect('=');
          SQExpDesc v;
          Expression(v);
          Exp2NextReg(v);
          valreg = v.reg;
          break;
        }
        default: {
          SQObjectPtr name = ExpectIdentifier();
          keyreg = _fs->AllocReg();
          _fs->Emit(OP_LOAD, keyreg, 0, 0, _fs->GetConstant(name));
          Expect('=');
          SQExpDesc v;
          Expression(v);
          Exp2NextReg(v);
          valreg = v.reg;
          break;
        }
      }
      SQInteger flags = (memberattrs >= 0 ? (0x100 | memberattrs) : 0) | (isstatic ? 0x200 : 0);
      _fs->Emit(OP_NEWMEMBER, t, valreg, keyreg, flags);
      _fs->_freereg = t + 1;
      if (_token == ';' || _token == ',') Lex();
    }
    Lex();
    e.k = EK_REG;
    e.reg = t;
  }

  void CreateFunction(const SQObjectPtr& name, SQExpDesc& e) {
    Expect('(');
    SQFuncState child(_ss, _fs);
    child._name = name;
    child._sourcename = _sourcename;
    child.SetLine(_lex._tokenline);
    child.AddParameter(child.MakeString("this"));
    // Default values are evaluated by the enclosing function into consecutive registers
    // that CLOSURE copies into the new closure.
    SQInteger defbase = _fs->_freereg;
    while (_token != ')') {
      if (_token == TK_VARPARAMS) {
        if (child._ndefaultparams > 0) Error("function with default parameters cannot have variable number of parameters");
        child._varparams = true;
        Lex();
        if (_token != ')') Error("expected ')'");
        break;
      }
      SQObjectPtr p = ExpectIdentifier();
      child.AddParameter(p);
      if (_token == '=') {
        Lex();
        SQExpDesc d;
        Expression(d);
        Exp2NextReg(d);
        if (d.reg != defbase + child._ndefaultparams) Error("expression expected");
        child._ndefaultparams++;
      } else if (child._ndefaultparams > 0) {
        Error("expected '='");
      }
      if (_token == ',') Lex();
      else if (_token != ')') Error("expected ')' or ','");
    }
    Lex();
    if (_token == ':') {
      // free variables: captured by value when the closure is made
      Lex();
      Expect('(');
      while (_token != ')') {
        SQObjectPtr ov = ExpectIdentifier();
        SQInteger r = _fs->GetLocal(ov);
        if (r >= 0) {
          child.AddOuter(ov, otLOCAL, r);
        } else if ((r = _fs->GetOuter(ov)) >= 0) {
          child.AddOuter(ov, otOUTER, r);
        } else {
          child.AddOuter(ov, otSYMBOL, _fs->GetConstant(ov));
        }
        if (_token == ',') Lex();
        else if (_token != ')') Error("expected ')' or ','");
      }
      Lex();
    }
    SQFuncState* parent = _fs;
    SQLoopScope* loops = _loops;
    _fs = &child;
    _loops = nullptr;
    try {
      Statement();
      _fs->Emit(OP_RETURN, 0, 0);
      _fs->PopLocals(0);
    } catch (...) {
      _fs = parent;
      _loops = loops;
      throw;
    }
    SQObjectPtr proto = child.BuildProto();
    _fs = parent;
    _loops = loops;
    SQInteger idx = static_cast<SQInteger>(_fs->_functions.size());
    _fs->_functions.push_back(proto);
    e = SQExpDesc();
    e.pc = _fs->Emit(OP_CLOSURE, 0, child._ndefaultparams ? defbase : 0, 0, idx);
    e.k = EK_RELOC;
    _fs->_freereg = defbase;
  }

  SQVM* _vm;
  SQSharedState* _ss;
  SQLexer _lex;
  SQObjectPtr _sourcename;
  bool _raiseerror;
  SQInteger _token = 0;
  SQInteger _prevtok = -1;
  SQFuncState* _fs = nullptr;
  SQLoopScope* _loops = nullptr;
  SQInteger _nesting = 0;
};

struct SQBufferReader {
  const SQChar* buf;
  SQInteger size;
  SQInteger ptr;
};

SQInteger sqc_read_buffer(SQUserPointer up) {
  SQBufferReader* r = static_cast<SQBufferReader*>(up);
  if (r->ptr >= r->size) return 0;
  return static_cast<unsigned char>(r->buf[r->ptr++]);
}

}  // namespace

bool sq_compile_source(SQVM* vm, SQLEXREADFUNC rg, SQUserPointer up, const SQChar* sourcename,
                       SQObjectPtr& out, bool raiseerror) {
  SQCompilerImpl c(vm, rg, up, sourcename, raiseerror);
  return c.Compile(out);
}

bool sq_compile_buffer(SQVM* vm, const SQChar* src, SQInteger len, const SQChar* sourcename,
                       SQObjectPtr& out, bool raiseerror) {
  SQBufferReader r{src, len, 0};
  return sq_compile_source(vm, sqc_read_buffer, &r, sourcename, out, raiseerror);
}

bool sq_compile_reader(SQVM* vm, SQLEXREADFUNC rd, SQUserPointer up, const SQChar* sourcename,
                       SQObjectPtr& out, bool raiseerror) {
  return sq_compile_source(vm, rd, up, sourcename, out, raiseerror);
}
