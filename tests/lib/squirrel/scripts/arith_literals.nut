// Adding, subtracting, multiplying by or taking the remainder by an integer literal gives
// what the same operation with the value in a variable gives, for every kind of left
// operand, errors included.
class V {
  n = 0;
  constructor(x) { n = x; }
  function _add(o) { return "V+" + o; }
  function _sub(o) { return "V-" + o; }
  function _mul(o) { return "V*" + o; }
  function _modulo(o) { return "V%" + o; }
}
one <- 1; big <- 2147483647; small <- -2147483648; arr <- [];
three <- 3; zero <- 0; minusone <- -1;
function show(f) {
  try { return "" + f(); } catch (e) { return "error: " + e; }
}
local cases = [
  [function() { return 41 + 1; }, function() { return 41 + one; }],
  [function() { return 43 - 1; }, function() { return 43 - one; }],
  [function() { return 2147483647 + 1; }, function() { return big + one; }],
  [function() { return -2147483648 - 1; }, function() { return small - one; }],
  [function() { return 1.5 + 1; }, function() { return 1.5 + one; }],
  [function() { return 1.5 - 1; }, function() { return 1.5 - one; }],
  [function() { return "s" + 1; }, function() { return "s" + one; }],
  [function() { return V(0) + 1; }, function() { return V(0) + one; }],
  [function() { return V(0) - 1; }, function() { return V(0) - one; }],
  [function() { return null + 1; }, function() { return null + one; }],
  [function() { return "s" - 1; }, function() { return "s" - one; }],
  [function() { return true - 1; }, function() { return true - one; }],
  [function() { return arr + 1; }, function() { return arr + one; }],
  [function() { return 14 * 3; }, function() { return 14 * three; }],
  [function() { return 2147483647 * 3; }, function() { return big * three; }],
  [function() { return -2147483648 * -1; }, function() { return small * minusone; }],
  [function() { return 1.5 * 3; }, function() { return 1.5 * three; }],
  [function() { return V(0) * 3; }, function() { return V(0) * three; }],
  [function() { return "s" * 3; }, function() { return "s" * three; }],
  [function() { return 14 % 3; }, function() { return 14 % three; }],
  [function() { return -14 % 3; }, function() { return -14 % three; }],
  [function() { return 7.5 % 3; }, function() { return 7.5 % three; }],
  [function() { return 14 % 0; }, function() { return 14 % zero; }],
  [function() { return 14 % -1; }, function() { return 14 % minusone; }],
  [function() { return -2147483648 % -1; }, function() { return small % minusone; }],
  [function() { return V(0) % 3; }, function() { return V(0) % three; }],
  [function() { return null % 3; }, function() { return null % three; }],
];
foreach (c in cases) {
  local a = show(c[0]), b = show(c[1]);
  print(a + (a == b ? "" : " differs from " + b) + "\n");
}
local x = 5;
x = x - 7 + 2;
print(x + " " + (x - -3) + " " + (x + -3) + "\n");
