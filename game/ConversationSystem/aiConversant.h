#pragma once
// A participant of conversations, found under "aiConversant": where its speech bubbles come
// from, its object id, and the start and end of an encounter.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiConversant {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual kVectorF3 getSpeechBubbleSourcePosition() const = 0;
  virtual s32 getGameObjectID() const = 0;
  virtual void onEncounterStart() = 0;
  virtual void onEncounterEnd() = 0;

 protected:
  ~aiConversant() = default;
};
