// Arrays and the array delegate.
function show(a) { local s = "["; foreach (i, v in a) s += (i ? "," : "") + v; return s + "]"; }
local a = [1, 2, 3];
a.append(4); a.push(5);
print(show(a) + " " + a.len() + " " + a.top() + "\n");
print(a.pop() + " " + show(a) + "\n");
a.insert(0, 0); a.insert(a.len(), 99);
print(show(a) + "\n");
print(a.remove(1) + " " + show(a) + "\n");
a.extend([7, 8]);
print(show(a) + "\n");
a.reverse();
print(show(a) + "\n");
a.resize(3);
print(show(a) + "\n");
a.resize(5, "x");
print(show(a) + "\n");
print(show(a.slice(1, 3)) + " " + show(a.slice(-2)) + " " + show(a.slice(0)) + "\n");
local s = [5, 2, 8, 1, 9, 3, 7];
s.sort();
print(show(s) + "\n");
s.sort(function(x, y) { return y - x; });
print(show(s) + "\n");
local words = ["pear", "apple", "fig", "banana"];
words.sort();
print(show(words) + "\n");
words.sort(function(x, y) { return x.len() - y.len(); });
print(words[0] + " " + words[3] + "\n");
local big = [];
for (local i = 0; i < 1000; i++) big.append((i * 7919) % 1000);
big.sort();
local ok = true;
for (local i = 0; i < 1000; i++) if (big[i] != i) ok = false;
print(ok + "\n");
local arr2 = array(3, 0);
arr2[1] = "mid";
print(show(arr2) + " " + show(array(2)) + "\n");
local nested = [[1, 2], [3, [4, 5]]];
print(nested[1][1][0] + " " + nested.len() + "\n");
local copy = clone nested;
copy[0] = "changed";
print(typeof nested[0] + " " + copy[0] + " " + (copy[1] == nested[1]) + "\n");
print((0 in a) + " " + (10 in a) + " " + (-1 in a) + "\n");
try { a[10] = 1; } catch (e) { print(e + "\n"); }
try { local x = a[-1]; } catch (e) { print(e + "\n"); }
try { [].pop(); } catch (e) { print(e + "\n"); }
try { [].top(); } catch (e) { print(e + "\n"); }
try { a.remove(100); } catch (e) { print(e + "\n"); }
try { a.insert(100, 1); } catch (e) { print(e + "\n"); }
try { [3, "a"].sort(); } catch (e) { print(e + "\n"); }
try { [1, 2].sort(function(x, y) { return "no"; }); } catch (e) { print(e + "\n"); }
a.clear();
print(a.len() + "\n");
local fl = [1.5, 2];
fl[1] += 0.5;
print(fl[1] + "\n");
local idx = 0;
local arr3 = [10, 20, 30];
arr3[idx++] += 1;
print(show(arr3) + " " + idx + "\n");
