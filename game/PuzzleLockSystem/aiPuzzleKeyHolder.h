#pragma once
// The key handshake's holder side: a key tells the actor that picked it up, and locks ask the
// holder which key it carries. Found under "aiPuzzleKeyHolder".
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiPuzzleKey;

class aiPuzzleKeyHolder {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  // The holder remembers the key (not owned).
  virtual void pickUpPuzzleKey(aiPuzzleKey& key) = 0;
  // The holder forgets its key.
  virtual void onReleasePuzzleKey() = 0;
  // False without a key; otherwise the key's type and true.
  virtual bool getCurrentHeldPuzzleKeyType(kToken& type) const = 0;

 protected:
  ~aiPuzzleKeyHolder() = default;
};
