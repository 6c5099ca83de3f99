#pragma once
// A key of the puzzle locks; keys and locks find the holder's "aiPuzzleKeyHolder" interface.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiPuzzleKey {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void getKeyType(kToken& type) const = 0;

 protected:
  ~aiPuzzleKey() = default;
};
