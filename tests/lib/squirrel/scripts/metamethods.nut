// Instance metamethods.
class V {
  x = 0; y = 0;
  constructor(a, b) { x = a; y = b; }
  function _add(o) { return V(x + o.x, y + o.y); }
  function _sub(o) { return V(x - o.x, y - o.y); }
  function _mul(s) { return V(x * s, y * s); }
  function _div(s) { return V(x / s, y / s); }
  function _modulo(m) { return V(x % m, y % m); }
  function _unm() { return V(-x, -y); }
  function _cmp(o) { local a = x * x + y * y, b = o.x * o.x + o.y * o.y; return a < b ? -1 : (a > b ? 1 : 0); }
  function _typeof() { return "V"; }
  function _tostring() { return "V(" + x + "," + y + ")"; }
}
local p = V(1, 2), q = V(3, 4);
print((p + q) + " " + (q - p) + " " + (p * 3) + " " + (q / 2) + " " + (q % 3) + " " + (-p) + "\n");
print((p < q) + " " + (p > q) + " " + (p <= p) + " " + (q >= p) + " " + typeof p + "\n");
print("str " + p + "\n");
// only the left operand's metamethods count
try { local r = 2 * p; } catch (e) { print(e + "\n"); }
try { local r = p + 1; } catch (e) { print("inner: " + e + "\n"); }
// _cmp must return an integer
class BadCmp { function _cmp(o) { return 0.5; } }
try { local r = BadCmp() < BadCmp(); } catch (e) { print(e + "\n"); }
class NoCmp {}
try { local r = NoCmp() < NoCmp(); } catch (e) { print(e + "\n"); }
// _get / _set for members the class lacks
class Props {
  store = null;
  real = "real";
  constructor() { store = {}; }
  function _get(k) { if (k in store) return store[k]; return "missing:" + k; }
  function _set(k, v) { store[k] <- v; }
}
local pr = Props();
pr.color = "red";
print(pr.color + " " + pr.size + " " + pr.real + "\n");
pr.real = "changed";
print(pr.real + " " + ("real" in pr.store) + "\n");
// obj.f(a) passes obj as `this` even when f came from _get
class Dispatch {
  tag = "D";
  function _get(name) { return function(arg) : (name) { return tag + ":" + name + "(" + arg + ")"; }; }
}
local d = Dispatch();
print(d.anything(5) + "\n");
// _call
class Callable { mult = 3; function _call(origthis, v) { return v * mult; } }
local cb = Callable();
print(cb(14) + "\n");
// _cloned
class Cl { id = 0; function _cloned(orig) { id = orig.id + 1; } }
local c0 = Cl(); c0.id = 10;
local c1 = clone c0;
print(c0.id + " " + c1.id + "\n");
// _nexti drives foreach
class Range {
  n = 0;
  constructor(count) { n = count; }
  function _nexti(prev) { if (prev == null) return n > 0 ? 0 : null; return prev + 1 < n ? prev + 1 : null; }
  function _get(i) { return i * i; }
}
foreach (i, v in Range(4)) print(i + ":" + v + " ");
print("\n");
// metamethods on table delegates
local vecops = { _add = function(o) { return { v = this.v + o.v }; } };
local t1 = delegate vecops : { v = 1 };
local t2 = { v = 2 };
print((t1 + t2).v + "\n");
// a metamethod raising an error
class Thrower { function _add(o) { throw "no adding"; } }
try { Thrower() + 1; } catch (e) { print(e + "\n"); }
