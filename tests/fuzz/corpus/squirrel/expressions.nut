local a = [1, 2.5, "x"]; local t = {k = a.len(), f = function(x) { return x * 2; }};
class C { v = 0; constructor(n) { v = n; } function get() { return v; } }
local c = C(t.f(3)); c.get() + a[1];
local b = blob(8); b.writen(7, 'i');
