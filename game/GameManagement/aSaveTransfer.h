#pragma once
// One field of a save record, in the sink's direction: appended when the sink writes, read
// into the field when it reads, so that one routine describes both. Integers are four
// big-endian bytes on every host. A read past the end reads nothing, leaves the field as it
// was and answers false.
#include "engine/core/SaveSystem/kSink.h"
#include "platform/types.h"

class aSaveTransfer {
 public:
  static bool transfer(kSink& sink, u32& value);
  static bool transfer(kSink& sink, s32& value);
  // count words in a row, moved through the sink in blocks; reading fills all of them or,
  // when the data ends early, none.
  static bool transfer(kSink& sink, u32* words, s32 count);
  // One byte, written as 1 or 0; any non-zero byte reads as true.
  static bool transfer(kSink& sink, bool& value);
  // Bytes a reading sink still holds.
  static s32 remaining(const kSink& sink) { return sink.getSize() - sink.getPosition(); }
};
