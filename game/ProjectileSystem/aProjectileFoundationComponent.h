#pragma once
// The per-archetype half of every projectile: flight, collision, damage, effect and sound
// settings read once from the archetype's DDF, the level world's collision component that
// every sweep goes through, and the sound set of its projectiles when it names a sound.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"

class aAudioComponentFoundation;
class kArchetypeRecord;
class kCollisionComponent;
class kGameObjectArchetype;
class kGameObjectManager;
class kiGameLevel;

class aProjectileFoundationComponent {
 public:
  aProjectileFoundationComponent() = default;
  virtual ~aProjectileFoundationComponent();
  aProjectileFoundationComponent(const aProjectileFoundationComponent&) = delete;
  aProjectileFoundationComponent& operator=(const aProjectileFoundationComponent&) = delete;

  // Reads the items in their fixed order; false with "Could not get item: %s" at the first
  // missing or mistyped one. A world without a collision component fails too: every flight
  // queries it.
  bool initialise(const kGameObjectArchetype& archetype, const kArchetypeRecord& record, kGameObjectManager& manager,
                  kiGameLevel& level, kString& error);

  const kObjectMask& getCollidesWithWorldMask() const { return collidesWithWorldMask; }
  const kObjectMask& getDefaultCollidesWithAvatarMask() const { return defaultCollidesWithAvatarMask; }
  const kObjectMask& getPassThroughOnContactMask() const { return passThroughOnContactMask; }
  float getProceduralKnockBackDurationFactor() const { return proceduralKnockBackDurationFactor; }
  float getProceduralKnockBackSpeedScale() const { return proceduralKnockBackSpeedScale; }

  kObjectMask collidesWithWorldMask;
  kObjectMask defaultCollidesWithAvatarMask;
  kObjectMask noLandingMask;
  float radius = 0.0f;
  kToken collisionEffect;
  kToken trailEffect;
  kToken flashEffect;
  aDamageMask damageType;
  float trailFrequency = 0.0f;
  kToken trailNode;
  float damage = 0.0f;
  float proceduralKnockBackDurationFactor = 0.0f;
  float proceduralKnockBackSpeedScale = 0.0f;
  float life = 0.0f;
  float gravity = 0.0f;
  float bounce = 0.0f;
  float wallContactOffset = 0.0f;
  kObjectMask passThroughOnContactMask;
  kCollisionComponent* collisionComponent = nullptr;
  aAudioComponentFoundation* audioFoundation = nullptr;
  kToken soundCueNameBounce;
  kToken soundCueNameFire;
  bool activatesOnTimeout : 1 = false;
  bool playsCollisionEffectOnSolids : 1 = false;
  bool dieAtEndOfAnimation : 1 = false;
  bool checkForContactTags : 1 = false;
  bool destroyOnNonSolidCollision : 1 = false;
  bool onlySpawnContactEffectOnDestroy : 1 = false;
};
