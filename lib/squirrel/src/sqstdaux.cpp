// Standard error handlers: the message, the call stack and the locals of the failing frames,
// all through the VM's print hook.
#include "sqstdaux.h"

#include <cstdio>

void sqstd_printcallstack(HSQUIRRELVM v) {
  SQPRINTFUNCTION pf = sq_getprintfunc(v);
  if (!pf) return;
  SQStackInfos si;
  pf(v, "\nCALLSTACK\n");
  for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++) {
    pf(v, "*FUNCTION [%s()] %s line [%d]\n", si.funcname ? si.funcname : "unknown",
       si.source ? si.source : "unknown", static_cast<int>(si.line));
  }
  pf(v, "\nLOCALS\n");
  for (SQUnsignedInteger level = 0; level < 10; level++) {
    const SQChar* name;
    for (SQUnsignedInteger seq = 0; (name = sq_getlocal(v, level, seq)); seq++) {
      switch (sq_gettype(v, -1)) {
        case OT_NULL: pf(v, "[%s] NULL\n", name); break;
        case OT_INTEGER: {
          SQInteger i = 0;
          sq_getinteger(v, -1, &i);
          pf(v, "[%s] %d\n", name, static_cast<int>(i));
          break;
        }
        case OT_FLOAT: {
          SQFloat f = 0;
          sq_getfloat(v, -1, &f);
          pf(v, "[%s] %.14g\n", name, static_cast<double>(f));
          break;
        }
        case OT_USERPOINTER: pf(v, "[%s] USERPOINTER\n", name); break;
        case OT_STRING: {
          const SQChar* s = "";
          sq_getstring(v, -1, &s);
          pf(v, "[%s] \"%s\"\n", name, s);
          break;
        }
        case OT_TABLE: pf(v, "[%s] TABLE\n", name); break;
        case OT_ARRAY: pf(v, "[%s] ARRAY\n", name); break;
        case OT_CLOSURE: pf(v, "[%s] CLOSURE\n", name); break;
        case OT_NATIVECLOSURE: pf(v, "[%s] NATIVECLOSURE\n", name); break;
        case OT_GENERATOR: pf(v, "[%s] GENERATOR\n", name); break;
        case OT_USERDATA: pf(v, "[%s] USERDATA\n", name); break;
        case OT_THREAD: pf(v, "[%s] THREAD\n", name); break;
        case OT_CLASS: pf(v, "[%s] CLASS\n", name); break;
        case OT_INSTANCE: pf(v, "[%s] INSTANCE\n", name); break;
        case OT_WEAKREF: pf(v, "[%s] WEAKREF\n", name); break;
        case OT_BOOL: {
          SQBool b = SQFalse;
          sq_getbool(v, -1, &b);
          pf(v, "[%s] %s\n", name, b ? "true" : "false");
          break;
        }
        default: break;
      }
      sq_pop(v, 1);
    }
  }
}

namespace {
SQInteger sqstd_aux_printerror(HSQUIRRELVM v) {
  SQPRINTFUNCTION pf = sq_getprintfunc(v);
  if (pf) {
    const SQChar* err = nullptr;
    if (sq_gettop(v) >= 2 && SQ_SUCCEEDED(sq_getstring(v, 2, &err))) {
      pf(v, "\nAN ERROR HAS OCCURED [%s]\n", err);
    } else {
      pf(v, "\nAN ERROR HAS OCCURED [unknown]\n");
    }
    sqstd_printcallstack(v);
  }
  return 0;
}

void sqstd_aux_compiler_error(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line,
                              SQInteger column) {
  SQPRINTFUNCTION pf = sq_getprintfunc(v);
  if (pf) pf(v, "%s line = (%d) column = (%d) : error %s\n", source, static_cast<int>(line), static_cast<int>(column), desc);
}
}  // namespace

void sqstd_seterrorhandlers(HSQUIRRELVM v) {
  sq_setcompilererrorhandler(v, sqstd_aux_compiler_error);
  sq_newclosure(v, sqstd_aux_printerror, 0);
  sq_seterrorhandler(v);
}
