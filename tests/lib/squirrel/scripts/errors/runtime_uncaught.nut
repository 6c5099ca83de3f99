// An uncaught error: the handler prints the message, the call stack and the locals.
function level2(p) {
  local text = "abc";
  local number = 1.5;
  return p.missing;
}
function level1() {
  local flag = true;
  local r = level2({}); return r;  // not a tail call: this frame stays on the stack
}
print("before\n");
level1();
print("never printed\n");
