// The tokenizer.
#include "sqlexer.h"

#include <cctype>
#include <cerrno>
#include <cmath>

namespace {
struct SQKeyword {
  const SQChar* name;
  SQInteger token;
};

const SQKeyword kSqKeywords[] = {
    {"while", TK_WHILE},         {"do", TK_DO},
    {"if", TK_IF},               {"else", TK_ELSE},
    {"break", TK_BREAK},         {"continue", TK_CONTINUE},
    {"return", TK_RETURN},       {"null", TK_NULL},
    {"function", TK_FUNCTION},   {"local", TK_LOCAL},
    {"for", TK_FOR},             {"foreach", TK_FOREACH},
    {"in", TK_IN},               {"typeof", TK_TYPEOF},
    {"delegate", TK_DELEGATE},   {"delete", TK_DELETE},
    {"try", TK_TRY},             {"catch", TK_CATCH},
    {"throw", TK_THROW},         {"clone", TK_CLONE},
    {"yield", TK_YIELD},         {"resume", TK_RESUME},
    {"switch", TK_SWITCH},       {"case", TK_CASE},
    {"default", TK_DEFAULT},     {"this", TK_THIS},
    {"class", TK_CLASS},         {"extends", TK_EXTENDS},
    {"constructor", TK_CONSTRUCTOR}, {"instanceof", TK_INSTANCEOF},
    {"vargc", TK_VARGC},         {"vargv", TK_VARGV},
    {"true", TK_TRUE},           {"false", TK_FALSE},
    {"static", TK_STATIC},       {"enum", TK_ENUM},
    {"const", TK_CONST},         {"parent", TK_PARENT},
};

bool sqlex_isidstart(SQChar c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool sqlex_isidchar(SQChar c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool sqlex_isxdigit(SQChar c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool sqlex_isdigit(SQChar c) { return c >= '0' && c <= '9'; }

SQInteger sqlex_hexval(SQChar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
}  // namespace

SQLexer::SQLexer(SQLEXREADFUNC rg, SQUserPointer up, SQLexErrorFunc efunc, void* ed)
    : _readf(rg), _up(up), _errfunc(efunc), _errtarget(ed) {
  Next();
}

void SQLexer::Error(const SQChar* fmt, ...) {
  char buf[256];
  va_list vl;
  va_start(vl, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, vl);
  va_end(vl);
  _errfunc(_errtarget, buf);
  // _errfunc does not return
  std::abort();
}

const SQChar* SQLexer::Tok2Str(SQInteger tok) const {
  for (const SQKeyword& k : kSqKeywords) {
    if (k.token == tok) return k.name;
  }
  return nullptr;
}

SQInteger SQLexer::Lex() {
  _lasttokenline = _currentline;
  _newlinebefore = false;
  SQInteger t = ReadToken();
  _prevtoken = t;
  return t;
}

void SQLexer::LexBlockComment() {
  for (;;) {
    switch (_currdata) {
      case '*':
        Next();
        if (_currdata == '/') {
          Next();
          return;
        }
        continue;
      case '\n':
        _currentline++;
        _currentcolumn = 0;
        _newlinebefore = true;
        Next();
        continue;
      case 0:
        Error("missing \"*/\" in comment");
      default:
        Next();
    }
  }
}

void SQLexer::LexLineComment() {
  while (_currdata != '\n' && _currdata != 0) Next();
}

SQInteger SQLexer::ReadToken() {
  for (;;) {
    _tokenline = _currentline;
    _tokencolumn = _currentcolumn;
    switch (_currdata) {
      case 0:
        return TK_EOF;
      case '\t':
      case '\r':
      case ' ':
        Next();
        continue;
      case '\n':
        _currentline++;
        _currentcolumn = 0;
        _newlinebefore = true;
        Next();
        continue;
      case '#':
        LexLineComment();
        continue;
      case '/':
        Next();
        switch (_currdata) {
          case '*':
            Next();
            LexBlockComment();
            continue;
          case '/':
            LexLineComment();
            continue;
          default:
            if (NextIf('=')) return TK_DIVEQ;
            if (NextIf('>')) return TK_ATTR_CLOSE;
            return '/';
        }
      case '=':
        Next();
        if (NextIf('=')) return TK_EQ;
        return '=';
      case '<':
        Next();
        if (NextIf('=')) return TK_LE;
        if (NextIf('-')) return TK_NEWSLOT;
        if (NextIf('<')) return TK_SHIFTL;
        if (NextIf('/')) return TK_ATTR_OPEN;
        return '<';
      case '>':
        Next();
        if (NextIf('=')) return TK_GE;
        if (NextIf('>')) return NextIf('>') ? TK_USHIFTR : TK_SHIFTR;
        return '>';
      case '!':
        Next();
        if (NextIf('=')) return TK_NE;
        return '!';
      case '@': {
        Next();
        if (_currdata != '"') Error("expected '\"'");
        return ReadString('"', true);
      }
      case '"':
      case '\'':
        return ReadString(_currdata, false);
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case ';':
      case ',':
      case '?':
      case '^':
      case '~': {
        SQInteger ret = _currdata;
        Next();
        return ret;
      }
      case '.':
        Next();
        if (!NextIf('.')) return '.';
        if (!NextIf('.')) Error("invalid token '..'");
        return TK_VARPARAMS;
      case '&':
        Next();
        if (NextIf('&')) return TK_AND;
        return '&';
      case '|':
        Next();
        if (NextIf('|')) return TK_OR;
        return '|';
      case ':':
        Next();
        if (NextIf(':')) return TK_DOUBLE_COLON;
        return ':';
      case '*':
        Next();
        if (NextIf('=')) return TK_MULEQ;
        return '*';
      case '%':
        Next();
        if (NextIf('=')) return TK_MODEQ;
        return '%';
      case '-':
        Next();
        if (NextIf('=')) return TK_MINUSEQ;
        if (NextIf('-')) return TK_MINUSMINUS;
        return '-';
      case '+':
        Next();
        if (NextIf('=')) return TK_PLUSEQ;
        if (NextIf('+')) return TK_PLUSPLUS;
        return '+';
      default:
        if (sqlex_isdigit(_currdata)) return ReadNumber();
        if (sqlex_isidstart(_currdata)) return ReadIdentifier();
        if (std::iscntrl(static_cast<unsigned char>(_currdata))) Error("unexpected character(control)");
        Error("unexpected character '%c'", _currdata);
    }
  }
}

SQInteger SQLexer::ReadIdentifier() {
  _longstr.resize(0);
  do {
    AppendChar(_currdata);
    Next();
  } while (sqlex_isidchar(_currdata));
  Terminate();
  for (const SQKeyword& k : kSqKeywords) {
    if (!std::strcmp(k.name, _longstr.data())) return k.token;
  }
  return TK_IDENTIFIER;
}

SQInteger SQLexer::ReadString(SQChar delim, bool verbatim) {
  _longstr.resize(0);
  Next();
  for (;;) {
    while (_currdata != delim) {
      switch (_currdata) {
        case 0:
          Error("unfinished string");
        case '\n':
          if (!verbatim) Error("newline in a constant");
          AppendChar(_currdata);
          Next();
          _currentline++;
          _currentcolumn = 0;
          break;
        case '\\':
          if (verbatim) {
            AppendChar('\\');
            Next();
            break;
          }
          Next();
          switch (_currdata) {
            case 'x': {
              Next();
              if (!sqlex_isxdigit(_currdata)) Error("hexadecimal number expected");
              // up to four digits; the character keeps the low byte
              SQInteger v = 0;
              for (int n = 0; n < 4 && sqlex_isxdigit(_currdata); n++) {
                v = v * 16 + sqlex_hexval(_currdata);
                Next();
              }
              AppendChar(static_cast<SQChar>(v));
              break;
            }
            case 't': AppendChar('\t'); Next(); break;
            case 'a': AppendChar('\a'); Next(); break;
            case 'b': AppendChar('\b'); Next(); break;
            case 'n': AppendChar('\n'); Next(); break;
            case 'r': AppendChar('\r'); Next(); break;
            case 'v': AppendChar('\v'); Next(); break;
            case 'f': AppendChar('\f'); Next(); break;
            case '0': AppendChar('\0'); Next(); break;
            case '\\': AppendChar('\\'); Next(); break;
            case '"': AppendChar('"'); Next(); break;
            case '\'': AppendChar('\''); Next(); break;
            default:
              Error("unrecognised escaper char");
          }
          break;
        default:
          AppendChar(_currdata);
          Next();
      }
    }
    Next();
    if (verbatim && _currdata == '"') {  // "" inside a verbatim string is one quote
      AppendChar('"');
      Next();
      continue;
    }
    break;
  }
  SQInteger len = static_cast<SQInteger>(_longstr.size());
  Terminate();
  if (delim == '\'') {
    if (len == 0) Error("empty constant");
    if (len > 1) Error("constant too long");
    _nvalue = static_cast<unsigned char>(_longstr[0]);
    return TK_INTEGER;
  }
  _nvalue = len;  // the text may hold zeros
  return TK_STRING_LITERAL;
}

SQInteger SQLexer::ReadNumber() {
  _longstr.resize(0);
  bool isfloat = false;
  if (_currdata == '0') {
    Next();
    if (_currdata >= '0' && _currdata <= '7') {
      uint32_t v = 0;
      while (_currdata >= '0' && _currdata <= '7') {
        v = (v << 3) | static_cast<uint32_t>(_currdata - '0');
        Next();
      }
      if (sqlex_isdigit(_currdata)) Error("invalid octal number");
      _nvalue = static_cast<SQInteger>(v);
      return TK_INTEGER;
    }
    if (_currdata == 'x' || _currdata == 'X') {
      // "0x" alone reads as 0
      Next();
      uint32_t v = 0;
      SQInteger ndigits = 0;
      while (sqlex_isxdigit(_currdata)) {
        v = (v << 4) | static_cast<uint32_t>(sqlex_hexval(_currdata));
        ndigits++;
        Next();
      }
      if (ndigits > 8) Error("too many digits for an Hex number");
      _nvalue = static_cast<SQInteger>(v);
      return TK_INTEGER;
    }
    AppendChar('0');
  }
  // Digits, dots and exponents in any order; the float conversion reads the longest prefix
  // ("1.2.3" is 1.2).
  while (_currdata == '.' || sqlex_isdigit(_currdata) || _currdata == 'e' || _currdata == 'E') {
    if (_currdata == '.') isfloat = true;
    if (_currdata == 'e' || _currdata == 'E') {
      isfloat = true;
      AppendChar(_currdata);
      Next();
      if (_currdata == '+' || _currdata == '-') {
        AppendChar(_currdata);
        Next();
      }
      if (!sqlex_isdigit(_currdata)) Error("exponent expected");
    }
    AppendChar(_currdata);
    Next();
  }
  Terminate();
  if (sqlex_isidstart(_currdata)) Error("invalid number");
  if (isfloat) {
    _fvalue = std::strtof(_longstr.data(), nullptr);
    return TK_FLOAT;
  }
  // Decimal literals wrap to 32 bits like the arithmetic does.
  uint32_t v = 0;
  for (SQUnsignedInteger i = 0; _longstr[i]; i++) v = v * 10u + static_cast<uint32_t>(_longstr[i] - '0');
  _nvalue = static_cast<SQInteger>(v);
  return TK_INTEGER;
}
