// The C API, table-driven: every row is a sequence of calls; after each call the result code,
// the stack top and (where given) the VM's last error are checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SquirrelTestUtil.h"

namespace {

constexpr SQInteger kAnyResult = 0x7FFF0000;

struct ApiStep {
  std::function<SQInteger(HSQUIRRELVM)> call;
  SQInteger result;  // expected return value (kAnyResult: not checked)
  SQInteger top;     // expected stack top afterwards
  const char* error; // expected last error text, or null for no check
};

struct ApiCase {
  const char* name;
  std::vector<ApiStep> steps;
};

// Helpers that turn a query into a comparable number.
SQInteger TypeAt(HSQUIRRELVM v, SQInteger idx) { return static_cast<SQInteger>(sq_gettype(v, idx)); }

SQInteger IntAt(HSQUIRRELVM v, SQInteger idx) {
  SQInteger i = -999;
  if (SQ_FAILED(sq_getinteger(v, idx, &i))) return -999;
  return i;
}

SQInteger StrIs(HSQUIRRELVM v, SQInteger idx, const char* expected) {
  const SQChar* s = nullptr;
  if (SQ_FAILED(sq_getstring(v, idx, &s))) return -1;
  return std::strcmp(s, expected) == 0 ? 1 : 0;
}

SQInteger Compile(HSQUIRRELVM v, const char* src) { return sq_compilebuffer(v, src, -1, "api", SQTrue); }

SQInteger PushKeyGet(HSQUIRRELVM v, const char* key, SQInteger idx) {
  sq_pushstring(v, key, -1);
  return sq_get(v, idx);
}

// ---------------------------------------------------------------------------------------
// Natives used by the rows.

SQInteger NatAdd(HSQUIRRELVM v) {
  SQInteger a = 0, b = 0;
  sq_getinteger(v, 2, &a);
  sq_getinteger(v, 3, &b);
  sq_pushinteger(v, a + b);
  return 1;
}

// Returns the sum of its integer free variables, which follow the arguments on the stack.
SQInteger NatFreeVars(HSQUIRRELVM v) {
  SQInteger sum = 0;
  for (SQInteger i = 2; i <= sq_gettop(v); i++) sum += IntAt(v, i);
  sq_pushinteger(v, sum);
  return 1;
}

SQInteger NatFail(HSQUIRRELVM v) { return sq_throwerror(v, "native failure"); }

SQInteger NatNoResult(HSQUIRRELVM) { return 0; }

// Calls the script function `down` (which calls back here) while depth > 0: every level is a
// native calling into the VM.
SQInteger NatReenter(HSQUIRRELVM v) {
  SQInteger depth = IntAt(v, 2);
  if (depth <= 0) {
    sq_pushinteger(v, 0);
    return 1;
  }
  sq_pushroottable(v);
  sq_pushstring(v, "down", -1);
  if (SQ_FAILED(sq_get(v, -2))) return SQ_ERROR;
  sq_pushroottable(v);
  sq_pushinteger(v, depth - 1);
  if (SQ_FAILED(sq_call(v, 2, SQTrue, SQFalse))) return SQ_ERROR;
  SQInteger r = IntAt(v, -1);
  sq_pushinteger(v, r + 1);
  return 1;
}

int g_hookCalls = 0;
SQInteger g_hookSize = -1;
SQInteger CountingHook(SQUserPointer, SQInteger size) {
  g_hookCalls++;
  g_hookSize = size;
  return 1;
}

int g_tagA, g_tagB, g_tagC;
HSQOBJECT g_held;

void PushNative(HSQUIRRELVM v, SQFUNCTION f, SQInteger nparams, const char* mask) {
  sq_newclosure(v, f, 0);
  if (nparams != 0 || mask) sq_setparamscheck(v, nparams, mask);
}

std::vector<ApiCase> ApiCases() {
  static int up = 0;
  return {
      {"PushGetAndTop",
       {
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 5); return 0; }, 0, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushfloat(v, 1.5f); return 0; }, 0, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushbool(v, SQTrue); return 0; }, 0, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "abc", -1); return 0; }, 0, 4, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "abcdef", 3); return 0; }, 0, 5, nullptr},
           {[](HSQUIRRELVM v) { sq_pushnull(v); return 0; }, 0, 6, nullptr},
           {[](HSQUIRRELVM v) { sq_pushuserpointer(v, &up); return 0; }, 0, 7, nullptr},
           {[](HSQUIRRELVM v) { return TypeAt(v, 1); }, OT_INTEGER, 7, nullptr},
           {[](HSQUIRRELVM v) { return TypeAt(v, 2); }, OT_FLOAT, 7, nullptr},
           {[](HSQUIRRELVM v) { return TypeAt(v, -5); }, OT_BOOL, 7, nullptr},
           {[](HSQUIRRELVM v) { return TypeAt(v, -2); }, OT_NULL, 7, nullptr},
           {[](HSQUIRRELVM v) { return TypeAt(v, -1); }, OT_USERPOINTER, 7, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, 1); }, 5, 7, nullptr},
           {[](HSQUIRRELVM v) { SQFloat f = 0; sq_getfloat(v, 2, &f); return static_cast<SQInteger>(f * 10); }, 15, 7, nullptr},
           {[](HSQUIRRELVM v) { SQBool b = SQFalse; sq_getbool(v, 3, &b); return static_cast<SQInteger>(b); }, 1, 7, nullptr},
           {[](HSQUIRRELVM v) { return StrIs(v, 5, "abc"); }, 1, 7, nullptr},
           {[](HSQUIRRELVM v) { return sq_getsize(v, 4); }, 3, 7, nullptr},
           {[](HSQUIRRELVM v) { SQInteger i; return sq_getinteger(v, 4, &i); }, SQ_ERROR, 7, nullptr},
           {[](HSQUIRRELVM v) { SQBool b; return sq_getbool(v, 1, &b); }, SQ_ERROR, 7, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer p = nullptr; sq_getuserpointer(v, 7, &p); return p == &up ? 1 : 0; }, 1, 7, nullptr},
           {[](HSQUIRRELVM v) { sq_settop(v, 10); return TypeAt(v, 10); }, OT_NULL, 10, nullptr},
           {[](HSQUIRRELVM v) { sq_settop(v, 3); return 0; }, 0, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_remove(v, 1); return TypeAt(v, 1); }, OT_FLOAT, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_push(v, 1); return TypeAt(v, -1); }, OT_FLOAT, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_poptop(v); return 0; }, 0, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 2); return 0; }, 0, 0, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 5); return 0; }, 0, 0, nullptr},  // popping past the base does nothing
           {[](HSQUIRRELVM v) { return TypeAt(v, 3); }, OT_NULL, 0, nullptr},  // out-of-range index reads null
           {[](HSQUIRRELVM v) { return sq_reservestack(v, 100); }, SQ_OK, 0, nullptr},
       }},
      {"ObjectHandlesAndReferences",
       {
           {[](HSQUIRRELVM v) { sq_newtable(v); return sq_getstackobj(v, -1, &g_held); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_addref(v, &g_held); sq_addref(v, &g_held); sq_pop(v, 1); return 0; }, 0, 0, nullptr},
           {[](HSQUIRRELVM v) { sq_pushobject(v, g_held); return TypeAt(v, -1); }, OT_TABLE, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return static_cast<SQInteger>(sq_release(v, &g_held)); }, SQFalse, 0, nullptr},
           {[](HSQUIRRELVM v) { return static_cast<SQInteger>(sq_release(v, &g_held)); }, SQTrue, 0, nullptr},
           {[](HSQUIRRELVM) { sq_resetobject(&g_held); return static_cast<SQInteger>(g_held._type); }, OT_NULL, 0, nullptr},
           {[](HSQUIRRELVM v) { sq_pushfloat(v, 7.9f); HSQOBJECT o; sq_getstackobj(v, -1, &o); return sq_objtointeger(&o); }, 7, 1, nullptr},
           {[](HSQUIRRELVM) {
              // a host-made integer with garbage in the upper half is cleaned on push
              HSQOBJECT o;
              o._type = OT_INTEGER;
              o._unVal.raw = 0xDEADBEEF00000005ull;
              return sq_objtointeger(&o);
            }, 5, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "s", -1); HSQOBJECT o; sq_getstackobj(v, -1, &o); return StrIs(v, -1, sq_objtostring(&o)); }, 1, 2, nullptr},
       }},
      {"TablesSlotsAndDelegates",
       {
           {[](HSQUIRRELVM v) { sq_newtable(v); return 0; }, 0, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "a", -1); sq_pushinteger(v, 1); return sq_newslot(v, -3, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 10); sq_pushstring(v, "ten", -1); return sq_newslot(v, 1, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return PushKeyGet(v, "a", 1); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, -1); }, 1, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return PushKeyGet(v, "missing", 1); }, SQ_ERROR, 1, "the index 'missing' does not exist"},
           {[](HSQUIRRELVM v) { sq_pushnull(v); sq_pushinteger(v, 1); return sq_newslot(v, 1, SQFalse); }, SQ_ERROR, 1, "null cannot be used as index"},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "b", -1); sq_pushinteger(v, 2); return sq_rawset(v, 1); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "c", -1); sq_pushinteger(v, 3); return sq_set(v, 1); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_getsize(v, 1); }, 4, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "b", -1); return sq_rawget(v, 1); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushstring(v, "c", -1); return sq_deleteslot(v, 1, SQTrue); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, -1); }, 3, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_getsize(v, 1); }, 3, 1, nullptr},
           // delegate: a parent table whose slots the child sees through sq_get, not sq_rawget
           {[](HSQUIRRELVM v) {
              sq_newtable(v);
              sq_pushstring(v, "inherited", -1);
              sq_pushinteger(v, 77);
              sq_newslot(v, -3, SQFalse);
              return sq_setdelegate(v, 1);
            }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return PushKeyGet(v, "inherited", 1); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, -1); }, 77, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushstring(v, "inherited", -1); return sq_rawget(v, 1); }, SQ_ERROR, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_getdelegate(v, 1) == SQ_OK ? TypeAt(v, -1) : -1; }, OT_TABLE, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushnull(v); return sq_setdelegate(v, 1); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return PushKeyGet(v, "inherited", 1); }, SQ_ERROR, 1, "the index 'inherited' does not exist"},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 5); return sq_setdelegate(v, 1); }, SQ_ERROR, 2, "using 'integer' as delegate"},
           {[](HSQUIRRELVM v) {
              sq_pop(v, 1);
              SQInteger n = 0;
              sq_pushnull(v);
              while (SQ_SUCCEEDED(sq_next(v, 1))) {
                n++;
                sq_pop(v, 2);
              }
              sq_pop(v, 1);
              return n;
            }, 3, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_clear(v, 1) == SQ_OK ? sq_getsize(v, 1) : -1; }, 0, 1, nullptr},
       }},
      {"Arrays",
       {
           {[](HSQUIRRELVM v) { sq_newarray(v, 2); return sq_getsize(v, -1); }, 2, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 9); return sq_arrayappend(v, 1); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 2); return sq_get(v, 1) == SQ_OK ? IntAt(v, -1) : -1; }, 9, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushinteger(v, 8); return sq_arrayinsert(v, 1, 0); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 1); return sq_arrayinsert(v, 1, 99); }, SQ_ERROR, 2, "index out of range"},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_arraypop(v, 1, SQTrue) == SQ_OK ? IntAt(v, -1) : -1; }, 9, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_arrayremove(v, 1, 0) == SQ_OK ? sq_getsize(v, 1) : -1; }, 2, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_arrayresize(v, 1, 5) == SQ_OK ? sq_getsize(v, 1) : -1; }, 5, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_arrayresize(v, 1, -1); }, SQ_ERROR, 1, "negative size"},
           {[](HSQUIRRELVM v) { return sq_arrayreverse(v, 1); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 10); return sq_get(v, 1); }, SQ_ERROR, 1, "the index '10' does not exist"},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 1); return sq_arrayappend(v, 99); }, SQ_ERROR, 2, "wrong argument type, expected 'array' got 'null'"},
       }},
      {"CallsAndCompile",
       {
           {[](HSQUIRRELVM v) { return Compile(v, "function sum(a, b) { return a + b; } return 42;"); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); return sq_call(v, 1, SQTrue, SQTrue); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, -1); }, 42, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 2); sq_pushroottable(v); return PushKeyGet(v, "sum", -2); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 2); sq_pushinteger(v, 3); return sq_call(v, 3, SQTrue, SQTrue); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, -1); }, 5, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushroottable(v); sq_pushinteger(v, 2); return sq_call(v, 2, SQFalse, SQFalse); }, SQ_ERROR, 2, "wrong number of parameters"},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 3); sq_pushroottable(v); return sq_call(v, 1, SQFalse, SQFalse); }, SQ_ERROR, 3, "attempt to call 'integer'"},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_call(v, 5, SQFalse, SQFalse); }, SQ_ERROR, 2, "wrong number of parameters for sq_call"},
           {[](HSQUIRRELVM v) { return Compile(v, "local x = ;"); }, SQ_ERROR, 2, "expression expected"},
           {[](HSQUIRRELVM v) { return sq_compilebuffer(v, "return 1", 8, nullptr, SQFalse); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { SQUnsignedInteger np = 0, nf = 0; sq_getclosureinfo(v, -1, &np, &nf); return static_cast<SQInteger>(np); }, 1, 3, nullptr},
           {[](HSQUIRRELVM v) { return Compile(v, "return function(a, b) {}"); }, SQ_OK, 4, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_call(v, 1, SQTrue, SQTrue); SQUnsignedInteger np = 0, nf = 0; sq_getclosureinfo(v, -1, &np, &nf); return static_cast<SQInteger>(np); }, 3, 5, nullptr},
           {[](HSQUIRRELVM v) { return Compile(v, "return function(...) {}"); }, SQ_OK, 6, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_call(v, 1, SQTrue, SQTrue); SQUnsignedInteger np = 0, nf = 0; sq_getclosureinfo(v, -1, &np, &nf); return static_cast<SQInteger>(np); }, 1, 7, nullptr},
           {[](HSQUIRRELVM v) { SQUnsignedInteger np, nf; return sq_getclosureinfo(v, 1, &np, &nf); }, SQ_ERROR, 7, "the object is not a closure"},
       }},
      {"NativeClosuresAndParameterChecks",
       {
           {[](HSQUIRRELVM v) { PushNative(v, NatAdd, 3, ".nn"); return 0; }, 0, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 1); sq_pushinteger(v, 2); return sq_call(v, 3, SQTrue, SQFalse); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { return IntAt(v, -1); }, 3, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushroottable(v); sq_pushinteger(v, 1); sq_pushstring(v, "x", -1); return sq_call(v, 3, SQTrue, SQFalse); }, SQ_ERROR, 1, "parameter 2 has an invalid type 'string' ; expected: 'integer|float'"},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 1); return sq_call(v, 2, SQTrue, SQFalse); }, SQ_ERROR, 1, "wrong number of parameters"},
           // match-the-mask: the parameter count is the number of mask entries
           {[](HSQUIRRELVM v) { sq_pop(v, 1); PushNative(v, NatAdd, SQ_MATCHTYPEMASKSTRING, "t|y|xnn"); SQUnsignedInteger np, nf; sq_getclosureinfo(v, -1, &np, &nf); return static_cast<SQInteger>(np); }, 3, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 4); sq_pushfloat(v, 5.0f); return sq_call(v, 3, SQTrue, SQFalse) == SQ_OK ? IntAt(v, -1) : -1; }, 9, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushinteger(v, 0); sq_pushinteger(v, 4); sq_pushinteger(v, 5); return sq_call(v, 3, SQTrue, SQFalse); }, SQ_ERROR, 1, "parameter 0 has an invalid type 'integer' ; expected: 'table|class|instance'"},
           {[](HSQUIRRELVM v) { return sq_setparamscheck(v, 2, "q"); }, SQ_ERROR, 1, "invalid typemask"},
           {[](HSQUIRRELVM v) { return sq_setparamscheck(v, 0, "*"); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 0); sq_pushinteger(v, 4); sq_pushinteger(v, 5); sq_pushinteger(v, 6); return sq_call(v, 4, SQTrue, SQFalse) == SQ_OK ? IntAt(v, -1) : -1; }, 9, 2, nullptr},
           // free variables follow the arguments
           {[](HSQUIRRELVM v) { sq_settop(v, 0); sq_pushinteger(v, 100); sq_pushinteger(v, 20); sq_newclosure(v, NatFreeVars, 2); SQUnsignedInteger np, nf; sq_getclosureinfo(v, -1, &np, &nf); return static_cast<SQInteger>(nf); }, 2, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 3); return sq_call(v, 2, SQTrue, SQFalse) == SQ_OK ? IntAt(v, -1) : -1; }, 123, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushinteger(v, 1000); return sq_setfreevariable(v, 1, 2); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); return sq_call(v, 1, SQTrue, SQFalse) == SQ_OK ? IntAt(v, -1) : -1; }, 1100, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 2); PushNative(v, NatNoResult, 0, nullptr); sq_pushroottable(v); return sq_call(v, 1, SQTrue, SQFalse) == SQ_OK ? TypeAt(v, -1) : -1; }, OT_NULL, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_setnativeclosurename(v, -1, "named"); }, SQ_OK, 1, nullptr},
       }},
      {"ReentrantCallsFromNatives",
       {
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushstring(v, "reenter", -1); PushNative(v, NatReenter, 2, ".n"); return sq_newslot(v, -3, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return Compile(v, "function down(n) { return reenter(n); }"); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); return sq_call(v, 1, SQFalse, SQTrue); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return PushKeyGet(v, "down", 1); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 100); return sq_call(v, 2, SQTrue, SQTrue) == SQ_OK ? IntAt(v, -1) : -1; }, 100, 3, nullptr},
           // far deeper than the native nesting limit: an error, not a crash
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushroottable(v); sq_pushinteger(v, 100000); return sq_call(v, 2, SQTrue, SQFalse); }, SQ_ERROR, 2, "native stack overflow"},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushinteger(v, 10); return sq_call(v, 2, SQTrue, SQFalse) == SQ_OK ? IntAt(v, -1) : -1; }, 10, 3, nullptr},
       }},
      {"ErrorsThrowAndReset",
       {
           {[](HSQUIRRELVM v) { return sq_throwerror(v, "custom"); }, SQ_ERROR, 0, "custom"},
           {[](HSQUIRRELVM v) { sq_reseterror(v); return 0; }, 0, 0, "<null>"},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_pushstring(v, "fail", -1); sq_newclosure(v, NatFail, 0); return sq_newslot(v, -3, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return Compile(v, "return fail();"); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); return sq_call(v, 1, SQTrue, SQFalse); }, SQ_ERROR, 2, "native failure"},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return Compile(v, "try { fail(); } catch (e) { return \"caught \" + e; }"); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); return sq_call(v, 1, SQTrue, SQFalse) == SQ_OK ? StrIs(v, -1, "caught native failure") : -1; }, 1, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_settop(v, 0); return Compile(v, "throw 5"); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); sq_call(v, 1, SQFalse, SQFalse); sq_getlasterror(v); return IntAt(v, -1); }, 5, 2, nullptr},
       }},
      {"ClassesInstancesAndTypeTags",
       {
           {[](HSQUIRRELVM v) { return sq_newclass(v, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_settypetag(v, 1, &g_tagA); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "field", -1); sq_pushinteger(v, 7); return sq_newslot(v, 1, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "shared", -1); sq_newtable(v); return sq_newslot(v, 1, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "add", -1); PushNative(v, NatAdd, 3, "xnn"); return sq_newslot(v, 1, SQFalse); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "sv", -1); sq_pushinteger(v, 1); return sq_newslot(v, 1, SQTrue); }, SQ_OK, 1, nullptr},
           // a derived class copies the members; its own tag starts empty
           {[](HSQUIRRELVM v) { sq_push(v, 1); return sq_newclass(v, SQTrue); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer t = &g_tagC; sq_gettypetag(v, 2, &t); return t == nullptr ? 1 : 0; }, 1, 2, nullptr},
           {[](HSQUIRRELVM v) { return sq_settypetag(v, 2, &g_tagB); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "extra", -1); sq_pushinteger(v, 3); return sq_newslot(v, 2, SQFalse); }, SQ_OK, 2, nullptr},
           {[](HSQUIRRELVM v) { return sq_createinstance(v, 2); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { return PushKeyGet(v, "field", 3) == SQ_OK ? IntAt(v, -1) : -1; }, 7, 4, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushstring(v, "add", -1); return sq_rawget(v, 3) == SQ_OK ? TypeAt(v, -1) : -1; }, OT_NATIVECLOSURE, 4, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_pushstring(v, "nothing", -1); return sq_rawget(v, 3); }, SQ_ERROR, 3, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer t = nullptr; sq_gettypetag(v, 3, &t); return t == &g_tagB ? 1 : 0; }, 1, 3, nullptr},
           {[](HSQUIRRELVM v) { static int obj; return sq_setinstanceup(v, 3, &obj); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer p = nullptr; return sq_getinstanceup(v, 3, &p, &g_tagA) == SQ_OK && p ? 1 : 0; }, 1, 3, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer p = nullptr; return sq_getinstanceup(v, 3, &p, &g_tagC); }, SQ_ERROR, 3, "invalid type tag"},
           {[](HSQUIRRELVM v) { SQUserPointer p = nullptr; return sq_getinstanceup(v, 3, &p, nullptr); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer p = nullptr; return sq_getinstanceup(v, 1, &p, nullptr); }, SQ_ERROR, 3, "the object is not a class instance"},
           // the class is locked after its first instance; statics may still change
           {[](HSQUIRRELVM v) { sq_pushstring(v, "late", -1); sq_pushinteger(v, 1); return sq_newslot(v, 2, SQFalse); }, SQ_ERROR, 3, "trying to modify a class that has already been instantiated"},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "sv", -1); sq_pushinteger(v, 2); return sq_newslot(v, 2, SQTrue); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "field", -1); sq_pushinteger(v, 9); return sq_set(v, 3); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "nope", -1); sq_pushinteger(v, 9); return sq_set(v, 3); }, SQ_ERROR, 3, "the index 'nope' does not exist"},
           {[](HSQUIRRELVM v) { sq_pushstring(v, "field", -1); sq_pushinteger(v, 11); return sq_rawset(v, 3); }, SQ_OK, 3, nullptr},
           {[](HSQUIRRELVM v) { return PushKeyGet(v, "field", 3) == SQ_OK ? IntAt(v, -1) : -1; }, 11, 4, nullptr},
           // the shared table default is the same object in every instance
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_createinstance(v, 2); PushKeyGet(v, "shared", 4); PushKeyGet(v, "shared", 3); HSQOBJECT a, b; sq_getstackobj(v, -1, &a); sq_getstackobj(v, -2, &b); return a._unVal.pTable == b._unVal.pTable ? 1 : 0; }, 1, 6, nullptr},
           {[](HSQUIRRELVM v) { sq_settop(v, 3); sq_push(v, 2); sq_push(v, 3); return static_cast<SQInteger>(sq_instanceof(v)); }, SQTrue, 5, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); sq_push(v, 1); return static_cast<SQInteger>(sq_instanceof(v)); }, SQFalse, 5, nullptr},
           {[](HSQUIRRELVM v) { sq_settop(v, 3); return sq_getclass(v, 3) == SQ_OK ? TypeAt(v, -1) : -1; }, OT_CLASS, 4, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_getbase(v, 2) == SQ_OK ? TypeAt(v, -1) : -1; }, OT_CLASS, 4, nullptr},
           {[](HSQUIRRELVM v) { sq_pop(v, 1); return sq_createinstance(v, 3); }, SQ_ERROR, 3, "wrong argument type, expected 'class' got 'instance'"},
       }},
      {"ReleaseHooksAndUserData",
       {
           {[](HSQUIRRELVM v) { g_hookCalls = 0; SQUserPointer p = sq_newuserdata(v, 16); std::memset(p, 0xAB, 16); return sq_getsize(v, -1); }, 16, 1, nullptr},
           {[](HSQUIRRELVM v) { return sq_settypetag(v, -1, &g_tagA); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { SQUserPointer p, t; sq_getuserdata(v, -1, &p, &t); return t == &g_tagA && static_cast<unsigned char*>(p)[15] == 0xAB ? 1 : 0; }, 1, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_setreleasehook(v, -1, CountingHook); sq_pop(v, 1); return g_hookCalls; }, 1, 0, nullptr},
           {[](HSQUIRRELVM) { return g_hookSize; }, 16, 0, nullptr},
           {[](HSQUIRRELVM v) { sq_newclass(v, SQFalse); sq_createinstance(v, -1); sq_setreleasehook(v, -1, CountingHook); HSQOBJECT o; sq_getstackobj(v, -1, &o); sq_addref(v, &o); g_held = o; sq_pop(v, 1); return g_hookCalls; }, 1, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_release(v, &g_held); return g_hookCalls; }, 2, 1, nullptr},  // runs the moment the last reference goes
       }},
      {"RootTableThreadsAndState",
       {
           {[](HSQUIRRELVM v) { return sq_getvmstate(v); }, SQ_VMSTATE_IDLE, 0, nullptr},
           {[](HSQUIRRELVM v) { sq_newtable(v); return sq_setroottable(v); }, SQ_OK, 0, nullptr},
           {[](HSQUIRRELVM v) { return Compile(v, "return print"); }, SQ_OK, 1, nullptr},
           {[](HSQUIRRELVM v) { sq_pushroottable(v); return sq_call(v, 1, SQTrue, SQFalse); }, SQ_ERROR, 1, "the index 'print' does not exist"},
           {[](HSQUIRRELVM v) { sq_pushinteger(v, 1); return sq_setroottable(v); }, SQ_ERROR, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_settop(v, 0); HSQUIRRELVM t = sq_newthread(v, 128); return t != nullptr && sq_getvmstate(t) == SQ_VMSTATE_IDLE ? TypeAt(v, -1) : -1; }, OT_THREAD, 1, nullptr},
           {[](HSQUIRRELVM v) { HSQUIRRELVM t = nullptr; sq_getthread(v, -1, &t); sq_pushroottable(t); sq_pushroottable(v); return sq_cmp(v) == 0 && sq_gettop(t) == 1 ? 1 : 0; }, 1, 2, nullptr},
           {[](HSQUIRRELVM v) { sq_pushnull(v); return sq_setroottable(v); }, SQ_OK, 2, nullptr},
       }},
  };
}

