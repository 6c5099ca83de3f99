// Classes: members, defaults, constructors, statics, inheritance, attributes.
class Animal {
  name = null;
  legs = 4;
  sounds = [];                       // a table or array default is shared by instances
  static kingdom = "animalia";
  constructor(n) { name = n; }
  function describe() { return name + " has " + legs + " legs"; }
  function speak() { return "..."; }
}
class Bird extends Animal {
  legs = 2;
  constructor(n) { base.constructor(n); }
  function speak() { return "tweet"; }
  function describe() { return base.describe() + " and says " + speak(); }
}
local a = Animal("cat"), b = Bird("robin");
print(a.describe() + "\n" + b.describe() + "\n");
print(a.kingdom + " " + b.kingdom + " " + Animal.kingdom + "\n");
print((b instanceof Bird) + " " + (b instanceof Animal) + " " + (a instanceof Bird) + "\n");
print((b.getclass() == Bird) + " " + (typeof Bird) + " " + (typeof b) + "\n");
a.sounds.append("meow");
print(b.sounds.len() + "\n");        // shared default array: 1
a.legs = 3;
print(a.legs + " " + Animal("dog").legs + "\n");
try { a.wings = 2; } catch (e) { print(e + "\n"); }
try { a.extra <- 1; } catch (e) { print(e + "\n"); }
try { Animal.added <- 1; } catch (e) { print(e + "\n"); }
// a class not yet instantiated accepts new members
class Open { }
Open.later <- function() { return "later"; };
Open.field <- 5;
local o = Open();
print(o.later() + " " + o.field + "\n");
// calling a class through another name, from another `this`
local holder = { make = Animal };
local made = holder.make("via holder");
print(made.name + " " + (made instanceof Animal) + "\n");
// members reachable from the class itself
print(Animal.legs + " " + typeof Animal.describe + "\n");
// instance without a constructor
class Plain { v = 1; }
print(Plain().v + "\n");
try { Animal(); } catch (e) { print(e + "\n"); }
// three levels, base chain
class A { function who() { return "A"; } function chain() { return "A"; } }
class B extends A { function who() { return "B"; } function chain() { return base.chain() + "B"; } }
class C extends B { function chain() { return base.chain() + "C"; } }
local c = C();
print(c.who() + " " + c.chain() + "\n");
// free names inside methods: members, then the root table
::rootfunc <- function() { return "root"; };
class Finder { member = "m"; function find() { return member + rootfunc(); } }
print(Finder().find() + "\n");
// attributes
class Tagged </ kind = "demo" /> {
  </ min = 0, max = 10 /> level = 5;
  </ doc = "does things" /> function act() { return level; }
}
print(Tagged.getattributes(null).kind + " " + Tagged.getattributes("level").max + " " + Tagged.getattributes("act").doc + "\n");
Tagged.setattributes("level", { min = 1 });
print(Tagged.getattributes("level").min + "\n");
// class expression and instance()
local Anon = class { x = 1; function get() { return x; } };
print(Anon().get() + " " + Anon.instance().x + "\n");
// iterating a class and an instance
local names = [];
foreach (k, v in Plain) names.append(k);
print(names.len() + " " + names[0] + "\n");
// an instance iterates only through _nexti
try { foreach (k, v in Plain()) print(k + "=" + v + "\n"); } catch (e) print(e + "\n");
// _inherited
class Tracked { function _inherited(attr) { ::inherits <- (::inherits + 1); } }
::inherits <- 0;
class T1 extends Tracked {}
class T2 extends Tracked {}
print(::inherits + "\n");
// nested class names
local ns = {};
class ns.Inner { function hi() { return "inner"; } }
print(ns.Inner().hi() + "\n");
print(Bird.rawin("speak") + " " + b.rawin("legs") + " " + b.rawin("nothing") + "\n");
