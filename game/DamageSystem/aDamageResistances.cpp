#include "game/DamageSystem/aDamageResistances.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"
#include "game/DamageSystem/aDamageTextLexer.h"

const kToken aDamageResistances::DDFVALUE_DAMAGE_RESISTANCES("damageResistances");
const char* const aDamageResistances::ALPHA_EXP = "[\\w|\\s]*";
const char* const aDamageResistances::COMMA_EXP = ",";
const char* const aDamageResistances::FLOAT_EXP = "-?[0-9]+(\\.[0-9]+)?f?";

bool aDamageResistances::createFromDDFRecord(const kArchetypeRecord& record, kString& error) {
  m_resistances.clear();
  kLexer lexer;
  prepareDamageTextLexer(lexer, ALPHA_EXP, COMMA_EXP, FLOAT_EXP);
  const ktArray<kToken>& elements =
      kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_DAMAGE_RESISTANCES, error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < elements.getCount(); ++i) {
    lexer.loadString(kString(elements[i].str()));
    if (!lexer.checkToken(DAMAGE_LEX_NAME)) {
      error = "Damage type resistances failed to parse from DDF";
      return false;
    }
    const kString name = lexer.getLastMatch();
    if (!lexer.checkToken(DAMAGE_LEX_COMMA) || !lexer.checkToken(DAMAGE_LEX_NUMBER)) {
      error = "Damage type resistances failed to parse from DDF";
      return false;
    }
    // A stray comma reads an empty name: no such damage type exists, so nothing is stored.
    if (name.isEmpty()) continue;
    setResistance(kToken(name.str()), kTextNumber::toFloat(lexer.getLastMatch().str()));
  }
  return true;
}

void aDamageResistances::setAllResistance(const aDamageResistances& other) {
  for (s32 i = 0; i < other.m_resistances.getCount(); ++i)
    m_resistances.replace(other.m_resistances[i].key(), other.m_resistances[i].data());
}

void aDamageResistances::setResistance(const kToken& damageType, float ratio) {
  // Written so that NaN fails the first test and becomes 0.
  const float stored = ratio > 0.0f ? (ratio > 1.0f ? 1.0f : ratio) : 0.0f;
  m_resistances.replace(damageType, stored);
}

float aDamageResistances::getResistanceRatio(const kToken& damageType) const {
  const ktArrayMap<kToken, float>::tPair* pair = m_resistances.find(damageType);
  return pair != m_resistances.end() ? pair->data() : 0.0f;
}

float aDamageResistances::getResistanceRatio(const aDamageMask& mask) const {
  // One pass over the registry finds the name of every bit of the mask (each registered
  // name owns one bit, or none past the 32nd), rather than a search of it per bit.
  float result = 0.0f;
  const u32 bits = mask.toMask();
  if (bits == 0 || m_resistances.getCount() == 0) return result;
  const aDamageMask::tMaskMap& registry = aDamageMask::getTypeToMaskMap();
  for (s32 i = 0; i < registry.getCount(); ++i) {
    if ((registry[i].data() & bits) == 0) continue;
    const ktArrayMap<kToken, float>::tPair* pair = m_resistances.find(registry[i].key());
    if (pair != m_resistances.end() && pair->data() >= result) result = pair->data();
  }
  return result;
}