class SquirrelApi : public ::testing::TestWithParam<ApiCase> {};

TEST_P(SquirrelApi, StepsHaveTheirStackEffects) {
  sqtest::VM vm;
  const ApiCase& c = GetParam();
  for (size_t i = 0; i < c.steps.size(); i++) {
    const ApiStep& s = c.steps[i];
    SQInteger r = s.call(vm.v);
    if (s.result != kAnyResult) {
      EXPECT_EQ(r, s.result) << c.name << " step " << i;
    }
    EXPECT_EQ(sq_gettop(vm.v), s.top) << c.name << " step " << i;
    if (s.error) {
      EXPECT_EQ(vm.LastError(), s.error) << c.name << " step " << i;
    }
  }
}

// Pushes far past the initial stack, mixing plain values and references, read back intact;
// a script result pushed over slots a call has just left keeps its value.
TEST(SquirrelApiStack, PushesGrowTheStackAndKeepEveryValue) {
  sqtest::VM vm;
  ASSERT_TRUE(vm.Run("function twice(x) { return [x, x]; }"));
  constexpr int kValues = 3000;
  for (int i = 0; i < kValues; i++) {
    switch (i % 4) {
      case 0: sq_pushinteger(vm.v, i); break;
      case 1: sq_pushfloat(vm.v, static_cast<SQFloat>(i) + 0.5f); break;
      case 2: sq_pushbool(vm.v, (i & 8) ? SQTrue : SQFalse); break;
      default: sq_pushroottable(vm.v); break;
    }
  }
  ASSERT_EQ(sq_gettop(vm.v), kValues);
  for (int i = 0; i < kValues; i++) {
    SQInteger n = 0;
    SQFloat f = 0;
    SQBool b = SQFalse;
    switch (i % 4) {
      case 0: ASSERT_TRUE(SQ_SUCCEEDED(sq_getinteger(vm.v, i + 1, &n))); EXPECT_EQ(n, i); break;
      case 1: ASSERT_TRUE(SQ_SUCCEEDED(sq_getfloat(vm.v, i + 1, &f))); EXPECT_EQ(f, static_cast<SQFloat>(i) + 0.5f); break;
      case 2: ASSERT_TRUE(SQ_SUCCEEDED(sq_getbool(vm.v, i + 1, &b))); EXPECT_EQ(b != 0, (i & 8) != 0); break;
      default: EXPECT_EQ(sq_gettype(vm.v, i + 1), OT_TABLE); break;
    }
  }
  sq_pop(vm.v, kValues);
  for (int i = 0; i < 3; i++) {
    sq_pushroottable(vm.v);
    sq_pushstring(vm.v, "twice", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm.v, -2)));
    sq_pushroottable(vm.v);
    sq_pushinteger(vm.v, 40 + i);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm.v, 2, SQTrue, SQTrue)));
    ASSERT_EQ(sq_gettop(vm.v), 3);
    ASSERT_EQ(sq_gettype(vm.v, -1), OT_ARRAY);
    EXPECT_EQ(sq_getsize(vm.v, -1), 2);
    sq_pushinteger(vm.v, 1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm.v, -2)));
    SQInteger n = 0;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getinteger(vm.v, -1, &n)));
    EXPECT_EQ(n, 40 + i);
    sq_pop(vm.v, 4);
    EXPECT_EQ(sq_gettop(vm.v), 0);
  }
}

