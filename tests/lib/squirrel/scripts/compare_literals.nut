// Comparisons with small integer literals (carried in the instruction) agree with the same
// comparisons against a variable, for every kind of left-hand value and at the byte's edges.
local lits = [-129, -128, -1, 0, 2, 127, 128];
local vals = [-200, -129, -128, -127, -1, 0, 1, 2, 2.0, 1.5, 126, 127, 128, 300];
local bad = 0;
foreach (x in vals) {
  local l;
  l = -129; if ((x < -129) != (x < l) || (x <= -129) != (x <= l) || (x > -129) != (x > l) || (x >= -129) != (x >= l)) bad++;
  l = -128; if ((x < -128) != (x < l) || (x <= -128) != (x <= l) || (x > -128) != (x > l) || (x >= -128) != (x >= l)) bad++;
  l = -1; if ((x < -1) != (x < l) || (x <= -1) != (x <= l) || (x > -1) != (x > l) || (x >= -1) != (x >= l)) bad++;
  l = 0; if ((x < 0) != (x < l) || (x <= 0) != (x <= l) || (x > 0) != (x > l) || (x >= 0) != (x >= l)) bad++;
  l = 2; if ((x < 2) != (x < l) || (x <= 2) != (x <= l) || (x > 2) != (x > l) || (x >= 2) != (x >= l)) bad++;
  l = 127; if ((x < 127) != (x < l) || (x <= 127) != (x <= l) || (x > 127) != (x > l) || (x >= 127) != (x >= l)) bad++;
  l = 128; if ((x < 128) != (x < l) || (x <= 128) != (x <= l) || (x > 128) != (x > l) || (x >= 128) != (x >= l)) bad++;
}
print("mismatches " + bad + "\n");
local n = 0;
for (local i = -130; i < 130; i++) if (i >= -128 && i <= 127) n++;
print("in byte range " + n + "\n");
local count = 0;
while (count < 5) count++;
print("while " + count + "\n");
try { if ("a" < 1) print("no\n"); } catch (e) { print(e + "\n"); }
try { if (null > 1) print("null above\n"); else print("null not above\n"); } catch (e) { print(e + "\n"); }
local steps = 0;
for (local i = -5; i < 100; i++) steps++;
for (local i = -10; i < -3; i++) steps++;
for (local i = 0; i < 0; i++) steps++;
for (local i = 0.5; i < 3; i++) steps++;
print("loop steps " + steps + "\n");
