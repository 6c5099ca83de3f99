// Variable arguments.
function count(...) { return vargc; }
print(count() + " " + count(1) + " " + count(1, "two", 3.0, null) + "\n");
function sum(...) { local s = 0; for (local i = 0; i < vargc; i++) s += vargv[i]; return s; }
print(sum(1, 2, 3, 4, 5) + "\n");
function fixedAndRest(a, b, ...) { local s = a + "," + b; for (local i = 0; i < vargc; i++) s += ";" + vargv[i]; return s; }
print(fixedAndRest(1, 2) + " | " + fixedAndRest(1, 2, 3, 4) + "\n");
try { fixedAndRest(1); } catch (e) { print(e + "\n"); }
function types(...) { local s = ""; for (local i = 0; i < vargc; i++) s += typeof vargv[i] + " "; return s; }
print(types(1, 1.5, "s", [], {}, null, true) + "\n");
function forward(...) {
  local args = [this];
  for (local i = 0; i < vargc; i++) args.append(vargv[i]);
  return sum.acall(args);
}
print(forward(10, 20, 30) + "\n");
function idx(...) { return vargv[vargc - 1]; }
print(idx("a", "b", "last") + "\n");
try { idx(); } catch (e) { print(e + "\n"); }
// vargv survives nested calls and generators
function nest(...) { local inner = sum(1, 1); return vargv[0] + inner + vargc; }
print(nest(100, 0) + "\n");
function vgen(...) { for (local i = vargc - 1; i >= 0; i--) yield vargv[i]; }
foreach (v in vgen("x", "y", "z")) print(v);
print("\n");
local va = function(...) { return vargc; };
print(va.call(this, 1, 2, 3) + "\n");
