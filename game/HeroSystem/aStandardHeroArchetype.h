#pragma once
// The shared part of every standard hero of one kind: the player items plus the hero's gear
// (whether it has a ranged weapon and a flutter eye, their foundations and the level events
// and videos that hand them over), the throw foundation, the shotgun blast, projectile
// deflection, vine jump momentum, pits, jump zones, body tilt, first-person settings and the
// fidget and first idle-chat timing. Registered as "aStandardHeroArchetype", so a DDF of type
// "aStandardHero" makes it.
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/HeroSystem/aThrowObjectsComponent.h"
#include "game/PlayerSystem/aPlayerArchetype.h"

class aDezizerEviFoundation;
class aRangedWeaponFoundation;

class aStandardHeroArchetype : public aPlayerArchetype {
  K_DECLARE_FACTORY(aStandardHeroArchetype, aPlayerArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aStandardHeroArchetype() = default;
  ~aStandardHeroArchetype() override;
  aStandardHeroArchetype(const aStandardHeroArchetype&) = delete;
  aStandardHeroArchetype& operator=(const aStandardHeroArchetype&) = delete;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The player's items (aPlayerArchetype::initialise), then readHeroItems.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  // An aStandardHero initialised from the record; null (hero deleted) when that fails.
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  // The hero's items in their fixed order; false at the first step that leaves text in the
  // error. The gear items are read only for gear the hero has.
  bool readHeroItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  bool playerHasRangedWeapon() const { return hasRangedWeapon; }
  bool playerHasRangedWeaponOnLevelStart() const { return rangedWeaponOnLevelStart; }
  bool playerHasDezizerEvi() const { return hasDezizerEvi; }
  bool playerHasDezizerEviOnLevelStart() const { return dezizerEviOnLevelStart; }
  const kObjectMask& getAdditionalMeleeAutoAimIgnores() const { return additionalMeleeAutoAimIgnores; }
  const float& getMaximumTiltingAngleInRadians() const { return maximumTiltingAngle; }
  float getFirstIdleChatDelayMinimum() const { return firstIdleChatDelayMinimum; }
  float getFirstIdleChatDelayMaximum() const { return firstIdleChatDelayMaximum; }
  const kToken& getEventGivePlayerRangedWeapon() const { return eventGiveRangedWeapon; }
  const kToken& getEventGivePlayerDezizerEvi() const { return eventGiveDezizerEvi; }
  // A time between the two fidget limits, drawn with the system random number.
  float getRandomFidgetTime() const;
  void getShotGunData(float& distance, float& cone, kToken& effect, aDamageMask& damageMask, float& damage,
                      kObjectMask& hitMask) const;

  const aRangedWeaponFoundation* getRangedWeaponFoundation() const { return rangedWeaponFoundation; }
  const aDezizerEviFoundation* getDezizerEviFoundation() const { return dezizerEviFoundation; }
  const aThrowObjectsComponentFoundation& getThrowObjectsFoundation() const { return throwObjectsFoundation; }

  aThrowObjectsComponentFoundation throwObjectsFoundation;
  kVectorF3 firstPersonPositionOffset = kVectorF3(0.0f, 0.0f, 0.0f);
  aRangedWeaponFoundation* rangedWeaponFoundation = nullptr;
  aDezizerEviFoundation* dezizerEviFoundation = nullptr;
  kToken eventGiveRangedWeapon;
  kToken fmvGiveRangedWeapon;
  kToken eventGiveDezizerEvi;
  kToken fmvGiveDezizerEvi;
  kToken shotGunBlastEffectName;
  aDamageMask shotGunBlastDamageMask;
  kObjectMask shotGunBlastHitMask;
  kObjectMask additionalMeleeAutoAimIgnores;
  float vineJumpForwardSpeed = 0.0f;
  float vineJumpBackwardSpeed = 0.0f;
  float vineJumpMomentumDecay = 0.0f;
  float deflectRangeSquared = 0.0f;
  float deflectCone = 0.0f;
  float minimumTimeBetweenFidgets = 0.0f;
  float maximumTimeBetweenFidgets = 0.0f;
  float grabbableCoolDown = 0.0f;
  float pitDamage = 0.0f;
  float shotGunBlastDistance = 0.0f;
  float shotGunBlastCone = 0.0f;
  float shotGunBlastDamage = 0.0f;
  float jumpZoneLaunchThreshold = 0.0f;
  float jumpZoneBounceUpScaling = 0.0f;
  float jumpZoneBounceDownScaling = 0.0f;
  float maximumTiltingAngle = 0.0f;
  float firstPersonFadeOutTime = 0.0f;
  float firstIdleChatDelayMinimum = 0.0f;
  float firstIdleChatDelayMaximum = 0.0f;
  bool hasRangedWeapon = false;
  bool rangedWeaponOnLevelStart = false;
  bool hasDezizerEvi = false;
  bool dezizerEviOnLevelStart = false;
  bool canSlamAttack = false;
  bool canDeflectProjectiles = false;
};

K_DECLARE_REGISTER_FACTORY(aStandardHeroArchetype);
