local s = 0; for (local i = 0; i < 10; i += 1) s += i; while (s > 0) s -= 3;
