// Functions, closures and free variables (captured by value when the closure is made).
function add(a, b) { return a + b; }
print(add(2, 3) + "\n");
local mul = function(a, b) { return a * b; };
print(mul(4, 5) + " " + typeof mul + "\n");
local x = 10;
local addx = function(v) : (x) { return v + x; };
x = 20;                                   // the closure kept the value 10
print(addx(1) + "\n");
function counter() {
  local state = { n = 0 };
  return function() : (state) { state.n++; return state.n; };
}
local c1 = counter(), c2 = counter();
c1(); c1();
print(c1() + " " + c2() + "\n");          // 3 1
function makeAdders() {
  local res = [];
  for (local i = 0; i < 3; i++) res.append(function(v) : (i) { return v + i; });
  return res;
}
local adders = makeAdders();
print(adders[0](10) + " " + adders[1](10) + " " + adders[2](10) + "\n");
// a free variable can be a global name, captured when the closure is made
gval <- "global";
local cg = function() : (gval) { return gval; };
gval = "changed";
print(cg() + "\n");
// nested free variables
local outer = 1;
local f1 = function() : (outer) { local inner = 2; return function() : (outer, inner) { return outer + inner; }; };
print(f1()() + "\n");
// an unlisted outer local is looked up as a global name
local hidden = "local";
::hidden <- "root";
local peek = function() { return hidden; };
print(peek() + "\n");
// local function: not visible to itself, so recursion goes through a global
local function twice(v) { return v * 2; }
print(twice(21) + "\n");
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
print(fact(10) + "\n");
// this binding
local obj = { val = 7, get = function() { return this.val; } };
print(obj.get() + "\n");
local other = { val = 99 };
print(obj.get.call(other) + " " + obj.get.pcall(other) + " " + obj.get.acall([other]) + "\n");
local bound = obj.get.bindenv(other);
print(bound() + " " + obj.get() + "\n");
print(add.call(this, 1, 2) + " " + add.acall([this, 3, 4]) + "\n");
// functions are values
local ops = { plus = add, times = mul };
print(ops.plus(1, 1) + ops.times(3, 3) + "\n");
try { add(1); } catch (e) { print(e + "\n"); }
try { add(1, 2, 3); } catch (e) { print(e + "\n"); }
print(callee != null ? "callee ok\n" : "no\n");
local selfref = function() { return typeof callee(); };
print(selfref() + "\n");
local cs = compilestring("return 6 * 7");
print(cs() + "\n");
try { compilestring("return ("); } catch (e) { print("compile: " + e + "\n"); }
local wr = add.weakref();
print(typeof wr + " " + (wr.ref() == add) + "\n");
