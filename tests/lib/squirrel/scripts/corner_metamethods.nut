// _newslot/_delslot on tables with a delegate and on instances; _get; _cmp; comparisons.
local d = {
  function _newslot(k, v) { ::print("_newslot " + k + "\n"); }
  function _delslot(k) { ::print("_delslot " + k + "\n"); }
};
local t = delegate d : { b = 2 };
t.a <- 1;
print(("a" in t) + "\n");
delete t.b;
print(("b" in t) + "\n");
class K {
  function _newslot(k, v) { ::print("instance _newslot " + k + "\n"); }
  function _delslot(k) { ::print("instance _delslot " + k + "\n"); }
}
local k = K();
k.z <- 1;
delete k.z;
class Plain {}
try { Plain().z <- 1; } catch (e) print(e + "\n");
try { delete Plain().z; } catch (e) print(e + "\n");
local g = delegate { function _get(key) { throw "boom"; } } : {};
try { print(g.foo); } catch (e) print(e + "\n");
print(g.len() + " " + g.rawin("x") + "\n");
class Bad { function _cmp(o) { return "x"; } }
class Thrower { function _cmp(o) { throw "cmp"; } }
class Good { v = 0; constructor(x) { v = x; } function _cmp(o) { return v - o.v; } }
foreach (p in [[Bad(), Bad()], [Thrower(), Thrower()], [{}, []], ["a", 1], [1.5, "b"], [true, false], [Good(1), Good(2)]]) {
  try { print((p[0] < p[1]) + "\n"); } catch (e) print(e + "\n");
}
print((null < 1) + " " + (1 < null) + " " + (null < "s") + " " + (null >= null) + "\n");
