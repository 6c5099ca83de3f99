// Classes and `this`: a function fetched from a class runs with the caller's `this`; `parent`;
// _newmember; a class freezes once it has an instance.
class Base {
  name = "base";
  static count = 0;
  constructor(a) { ::print("Base.constructor this is a " + typeof this + ", a=" + a + "\n"); }
  function describe() { return typeof this; }
}
class Derived extends Base {
  constructor() { Base.constructor(5); }
}
Derived();
print("Base.describe() at the root: " + Base.describe() + "\n");
print((Derived.parent == Base) + " " + (Base.parent == null) + "\n");
local proto = { b = 2 };
local t = delegate proto : { a = 1 };
print((t.parent == proto) + " " + t.b + "\n");
local who = { function f() { return parent.b; } };
who = delegate proto : who;
print(who.f() + "\n");
try { local n = 5; n.parent; } catch (e) print(e + "\n");
class Watched {
  function _newmember(index, value, attributes, isstatic) {
    ::print("newmember " + index + " static=" + isstatic + "\n");
  }
}
class Sub extends Watched { x = 1; static y = 2; function f() {} }
print(("x" in Sub) + "\n");
Sub.z <- 3;
local inst = Base(1);
try { Base.count = 3; } catch (e) print(e + "\n");
try { inst.count = 3; } catch (e) print(e + "\n");
Base.count++;
Base.count += 2;
print(Base.count + "\n");
try { Base.added <- 3; } catch (e) print(e + "\n");
// A class answers rawget, rawset and rawin; a _newmember that calls rawset stores the member.
class Stored {
  function _newmember(index, value, attributes, isstatic) { rawset(index, value); }
  x = 1;
  function f() { return "f of " + typeof this; }
}
print(Stored.rawin("x") + " " + Stored.rawget("x") + " " + Stored.rawin("nope") + "\n");
Stored.rawset("y", 5);
print(Stored.rawget("y") + " " + Stored().f() + " " + Stored().y + "\n");
try { Stored.rawget("nope"); } catch (e) print(e + "\n");
try { Stored.rawset("late", 1); } catch (e) print(e + "\n");
