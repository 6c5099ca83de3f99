// The project's Squirrel VM side by side with Lua 5.4 on equivalent scripts. Every benchmark
// runs both in each iteration and reports the time of each and the ratio squirrel / lua.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "squirrel.h"
#include "sqstdaux.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

void SqBenchPrint(HSQUIRRELVM, const SQChar*, ...) {}

// A VM with the script loaded; Run calls its global function run().
class SqScript {
public:
  explicit SqScript(const char* src) {
    v_ = sq_open(1024);
    sq_setprintfunc(v_, SqBenchPrint);
    sqstd_seterrorhandlers(v_);
    if (SQ_FAILED(sq_compilebuffer(v_, src, -1, "bench", SQTrue))) Fail("compile");
    sq_pushroottable(v_);
    if (SQ_FAILED(sq_call(v_, 1, SQFalse, SQTrue))) Fail("load");
    sq_pop(v_, 1);
    sq_pushroottable(v_);
    sq_pushstring(v_, "run", -1);
    if (SQ_FAILED(sq_get(v_, -2))) Fail("run()");
    sq_getstackobj(v_, -1, &run_);
    sq_addref(v_, &run_);
    sq_pop(v_, 2);
  }
  ~SqScript() {
    sq_release(v_, &run_);
    sq_close(v_);
  }
  HSQUIRRELVM vm() const { return v_; }
  SQInteger Run() {
    sq_pushobject(v_, run_);
    sq_pushroottable(v_);
    if (SQ_FAILED(sq_call(v_, 1, SQTrue, SQTrue))) Fail("run");
    SQInteger r = 0;
    sq_getinteger(v_, -1, &r);
    sq_pop(v_, 2);
    return r;
  }

private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "squirrel benchmark script failed: %s\n", what);
    std::abort();
  }
  HSQUIRRELVM v_;
  HSQOBJECT run_;
};

class LuaScript {
public:
  explicit LuaScript(const char* src) {
    L_ = luaL_newstate();
    luaL_openlibs(L_);
    if (luaL_dostring(L_, src) != LUA_OK) Fail(lua_tostring(L_, -1));
  }
  ~LuaScript() { lua_close(L_); }
  lua_State* state() const { return L_; }
  long long Run() {
    lua_getglobal(L_, "run");
    if (lua_pcall(L_, 0, 1, 0) != LUA_OK) Fail(lua_tostring(L_, -1));
    long long r = static_cast<long long>(lua_tonumber(L_, -1));
    lua_pop(L_, 1);
    return r;
  }

private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "lua benchmark script failed: %s\n", what);
    std::abort();
  }
  lua_State* L_;
};

// Runs both sides in every iteration; `calls` (if not 0) is the number of calls one run makes,
// reported as calls per second.
template <typename SqFn, typename LuaFn>
void RunSideBySide(benchmark::State& state, SqFn sqrun, LuaFn luarun, double calls = 0) {
  using Clock = std::chrono::steady_clock;
  double tsq = 0, tlua = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(sqrun());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(luarun());
    auto t2 = Clock::now();
    tsq += std::chrono::duration<double>(t1 - t0).count();
    tlua += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["squirrel_ms"] = tsq * 1000.0 / n;
  state.counters["lua_ms"] = tlua * 1000.0 / n;
  state.counters["ratio"] = tlua > 0 ? tsq / tlua : 0.0;
  if (calls > 0) {
    state.counters["sq_calls_per_s"] = calls * n / tsq;
    state.counters["lua_calls_per_s"] = calls * n / tlua;
  }
}

void RunSideBySide(benchmark::State& state, SqScript& sq, LuaScript& lua) {
  RunSideBySide(state, [&] { return sq.Run(); }, [&] { return lua.Run(); });
}

// ---------------------------------------------------------------------------------------

const char* const kSqFib = R"(
function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
function run() { return fib(27); }
)";
const char* const kLuaFib = R"(
function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
function run() return fib(27) end
)";

const char* const kSqLoops = R"(
function run() {
  local sum = 0;
  for (local i = 0; i < 3000000; i++) { sum += i * 3 % 7; }
  local f = 0.0;
  for (local i = 0; i < 1000000; i++) { f = f * 0.5 + i; }
  return sum + f.tointeger();
}
)";
const char* const kLuaLoops = R"(
function run()
  local sum = 0
  for i = 0, 2999999 do sum = sum + i * 3 % 7 end
  local f = 0.0
  for i = 0, 999999 do f = f * 0.5 + i end
  return sum + math.floor(f)
