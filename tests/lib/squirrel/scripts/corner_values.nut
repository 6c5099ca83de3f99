// clone, foreach and `in` on values that do not support them.
foreach (v in [1, 1.5, true, null, function() {}, print, "s"]) {
  try { local c = clone v; print("cloned " + typeof c + "\n"); } catch (e) print(e + "\n");
}
class NoIter { x = 1 }
try { foreach (k, v in NoIter()) print(k); } catch (e) print(e + "\n");
class Iter { function _nexti(prev) { return prev == null ? 0 : null; } function _get(i) { return "v" + i; } }
foreach (k, v in Iter()) print(k + "=" + v + "\n");
print(("x" in 5) + " " + (0 in "abc") + " " + (5 in [1]) + " " + ("len" in []) + "\n");
