// A VM for tests: print and error-handler output are collected in a string.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "squirrel.h"
#include "sqstdaux.h"
#include "sqstdblob.h"
#include "sqstdio.h"

namespace sqtest {

inline std::string& Output() {
  static std::string s;
  return s;
}

inline void Print(HSQUIRRELVM, const SQChar* fmt, ...) {
  char buf[4096];
  va_list vl;
  va_start(vl, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, vl);
  va_end(vl);
  Output() += buf;
}

class VM {
public:
  explicit VM(bool stdlibs = true) {
    v = sq_open(512);
    sq_setprintfunc(v, Print);
    sqstd_seterrorhandlers(v);
    if (stdlibs) {
      sq_pushroottable(v);
      sqstd_register_bloblib(v);
      sqstd_register_iolib(v);
      sq_pop(v, 1);
    }
    Output().clear();
  }
  ~VM() { sq_close(v); }
  VM(const VM&) = delete;
  VM& operator=(const VM&) = delete;

  // Compiles and runs src with the root table as `this`; false on a compile or runtime error.
  bool Run(const char* src, const char* name = "test") {
    SQInteger top = sq_gettop(v);
    bool ok = SQ_SUCCEEDED(sq_compilebuffer(v, src, -1, name, SQTrue));
    if (ok) {
      sq_pushroottable(v);
      ok = SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue));
    }
    sq_settop(v, top);
    return ok;
  }

  std::string LastError() {
    sq_getlasterror(v);
    const SQChar* s = "";
    std::string r = SQ_SUCCEEDED(sq_getstring(v, -1, &s)) ? s : "<not a string>";
    if (sq_gettype(v, -1) == OT_NULL) r = "<null>";
    sq_pop(v, 1);
    return r;
  }

  // Evaluates `return <expr>` and returns the result as text.
  std::string Eval(const char* expr) {
    std::string src = std::string("return ") + expr;
    SQInteger top = sq_gettop(v);
    std::string res = "<error>";
    if (SQ_SUCCEEDED(sq_compilebuffer(v, src.c_str(), -1, "eval", SQTrue))) {
      sq_pushroottable(v);
      if (SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQTrue))) {
        sq_tostring(v, -1);
        const SQChar* s;
        sq_getstring(v, -1, &s);
        res = s;
      }
    }
    sq_settop(v, top);
    return res;
  }

  HSQUIRRELVM v;
};

}  // namespace sqtest
