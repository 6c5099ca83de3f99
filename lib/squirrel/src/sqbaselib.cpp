// The base library and the default delegates of the built-in types.
#include <cctype>
#include <cerrno>

#include "sqarray.h"
#include "sqclass.h"
#include "sqclosure.h"
#include "sqstring.h"
#include "sqtable.h"
#include "sqvm.h"

// Only a '.' makes a float ("1e3" reads as the integer 1); integers saturate as a 32-bit
// strtol does.
bool sq_str2num(const SQChar* s, SQObjectPtr& res) {
  char* end;
  if (std::strchr(s, '.')) {
    SQFloat r = std::strtof(s, &end);
    if (s == end) return false;
    res = r;
  } else {
    long long r = std::strtoll(s, &end, 10);
    if (s == end) return false;
    if (r > INT32_MAX) r = INT32_MAX;
    if (r < INT32_MIN) r = INT32_MIN;
    res = static_cast<SQInteger>(r);
  }
  return true;
}

namespace {

SQObjectPtr& sqbase_arg(HSQUIRRELVM v, SQInteger n) { return v->_stack[v->_stackbase + n - 1]; }

SQInteger sqbase_nargs(HSQUIRRELVM v) { return sq_gettop(v); }

SQInteger sqbase_push_string(HSQUIRRELVM v, const SQChar* s, SQInteger len = -1) {
  v->Push(SQObjectPtr(SQString::Create(v->_sharedstate, s, len)));
  return 1;
}

// ---------------------------------------------------------------------------------------
// Base functions

SQInteger base_dummy(HSQUIRRELVM) { return 0; }

SQInteger base_collectgarbage(HSQUIRRELVM v) {
  sq_pushinteger(v, sq_collectgarbage(v));
  return 1;
}

SQInteger base_getroottable(HSQUIRRELVM v) {
  v->Push(v->_roottable);
  return 1;
}

SQInteger base_setroottable(HSQUIRRELVM v) {
  SQObjectPtr old = v->_roottable;
  if (SQ_FAILED(sq_setroottable(v))) return SQ_ERROR;
  v->Push(old);
  return 1;
}

SQInteger base_getconsttable(HSQUIRRELVM v) {
  v->Push(v->_sharedstate->_consts);
  return 1;
}

SQInteger base_setconsttable(HSQUIRRELVM v) {
  SQObjectPtr old = v->_sharedstate->_consts;
  if (SQ_FAILED(sq_setconsttable(v))) return SQ_ERROR;
  v->Push(old);
  return 1;
}

SQInteger base_seterrorhandler(HSQUIRRELVM v) {
  sq_seterrorhandler(v);
  return 0;
}

SQInteger base_setdebughook(HSQUIRRELVM v) {
  sq_setdebughook(v);
  return 0;
}

SQInteger base_enabledebuginfo(HSQUIRRELVM v) {
  sq_enabledebuginfo(v, sq_isfalse(sqbase_arg(v, 2)) ? SQFalse : SQTrue);
  return 0;
}

SQInteger base_getstackinfos(HSQUIRRELVM v) {
  SQInteger level = tointeger(sqbase_arg(v, 2));
  SQStackInfos si;
  if (SQ_FAILED(sq_stackinfos(v, level, &si))) {
    sq_pushnull(v);
    return 1;
  }
  const SQChar* fn = si.funcname ? si.funcname : "unknown";
  const SQChar* src = si.source ? si.source : "unknown";
  sq_newtable(v);
  sq_pushstring(v, "func", -1);
  sq_pushstring(v, fn, -1);
  sq_createslot(v, -3);
  sq_pushstring(v, "src", -1);
  sq_pushstring(v, src, -1);
  sq_createslot(v, -3);
  sq_pushstring(v, "line", -1);
  sq_pushinteger(v, si.line);
  sq_createslot(v, -3);
  sq_pushstring(v, "locals", -1);
  sq_newtable(v);
  SQUnsignedInteger seq = 0;
  const SQChar* name;
  while ((name = sq_getlocal(v, static_cast<SQUnsignedInteger>(level), seq))) {
    sq_pushstring(v, name, -1);
    sq_push(v, -2);
    sq_createslot(v, -4);
    sq_pop(v, 1);
    seq++;
  }
  sq_createslot(v, -3);
  return 1;
}

SQInteger base_assert(HSQUIRRELVM v) {
  if (sq_isfalse(sqbase_arg(v, 2))) return sq_throwerror(v, "assertion failed");
  return 0;
}

SQInteger base_print(HSQUIRRELVM v) {
  sq_tostring(v, 2);
  const SQChar* str;
  if (SQ_SUCCEEDED(sq_getstring(v, -1, &str)) && v->_sharedstate->_printfunc) {
    v->_sharedstate->_printfunc(v, "%s", str);
  }
  return 0;
}

SQInteger base_compilestring(HSQUIRRELVM v) {
  SQObjectPtr src = sqbase_arg(v, 2);
  const SQChar* name = "unnamedbuffer";
  if (sqbase_nargs(v) > 2 && sqtype(sqbase_arg(v, 3)) == OT_STRING) name = _stringval(sqbase_arg(v, 3));
  if (SQ_SUCCEEDED(sq_compilebuffer(v, _stringval(src), _string(src)->_len, name, SQFalse))) return 1;
  return SQ_ERROR;
}

SQInteger base_newthread(HSQUIRRELVM v) {
  SQObjectPtr func = sqbase_arg(v, 2);
  HSQUIRRELVM t = sq_newthread(v, 64);
  if (!t) return SQ_ERROR;
  t->Push(func);
  return 1;
}

SQInteger base_suspend(HSQUIRRELVM v) { return sq_suspendvm(v); }

SQInteger base_array(HSQUIRRELVM v) {
  SQInteger size = tointeger(sqbase_arg(v, 2));
  if (size < 0) return sq_throwerror(v, "negative size");
  SQObjectPtr fill;
  if (sqbase_nargs(v) > 2) fill = sqbase_arg(v, 3);
  SQArray* a = SQArray::Create(v->_sharedstate, 0);
  SQObjectPtr guard(a);
  a->Resize(size, fill);
  v->Push(guard);
  return 1;
}

SQInteger base_type(HSQUIRRELVM v) { return sqbase_push_string(v, sq_type_name_of(sqbase_arg(v, 2))); }

SQInteger base_callee(HSQUIRRELVM v) {
  SQInteger depth = v->CallDepth();
  if (depth < 2) return sq_throwerror(v, "no closure in the calling stack");
  v->Push(SQObjectPtr(v->_callsstack[depth - 2]._closure));
  return 1;
}

const SQRegFunction kSqBaseFuncs[] = {
    {"seterrorhandler", base_seterrorhandler, 2, nullptr},
    {"setdebughook", base_setdebughook, 2, nullptr},
    {"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
    {"getstackinfos", base_getstackinfos, 2, ".n"},
    {"getroottable", base_getroottable, 1, nullptr},
    {"setroottable", base_setroottable, 2, nullptr},
    {"getconsttable", base_getconsttable, 1, nullptr},
    {"setconsttable", base_setconsttable, 2, nullptr},
    {"assert", base_assert, 2, nullptr},
    {"print", base_print, 2, nullptr},
    {"compilestring", base_compilestring, -2, ".ss"},
    {"newthread", base_newthread, 2, ".c"},
    {"suspend", base_suspend, -1, nullptr},
    {"array", base_array, -2, ".n"},
    {"type", base_type, 2, nullptr},
    {"callee", base_callee, 0, nullptr},
    {"dummy", base_dummy, 0, nullptr},
    {"collectgarbage", base_collectgarbage, 1, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Shared by several delegates

SQInteger obj_weakref(HSQUIRRELVM v) {
  sq_weakref(v, 1);
  return 1;
}

SQInteger obj_tostring(HSQUIRRELVM v) {
  sq_tostring(v, 1);
  return 1;
}

SQInteger obj_len(HSQUIRRELVM v) {
  SQInteger n = sq_getsize(v, 1);
  if (n < 0) return SQ_ERROR;
  sq_pushinteger(v, n);
  return 1;
}

SQInteger obj_clear(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_clear(v, 1)) ? 1 : SQ_ERROR; }

SQInteger container_rawexists(HSQUIRRELVM v) {
  if (SQ_SUCCEEDED(sq_rawget(v, 1))) {
    sq_pop(v, 1);
    sq_pushbool(v, SQTrue);
  } else {
    sq_reseterror(v);
    sq_pushbool(v, SQFalse);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Numbers

SQInteger number_tointeger(HSQUIRRELVM v) {
  SQObjectPtr& o = sqbase_arg(v, 1);
  sq_pushinteger(v, sqtype(o) == OT_BOOL ? _integer(o) : tointeger(o));
  return 1;
}

SQInteger number_tofloat(HSQUIRRELVM v) {
  SQObjectPtr& o = sqbase_arg(v, 1);
  sq_pushfloat(v, sqtype(o) == OT_BOOL ? static_cast<SQFloat>(_integer(o)) : tofloat(o));
  return 1;
}

SQInteger number_tochar(HSQUIRRELVM v) {
  SQObjectPtr& o = sqbase_arg(v, 1);
  SQChar c = static_cast<SQChar>(sqtype(o) == OT_BOOL ? _integer(o) : tointeger(o));
  return sqbase_push_string(v, &c, 1);
}

const SQRegFunction kSqNumberDelegate[] = {
    {"tointeger", number_tointeger, 1, "n|b"}, {"tofloat", number_tofloat, 1, "n|b"},
    {"tostring", obj_tostring, 1, "."},        {"tochar", number_tochar, 1, "n|b"},
    {"weakref", obj_weakref, 1, nullptr},      {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Strings

SQInteger string_tointeger(HSQUIRRELVM v) {
  SQObjectPtr res;
  if (sq_str2num(_stringval(sqbase_arg(v, 1)), res)) {
    sq_pushinteger(v, tointeger(res));
    return 1;
  }
  return sq_throwerror(v, "cannot convert the string");
}

SQInteger string_tofloat(HSQUIRRELVM v) {
  SQObjectPtr res;
  if (sq_str2num(_stringval(sqbase_arg(v, 1)), res)) {
    sq_pushfloat(v, tofloat(res));
    return 1;
  }
  return sq_throwerror(v, "cannot convert the string");
}

SQInteger string_tostring(HSQUIRRELVM v) {
  sq_push(v, 1);
  return 1;
}

// Start and end of a slice, with negative indexes counted from the end.
bool sqbase_slice_args(HSQUIRRELVM v, SQInteger len, SQInteger& sidx, SQInteger& eidx) {
  SQInteger n = sqbase_nargs(v);
  sidx = n > 1 ? tointeger(sqbase_arg(v, 2)) : 0;
  eidx = n > 2 ? tointeger(sqbase_arg(v, 3)) : len;
  if (sidx < 0) sidx = len + sidx;
  if (eidx < 0) eidx = len + eidx;
  if (eidx < sidx) {
    sq_throwerror(v, "wrong indexes");
    return false;
  }
  if (sidx < 0 || eidx > len) {
    sq_throwerror(v, "slice out of range");
    return false;
  }
  return true;
}

SQInteger string_slice(HSQUIRRELVM v) {
  SQString* s = _string(sqbase_arg(v, 1));
  SQInteger sidx, eidx;
  if (!sqbase_slice_args(v, s->_len, sidx, eidx)) return SQ_ERROR;
  return sqbase_push_string(v, s->_val + sidx, eidx - sidx);
}

SQInteger string_find(HSQUIRRELVM v) {
  SQString* s = _string(sqbase_arg(v, 1));
  SQString* sub = _string(sqbase_arg(v, 2));
  SQInteger start = sqbase_nargs(v) > 2 ? tointeger(sqbase_arg(v, 3)) : 0;
  if (start < 0 || start > s->_len) return sq_throwerror(v, "invalid param");
  for (SQInteger i = start; i + sub->_len <= s->_len; i++) {
    if (!std::memcmp(s->_val + i, sub->_val, static_cast<size_t>(sub->_len))) {
      sq_pushinteger(v, i);
      return 1;
    }
  }
  return 0;
}

SQInteger sqbase_string_case(HSQUIRRELVM v, bool upper) {
  SQString* s = _string(sqbase_arg(v, 1));
  SQChar* buf = v->_sharedstate->GetScratchPad(s->_len + 1);
  for (SQInteger i = 0; i < s->_len; i++) {
    unsigned char c = static_cast<unsigned char>(s->_val[i]);
    buf[i] = static_cast<SQChar>(upper ? std::toupper(c) : std::tolower(c));
  }
  return sqbase_push_string(v, buf, s->_len);
}

SQInteger string_tolower(HSQUIRRELVM v) { return sqbase_string_case(v, false); }
SQInteger string_toupper(HSQUIRRELVM v) { return sqbase_string_case(v, true); }

const SQRegFunction kSqStringDelegate[] = {
    {"len", obj_len, 1, "s"},           {"tointeger", string_tointeger, 1, "s"},
    {"tofloat", string_tofloat, 1, "s"}, {"tostring", string_tostring, 1, "s"},
    {"slice", string_slice, -1, "s n n"}, {"find", string_find, -2, "s s n"},
    {"tolower", string_tolower, 1, "s"}, {"toupper", string_toupper, 1, "s"},
    {"weakref", obj_weakref, 1, nullptr}, {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Tables (the raw accessors serve classes too)

SQInteger container_rawget(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawget(v, 1)) ? 1 : SQ_ERROR; }

SQInteger container_rawset(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawset(v, 1)) ? 0 : SQ_ERROR; }

SQInteger table_rawdelete(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawdeleteslot(v, 1, SQTrue)) ? 1 : SQ_ERROR; }

const SQRegFunction kSqTableDelegate[] = {
    {"len", obj_len, 1, "t"},               {"rawget", container_rawget, 2, "t"},
    {"rawset", container_rawset, 3, "t"},   {"rawdelete", table_rawdelete, 2, "t"},
    {"rawin", container_rawexists, 2, "t"}, {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, -1, "."},    {"clear", obj_clear, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Arrays

// The parameter checks made sure of an array and one value.
SQInteger array_append(HSQUIRRELVM v) {
  _array(sqbase_arg(v, 1))->Append(sqbase_arg(v, 2));
  return 0;
}

SQInteger array_extend(HSQUIRRELVM v) {
  SQObjectPtr a = sqbase_arg(v, 1), b = sqbase_arg(v, 2);
  _array(a)->Extend(_array(b));
  return 0;
}

SQInteger array_pop(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_arraypop(v, 1, SQTrue)) ? 1 : SQ_ERROR; }

SQInteger array_top(HSQUIRRELVM v) {
  SQArray* a = _array(sqbase_arg(v, 1));
  if (a->Size() == 0) return sq_throwerror(v, "top() on a empty array");
  SQObjectPtr t = a->Top();
  v->Push(t);
  return 1;
}

SQInteger array_insert(HSQUIRRELVM v) {
  SQObjectPtr a = sqbase_arg(v, 1);
  SQInteger idx = tointeger(sqbase_arg(v, 2));
  if (!_array(a)->Insert(idx, sqbase_arg(v, 3))) return sq_throwerror(v, "index out of range");
  return 0;
}

SQInteger array_remove(HSQUIRRELVM v) {
  SQObjectPtr a = sqbase_arg(v, 1);
  SQInteger idx = tointeger(sqbase_arg(v, 2));
  SQObjectPtr val;
  if (!_array(a)->Get(idx, val)) return sq_throwerror(v, "idx out of range");
  _array(a)->Remove(idx);
  v->Push(val);
  return 1;
}

SQInteger array_resize(HSQUIRRELVM v) {
  SQObjectPtr a = sqbase_arg(v, 1);
  SQInteger size = tointeger(sqbase_arg(v, 2));
  if (size < 0) return sq_throwerror(v, "resizing to a negative size");
  SQObjectPtr fill;
  if (sqbase_nargs(v) > 2) fill = sqbase_arg(v, 3);
  _array(a)->Resize(size, fill);
  return 0;
}

SQInteger array_reverse(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_arrayreverse(v, 1)) ? 0 : SQ_ERROR; }

// Compares two elements for sort(): with the script's function when there is one.
bool sqbase_sort_cmp(HSQUIRRELVM v, const SQObjectPtr& func, const SQObjectPtr& a, const SQObjectPtr& b,
                     SQInteger& res) {
  if (sqtype(func) == OT_NULL) return v->ObjCmp(a, b, res);
  SQObjectPtr out;
  v->Push(v->_roottable);
  v->Push(a);
  v->Push(b);
  SQObjectPtr f = func;
  if (!v->Call(f, 3, v->_top - 3, out, false)) {
    v->Pop(3);
    return false;
  }
  v->Pop(3);
  if (!sq_isnumeric(out)) {
    v->Raise_Error("numeric value expected as return value of the compare function");
    return false;
  }
  res = tointeger(out);
  return true;
}

// Heap sort: in place, O(n log n), and safe with inconsistent compare functions.
bool sqbase_sift_down(HSQUIRRELVM v, SQArray* arr, const SQObjectPtr& func, SQInteger root, SQInteger n,
                      SQInteger size) {
  for (;;) {
    SQInteger child = 2 * root + 1;
    if (child >= n) return true;
    SQInteger res;
    if (child + 1 < n) {
      SQObjectPtr a = arr->_values[child], b = arr->_values[child + 1];
      if (!sqbase_sort_cmp(v, func, a, b, res)) return false;
      if (arr->Size() != size) break;
      if (res < 0) child++;
    }
    SQObjectPtr r = arr->_values[root], c = arr->_values[child];
    if (!sqbase_sort_cmp(v, func, r, c, res)) return false;
    if (arr->Size() != size) break;
    if (res >= 0) return true;
    arr->_values[root].Swap(arr->_values[child]);
    root = child;
  }
  v->Raise_Error("array resized during sort");
  return false;
}

SQInteger array_sort(HSQUIRRELVM v) {
  SQObjectPtr a = sqbase_arg(v, 1);
  SQObjectPtr func;
  if (sqbase_nargs(v) > 1) func = sqbase_arg(v, 2);
  SQArray* arr = _array(a);
  SQInteger n = arr->Size();
  for (SQInteger i = n / 2 - 1; i >= 0; i--) {
    if (!sqbase_sift_down(v, arr, func, i, n, n)) return SQ_ERROR;
  }
  for (SQInteger end = n - 1; end > 0; end--) {
    arr->_values[0].Swap(arr->_values[end]);
    if (!sqbase_sift_down(v, arr, func, 0, end, n)) return SQ_ERROR;
  }
  return 0;
}

SQInteger array_slice(HSQUIRRELVM v) {
  SQObjectPtr a = sqbase_arg(v, 1);
  SQInteger sidx, eidx;
  if (!sqbase_slice_args(v, _array(a)->Size(), sidx, eidx)) return SQ_ERROR;
  SQArray* na = SQArray::Create(v->_sharedstate, 0);
  SQObjectPtr guard(na);
  na->Reserve(eidx - sidx);
  for (SQInteger i = sidx; i < eidx; i++) na->Append(_array(a)->_values[i]);
  v->Push(guard);
  return 1;
}

const SQRegFunction kSqArrayDelegate[] = {
    {"len", obj_len, 1, "a"},          {"append", array_append, 2, "a"},
    {"extend", array_extend, 2, "aa"}, {"push", array_append, 2, "a"},
    {"pop", array_pop, 1, "a"},        {"top", array_top, 1, "a"},
    {"insert", array_insert, 3, "an"}, {"remove", array_remove, 2, "an"},
    {"resize", array_resize, -2, "an"}, {"reverse", array_reverse, 1, "a"},
    {"sort", array_sort, -1, "ac"},    {"slice", array_slice, -1, "ann"},
    {"weakref", obj_weakref, 1, nullptr}, {"tostring", obj_tostring, 1, "."},
    {"clear", obj_clear, 1, "."},      {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Functions

SQInteger sqbase_closure_call(HSQUIRRELVM v, bool raise) {
  return SQ_SUCCEEDED(sq_call(v, sqbase_nargs(v) - 1, SQTrue, raise ? SQTrue : SQFalse)) ? 1 : SQ_ERROR;
}

SQInteger closure_call(HSQUIRRELVM v) { return sqbase_closure_call(v, true); }
SQInteger closure_pcall(HSQUIRRELVM v) { return sqbase_closure_call(v, false); }

SQInteger sqbase_closure_acall(HSQUIRRELVM v, bool raise) {
  SQObjectPtr func = sqbase_arg(v, 1);
  SQObjectPtr arr = sqbase_arg(v, 2);
  SQInteger n = _array(arr)->Size();
  if (n < 1) return sq_throwerror(v, "the array must contain at least the 'this' object");
  v->Push(func);
  for (SQInteger i = 0; i < n; i++) v->Push(_array(arr)->_values[i]);
  return SQ_SUCCEEDED(sq_call(v, n, SQTrue, raise ? SQTrue : SQFalse)) ? 1 : SQ_ERROR;
}

SQInteger closure_acall(HSQUIRRELVM v) { return sqbase_closure_acall(v, true); }
SQInteger closure_pacall(HSQUIRRELVM v) { return sqbase_closure_acall(v, false); }

SQInteger closure_bindenv(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_bindenv(v, 1)) ? 1 : SQ_ERROR; }

// A table describing the function: its name and source, and its parameter names ("this" first,
// "..." for a variable argument list), or for a native its parameter checks.
SQInteger closure_getinfos(HSQUIRRELVM v) {
  SQObjectPtr o = sqbase_arg(v, 1);
  SQSharedState* ss = v->_sharedstate;
  SQObjectPtr res(SQTable::Create(ss, 4));
  auto slot = [&](const SQChar* name, const SQObjectPtr& val) {
    _table(res)->NewSlot(SQObjectPtr(SQString::Create(ss, name)), val);
  };
  if (sqtype(o) == OT_CLOSURE) {
    SQFunctionProto* f = _funcproto(_closure(o)->_function);
    SQInteger n = f->_nparameters + (f->_varparams ? 1 : 0);
    SQObjectPtr params(SQArray::Create(ss, n));
    for (SQInteger i = 0; i < f->_nlocalvarinfos; i++) {
      const SQLocalVarInfo& lvi = f->_localvarinfos[i];
      if (lvi._start_op == 0 && lvi._pos < f->_nparameters) _array(params)->Set(lvi._pos, lvi._name);
    }
    if (f->_varparams) _array(params)->Set(n - 1, SQObjectPtr(SQString::Create(ss, "...")));
    slot("native", sq_make_bool(false));
    slot("name", f->_name);
    slot("src", f->_sourcename);
    slot("parameters", params);
    slot("varargs", sq_make_bool(f->_varparams));
  } else {
    SQNativeClosure* nc = _nativeclosure(o);
    slot("native", sq_make_bool(true));
    slot("name", nc->_name);
    slot("paramscheck", SQObjectPtr(nc->_nparamscheck));
    SQObjectPtr typecheck;
    if (nc->_typecheck.size() > 0) {
      typecheck = SQArray::Create(ss, static_cast<SQInteger>(nc->_typecheck.size()));
      for (SQUnsignedInteger i = 0; i < nc->_typecheck.size(); i++)
        _array(typecheck)->Set(static_cast<SQInteger>(i), SQObjectPtr(nc->_typecheck[i]));
    }
    slot("typecheck", typecheck);
  }
  v->Push(res);
  return 1;
}

const SQRegFunction kSqClosureDelegate[] = {
    {"call", closure_call, -1, "c"},     {"pcall", closure_pcall, -1, "c"},
    {"acall", closure_acall, 2, "ca"},   {"pacall", closure_pacall, 2, "ca"},
    {"weakref", obj_weakref, 1, nullptr}, {"tostring", obj_tostring, 1, "."},
    {"bindenv", closure_bindenv, 2, "c x|y|t"}, {"getinfos", closure_getinfos, 1, "c"},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Generators

SQInteger generator_getstatus(HSQUIRRELVM v) {
  switch (_generator(sqbase_arg(v, 1))->_state) {
    case SQGenerator::eSuspended: return sqbase_push_string(v, "suspended");
    case SQGenerator::eDead: return sqbase_push_string(v, "dead");
    default: return sqbase_push_string(v, "running");
  }
}

const SQRegFunction kSqGeneratorDelegate[] = {{"getstatus", generator_getstatus, 1, "g"},
                                              {"weakref", obj_weakref, 1, nullptr},
                                              {"tostring", obj_tostring, 1, "."},
                                              {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Threads

// Hands the thread's error to the calling VM.
SQInteger sqbase_thread_error(HSQUIRRELVM v, HSQUIRRELVM t) {
  v->_lasterror = t->_lasterror;
  v->_errorreported = t->_errorreported;
  return SQ_ERROR;
}

SQInteger thread_call(HSQUIRRELVM v) {
  SQObjectPtr o = sqbase_arg(v, 1);
  SQVM* t = _thread(o);
  if (sq_getvmstate(t) != SQ_VMSTATE_IDLE) return sq_throwerror(v, "wrong status");
  if (t->_top < 1) return sq_throwerror(v, "the thread has no function");
  SQInteger nargs = sqbase_nargs(v);
  SQObjectPtr func = t->_stack[0];
  t->Push(func);
  t->Push(t->_roottable);
  for (SQInteger i = 2; i <= nargs; i++) t->Push(sqbase_arg(v, i));
  // An error the caller is going to catch is not reported by the thread.
  SQBool raise = (v->_currentraise && v->_etraps.empty()) ? SQTrue : SQFalse;
  if (SQ_FAILED(sq_call(t, nargs, SQTrue, raise))) {
    sq_settop(t, 1);
    return sqbase_thread_error(v, t);
  }
  SQObjectPtr ret = t->Top();
  t->Pop();
  if (!t->_suspended) sq_settop(t, 1);
  v->Push(ret);
  return 1;
}

SQInteger thread_wakeup(HSQUIRRELVM v) {
  SQObjectPtr o = sqbase_arg(v, 1);
  SQVM* t = _thread(o);
  SQInteger state = sq_getvmstate(t);
  if (state != SQ_VMSTATE_SUSPENDED) {
    return sq_throwerror(v, state == SQ_VMSTATE_IDLE ? "cannot wakeup a idle thread" : "cannot wakeup a running thread");
  }
  bool hasval = sqbase_nargs(v) > 1;
  if (hasval) t->Push(sqbase_arg(v, 2));
  // The thread's own error handler sees an error that ends the wake-up; the calling thread
  // then handles the error as any other failing call.
  if (SQ_FAILED(sq_wakeupvm(t, hasval ? SQTrue : SQFalse, SQTrue, SQTrue))) {
    if (!t->_suspended) sq_settop(t, 1);
    v->_lasterror = t->_lasterror;
    v->_errorreported = false;
    return SQ_ERROR;
  }
  SQObjectPtr ret = t->Top();
  t->Pop();
  if (!t->_suspended) sq_settop(t, 1);
  v->Push(ret);
  return 1;
}

SQInteger thread_getstatus(HSQUIRRELVM v) {
  switch (sq_getvmstate(_thread(sqbase_arg(v, 1)))) {
    case SQ_VMSTATE_IDLE: return sqbase_push_string(v, "idle");
    case SQ_VMSTATE_RUNNING: return sqbase_push_string(v, "running");
    default: return sqbase_push_string(v, "suspended");
  }
}

const SQRegFunction kSqThreadDelegate[] = {
    {"call", thread_call, -1, "v"},         {"wakeup", thread_wakeup, -1, "v"},
    {"getstatus", thread_getstatus, 1, "v"}, {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},     {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------------------------------
// Classes, instances, weak references

SQInteger class_getattributes(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getattributes(v, 1)) ? 1 : SQ_ERROR; }
SQInteger class_setattributes(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_setattributes(v, 1)) ? 1 : SQ_ERROR; }
SQInteger class_instance(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_createinstance(v, 1)) ? 1 : SQ_ERROR; }

const SQRegFunction kSqClassDelegate[] = {
    {"getattributes", class_getattributes, 2, "y."}, {"setattributes", class_setattributes, 3, "y.."},
    {"rawget", container_rawget, 2, "y"},            {"rawset", container_rawset, 3, "y"},
    {"rawin", container_rawexists, 2, "y"},          {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},              {"instance", class_instance, 1, "y"},
    {nullptr, nullptr, 0, nullptr}};

SQInteger instance_getclass(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getclass(v, 1)) ? 1 : SQ_ERROR; }

const SQRegFunction kSqInstanceDelegate[] = {
    {"getclass", instance_getclass, 1, "x"}, {"rawin", container_rawexists, 2, "x"},
    {"weakref", obj_weakref, 1, nullptr},     {"tostring", obj_tostring, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

SQInteger weakref_ref(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getweakrefval(v, 1)) ? 1 : SQ_ERROR; }

const SQRegFunction kSqWeakRefDelegate[] = {{"ref", weakref_ref, 1, "r"},
                                            {"weakref", obj_weakref, 1, nullptr},
                                            {"tostring", obj_tostring, 1, "."},
                                            {nullptr, nullptr, 0, nullptr}};

// Adds native closures to a table; runs inside sq_open, so failures throw.
void sqbase_register(SQVM* v, SQTable* t, const SQRegFunction* funcs) {
  for (SQInteger i = 0; funcs[i].name; i++) {
    SQObjectPtr name = SQString::Create(v->_sharedstate, funcs[i].name);
    SQNativeClosure* nc = SQNativeClosure::Create(v->_sharedstate, funcs[i].f);
    SQObjectPtr closure(nc);
    nc->_name = name;
    nc->_nparamscheck = funcs[i].nparamscheck;
    if (funcs[i].typemask) {
      sq_compile_typemask(nc->_typecheck, funcs[i].typemask);
      if (funcs[i].nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->_nparamscheck = static_cast<SQInteger>(nc->_typecheck.size());
    }
    t->NewSlot(name, closure);
  }
}

SQObjectPtr sqbase_make_delegate(SQVM* v, const SQRegFunction* funcs) {
  SQObjectPtr t = SQTable::Create(v->_sharedstate, 0);
  sqbase_register(v, _table(t), funcs);
  return t;
}

}  // namespace

void sq_init_default_delegates(SQSharedState* ss, SQVM* v) {
  ss->_table_default_delegate = sqbase_make_delegate(v, kSqTableDelegate);
  ss->_array_default_delegate = sqbase_make_delegate(v, kSqArrayDelegate);
  ss->_string_default_delegate = sqbase_make_delegate(v, kSqStringDelegate);
  ss->_number_default_delegate = sqbase_make_delegate(v, kSqNumberDelegate);
  ss->_closure_default_delegate = sqbase_make_delegate(v, kSqClosureDelegate);
  ss->_generator_default_delegate = sqbase_make_delegate(v, kSqGeneratorDelegate);
  ss->_thread_default_delegate = sqbase_make_delegate(v, kSqThreadDelegate);
  ss->_class_default_delegate = sqbase_make_delegate(v, kSqClassDelegate);
  ss->_instance_default_delegate = sqbase_make_delegate(v, kSqInstanceDelegate);
  ss->_weakref_default_delegate = sqbase_make_delegate(v, kSqWeakRefDelegate);
}

void sq_base_register(SQVM* v) {
  SQTable* root = _table(v->_roottable);
  sqbase_register(v, root, kSqBaseFuncs);
  root->NewSlot(SQObjectPtr(SQString::Create(v->_sharedstate, "_version_")),
                SQObjectPtr(SQString::Create(v->_sharedstate, SQUIRREL_VERSION)));
}
