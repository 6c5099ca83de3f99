#include "game/GameManagement/aSaveTransfer.h"

namespace {

constexpr s32 WORDS_PER_BLOCK = 64;

void putWord(unsigned char* at, u32 value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

u32 getWord(const unsigned char* at) {
  return (static_cast<u32>(at[0]) << 24) | (static_cast<u32>(at[1]) << 16) | (static_cast<u32>(at[2]) << 8) |
         static_cast<u32>(at[3]);
}

}  // namespace

bool aSaveTransfer::transfer(kSink& sink, u32& value) { return transfer(sink, &value, 1); }

bool aSaveTransfer::transfer(kSink& sink, u32* words, s32 count) {
  if (count < 0 || (count > 0 && !words)) return false;
  if (!sink.isWriting() && count > remaining(sink) / 4) return false;
  unsigned char block[WORDS_PER_BLOCK * 4];
  for (s32 done = 0; done < count;) {
    const s32 n = count - done < WORDS_PER_BLOCK ? count - done : WORDS_PER_BLOCK;
    char* bytes = reinterpret_cast<char*>(block);
    if (sink.isWriting()) {
      for (s32 i = 0; i < n; ++i) putWord(block + 4 * i, words[done + i]);
      sink.write(bytes, 4 * n);
      if (!sink.isGood()) return false;
    } else {
      sink.read(bytes, 4 * n);
      if (!sink.isGood()) return false;
      for (s32 i = 0; i < n; ++i) words[done + i] = getWord(block + 4 * i);
    }
    done += n;
  }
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
