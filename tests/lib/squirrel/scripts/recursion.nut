// Deep recursion works up to the limit; past it the call fails with an error and the VM goes on.
function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); }
print(depth(5000) + "\n");
try { depth(1000000); } catch (e) { print(e + "\n"); }
print(depth(10) + "\n");
function forever() { forever(); }  // not a tail call: the stack runs out
try { forever(); } catch (e) { print(e + "\n"); }
// mutual recursion
function isEven(n) { return n == 0 ? true : isOdd(n - 1); }
function isOdd(n) { return n == 0 ? false : isEven(n - 1); }
print(isEven(1000) + " " + isOdd(777) + "\n");
// recursion through metamethods nests native calls: limited as well
class Loop { function _get(k) { return this[k]; } }
try { Loop().anything; } catch (e) { print(e + "\n"); }
// recursion through sort comparators
function sorter(depthleft) {
  return function(a, b) : (depthleft) { if (depthleft > 0) [2, 1].sort(sorter(depthleft - 1)); return a - b; };
}
[3, 1, 2].sort(sorter(20));
print("nested sorts ok\n");
try { [3, 1, 2].sort(sorter(100000)); } catch (e) { print(e + "\n"); }
// releasing a very long chain of tables does not exhaust the C stack
local head = null;
for (local i = 0; i < 100000; i++) head = { next = head };
head = null;
print("chain released\n");
// deep generator nesting
function g(n) { if (n > 0) foreach (v in g(n - 1)) yield v; else yield "leaf"; }
foreach (v in g(100)) print(v + "\n");
