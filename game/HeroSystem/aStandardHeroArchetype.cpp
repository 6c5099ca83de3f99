#include "game/HeroSystem/aStandardHeroArchetype.h"

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHero.h"

const kFrameworkTypeInfo aStandardHeroArchetype::s_typeinfo = {"aStandardHeroArchetype", &aPlayerArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aStandardHeroArchetype)

namespace {

// A missing or mistyped item appends its message; the reader's caller tests the text.
template <class T>
T readHeroItem(const kArchetypeRecord& record, const char* name, kString& error) {
  const kDDFVariant* value = record.getVariant(kToken(name));
  if (value != nullptr && value->isType<T>()) return value->get<T>();
  error += kString::format("Could not get item: %s", name);
  return T();
}

void addTokensTo(const ktArray<kToken>& names, kObjectMask& mask) {
  for (const kToken& name : names) mask += name;
}

}  // namespace

aStandardHeroArchetype::~aStandardHeroArchetype() {
  delete dezizerEviFoundation;
  delete rangedWeaponFoundation;
}

bool aStandardHeroArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                        kiGameLevel& level, kString& error) {
  if (!aPlayerArchetype::initialise(record, manager, level, error)) return false;
  return readHeroItems(record, level, error);
}

kGameObject* aStandardHeroArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aStandardHero>(record, error);
}

