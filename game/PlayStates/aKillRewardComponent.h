#pragma once
// Per-level kill rewards, owned and ticked by the play states. It keeps the running level;
// no reward is given yet.
#include "engine/core/MemorySystem/kObject.h"

class kiGameLevel;

class aKillRewardComponent : public kObject {
 public:
  aKillRewardComponent() = default;
  virtual ~aKillRewardComponent() = default;

  void initialise(kiGameLevel& level) { m_pLevel = &level; }
  void tick(float) {}
  kiGameLevel* getLevel() const { return m_pLevel; }

 private:
  kiGameLevel* m_pLevel = nullptr;
};
