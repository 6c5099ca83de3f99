#pragma once
// Per-damage-type resistance ratios from 0 (none) to 1 (immune). A first version: the table
// and its copy; reading it from data and the mask queries come with damage.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"

class aDamageResistances {
 public:
  aDamageResistances() = default;
  virtual ~aDamageResistances() = default;

  // Takes every ratio of the other table.
  void setAllResistance(const aDamageResistances& other) { m_resistances = other.m_resistances; }
  void setResistance(const kToken& damageType, float ratio);
  // 0 for a damage type without an entry.
  float getResistance(const kToken& damageType) const;

 private:
  ktArrayMap<kToken, float> m_resistances;
};
