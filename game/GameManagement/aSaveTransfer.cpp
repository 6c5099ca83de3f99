#include "game/GameManagement/aSaveTransfer.h"

bool aSaveTransfer::transfer(kSink& sink, u32& value) {
  unsigned char bytes[4];
  if (sink.isWriting()) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    sink.write(reinterpret_cast<const char*>(bytes), 4);
    return sink.isGood();
  }
  if (remaining(sink) < 4) return false;
  sink.read(reinterpret_cast<char*>(bytes), 4);
  if (!sink.isGood()) return false;
  value = (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) | (static_cast<u32>(bytes[2]) << 8) |
          static_cast<u32>(bytes[3]);
  return true;
}

bool aSaveTransfer::transfer(kSink& sink, s32& value) {
  u32 word = static_cast<u32>(value);
  if (!transfer(sink, word)) return false;
  value = static_cast<s32>(word);
  return true;
}

bool aSaveTransfer::transfer(kSink& sink, bool& value) {
  char byte = value ? 1 : 0;
  if (sink.isWriting()) {
    sink.write(&byte, 1);
    return sink.isGood();
  }
  if (remaining(sink) < 1) return false;
  sink.read(&byte, 1);
  if (!sink.isGood()) return false;
  value = byte != 0;
  return true;
}
