#pragma once
// An object system that the level registers and tells of its own registration.
#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"

class kiGameLevel;

class kiGameLevelSystem : public kiGameObjectSystem {
 public:
  virtual void onLevelRegister(kiGameLevel& level) = 0;
  virtual void onLevelDeregister(kiGameLevel& level) = 0;

 protected:
  ~kiGameLevelSystem() = default;
};
