// try/catch/throw and runtime errors.
try { throw "plain"; } catch (e) { print("1 " + e + "\n"); }
try { throw 42; } catch (e) { print("2 " + e + " " + typeof e + "\n"); }
try { throw { code = 7 }; } catch (e) { print("3 " + e.code + "\n"); }
function thrower(x) { if (x > 2) throw "too big: " + x; return x; }
function middle(x) { return thrower(x) * 10; }
try { print("4 " + middle(1) + "\n"); print(middle(5) + "\n"); } catch (e) { print("4 " + e + "\n"); }
// nested try blocks and rethrow
try {
  try { throw "inner"; } catch (e) { print("5 caught " + e + "\n"); throw e + "+outer"; }
} catch (e) { print("5 " + e + "\n"); }
// break, continue and return leave try blocks cleanly
for (local i = 0; i < 3; i++) {
  try { if (i == 1) continue; if (i == 2) break; print("6 body " + i + "\n"); } catch (e) {}
}
function ret() { try { return "returned"; } catch (e) { return "no"; } }
print("7 " + ret() + "\n");
try { throw "after loops"; } catch (e) { print("8 " + e + "\n"); }
// runtime errors are catchable
local errors = [
  function() { return null.x; },
  function() { return 1 + null; },
  function() { return {} < {}; },
  function() { local a = null; a(); },
  function() { return 1 / 0; },
  function() { return 1 % 0; },
  function() { return [][0]; },
  function() { return undefined_name; },
  function() { return -{}; },
  function() { return ~1.5; },
  function() { return 1 << "x"; },
  function() { local c = class {}; local i = c(); i.x = 1; },
  function() { return typeof (1 instanceof 2); },
  function() { return vargv[0]; },
  function() { return "x" in 5; },
  function() { foreach (x in 5) {} },
  function() { delete [].x; },
  function() { local t = {}; t[null] <- 1; }
];
foreach (i, f in errors) {
  try { f(); print("no error " + i + "\n"); } catch (e) { print(i + ": " + e + "\n"); }
}
// errors in natives unwind to the catching frame
try { [1, 2].sort(function(a, b) { throw "in comparator"; }); } catch (e) { print("9 " + e + "\n"); }
// assert
try { assert(1 == 2); } catch (e) { print("10 " + e + "\n"); }
assert(true);
// the VM is usable after errors
local sum = 0;
for (local i = 0; i < 10; i++) sum += i;
print("11 " + sum + "\n");
// an exception variable is a local of the catch block
try { throw "scoped"; } catch (err) { local copy = err; print("12 " + copy + "\n"); }
