// An uncaught error: the handler prints the message, the call stack and the locals.
function level2(p) {
  local text = "abc";
  local number = 1.5;
  return p.missing;
}
function level1() {
  local flag = true;
  return level2({});
}
print("before\n");
level1();
print("never printed\n");
