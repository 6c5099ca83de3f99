#pragma once
// The teaching pop-ups shown during play. This form only knows the level it is attached to;
// the play state attaches its level when it starts and detaches it when it ends.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kGameLevel;

class aTutorialSystem : public kObject, public ktSingleton<aTutorialSystem> {
 public:
  aTutorialSystem() = default;
  virtual ~aTutorialSystem() = default;

  void setGameLevel(kGameLevel* level) { m_pLevel = level; }
  kGameLevel* getGameLevel() const { return m_pLevel; }

 private:
  kGameLevel* m_pLevel = nullptr;
};
