// Strings: literals, escapes, verbatim strings and the string delegate.
local s = "Hello, World";
print(s.len() + "\n");                                  // 12
print(s.toupper() + "|" + s.tolower() + "\n");
print(s.slice(7) + "|" + s.slice(0, 5) + "|" + s.slice(-5) + "|" + s.slice(-5, -1) + "\n");
print(s.find("o") + " " + s.find("o", 5) + " " + s.find("xyz") + " " + s.find("") + "\n"); // 4 8 null 0
print(s[0] + " " + s[s.len() - 1] + "\n");             // 72 100
print("tab\there|quote\"|backslash\\|hex\x41\x62|nul-free\n");
print(@"verbatim \n stays, ""quotes"" double" + "\n");
print(@"two
lines" + "\n");
print("123".tointeger() + 1 + " " + "-7".tointeger() + " " + "2.5".tofloat() * 2 + " " + "3.9".tointeger() + "\n");
try { "abc".tointeger(); } catch (e) { print(e + "\n"); }
print("x".tostring() + (5).tostring() + (2.5).tostring() + "\n");
print((97).tochar() + (98).tochar() + "\n");
local acc = "";
for (local i = 0; i < 5; i++) acc += i;
print(acc + "\n");                                      // 01234
print(("a" + "b" == "ab") + " " + ("abc" < "abd") + "\n");
local cnt = 0;
foreach (i, c in "abc") { print(i + ":" + c.tochar() + " "); cnt++; }
print(cnt + "\n");
print(typeof "".len() + " " + "".len() + "\n");
try { local x = s[100]; } catch (e) { print(e + "\n"); }
try { s.slice(5, 2); } catch (e) { print(e + "\n"); }
print("caf\xc3\xa9".len() + "\n");                     // bytes, not characters: 5
print("weakref:" + typeof "s".weakref() + "\n");
