// Calls: tail calls reuse the frame, stack information, function information, and errors that
// leave a thread's wake-up.
function count(n, acc) { if (n == 0) return acc; return count(n - 1, acc + 1); }
print(count(1000000, 0) + "\n");
function ping(n) { if (n == 0) return "ping"; return pong(n - 1); }
function pong(n) { if (n == 0) return "pong"; return ping(n - 1); }
print(ping(200001) + "\n");
// a tail call through varargs and default parameters
function sum(...) { local s = 0; for (local i = 0; i < vargc; i++) s += vargv[i]; return s; }
function sum3(a, b, c) { return sum(a, b, c); }
print(sum3(1, 2, 3) + "\n");
function withdef(a, b = 10) { return a + b; }
function calldef(a) { return withdef(a); }
print(calldef(5) + "\n");
// a tail call to a native function or a class is an ordinary call
function len(s) { return s.len(); }
print(len("abcd") + "\n");
class Point { x = 0; constructor(v) { x = v; } }
function make(v) { return Point(v); }
print(make(3).x + "\n");
// a constructor that ends in a call still gives the instance
class Wrapped { v = 0; constructor(a) { v = a; return calldef(a); } }
print(Wrapped(1).v + "\n");
// errors in a tail-called function unwind to the nearest handler
function fail(n) { if (n == 0) throw "failed at the bottom"; return fail(n - 1); }
try { fail(10000); } catch (e) { print(e + "\n"); }
function arity(a, b) { return a + b; }
function wrongarity(a) { return arity(a); }
try { wrongarity(1); } catch (e) { print(e + "\n"); }
// an endless recursion that is not a tail call runs out of stack
function endless(n) { return 1 + endless(n + 1); }
try { endless(0); } catch (e) { print(e + "\n"); }

// getstackinfos: level 0 is getstackinfos itself, then the callers
function where(level) {
  local si = getstackinfos(level);
  if (si == null) return "none";
  return si.func + " " + si.src + " " + si.line;
}
function named() { return where(1) + " | " + where(2) + " | " + where(3); }
print(named() + "\n");
print(where(0) + "\n");
local anon = function() { return where(2); };
print(anon() + "\n");
function tailed(n) { if (n > 0) return tailed(n - 1); return where(2) + " | " + where(3); }
function calltail() { return tailed(3); }
print(calltail() + "\n");
function withlocals(a) { local b = a * 2; local si = getstackinfos(1); return si.locals.a + si.locals.b; }
print(withlocals(4) + "\n");
[2, 1].sort(function(x, y) { print(where(2) + " | " + where(3) + "\n"); return x - y; });
print(where(100) + "\n");

// closure.getinfos
function show(t) {
  local keys = [];
  foreach (k, v in t) keys.append(k);
  keys.sort();
  local out = "";
  foreach (k in keys) {
    local v = t[k];
    if (typeof v == "array") {
      local s = "[";
      foreach (i, x in v) s += (i ? "," : "") + x;
      v = s + "]";
    }
    out += k + "=" + v + " ";
  }
  print(out + "\n");
}
function add(a, b) { return a + b; }
show(add.getinfos());
function vararg(x, ...) { return x; }
show(vararg.getinfos());
show(function() {}.getinfos());
show(print.getinfos());
show([].append.getinfos());
show(getstackinfos.getinfos());

// an error that ends a thread's wake-up goes to the error handler, then to the caller
local th = newthread(function(a) { local got = suspend(a); throw "thread failed with " + got; });
print(th.call(1) + "\n");
try { th.wakeup(2); } catch (e) { print("caught: " + e + "\n"); }
print(th.getstatus() + "\n");