end
)";

const char* const kSqTables = R"(
function run() {
  local t = {};
  for (local i = 0; i < 100000; i++) t[i] <- i;
  local sum = 0;
  for (local r = 0; r < 5; r++) for (local i = 0; i < 100000; i++) sum += t[i];
  local s = { alpha = 1, beta = 2, gamma = 3 };
  for (local i = 0; i < 500000; i++) { s.alpha = s.beta + s.gamma; sum += s.alpha; }
  local a = [];
  for (local i = 0; i < 100000; i++) a.append(i);
  for (local r = 0; r < 5; r++) for (local i = 0; i < 100000; i++) { a[i] = a[i] + 1; sum += a[i]; }
  return sum;
}
)";
const char* const kLuaTables = R"(
function run()
  local t = {}
  for i = 0, 99999 do t[i] = i end
  local sum = 0
  for r = 0, 4 do for i = 0, 99999 do sum = sum + t[i] end end
  local s = { alpha = 1, beta = 2, gamma = 3 }
  for i = 0, 499999 do s.alpha = s.beta + s.gamma; sum = sum + s.alpha end
  local a = {}
  for i = 1, 100000 do a[#a + 1] = i - 1 end
  for r = 0, 4 do for i = 1, 100000 do a[i] = a[i] + 1; sum = sum + a[i] end end
  return sum
end
)";

const char* const kSqStrings = R"(
function run() {
  local s = "";
  for (local i = 0; i < 20000; i++) s += "x";
  local parts = 0;
  for (local i = 0; i < 100000; i++) { local p = "item" + i; parts += p.len(); }
  return s.len() + parts;
}
)";
const char* const kLuaStrings = R"(
function run()
  local s = ""
  for i = 0, 19999 do s = s .. "x" end
  local parts = 0
  for i = 0, 99999 do local p = "item" .. i; parts = parts + #p end
  return #s + parts
end
)";

const char* const kSqMethods = R"(
class Point {
  x = 0; y = 0;
  constructor(a, b) { x = a; y = b; }
  function move(dx, dy) { x += dx; y += dy; return this; }
  function len2() { return x * x + y * y; }
}
function run() {
  local p = Point(1, 2);
  local sum = 0;
  for (local i = 0; i < 1000000; i++) { p.move(1, -1); sum += p.len2() & 255; }
  return sum;
}
)";
const char* const kLuaMethods = R"(
local Point = {}
Point.__index = Point
function Point.new(a, b) return setmetatable({x = a, y = b}, Point) end
function Point:move(dx, dy) self.x = self.x + dx; self.y = self.y + dy; return self end
function Point:len2() return self.x * self.x + self.y * self.y end
function run()
  local p = Point.new(1, 2)
  local sum = 0
  for i = 0, 999999 do p:move(1, -1); sum = sum + (p:len2() & 255) end
  return sum
end
)";

const char* const kSqCoroutines = R"(
function producer() { local i = 0; while (true) { yield i; i++; } }
function run() {
  local g = producer(); local sum = 0;
  for (local i = 0; i < 200000; i++) sum += resume g;
  local t = newthread(function() { local n = 0; while (true) { suspend(n); n++; } });
  sum += t.call();
  for (local i = 0; i < 200000; i++) sum += t.wakeup();
  return sum;
}
)";
const char* const kLuaCoroutines = R"(
function run()
  local co = coroutine.wrap(function() local i = 0 while true do coroutine.yield(i) i = i + 1 end end)
  local sum = 0
  for i = 0, 199999 do sum = sum + co() end
  local co2 = coroutine.create(function() local n = 0 while true do coroutine.yield(n) n = n + 1 end end)
  local ok, v = coroutine.resume(co2)
  sum = sum + v
  for i = 0, 199999 do ok, v = coroutine.resume(co2); sum = sum + v end
  return sum
end
)";

