// Values, literals and operators.
print(1 + 2 * 3 - 4 / 2 + "\n");          // 5
print((1 + 2) * 3 + "\n");                // 9
print(7 % 3 + " " + -7 % 3 + " " + 7 % -3 + "\n");   // 1 -1 1
print(7 / 2 + " " + -7 / 2 + "\n");       // 3 -3
print(7 / 2.0 + " " + 1.5 * 2 + "\n");    // 3.5 3
print(0x7FFFFFFF + 1 + "\n");             // wraps: -2147483648
print(2147483647 * 2 + "\n");             // -2
print(-2147483648 / -1 + " " + -2147483648 % -1 + "\n"); // -2147483648 0
print(4294967295 + "\n");                 // -1
print(0xFF + " " + 'A' + " " + '\n' + "\n"); // 255 65 10
print(1e3 + " " + 2.5e-1 + " " + 1.0 + "\n"); // 1000 0.25 1
print(0.1 + 0.2 + "\n");                  // 0.3
print((1 << 4) + " " + (1 << 31) + " " + (1 << 32) + "\n"); // 16 -2147483648 1
print((-16 >> 2) + " " + (-16 >>> 28) + "\n"); // -4 15
print((0xF0 & 0x3C) + " " + (0xF0 | 0x0F) + " " + (0xFF ^ 0x0F) + " " + ~0 + "\n"); // 48 255 240 -1
print((1 < 2) + " " + (2 < 1) + " " + (2 <= 2) + " " + (3 >= 4) + " " + (1 > 0.5) + "\n");
print((1 == 1.0) + " " + (1 != 2) + " " + ("a" == "a") + " " + (null == null) + " " + (null == false) + "\n");
print(("abc" < "abd") + " " + ("b" > "abc") + " " + ("" < "a") + "\n");
print((true && false) + " " + (true || false) + " " + !true + " " + !0 + " " + !"" + "\n");
print((null || "dflt") + " " + (0 && "never") + " " + (1 && "last") + "\n");
local i = 5;
print(i++ + " " + i + " " + ++i + " " + i-- + " " + --i + "\n"); // 5 6 7 7 5
i += 10; i -= 3; i *= 2; i /= 4; i %= 5;
print(i + "\n");                          // ((5+10-3)*2/4)%5 = 6%5 = 1
local f = 1.5; f += 1; f *= 2;
print(f + "\n");                          // 5
print(-(-3) + " " + -0.5 + "\n");        // 3 -0.5
print(typeof 1 + " " + typeof 1.0 + " " + typeof "s" + " " + typeof null + " " + typeof true + "\n");
print(typeof {} + " " + typeof [] + " " + typeof print + " " + typeof function(){} + "\n");
print((5 > 3 ? "big" : "small") + " " + (1 ? 2 ? "a" : "b" : "c") + "\n");
print(1 + "2" + 3 + "\n");                // 123
print("x" + null + true + 1.5 + "\n");    // xnulltrue1.5
local t = 1, u = 2;
t = u = 7;
print(t + " " + u + "\n");
print((1, 2, 3) + "\n");                  // comma expression: 3
