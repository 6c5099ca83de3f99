// Weak references in slots read back as their target, and as null once it is gone.
local o = { name = "target" };
local w = o.weakref();
local t = { r = w };
local a = [w];
class C { s = null }
C.s <- w;
function show(t, a) {
  print(typeof t.r + " " + typeof a[0] + " " + typeof C.s + " " + typeof t.rawget("r") + "\n");
  foreach (v in a) print("foreach: " + typeof v + "\n");
}
show(t, a);
print(t.r.name + "\n");
o = null;
show(t, a);
print(typeof w + " " + typeof w.ref() + "\n");
