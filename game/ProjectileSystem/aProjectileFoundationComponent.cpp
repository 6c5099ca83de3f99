#include "game/ProjectileSystem/aProjectileFoundationComponent.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/AudioSystem/aAudioSystem.h"

namespace {
template <class T>
bool projectileFoundationRead(const kArchetypeRecord& record, const char* key, T& out, kString& error) {
  out = kGameObjectArchetype::getValueFromRecord<T>(record, kToken(key), error);
  return error.isEmpty();
}

template <class M>
bool projectileFoundationReadMask(const kArchetypeRecord& record, const char* key, M& mask, kString& error) {
  const ktArray<kToken>& names = kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken(key), error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < names.getCount(); ++i) mask += names[i];
  return true;
}

template <class F>
bool projectileFoundationReadFlag(const kArchetypeRecord& record, const char* key, F set, kString& error) {
  bool value = false;
  const bool ok = projectileFoundationRead(record, key, value, error);
  set(value);
  return ok;
}
}  // namespace

aProjectileFoundationComponent::~aProjectileFoundationComponent() { delete audioFoundation; }

bool aProjectileFoundationComponent::initialise(const kGameObjectArchetype&, const kArchetypeRecord& record,
                                                kGameObjectManager&, kiGameLevel& level, kString& error) {
  if (!projectileFoundationReadMask(record, "collidesWithWorldMask", collidesWithWorldMask, error) ||
      !projectileFoundationReadMask(record, "defaultCollidesWithAvatarMask", defaultCollidesWithAvatarMask, error) ||
      !projectileFoundationReadMask(record, "noLandingMask", noLandingMask, error) ||
      !projectileFoundationReadMask(record, "damageType", damageType, error) ||
      !projectileFoundationRead(record, "radius", radius, error))
    return false;
  kWorld* world = level.getWorld();
  collisionComponent = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collisionComponent == nullptr) {
    error = "Projectile foundation: the level's world has no collision component";
    return false;
  }
  if (!projectileFoundationRead(record, "collisionEffect", collisionEffect, error) ||
      !projectileFoundationRead(record, "flashEffect", flashEffect, error) ||
      !projectileFoundationRead(record, "trailEffect", trailEffect, error) ||
      !projectileFoundationRead(record, "trailNode", trailNode, error) ||
      !projectileFoundationRead(record, "trailFrequency", trailFrequency, error) ||
      !projectileFoundationRead(record, "damage", damage, error) ||
      !projectileFoundationRead(record, "proceduralKnockBackDurationFactor", proceduralKnockBackDurationFactor, error) ||
      !projectileFoundationRead(record, "proceduralKnockBackSpeedScale", proceduralKnockBackSpeedScale, error) ||
      !projectileFoundationRead(record, "life", life, error) ||
      !projectileFoundationRead(record, "gravity", gravity, error) ||
      !projectileFoundationRead(record, "bounce", bounce, error) ||
      !projectileFoundationRead(record, "wallContactOffset", wallContactOffset, error) ||
      !projectileFoundationReadMask(record, "passThroughMask", passThroughOnContactMask, error) ||
      !projectileFoundationReadFlag(record, "activatesOnTimeout", [this](bool v) { activatesOnTimeout = v; }, error) ||
      !projectileFoundationReadFlag(record, "playsCollisionEffectOnSolids",
                                    [this](bool v) { playsCollisionEffectOnSolids = v; }, error) ||
      !projectileFoundationReadFlag(record, "dieAtEndOfAnimation", [this](bool v) { dieAtEndOfAnimation = v; }, error) ||
      !projectileFoundationReadFlag(record, "checkForContactTags", [this](bool v) { checkForContactTags = v; }, error) ||
      !projectileFoundationReadFlag(record, "destroyOnNonSolidCollision",
                                    [this](bool v) { destroyOnNonSolidCollision = v; }, error) ||
      !projectileFoundationReadFlag(record, "onlySpawnContactEffectOnDestroy",
                                    [this](bool v) { onlySpawnContactEffectOnDestroy = v; }, error) ||
      !projectileFoundationRead(record, "soundCueNameBounce", soundCueNameBounce, error) ||
      !projectileFoundationRead(record, "soundCueNameFire", soundCueNameFire, error))
    return false;
  if (soundCueNameBounce.isEmpty() && soundCueNameFire.isEmpty()) return true;
  audioFoundation = new (kMemorySystem::whatHeap(this)) aAudioComponentFoundation();
  if (audioFoundation == nullptr) {
    error = "Projectile foundation: no memory for the audio foundation";
    return false;
  }
  return audioFoundation->initialise(level, error);
}
