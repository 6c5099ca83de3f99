#pragma once
// What the flying player's reticule needs of whoever owns it: the level whose world holds its
// collision sphere.
#include "platform/types.h"

class kiGameLevel;

class aiPlayerSkarrowReticuleOwner {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual kiGameLevel* getGameLevel() const = 0;

 protected:
  ~aiPlayerSkarrowReticuleOwner() = default;
};
