// The compiler: Squirrel source to function prototypes.
#pragma once

#include "sqobject.h"

struct SQVM;

// Carries a compile error from deep inside the parser to the compiler's entry point.
struct SQCompileError {
  explicit SQCompileError(const SQChar* msg) {
    std::snprintf(text, sizeof(text), "%s", msg);
  }
  SQChar text[256];
};

// Compiles a whole script; on success out holds the main function as a closure prototype.
// On failure the VM's last error holds the message and, when raiseerror is set, the
// compile-error handler has been called with source, line and column.
bool sq_compile_source(SQVM* vm, SQLEXREADFUNC rg, SQUserPointer up, const SQChar* sourcename,
                       SQObjectPtr& out, bool raiseerror);
