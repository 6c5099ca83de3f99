#pragma once
// Receives the report of an ended level: from the play state to the level state, and from
// the level state to the game mediator.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiActHandler {
 public:
  struct tActCompleteData {
    kToken level;
    bool completed = false;
    s32 unused = 0;  // always 0
    float playTime = 0.0f;  // seconds of the attempt
  };

  virtual void setActComplete(const tActCompleteData& data) = 0;

 protected:
  ~aiActHandler() = default;
};
