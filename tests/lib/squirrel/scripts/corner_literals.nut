// Number and string literals, string conversions, enums and `delegate`.
print(0777 + " " + 010 + " " + 089 + " " + 0x + " " + 0x1F + "\n");
print(1.2.3 + " " + 1e3 + " " + 1.5e3 + "\n");
print("\x41\x0042\x414243".len() + " " + "\x41\x0042" + "\n");
foreach (s in ["1e3", "12abc", "  5", "0x10", "1.5", "-3", "abc", "", "3.", ".5", "99999999999"]) {
  local f, i;
  try f = s.tofloat(); catch (e) f = e;
  try i = s.tointeger(); catch (e) i = e;
  print("[" + s + "] " + f + " | " + i + "\n");
}
enum E { A, B = 10, C, D = "s", F }
print(E.A + " " + E.B + " " + E.C + " " + E.D + " " + E.F + "\n");
local base = { x = 1 };
try { local both = delegate base : { y = 2 }, 5; } catch (e) print(e + "\n");
local c = delegate base : { y = 2 };
print(c.x + " " + c.y + "\n");
function twice(a, a) { return a; }
print(twice(1, 2) + "\n");
