#include "game/ProjectileSystem/aProjectileFoundationComponent.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/AudioSystem/aAudioSystem.h"

namespace {
template <class F>
bool projectileFoundationReadFlag(const kArchetypeRecord& record, const char* key, F set, kString& error) {
  bool value = false;
  const bool ok = kRecordItems::readItem(record, key, value, error);
  set(value);
  return ok;
}
}  // namespace

aProjectileFoundationComponent::~aProjectileFoundationComponent() { delete audioFoundation; }

bool aProjectileFoundationComponent::initialise(const kGameObjectArchetype&, const kArchetypeRecord& record,
                                                kGameObjectManager&, kiGameLevel& level, kString& error) {
  if (!kRecordItems::addMask(record, "collidesWithWorldMask", collidesWithWorldMask, error) ||
      !kRecordItems::addMask(record, "defaultCollidesWithAvatarMask", defaultCollidesWithAvatarMask, error) ||
      !kRecordItems::addMask(record, "noLandingMask", noLandingMask, error) ||
      !kRecordItems::addMask(record, "damageType", damageType, error) ||
      !kRecordItems::readItem(record, "radius", radius, error))
    return false;
  kWorld* world = level.getWorld();
  collisionComponent = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collisionComponent == nullptr) {
    error = "Projectile foundation: the level's world has no collision component";
    return false;
  }
  if (!kRecordItems::readItem(record, "collisionEffect", collisionEffect, error) ||
      !kRecordItems::readItem(record, "flashEffect", flashEffect, error) ||
      !kRecordItems::readItem(record, "trailEffect", trailEffect, error) ||
      !kRecordItems::readItem(record, "trailNode", trailNode, error) ||
      !kRecordItems::readItem(record, "trailFrequency", trailFrequency, error) ||
      !kRecordItems::readItem(record, "damage", damage, error) ||
      !kRecordItems::readItem(record, "proceduralKnockBackDurationFactor", proceduralKnockBackDurationFactor, error) ||
      !kRecordItems::readItem(record, "proceduralKnockBackSpeedScale", proceduralKnockBackSpeedScale, error) ||
      !kRecordItems::readItem(record, "life", life, error) ||
      !kRecordItems::readItem(record, "gravity", gravity, error) ||
      !kRecordItems::readItem(record, "bounce", bounce, error) ||
      !kRecordItems::readItem(record, "wallContactOffset", wallContactOffset, error) ||
      !kRecordItems::addMask(record, "passThroughMask", passThroughOnContactMask, error) ||
      !projectileFoundationReadFlag(record, "activatesOnTimeout", [this](bool v) { activatesOnTimeout = v; }, error) ||
      !projectileFoundationReadFlag(record, "playsCollisionEffectOnSolids",
                                    [this](bool v) { playsCollisionEffectOnSolids = v; }, error) ||
      !projectileFoundationReadFlag(record, "dieAtEndOfAnimation", [this](bool v) { dieAtEndOfAnimation = v; }, error) ||
      !projectileFoundationReadFlag(record, "checkForContactTags", [this](bool v) { checkForContactTags = v; }, error) ||
      !projectileFoundationReadFlag(record, "destroyOnNonSolidCollision",
                                    [this](bool v) { destroyOnNonSolidCollision = v; }, error) ||
      !projectileFoundationReadFlag(record, "onlySpawnContactEffectOnDestroy",
                                    [this](bool v) { onlySpawnContactEffectOnDestroy = v; }, error) ||
      !kRecordItems::readItem(record, "soundCueNameBounce", soundCueNameBounce, error) ||
      !kRecordItems::readItem(record, "soundCueNameFire", soundCueNameFire, error))
    return false;
  if (soundCueNameBounce.isEmpty() && soundCueNameFire.isEmpty()) return true;
  audioFoundation = new (kMemorySystem::whatHeap(this)) aAudioComponentFoundation();
  if (audioFoundation == nullptr) {
    error = "Projectile foundation: no memory for the audio foundation";
    return false;
  }
  return audioFoundation->initialise(level, error);
}
