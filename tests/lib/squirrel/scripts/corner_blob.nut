// Blobs: end of stream, seeking, resizing, byte swaps and indexing as 2.2 does them.
local b = blob(4);
for (local i = 0; i < 4; i++) b[i] = i + 1;
print("eos at 0: " + b.eos() + "\n");
b.seek(0, 'e');
print("eos at the end: " + b.eos() + " (" + typeof b.eos() + ")\n");
print("seek 2: " + b.seek(2) + ", tell " + b.tell() + "\n");
print("seek past the end: " + b.seek(10) + ", tell " + b.tell() + "\n");
print("seek before the start: " + b.seek(-1) + ", tell " + b.tell() + "\n");
print("seek -1 from the end: " + b.seek(-1, 'e') + ", tell " + b.tell() + "\n");
print("seek 1 from the end: " + b.seek(1, 'e') + ", tell " + b.tell() + "\n");
print("seek 1 from here: " + b.seek(1, 'c') + ", tell " + b.tell() + "\n");
b.resize(8);
print("grown: len " + b.len() + "\n");
b.seek(0, 'e');
b.writen(9, 'b');
print("written past the old end: len " + b.len() + ", byte " + b[4] + "\n");
b.resize(2);
print("shrunk: len " + b.len() + ", tell " + b.tell() + "\n");
foreach (index in [-1, 2, "size"]) {
  local label = index;
  try { print(b[index] + "\n"); } catch (e) { print("read " + label + ": " + e + "\n"); }
  try { b[index] = 1; } catch (e) { print("write " + label + ": " + e + "\n"); }
}
print("float index: " + b[1.0] + "\n");
print("swap2: " + swap2(0x1234) + " " + swap2(0x0080) + " " + swap2(0xFF7F) + "\n");
print("swap4: " + swap4(0x12345678) + " " + swap4(0x80) + "\n");
local odd = blob(3);
odd[0] = 1; odd[1] = 2; odd[2] = 3;
odd.swap2();
print("swap2 of 3 bytes: " + odd[0] + " " + odd[1] + " " + odd[2] + "\n");
odd.swap4();
print("swap4 of 3 bytes: " + odd[0] + " " + odd[1] + " " + odd[2] + "\n");
