#pragma once
// A placeholder service: made at start-up and ticked every frame; it records nothing yet.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class aAchievementSystem : public kObject, public ktSingleton<aAchievementSystem> {
 public:
  aAchievementSystem() = default;
  virtual ~aAchievementSystem() = default;

  void tick(float) {}

 private:
  [[maybe_unused]] bool m_enabled = false;
};
