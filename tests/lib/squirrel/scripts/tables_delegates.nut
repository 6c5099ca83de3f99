// Tables, slots and delegation.
local t = { a = 1, b = "two", ["c d"] = 3, [10] = "ten", function f() { return this.a + 1; } };
print(t.a + " " + t.b + " " + t["c d"] + " " + t[10] + " " + t.f() + "\n");
print(t.len() + "\n");                                   // 5
t.e <- 5;
t["f" + "g"] <- 6;
print(t.len() + " " + t.e + " " + t.fg + "\n");
t.a = 100;
print(t.a + "\n");
try { t.missing = 1; } catch (e) { print(e + "\n"); }   // assignment needs an existing slot
try { local x = t.missing; } catch (e) { print(e + "\n"); }
print(("a" in t) + " " + ("zz" in t) + " " + (10 in t) + "\n");
local old = delete t.a;
print(old + " " + ("a" in t) + " " + t.len() + "\n");
print(t.rawget("b") + " " + t.rawin("b") + " " + t.rawin("nope") + "\n");
t.rawset("r", 9);
print(t.r + " " + t.rawdelete("r") + " " + t.rawin("r") + "\n");
// keys of different types are different keys
local k = {};
k[1] <- "int"; k[1.0] <- "float"; k["1"] <- "string"; k[true] <- "bool";
print(k[1] + " " + k[1.0] + " " + k["1"] + " " + k[true] + " " + k.len() + "\n");
// iteration visits every slot once
local sum = 0, n = 0;
local big = {};
for (local i = 0; i < 100; i++) big[i] <- i;
foreach (key, val in big) { sum += val; n++; }
print(n + " " + sum + "\n");                             // 100 4950
for (local i = 0; i < 100; i += 2) delete big[i];
print(big.len() + "\n");                                 // 50
// delegates
local base = { greet = function() { return "hi " + name; }, shared = 1 };
local obj = delegate base : { name = "obj" };
print(obj.greet() + " " + obj.shared + " " + ("shared" in obj) + " " + obj.rawin("shared") + "\n");
obj.shared = 2;                                          // found through the delegate
print(base.shared + "\n");
local meta = {
  _get = function(key) { return "<" + key + ">"; },
  _set = function(key, val) { print("set " + key + "=" + val + "\n"); },
  _newslot = function(key, val) { print("newslot " + key + "\n"); rawset(key, val * 10); },
  _delslot = function(key) { print("delslot " + key + "\n"); },
  _typeof = function() { return "special"; },
  _tostring = function() { return "<special table>"; },
  _call = function(thisobj, x) { return x * 2; }
};
local sp = delegate meta : {};
print(sp.anything + " " + typeof sp + " " + sp + " " + sp(21) + "\n");
sp.x = 5;
sp.y <- 4;
print(sp.y + " " + sp.z + "\n");                         // the slot made by _newslot, then _get
delete sp.nothere;
local cl = clone obj;
cl.name = "copy";
print(cl.greet() + " " + obj.greet() + "\n");
print(getroottable().rawin("print") + " " + (::print == print) + "\n");
::globalthing <- 42;
print(globalthing + "\n");
try { local x = delegate 5 : {}; } catch (e) { print(e + "\n"); }
local loopa = {}, loopb = delegate loopa : {};
try { delegate loopb : loopa; } catch (e) { print(e + "\n"); }
t.clear();
print(t.len() + "\n");
// integer keys: dense ones, negative and far ones, deletions, null values
local ik = {};
for (local i = 0; i < 1000; i++) ik[i] <- i * 2;
ik[-1] <- "neg"; ik[5000000] <- "far"; ik["s"] <- "str"; ik[3] <- null;
print(ik.len() + " " + ik[999] + " " + ik[-1] + " " + ik[5000000] + " " + ik.s + " " + (3 in ik) + " " + ik[3] + "\n");
for (local i = 0; i < 1000; i += 3) delete ik[i];
print(ik.len() + " " + (0 in ik) + " " + (1 in ik) + "\n");
local cnt = 0, ksum = 0;
foreach (key, val in ik) { cnt++; if (typeof key == "integer" && key >= 0 && key < 1000) ksum += key; }
print(cnt + " " + ksum + "\n");                         // 669 332667
local ikc = clone ik;
ikc[1] = "changed";
print(ik[1] + " " + ikc[1] + " " + ikc.len() + "\n");
try { local x = ik[3 * 7]; } catch (e) { print(e + "\n"); }
