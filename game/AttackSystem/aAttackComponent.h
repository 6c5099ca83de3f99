#pragma once
// The attack components of a character, as the attack system hands them out. A first
// version: they remember the ids they may never hit and their clock; the attacks themselves
// come with the attack data.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class aAttackComponentBase : public kObject {
 public:
  aAttackComponentBase() = default;
  virtual ~aAttackComponentBase() = default;
  // Ends any attack in progress.
  virtual void reset() { ++m_resetCount; }

  // Adds an object id that this component never hits, once.
  void grantImmunity(s32 objectId);
  bool isImmune(s32 objectId) const;
  void tick(float seconds) { m_time += seconds; }
  float getTime() const { return m_time; }
  s32 getResetCount() const { return m_resetCount; }

 private:
  ktArray<s32> m_immuneIds;
  float m_time = 0.0f;
  s32 m_resetCount = 0;
};

class aMeleeAttackComponent : public aAttackComponentBase {};
class aRangedAttackComponent : public aAttackComponentBase {};
