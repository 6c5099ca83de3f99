local t = {};
t.parent = 1;
