#pragma once
#include "platform/types.h"
// What other objects ask of a computer character, found through getThunk("aiNPC").
class aiNPC {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual bool isEnemyDead() = 0;

 protected:
  ~aiNPC() = default;
};
