#pragma once
// The level-flow questions the game manager state asks after a level; the game authority
// state answers them.
#include "engine/core/Foundation/kToken.h"

class aGameEngine;

class aiGameManagerServices {
 public:
  virtual bool shouldProceedToNextLevel() const = 0;
  virtual bool loadLevel(const kToken& level, aGameEngine& engine) = 0;
  virtual bool loadNextSequentialLevel(aGameEngine& engine) = 0;
  virtual bool isLastLevel() = 0;
  virtual void resetLastLevelPlayed() = 0;
  virtual bool wasLastLevelCompleted() const = 0;
  virtual bool shouldSaveAfterLastLevelPlayed() const = 0;
  virtual bool pushSavePrompt(aGameEngine& engine) = 0;

 protected:
  ~aiGameManagerServices() = default;
};
