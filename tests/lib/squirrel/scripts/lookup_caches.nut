// One lookup site meeting objects of different shapes: instances of classes whose members sit
// at different places (fields and methods under the same name), and tables that grow between
// lookups, always find the right slot.
class A { x = "A.x"; y = "A.y"; }
class B { y = "B.y"; x = "B.x"; }
class C { function x() { return "C.x()"; } y = "C.y"; }
class D extends B { z = "D.z"; }
function getx(o) { return typeof o.x == "function" ? o.x() : o.x; }
function sety(o, v) { o.y = v; return o.y; }
foreach (o in [A(), B(), C(), D(), A(), C(), { x = "table.x", y = "table.y" }]) print(getx(o) + " ");
print("\n");
foreach (o in [A(), B(), C(), D(), { y = 0 }]) print(sety(o, "set") + " ");
print("\n");
// a table that grows (and rehashes) between lookups from the same site
local t = { key = 0 };
function bump(tbl) { tbl.key = tbl.key + 1; return tbl.key; }
for (local i = 0; i < 100; i++) {
  bump(t);
  t["k" + i] <- i;
}
print(bump(t) + " " + t.len() + "\n");
// removing and re-adding the key moves it
delete t.key;
t.key <- 50;
print(bump(t) + "\n");
// the same site on tables where the key sits in different nodes
local tables = [];
for (local i = 0; i < 20; i++) {
  local tt = {};
  for (local j = 0; j < i; j++) tt["f" + j] <- j;
  tt.key <- i * 10;
  tables.append(tt);
}
local sum = 0;
foreach (tt in tables) sum += tt.key;
print(sum + "\n");
// method calls on arrays and strings at one site
function size(o) { return o.len(); }
print(size([1, 2, 3]) + " " + size("four") + " " + size({ a = 1 }) + "\n");
// a class that gains a member before its first instance
class E { a = 1; }
E.b <- 2;
local e = E();
print(e.a + " " + e.b + "\n");
