// Generators: yield, resume, foreach, status, errors.
function count(from, to) { for (local i = from; i <= to; i++) yield i; return "finished"; }
local g = count(1, 3);
print(typeof g + " " + g.getstatus() + "\n");
print(resume g + " " + resume g + " " + resume g + "\n");
print(resume g + " " + g.getstatus() + "\n");       // the return value, then dead
try { resume g; } catch (e) { print(e + "\n"); }
local s = "";
foreach (v in count(5, 8)) s += v + " ";
print(s + "\n");
foreach (i, v in count(10, 11)) print(i + "=" + v + " ");
print("\n");
// generators keep their locals between resumes
function fib() { local a = 0, b = 1; for (;;) { yield a; local t = a + b; a = b; b = t; } }
local f = fib();
local out = [];
for (local i = 0; i < 12; i++) out.append(resume f);
print(out[11] + " " + out.len() + "\n");
// a generator that is running cannot be resumed
function selfresume() { yield resume ::gself; }
::gself <- selfresume();
try { resume ::gself; } catch (e) { print(e + " " + ::gself.getstatus() + "\n"); }
// yield inside try/catch keeps the trap
function guarded() {
  try { yield "in try"; throw "boom"; }
  catch (e) { yield "caught " + e; }
  yield "after";
}
foreach (v in guarded()) print(v + "; ");
print("\n");
// generators with varargs and `this`
function spread(...) { for (local i = 0; i < vargc; i++) yield vargv[i] + this.offset; }
local ctx = { offset = 100, spread = spread };
foreach (v in ctx.spread(1, 2, 3)) print(v + " ");
print("\n");
// nested generators
function inner() { yield "a"; yield "b"; }
function outer() { foreach (x in inner()) { yield x + "1"; yield x + "2"; } }
foreach (v in outer()) print(v + " ");
print("\n");
// an error inside a generator kills it
function failing() { yield 1; throw "gen error"; }
local fg = failing();
resume fg;
try { resume fg; } catch (e) { print(e + " " + fg.getstatus() + "\n"); }
// break out of a generator loop; the generator stays suspended
local g3 = count(1, 100);
foreach (v in g3) { if (v == 3) break; }
print(g3.getstatus() + " " + resume g3 + "\n");
try { resume 5; } catch (e) { print(e + "\n"); }
// generator frames are deep-safe
function counter2(n) { local i = 0; while (i < n) yield i++; }
local total = 0;
foreach (v in counter2(10000)) total += v;
print(total + "\n");
