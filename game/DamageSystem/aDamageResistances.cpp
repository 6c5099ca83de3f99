#include "game/DamageSystem/aDamageResistances.h"

#include "engine/core/Math/kMath.h"

void aDamageResistances::setResistance(const kToken& damageType, float ratio) {
  m_resistances.replace(damageType, kMath::clamp(ratio, 0.0f, 1.0f));
}

float aDamageResistances::getResistance(const kToken& damageType) const {
  const ktArrayMap<kToken, float>::tPair* pair = m_resistances.find(damageType);
  return pair != m_resistances.end() ? pair->data() : 0.0f;
}
