// foreach over every iterable kind, and switch.
foreach (i, v in [10, 20, 30]) print(i + ":" + v + " ");
print("\n");
foreach (v in ["only", "values"]) print(v + " ");
print("\n");
local t = { one = 1 };
foreach (k, v in t) print(k + "=" + v + "\n");
foreach (i, c in "hi") print(i + ":" + c + " ");
print("\n");
local keys = [];
foreach (k, v in { a = 1, b = 2, c = 3 }) keys.append(k);
keys.sort();
print(keys[0] + keys[1] + keys[2] + "\n");
function gen() { yield "g1"; yield "g2"; }
foreach (v in gen()) print(v + " ");
print("\n");
// nested loops with break and continue
for (local i = 0; i < 3; i++) {
  foreach (j, v in [0, 1, 2]) {
    if (j == 1) continue;
    if (i == 2) break;
    print(i + "" + j + " ");
  }
}
print("\n");
// modifying the loop variables does not change the iteration
local arr = [1, 2, 3];
foreach (i, v in arr) { v = 100; i = 100; }
print(arr[0] + "\n");
// empty containers
foreach (x in []) print("never");
foreach (x in {}) print("never");
foreach (x in "") print("never");
print("empty ok\n");
// switch
function classify(v) {
  switch (v) {
    case 0: return "zero";
    case 1:
    case 2: return "small";
    case "s": return "string";
    case 3.5: return "float";
    default: return "other";
  }
}
print(classify(0) + " " + classify(1) + " " + classify(2) + " " + classify("s") + " " + classify(3.5) + " " + classify(99) + "\n");
local log = "";
switch (2) {
  case 1: log += "1";
  case 2: log += "2";
  case 3: log += "3"; break;
  case 4: log += "4";
}
print(log + "\n");                        // falls through: 23
local x = 10, res = "";
switch (x) { case 5 + 5: res = "computed case"; break; default: res = "default"; }
print(res + "\n");
switch ("none") { case "a": print("a\n"); }
print("no match, no default\n");
for (local i = 0; i < 4; i++) {
  switch (i) { case 1: continue; case 3: break; default: print("i" + i + " "); }
}
print("\n");
local nested = "";
switch (1) { case 1: switch (2) { case 2: nested = "inner"; break; } nested += "+outer"; break; }
print(nested + "\n");
// a long else-if chain
local pick = 37, found = -1;
if (pick == 0) found = 0;
else if (pick == 1) found = 1; else if (pick == 2) found = 2; else if (pick == 3) found = 3;
else if (pick == 36) found = 36; else if (pick == 37) found = 37; else if (pick == 38) found = 38;
else found = 99;
print(found + "\n");
