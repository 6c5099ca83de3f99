// Default parameter values, evaluated when the function is made (a function that has them
// cannot also take varargs: errors/compile_param_varargs).
local k = 10;
function f(a, b = 2, c = k * 2) { return a + " " + b + " " + c; }
print(f(1) + "\n");
print(f(1, 3) + "\n");
print(f(1, 3, 4) + "\n");
try { f(); } catch (e) print(e + "\n");
try { f(1, 2, 3, 4); } catch (e) print(e + "\n");
class P { v = 0; constructor(x = 7) { v = x; } }
print(P().v + " " + P(8).v + "\n");
local gen = function(n = 3) { for (local i = 0; i < n; i++) yield i; };
foreach (v in gen()) print(v + " ");
print("\n");