#define SQ_SIDE_BY_SIDE(NAME, SQSRC, LUASRC)   \
  void NAME(benchmark::State& state) {         \
    SqScript sq(SQSRC);                        \
    LuaScript lua(LUASRC);                     \
    RunSideBySide(state, sq, lua);             \
  }                                            \
  BENCHMARK(NAME)->Unit(benchmark::kMillisecond)

SQ_SIDE_BY_SIDE(BM_RecursiveFib, kSqFib, kLuaFib);
SQ_SIDE_BY_SIDE(BM_NumericLoops, kSqLoops, kLuaLoops);
SQ_SIDE_BY_SIDE(BM_TableAndArrayAccess, kSqTables, kLuaTables);
SQ_SIDE_BY_SIDE(BM_StringBuilding, kSqStrings, kLuaStrings);
SQ_SIDE_BY_SIDE(BM_MethodCalls, kSqMethods, kLuaMethods);
SQ_SIDE_BY_SIDE(BM_CoroutineSwitches, kSqCoroutines, kLuaCoroutines);

// ---------------------------------------------------------------------------------------
// Calls across the C boundary.

constexpr int kNativeCalls = 1000000;
constexpr int kScriptCalls = 200000;

SQInteger SqNativeAdd(HSQUIRRELVM v) {
  SQInteger a = 0, b = 0;
  sq_getinteger(v, 2, &a);
  sq_getinteger(v, 3, &b);
  sq_pushinteger(v, a + b);
  return 1;
}

int LuaNativeAdd(lua_State* L) {
  lua_pushinteger(L, lua_tointeger(L, 1) + lua_tointeger(L, 2));
  return 1;
}

const char* const kSqCallNative = R"(
function run() { local s = 0; for (local i = 0; i < 1000000; i++) s = nativeadd(s, 1); return s; }
function scriptadd(a, b) { return a + b; }
)";
const char* const kLuaCallNative = R"(
function run() local s = 0 for i = 1, 1000000 do s = nativeadd(s, 1) end return s end
function scriptadd(a, b) return a + b end
)";

// Script code calling a native function.
void BM_ScriptCallsNative(benchmark::State& state) {
  SqScript sq(kSqCallNative);
  sq_pushroottable(sq.vm());
  sq_pushstring(sq.vm(), "nativeadd", -1);
  sq_newclosure(sq.vm(), SqNativeAdd, 0);
  sq_newslot(sq.vm(), -3, SQFalse);
  sq_pop(sq.vm(), 1);
  LuaScript lua(kLuaCallNative);
  lua_register(lua.state(), "nativeadd", LuaNativeAdd);
  RunSideBySide(state, [&] { return sq.Run(); }, [&] { return lua.Run(); }, kNativeCalls);
}
BENCHMARK(BM_ScriptCallsNative)->Unit(benchmark::kMillisecond);

// The host calling a script function through the C API.
void BM_NativeCallsScript(benchmark::State& state) {
  SqScript sq(kSqCallNative);
  LuaScript lua(kLuaCallNative);
  HSQUIRRELVM v = sq.vm();
  sq_pushroottable(v);
  sq_pushstring(v, "scriptadd", -1);
  sq_get(v, -2);
  HSQOBJECT fn;
  sq_getstackobj(v, -1, &fn);
  sq_addref(v, &fn);
  sq_pop(v, 2);
  auto sqrun = [&] {
    SQInteger s = 0;
    for (int i = 0; i < kScriptCalls; i++) {
      sq_pushobject(v, fn);
      sq_pushroottable(v);
      sq_pushinteger(v, s);
      sq_pushinteger(v, 1);
      sq_call(v, 3, SQTrue, SQTrue);
      sq_getinteger(v, -1, &s);
      sq_pop(v, 2);
    }
    return s;
  };
  lua_State* L = lua.state();
  auto luarun = [&] {
    lua_Integer s = 0;
    for (int i = 0; i < kScriptCalls; i++) {
      lua_getglobal(L, "scriptadd");
      lua_pushinteger(L, s);
      lua_pushinteger(L, 1);
      lua_call(L, 2, 1);
      s = lua_tointeger(L, -1);
      lua_pop(L, 1);
    }
    return s;
  };
  RunSideBySide(state, sqrun, luarun, kScriptCalls);
  sq_release(v, &fn);
}
BENCHMARK(BM_NativeCallsScript)->Unit(benchmark::kMillisecond);

}  // namespace