bool aStandardHeroArchetype::readHeroItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);

  hasRangedWeapon = readHeroItem<bool>(record, "playerHasRangedWeapon", error);
  if (!error.isEmpty()) return false;
  if (hasRangedWeapon) {
    rangedWeaponFoundation = new (heap) aRangedWeaponFoundation();
    if (rangedWeaponFoundation == nullptr) {
      error += "Unable to allocate the ranged weapon foundation";
      return false;
    }
    if (!rangedWeaponFoundation->initialise(record, level, error)) return false;
    eventGiveRangedWeapon = readHeroItem<kToken>(record, "eventGivePlayerRangedWeapon", error);
    fmvGiveRangedWeapon = readHeroItem<kToken>(record, "fmvNameGiveRangedWeapon", error);
    if (!error.isEmpty()) return false;
  }

  rangedWeaponOnLevelStart = readHeroItem<bool>(record, "playerHasRangedWeaponOnLevelStart", error);
  if (!error.isEmpty()) return false;

  hasDezizerEvi = readHeroItem<bool>(record, "playerHasDezizerEvi", error);
  if (!error.isEmpty()) return false;
  if (hasDezizerEvi) {
    dezizerEviFoundation = new (heap) aDezizerEviFoundation();
    if (dezizerEviFoundation == nullptr) {
      error += "Unable to allocate the flutter eye foundation";
      return false;
    }
    if (!dezizerEviFoundation->initialise(record, level, error)) return false;
    eventGiveDezizerEvi = readHeroItem<kToken>(record, "eventGivePlayerDezizerEvi", error);
    fmvGiveDezizerEvi = readHeroItem<kToken>(record, "fmvNameGiveDezizerEvi", error);
    if (!error.isEmpty()) return false;
  }

  dezizerEviOnLevelStart = readHeroItem<bool>(record, "playerHasDezizerEviOnLevelStart", error);
  if (!error.isEmpty()) return false;

  if (!throwObjectsFoundation.initialise(record, error) || !error.isEmpty()) return false;

  addTokensTo(readHeroItem<ktArray<kToken>>(record, "additionalMeleeAutoAimIgnores", error),
              additionalMeleeAutoAimIgnores);
  if (!error.isEmpty()) return false;

  minimumTimeBetweenFidgets = readHeroItem<float>(record, "minimumTimeBetweenFidgets", error);
  maximumTimeBetweenFidgets = readHeroItem<float>(record, "maximumTimeBetweenFidgets", error);
  if (!error.isEmpty()) return false;

  // The shotgun blast is no projectile archetype; every other ammunition's projectile is.
  if (hasRangedWeapon) {
    const aAmmoComponentFoundation& ammo = rangedWeaponFoundation->getAmmoComponentFoundation();
    for (s32 i = 0; i < ammo.getAmmoTypesCount(); ++i) {
      const kToken projectile = ammo.getAmmoTypeProjectileName(i);
      if (projectile != aRangedWeapon::PROJECTILE_SHOTGUN_BLAST) addPrerequisite(projectile);
    }
  }

  shotGunBlastCone =
      std::cos(readHeroItem<float>(record, "shotGunBlastAngle", error) * kMath::K_DEG_TO_RAD * 0.5f);
  shotGunBlastDistance = readHeroItem<float>(record, "shotGunBlastDistance", error);
  shotGunBlastEffectName = readHeroItem<kToken>(record, "shotGunBlastEffectName", error);
  shotGunBlastDamage = readHeroItem<float>(record, "shotGunBlastDamage", error);
  if (!error.isEmpty()) return false;
  if (!shotGunBlastEffectName.isEmpty()) addPrerequisite(shotGunBlastEffectName);

  for (const kToken& name : readHeroItem<ktArray<kToken>>(record, "shotGunBlastDamageMask", error))
    shotGunBlastDamageMask += name;
  addTokensTo(readHeroItem<ktArray<kToken>>(record, "shotGunBlastHitObjectMask", error), shotGunBlastHitMask);
  if (!error.isEmpty()) return false;

  pitDamage = readHeroItem<float>(record, "fallIntoPitDamage", error);
  grabbableCoolDown = readHeroItem<float>(record, "coolDownAfterTarvinGrabbableRelease", error);
  if (!error.isEmpty()) return false;

  canDeflectProjectiles = readHeroItem<bool>(record, "playerTypeCanDeflectProjectiles", error);
  const float range = readHeroItem<float>(record, "deflectProjectileRange", error);
  deflectRangeSquared = range * range;
  deflectCone = std::cos(readHeroItem<float>(record, "deflectProjectileFOV", error) * 0.5f * kMath::K_DEG_TO_RAD);
  if (!error.isEmpty()) return false;

  canSlamAttack = readHeroItem<bool>(record, "playerTypeCanSlamAttack", error);
  if (!error.isEmpty()) return false;

  vineJumpForwardSpeed = readHeroItem<float>(record, "swingingVineJumpMomentumForwardsOriginalSpeed", error);
  vineJumpBackwardSpeed = readHeroItem<float>(record, "swingingVineJumpMomentumBackwardsOriginalSpeed", error);
  vineJumpMomentumDecay = readHeroItem<float>(record, "swingingVineJumpMomentumDecayRate", error);
  if (!error.isEmpty()) return false;

  jumpZoneLaunchThreshold = readHeroItem<float>(record, "jumpZoneLaunchThreshold", error);
  jumpZoneBounceUpScaling = readHeroItem<float>(record, "jumpZoneBounceUpHeightScaling", error);
  jumpZoneBounceDownScaling = readHeroItem<float>(record, "jumpZoneBounceDownHeightScaling", error);
  if (!error.isEmpty()) return false;

  maximumTiltingAngle = readHeroItem<float>(record, "maximumTiltingAngle", error) * kMath::K_DEG_TO_RAD;
  firstPersonFadeOutTime = readHeroItem<float>(record, "firstPersonFadeOutTime", error);
  firstPersonPositionOffset = readHeroItem<kVectorF3>(record, "firstPersonPositionOffset", error);
  if (!error.isEmpty()) return false;

  firstIdleChatDelayMinimum = readHeroItem<float>(record, "firstIdleChatDelayMinimum", error);
  firstIdleChatDelayMaximum = readHeroItem<float>(record, "firstIdleChatDelayMaximum", error);
  return error.isEmpty();
}

float aStandardHeroArchetype::getRandomFidgetTime() const {
  return minimumTimeBetweenFidgets + kMath::rand() * (maximumTimeBetweenFidgets - minimumTimeBetweenFidgets);
}

void aStandardHeroArchetype::getShotGunData(float& distance, float& cone, kToken& effect, aDamageMask& damageMask,
                                            float& damage, kObjectMask& hitMask) const {
  distance = shotGunBlastDistance;
  cone = shotGunBlastCone;
  effect = shotGunBlastEffectName;
  damageMask = shotGunBlastDamageMask;
  damage = shotGunBlastDamage;
  hitMask = shotGunBlastHitMask;
}
