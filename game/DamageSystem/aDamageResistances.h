#pragma once
// Per-damage-type resistance ratios from 0 (none) to 1 (immune), read from a DDF token list
// whose elements each read "name, ratio". The ratio of a mask is the largest of its types'.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/DamageSystem/aDamageMask.h"

class kArchetypeRecord;

class aDamageResistances {
 public:
  static const kToken DDFVALUE_DAMAGE_RESISTANCES;
  static const char* const ALPHA_EXP;
  static const char* const COMMA_EXP;
  static const char* const FLOAT_EXP;

  aDamageResistances() = default;
  virtual ~aDamageResistances() = default;

  // Rebuilds the table from the record's "damageResistances"; on a bad element the entries
  // read before it stay.
  bool createFromDDFRecord(const kArchetypeRecord& record, kString& error);
  // Inserts or replaces every entry of the other table, ratios as they are; entries only this
  // table has stay.
  void setAllResistance(const aDamageResistances& other);
  // Clamped to [0, 1]; NaN and anything not above 0 store 0.
  void setResistance(const kToken& damageType, float ratio);
  // The largest ratio among the mask's damage types; 0 when none has an entry.
  float getResistanceRatio(const aDamageMask& mask) const;
  // 0 for a damage type without an entry.
  float getResistanceRatio(const kToken& damageType) const;
  s32 getCount() const { return m_resistances.getCount(); }

 private:
  ktArrayMap<kToken, float> m_resistances;
};
