#pragma once
// A 16-byte value made of four 32-bit words, archived as one unit.
#include "platform/types.h"

struct v128 {
  u32 word[4];

  bool operator==(const v128& other) const {
    return word[0] == other.word[0] && word[1] == other.word[1] && word[2] == other.word[2] &&
           word[3] == other.word[3];
  }
  bool operator!=(const v128& other) const { return !(*this == other); }
};
