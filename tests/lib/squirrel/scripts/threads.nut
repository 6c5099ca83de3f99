// Threads (coroutines): call, suspend, wakeup, status, errors.
function worker(a, b) {
  print("start " + a + " " + b + "\n");
  local got = suspend("first");
  print("woke with " + got + "\n");
  got = suspend("second");
  print("woke with " + got + "\n");
  return "done";
}
local t = newthread(worker);
print(typeof t + " " + t.getstatus() + "\n");
local r = t.call("x", "y");
print("yielded " + r + " " + t.getstatus() + "\n");
r = t.wakeup("w1");
print("yielded " + r + "\n");
r = t.wakeup("w2");
print("returned " + r + " " + t.getstatus() + "\n");
// a finished thread can be called again
r = t.call(1, 2);
print("yielded " + r + "\n");
t.wakeup(); t.wakeup();
print(t.getstatus() + "\n");
// suspend without a value, wakeup without a value
local t2 = newthread(function() { local v = suspend(); print("got " + v + "\n"); return 7; });
print(t2.call() + "\n");
print(t2.wakeup() + "\n");
// a generator-like counter on a thread
local ticker = newthread(function(step) { local n = 0; while (true) { n += step; suspend(n); } });
ticker.call(5);
ticker.wakeup(); ticker.wakeup();
print(ticker.wakeup() + "\n");                 // 20
// errors
try { t2.wakeup(); } catch (e) { print(e + "\n"); }
local bad = newthread(function() { suspend(1); throw "inside thread"; });
bad.call();
try { bad.wakeup(); } catch (e) { print("caught: " + e + " " + bad.getstatus() + "\n"); }
local busy = newthread(function() { suspend(); });
busy.call();
try { busy.call(); } catch (e) { print(e + "\n"); }
// threads share the root table
::shared <- 0;
local inc = newthread(function() { while (true) { ::shared++; suspend(); } });
inc.call(); inc.wakeup(); inc.wakeup();
print(::shared + "\n");
// a thread suspended inside nested script calls resumes in place
function deepwait(n) { if (n == 0) { suspend("bottom"); return 0; } return 1 + deepwait(n - 1); }
local dt = newthread(deepwait);
print(dt.call(50) + "\n");
print(dt.wakeup() + "\n");
// suspending the main thread from a metamethod is refused
class Sus { function _add(o) { return suspend(1); } }
local mt = newthread(function() { return Sus() + 1; });
try { mt.call(); } catch (e) { print(e + "\n"); }