int g_callHookReleases = 0;

SQInteger CountCallRelease(SQUserPointer, SQInteger) {
  g_callHookReleases++;
  return 0;
}

void PushCountedUserData(HSQUIRRELVM v) {
  sq_newuserdata(v, 4);
  sq_setreleasehook(v, -1, CountCallRelease);
}

std::string DescribeAt(HSQUIRRELVM v, SQInteger idx) {
  switch (sq_gettype(v, idx)) {
    case OT_INTEGER: return std::to_string(IntAt(v, idx));
    case OT_NULL: return "null";
    case OT_USERDATA: return "userdata";
    case OT_ARRAY: return "array";
    case OT_STRING: {
      const SQChar* s = "";
      sq_getstring(v, idx, &s);
      return s;
    }
    default: return "other";
  }
}

// A script function called from the host, with a counted userdata as `this` and as its one
// argument, returning through each way a frame can end: the result sits just above the
// closure (nothing with retval false), and both userdatas are released once, when the caller
// drops them.
TEST(SquirrelApiCall, EveryReturnPathLeavesTheResultAboveTheClosure) {
  struct Row {
    const char* fn;
    const char* result;
  };
  const Row rows[] = {
      {"function(a) { return 7; }", "7"},
      {"function(a) { return \"s\" + 1; }", "s1"},
      {"function(a) { return this; }", "userdata"},
      {"function(a) { return a; }", "userdata"},
      {"function(a) { local t = [a, this]; return t; }", "array"},
      {"function(a) { }", "null"},
      {"function(a, b = 5) { return b; }", "5"},
      {"function(...) { return vargc; }", "1"},
      {"function(a) { try { return [a].len(); } catch (e) { return -1; } }", "1"},
      {"function(a) { return kind(a); }", "userdata"},
      {"function(a) { return kind(this) + kind(a); }", "userdatauserdata"},
  };
  sqtest::VM vm;
  ASSERT_TRUE(vm.Run("function kind(x) { return typeof x; }"));
  for (const Row& row : rows) {
    for (bool retval : {true, false}) {
      SCOPED_TRACE(std::string(row.fn) + (retval ? " with result" : " without result"));
      std::string src = std::string("return ") + row.fn;
      ASSERT_EQ(Compile(vm.v, src.c_str()), SQ_OK);
      sq_pushroottable(vm.v);
      ASSERT_EQ(sq_call(vm.v, 1, SQTrue, SQTrue), SQ_OK);
      sq_remove(vm.v, 1);
      ASSERT_EQ(sq_gettop(vm.v), 1);
      g_callHookReleases = 0;
      PushCountedUserData(vm.v);
      PushCountedUserData(vm.v);
      ASSERT_EQ(sq_call(vm.v, 2, retval ? SQTrue : SQFalse, SQTrue), SQ_OK);
      if (retval) {
        ASSERT_EQ(sq_gettop(vm.v), 2);
        EXPECT_EQ(DescribeAt(vm.v, 2), row.result);
        EXPECT_EQ(sq_gettype(vm.v, 1), OT_CLOSURE);
      } else {
        ASSERT_EQ(sq_gettop(vm.v), 1);
        EXPECT_EQ(g_callHookReleases, 2);
      }
      sq_settop(vm.v, 0);
      EXPECT_EQ(g_callHookReleases, 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SquirrelApi, ::testing::ValuesIn(ApiCases()),
                         [](const ::testing::TestParamInfo<ApiCase>& info) { return std::string(info.param.name); });

}  // namespace
