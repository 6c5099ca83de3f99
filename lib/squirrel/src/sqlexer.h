// The tokenizer.
#pragma once

#include "sqobject.h"

enum SQToken {
  TK_EOF = 0,
  TK_IDENTIFIER = 258,
  TK_STRING_LITERAL,
  TK_INTEGER,
  TK_FLOAT,
  TK_EQ,
  TK_NE,
  TK_LE,
  TK_GE,
  TK_AND,
  TK_OR,
  TK_NEWSLOT,
  TK_PLUSEQ,
  TK_MINUSEQ,
  TK_MULEQ,
  TK_DIVEQ,
  TK_MODEQ,
  TK_SHIFTL,
  TK_SHIFTR,
  TK_USHIFTR,
  TK_PLUSPLUS,
  TK_MINUSMINUS,
  TK_DOUBLE_COLON,
  TK_VARPARAMS,
  TK_ATTR_OPEN,
  TK_ATTR_CLOSE,
  // keywords
  TK_WHILE,
  TK_DO,
  TK_IF,
  TK_ELSE,
  TK_BREAK,
  TK_CONTINUE,
  TK_RETURN,
  TK_NULL,
  TK_FUNCTION,
  TK_LOCAL,
  TK_FOR,
  TK_FOREACH,
  TK_IN,
  TK_TYPEOF,
  TK_DELEGATE,
  TK_DELETE,
  TK_TRY,
  TK_CATCH,
  TK_THROW,
  TK_CLONE,
  TK_YIELD,
  TK_RESUME,
  TK_SWITCH,
  TK_CASE,
  TK_DEFAULT,
  TK_THIS,
  TK_CLASS,
  TK_EXTENDS,
  TK_CONSTRUCTOR,
  TK_INSTANCEOF,
  TK_VARGC,
  TK_VARGV,
  TK_TRUE,
  TK_FALSE,
  TK_STATIC,
  TK_ENUM,
  TK_CONST,
  TK_PARENT
};

typedef void (*SQLexErrorFunc)(void* ud, const SQChar* msg);

class SQLexer {
public:
  SQLexer(SQLEXREADFUNC rg, SQUserPointer up, SQLexErrorFunc efunc, void* ed);
  SQInteger Lex();
  const SQChar* Tok2Str(SQInteger tok) const;

  SQInteger _prevtoken = -1;
  bool _newlinebefore = false;  // a newline separates the current token from the previous one
  SQInteger _currentline = 1;
  SQInteger _currentcolumn = 0;
  SQInteger _tokenline = 1;
  SQInteger _tokencolumn = 0;
  SQInteger _lasttokenline = 1;
  SQInteger _nvalue = 0;
  SQFloat _fvalue = 0.0f;
  sqvector<SQChar> _longstr;  // text of identifiers and string literals, zero-terminated

private:
  [[noreturn]] void Error(const SQChar* fmt, ...) __attribute__((format(printf, 2, 3)));
  void Next() {
    SQInteger t = _readf(_up);
    if (t > 0xFF || t < 0) t = 0;
    _currdata = static_cast<SQChar>(t);
    if (t != 0) {
      _currentcolumn++;
      return;
    }
    _reached_eof = true;
  }
  // Consumes the current character when it is `c`.
  bool NextIf(SQChar c) {
    if (_currdata != c) return false;
    Next();
    return true;
  }
  SQInteger ReadToken();
  SQInteger ReadString(SQChar delim, bool verbatim);
  SQInteger ReadNumber();
  SQInteger ReadIdentifier();
  void LexBlockComment();
  void LexLineComment();
  void AppendChar(SQChar c) { _longstr.push_back(c); }
  void Terminate() { _longstr.push_back('\0'); }

  SQLEXREADFUNC _readf;
  SQUserPointer _up;
  SQChar _currdata = 0;
  bool _reached_eof = false;
  SQLexErrorFunc _errfunc;
  void* _errtarget;
};
