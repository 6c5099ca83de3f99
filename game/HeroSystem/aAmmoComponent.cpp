#include "game/HeroSystem/aAmmoComponent.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

const kToken aAmmoComponentFoundation::DDFVALUE_DEFAULT_AMMO_LIMIT("defaultAmmoLimit");
const kToken aAmmoComponentFoundation::DDFVALUE_AMMO_TYPES_NAMES("ammoTypesNames");
const kToken aAmmoComponentFoundation::DDFVALUE_AMMO_TYPES_PROJECTILE_NAMES("ammoTypesProjectileNames");
const kToken aAmmoComponentFoundation::DDFVALUE_AMMO_TYPES_USAGE_COSTS("ammoTypesUsageCosts");
const kToken aAmmoComponentFoundation::DDFVALUE_AMMO_TYPES_COOLDOWN_PERIODS("ammoTypesCoolDownPeriods");
const kToken aAmmoComponentFoundation::DDFVALUE_AMMO_TYPES_AUTOMATIC_FIRE("ammoTypesAutomaticFire");

bool aAmmoComponentFoundation::initialise(const kArchetypeRecord& record, kString& error) {
  loadAmmoTypesFromDDF(record, error);
  if (error.isEmpty()) {
    m_defaultAmmoLimit = kGameObjectArchetype::getValueFromRecord<s32>(record, DDFVALUE_DEFAULT_AMMO_LIMIT, error);
    if (!error.isEmpty()) m_defaultAmmoLimit = 0;
  }
  return error.isEmpty();
}

bool aAmmoComponentFoundation::loadAmmoTypesFromDDF(const kArchetypeRecord& record, kString& error) {
  using A = kGameObjectArchetype;
  if (!error.isEmpty()) return false;
  const ktArray<kToken>& names = A::getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_AMMO_TYPES_NAMES, error);
  if (!error.isEmpty()) return false;
  const ktArray<kToken>& projectiles =
      A::getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_AMMO_TYPES_PROJECTILE_NAMES, error);
  if (!error.isEmpty()) return false;
  if (names.getCount() > MAX_AMMO_TYPES) {
    error = kString::format("AmmoTypes: Too many ammo types defined in %s.", record.getDDFName().str());
    return false;
  }
  if (names.getCount() != projectiles.getCount()) {
    error = "AmmoTypes: Projectile names incorrect length.";
    return false;
  }
  const ktArray<s32>& costs = A::getValueFromRecord<ktArray<s32>>(record, DDFVALUE_AMMO_TYPES_USAGE_COSTS, error);
  if (!error.isEmpty()) return false;
  if (costs.getCount() != projectiles.getCount()) {
    error = "AmmoTypes: Usage costs incorrect length.";
    return false;
  }
  const ktArray<float>& coolDowns =
      A::getValueFromRecord<ktArray<float>>(record, DDFVALUE_AMMO_TYPES_COOLDOWN_PERIODS, error);
  if (!error.isEmpty()) return false;
  if (coolDowns.getCount() != costs.getCount()) {
    error = "AmmoTypes: Cool down periods incorrect length.";
    return false;
  }
  const ktArray<bool>& automatic =
      A::getValueFromRecord<ktArray<bool>>(record, DDFVALUE_AMMO_TYPES_AUTOMATIC_FIRE, error);
  if (!error.isEmpty()) return false;
  if (automatic.getCount() != coolDowns.getCount()) {
    error = "AmmoTypes: Automatic fire options incorrect length.";
    return false;
  }
  for (s32 i = 0; i < names.getCount(); ++i) {
    tAmmoTypeFoundationData type;
    type.name = names[i];
    type.projectileName = projectiles[i];
    type.usageCost = costs[i];
    type.coolDownPeriod = coolDowns[i];
    type.automaticFire = automatic[i];
    m_ammoTypes.add(type);
  }
  return true;
}

const aAmmoComponentFoundation::tAmmoTypeFoundationData* aAmmoComponentFoundation::getAmmoType(s32 type) const {
  return type >= 0 && type < m_ammoTypes.getCount() ? &m_ammoTypes[type] : nullptr;
}

kToken aAmmoComponentFoundation::getAmmoTypeName(s32 type) const {
  const tAmmoTypeFoundationData* data = getAmmoType(type);
  return data != nullptr ? data->name : kToken();
}

kToken aAmmoComponentFoundation::getAmmoTypeProjectileName(s32 type) const {
  const tAmmoTypeFoundationData* data = getAmmoType(type);
  return data != nullptr ? data->projectileName : kToken();
}

bool aAmmoComponent::initialise(const aAmmoComponentFoundation& foundation, kString&) {
  m_pFoundation = &foundation;
  m_ammoLimit = foundation.getDefaultAmmoLimit();
  return true;
}

void aAmmoComponent::processResetMessage(bool) { m_ammoCount = m_ammoLimit; }

bool aAmmoComponent::hasEnoughAmmoToFireWeapon(s32 type) const {
  const aAmmoComponentFoundation::tAmmoTypeFoundationData* data =
      m_pFoundation != nullptr ? m_pFoundation->getAmmoType(type) : nullptr;
  return data != nullptr && m_ammoCount >= data->usageCost;
}

void aAmmoComponent::useAmmo(s32 type, kToken& projectileName, float& coolDown) const {
  if (!hasEnoughAmmoToFireWeapon(type)) return;
  const aAmmoComponentFoundation::tAmmoTypeFoundationData* data = m_pFoundation->getAmmoType(type);
  projectileName = data->projectileName;
  coolDown = data->coolDownPeriod;
}

bool aAmmoComponent::canChangeToAmmoType(s32 type) const {
  return type >= 0 && type < getAmmoTypesCount() && m_ammoCount > 0;
}

void aAmmoComponent::getAmmoName(s32 type, kToken& name) const {
  name = m_pFoundation != nullptr ? m_pFoundation->getAmmoTypeName(type) : kToken();
}

bool aAmmoComponent::isAmmoAutomaticFire(s32 type) const {
  const aAmmoComponentFoundation::tAmmoTypeFoundationData* data =
      m_pFoundation != nullptr ? m_pFoundation->getAmmoType(type) : nullptr;
  return data != nullptr && data->automaticFire;
}

void aAmmoComponent::addAmmo(s32 amount) {
  const s64 sum = static_cast<s64>(m_ammoCount) + amount;
  m_ammoCount = static_cast<s32>(sum < m_ammoLimit ? sum : m_ammoLimit);
}
