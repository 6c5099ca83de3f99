// Runtime error texts as scripts and logs see them.
function va(...) { return vargv[5]; }
function nova() { return vargv[0]; }
function vaname(...) { return vargv["x"]; }
local cases = [
  function() { return va(1, 2); },
  function() { return nova(); },
  function() { return vaname(1); },
  function() { return "abc".slice(1, 10); },
  function() { return [1, 2].slice(2, 1); },
  function() { return [1, 2].slice(0, 3); },
  function() { return clone "s"; },
  function() { return 1 < "a"; },
  function() { local t = {}; return delegate t : t; },
  function() { class A {} delete A().x; },
  function() { return {}.foo; },
  function() { return [1][3]; },
  function() { return 1 + {}; },
  function() { return 1 / 0; },
  function() { local n = 5; return n.parent; },
];
foreach (i, f in cases) {
  try { f(); print(i + ": no error\n"); } catch (e) print(i + ": " + e + "\n");
}
