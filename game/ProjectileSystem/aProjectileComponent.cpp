#include "game/ProjectileSystem/aProjectileComponent.h"

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "game/NPCSystem/aiNPC.h"
#include "game/ProjectileSystem/aProjectileFoundationComponent.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

const kToken aProjectileComponent::EVENT_PROJECTILE_COLLIDED("gameplayStatistics_projectileCollided");
const kToken aProjectileComponent::EVENT_PROJECTILE_MISSED("gameplayStatistics_projectileMissed");
const kToken aProjectileComponent::CONTACT_ON_TAG("CONTACTON");
const kToken aProjectileComponent::CONTACT_OFF_TAG("CONTACTOFF");

namespace {
constexpr u32 kProjectileVisibleProperty = 0x2;
constexpr u32 kProjectileCollisionEnabledProperty = 0x20;

const kToken& projectileMessageHit() {
  static const kToken name("message_hit");
  return name;
}
const kToken& projectileMessageSlideBack() {
  static const kToken name("message_slideBack");
  return name;
}

// The union of the categories a projectile treats as solid ground and walls.
u32 projectileSolidMask() {
  return kObjectMask::getMaskFromToken(kToken("Floor")).toMask() | kObjectMask::getMaskFromToken(kToken("Wall")).toMask() |
         kObjectMask::getMaskFromToken(kToken("MovingSolid")).toMask();
}
}  // namespace

aProjectileComponent::~aProjectileComponent() {
  if (audioComponent != nullptr) {
    if (aAudioSystem* audio = aAudioSystem::get()) audio->releaseAudioComponent(*audioComponent, true, 0.5f);
    audioComponent = nullptr;
  }
  if (animatedInstance != nullptr) animatedInstance->unregisterListener(*this);
}

bool aProjectileComponent::initialise(kGameObject& ownerObject, const kGameObjectRecord& record,
                                      const aProjectileFoundationComponent& foundationIn, kAnimatedInstance& instance,
                                      kString& error) {
  owner = &ownerObject;
  ownerCallbacks = ownerObject.getInterface<aiProjectileComponent>("aiProjectileComponent");
  foundation = &foundationIn;
  if (animatedInstance != nullptr && animatedInstance != &instance) animatedInstance->unregisterListener(*this);
  animatedInstance = &instance;
  instance.registerListener(*this);
  instance.submitPropertyChangeTransaction(kProjectileVisibleProperty, false);
  life = foundationIn.life;
  damage = foundationIn.damage;
  damageMask = foundationIn.damageType.toMask();
  collidesWithAvatarMask = foundationIn.defaultCollidesWithAvatarMask.toMask();
  immuneMask = 0;
  contactActive = !foundationIn.checkForContactTags;
  moveThrough = false;
  if (foundationIn.audioFoundation != nullptr && audioComponent == nullptr) {
    aAudioSystem* audio = aAudioSystem::get();
    audioComponent = audio != nullptr ? audio->createAudioComponent() : nullptr;
    if (audioComponent == nullptr) {
      error = "Audio component creation failed";
      return false;
    }
    if (!audioComponent->initialise(*foundationIn.audioFoundation, record.getTransform(), error)) return false;
  }
  useWarningAnimation = kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("useWarningAnimation"), error);
  if (!error.isEmpty()) return false;
  if (useWarningAnimation) {
    warningAnimationTime =
        kGameObjectArchetype::getValueFromRecord<float>(record, kToken("warningAnimationTime"), error);
    if (!error.isEmpty()) return false;
    warningAnimation = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("warningAnimation"), error);
    if (!error.isEmpty()) return false;
  }
  processResetMessage();
  return true;
}

void aProjectileComponent::processResetMessage() {
  velocity = kVectorF3();
  impulse = kVectorF3();
  life = foundation != nullptr ? foundation->life : 0.0f;
  trailTimer = 0.0f;
  contactedInstances.setCount(0);
  bounceSoundCooldown = 0.0f;
  launched = false;
  moveThrough = false;
  warningPlayed = false;
}

// ---- the frame ----------------------------------------------------------------------------------

void aProjectileComponent::tick(float dt) {
  // A component never set up (a kind whose flight is another component's) stays idle.
  if (foundation == nullptr) return;
  if (bounceSoundCooldown > 0.0f) bounceSoundCooldown -= dt;
  updateLife(dt);
  if (launched) {
    doTrailEffect(dt);
    updatePosition(dt);
  }
  updateLandedSurface(dt);
  if (audioComponent != nullptr) audioComponent->tick(dt);
}

void aProjectileComponent::updateLife(float dt) {
  if (life <= 0.0f) return;
  life -= dt;
  if (life <= 0.0f) dieAsMiss();
  if (life <= warningAnimationTime && useWarningAnimation && !warningPlayed) {
    if (animatedInstance != nullptr) animatedInstance->playAnimation(warningAnimation, kAnimationParams());
    warningPlayed = true;
  }
}

void aProjectileComponent::doTrailEffect(float dt) {
  if (foundation == nullptr || foundation->trailEffect.isEmpty()) return;
  trailTimer += dt;
  if (!(trailTimer > foundation->trailFrequency)) return;
  if (trailNodeIndex == NO_TRAIL_NODE && animatedInstance != nullptr)
    trailNodeIndex = animatedInstance->getBoneId(foundation->trailNode);
  kTransform where = owner->getTransform();
  kTransform node;
  if (trailNodeIndex != NO_TRAIL_NODE && animatedInstance != nullptr && animatedInstance->getAnimatedModel() != nullptr &&
      animatedInstance->getModelSpaceBoneTransform(trailNodeIndex, node))
    where = node * animatedInstance->getTransform();
  createEffect(foundation->trailEffect, where);
  trailTimer = 0.0f;
}

void aProjectileComponent::updatePosition(float dt) {
  velocity -= up * (foundation->gravity * dt);
  velocity += impulse;
  const bool hit = updateCollision(dt);
  if (!hit || moveThrough) {
    owner->addImpulse(velocity * dt);
    moveThrough = false;
  }
  velocity -= impulse;
  impulse = kVectorF3();
}

bool aProjectileComponent::updateCollision(float dt) {
  return foundation->radius > 0.0f ? doSweep(dt) : doRaycast(dt);
}

bool aProjectileComponent::doSweep(float dt) {
  kCollisionComponent* collision = foundation->collisionComponent;
  if (collision == nullptr) return false;
  const kVectorF3 start = owner->getPosition();
  const kVectorF3 displacement = velocity * dt;
  kGeom sphere;
  sphere.m_centre = start;
  sphere.m_radius = foundation->radius;
  ktArray<ktCollisionResult<kSweepData>> hits;
  ktArray<ktCollisionResult<kContactData>> overlaps;
  const u32 include = foundation->collidesWithWorldMask.toMask() | collidesWithAvatarMask;
  kABCCollisionListener* skip = owner->getInterface<kABCCollisionListener>("kABCCollisionListener");
  collision->sweepGeom(sphere, start + displacement, include, immuneMask, skip, hits, overlaps);
  if (overlaps.getCount() > 0) {
    const ktCollisionResult<kContactData>& first = overlaps[0];
    const kVectorF3 normal = first.data.getNormal();
    processCollision(dt, first.instance, start + normal * (1.0f + first.data.getDepth()), normal, 0.0f);
    return true;
  }
  s32 best = -1;
  float bestFraction = 1.0f;
  for (s32 i = 0; i < hits.getCount(); ++i) {
    if (hits[i].data.getTime() <= bestFraction) {
      bestFraction = hits[i].data.getTime();
      best = i;
    }
  }
  if (best < 0) return false;
  const kVectorF3 normal = hits[best].data.getNormal();
  processCollision(dt, hits[best].instance, start + displacement * bestFraction + normal * CONTACT_OFFSET, normal,
                   dt * bestFraction);
  return true;
}

bool aProjectileComponent::doRaycast(float dt) {
  kCollisionComponent* collision = foundation->collisionComponent;
  if (collision == nullptr) return false;
  const kVectorF3 origin = owner->getPosition();
  kVectorF3 direction = velocity;
  const float speed = direction.normalizeLen();
  const float length = dt * speed;
  // A ray of no length finds nothing; a zero direction is not a direction to cast along.
  if (!(length > 0.0f)) return false;
  const u32 include = foundation->collidesWithWorldMask.toMask() | collidesWithAvatarMask;
  kRaycastData data;
  kCollisionInstance* hit = nullptr;
  collision->raycast(origin, kUnitVectorF3(direction), length, include, immuneMask, nullptr, data, hit);
  if (hit == nullptr) return false;
  const kVectorF3 normal = data.getNormal();
  processCollision(dt, hit, origin + direction * (data.getDistance() - CONTACT_OFFSET), normal,
                   dt * data.getDistance() / length);
  return true;
}

// ---- contacts -----------------------------------------------------------------------------------

kGameObject* aProjectileComponent::objectBehind(const kCollisionInstance& instance) const {
  return dynamic_cast<kGameObject*>(instance.getListener());
}

bool aProjectileComponent::isSolid(const kCollisionInstance& instance) const {
  return (static_cast<u32>(instance.getColliderMask()) & projectileSolidMask()) != 0;
}

void aProjectileComponent::processCollision(float dt, kCollisionInstance* hit, const kVectorF3& point,
                                            const kVectorF3& normal, float timeOfImpact) {
  if (hit == nullptr) return;
  bool known = false;
  for (s32 i = 0; i < contactedInstances.getCount() && !known; ++i) known = contactedInstances[i] == hit;
  bool impact = contactActive && !known;
  bool mayBounce = true;
  kGameObject* other = objectBehind(*hit);
  if (other != nullptr && (other == owner || other->getID() == creatorID)) {
    impact = false;
    mayBounce = false;
    moveThrough = true;
  } else if (other != nullptr && !known && contactActive) {
    kToken bodyPart;
    if (const aiBodyComponentOwner* body = other->getInterface<aiBodyComponentOwner>("aiBodyComponentOwner"))
      body->getBodyPartName(hit, bodyPart);
    const aiNPC* npc = other->getInterface<aiNPC>("aiNPC");
    const bool wasDead = npc != nullptr && npc->isEnemyDead();
    const kVectorF3 direction = velocity.normalized();
    other->processMessage(projectileMessageHit(),
                          kMessageVariantArray(creatorID, static_cast<s32>(damageMask), direction, damage, bodyPart));
    if (npc != nullptr) {
      const bool deadNow = npc->isEnemyDead();
      startStatisticsEvent(EVENT_PROJECTILE_COLLIDED, true, deadNow && !wasDead, !wasDead);
    }
    if (foundation->proceduralKnockBackDurationFactor > 0.0f)
      other->processMessage(projectileMessageSlideBack(),
                            kMessageVariantArray(foundation->proceduralKnockBackDurationFactor,
                                                 foundation->proceduralKnockBackSpeedScale, direction));
  }
  if (contactActive && (static_cast<u32>(hit->getColliderMask()) & foundation->passThroughOnContactMask.toMask()) != 0) {
    if (!known) contactedInstances.add(hit);
    moveThrough = true;
  }
  if (impact) {
    if (shouldDoImpactEffect(*hit, point, normal)) doImpactEffect(*hit, point, normal);
    if (ownerCallbacks != nullptr) ownerCallbacks->onProjectileImpact(*hit, point, normal);
  }
  if (mayBounce) processBounce(dt, hit, point, normal, timeOfImpact);
}

bool aProjectileComponent::shouldDoImpactEffect(const kCollisionInstance& hit, const kVectorF3&, const kVectorF3&) {
  const bool solid = isSolid(hit);
  const bool bouncy = foundation->bounce > 0.0f || thrownObject;
  const bool passes = (static_cast<u32>(hit.getColliderMask()) & foundation->passThroughOnContactMask.toMask()) != 0;
  if ((!bouncy && !passes) || (!solid && foundation->destroyOnNonSolidCollision)) {
    destroyOwner();
    return true;
  }
  return !foundation->onlySpawnContactEffectOnDestroy;
}

void aProjectileComponent::doImpactEffect(const kCollisionInstance& hit, const kVectorF3& point, const kVectorF3& normal) {
  if (foundation == nullptr || foundation->collisionEffect.isEmpty()) return;
  kVectorF3 position = point;
  if (isSolid(hit)) {
    if (!foundation->playsCollisionEffectOnSolids) return;
    position = point + normal * foundation->wallContactOffset;
  }
  // Turns the model's forward toward the contact normal about Z only.
  const kVectorF3 forward(0.0f, -1.0f, 0.0f);
  kVectorF3 half = forward + kVectorF3(normal.x, normal.y, 0.0f);
  kQuatF4 rotation(0.0f, 0.0f, 1.0f, 0.0f);
  if (!(half.squaredLength() < kMath::K_ZERO_MARGIN)) {
    half.normalize();
    const kVectorF3 axis = forward.crossed(half);
    rotation = kQuatF4(axis.x, axis.y, axis.z, forward.dot(half));
  }
  createEffect(foundation->collisionEffect, kTransform(position, rotation, 1.0f));
}

void aProjectileComponent::processBounce(float dt, kCollisionInstance* hit, const kVectorF3& point,
                                         const kVectorF3& normal, float timeOfImpact) {
  const bool bouncy = foundation->bounce > 0.0f;
  if (!bouncy && !thrownObject) return;
  if (bouncy) {
    velocity += up * ((dt - timeOfImpact) * foundation->gravity);
    velocity -= normal * (2.0f * velocity.dot(normal));
    velocity *= foundation->bounce;
  } else {
    velocity = kVectorF3();
  }
  owner->setPosition(point);
  if (audioComponent != nullptr && !foundation->soundCueNameBounce.isEmpty() && bounceSoundCooldown <= 0.0f) {
    audioComponent->setTransform(owner->getTransform());
    audioComponent->playSoundCue(foundation->soundCueNameBounce, 1.0f);
    bounceSoundCooldown = BOUNCE_SOUND_COOLDOWN;
  }
  const float vUp = velocity.dot(up);
  const kVectorF3 lateral = velocity - up * vUp;
  // Stopped dead, nothing is left to rise off the surface: one facing up is ground enough.
  const bool settles = bouncy ? vUp > 0.0f && vUp < 16.0f + dt * foundation->gravity && lateral.squaredLength() < 16.0f
                              : normal.dot(up) > 0.0f;
  const bool lands = settles && (static_cast<u32>(hit->getColliderMask()) & foundation->noLandingMask.toMask()) == 0;
  if (!lands) return;
  launched = false;
  kGameObject* other = objectBehind(*hit);
  if (other != nullptr && other->isObjectType(kToken("MovingSolid"))) {
    owner->attachToObjectSpace(*other, kToken("DEFAULT"), false);
    landedInstance = hit;
    landedObject = other;
  }
  if (ownerCallbacks != nullptr) ownerCallbacks->onProjectileLand(point, normal);
}

void aProjectileComponent::updateLandedSurface(float) {
  if (landedInstance == nullptr) return;
  if (owner->getAttachee() != landedObject) {
    landedInstance = nullptr;
    landedObject = nullptr;
  } else if (!landedInstance->getPropertyMask().testFlag(kProjectileCollisionEnabledProperty)) {
    owner->detach();
    launched = true;
  }
}

// ---- firing, death --------------------------------------------------------------------------------

void aProjectileComponent::fireProjectile(const kVectorF3& v) {
  if (foundation == nullptr) return;
  velocity = v;
  impulse = kVectorF3();
  launched = true;
  if (!foundation->flashEffect.isEmpty()) createEffect(foundation->flashEffect, owner->getTransform());
  if (audioComponent != nullptr && !foundation->soundCueNameFire.isEmpty()) {
    audioComponent->setTransform(owner->getTransform());
    audioComponent->playSoundCue(foundation->soundCueNameFire, 1.0f);
  }
}

void aProjectileComponent::deflectProjectile(const kVectorF3& v, const kToken& effect) {
  if (foundation == nullptr) return;
  velocity = v;
  impulse = kVectorF3();
  launched = true;
  if (!effect.isEmpty()) createEffect(effect, owner->getTransform());
}

void aProjectileComponent::doTimeOut() {
  if (foundation != nullptr) dieAsMiss();
}

void aProjectileComponent::destroyOwner() {
  launched = false;
  if (kGameObjectManager* manager = owner->getGameObjectManager()) manager->destroyGameObject(*owner);
}

void aProjectileComponent::dieAsMiss() {
  // A projectile already on its way out (a time-out, then its animation ending) is one miss.
  const bool alreadyDead = owner->isDestroyed();
  if (kGameObjectManager* manager = owner->getGameObjectManager()) manager->destroyGameObject(*owner);
  launched = false;
  if (alreadyDead) return;
  if (foundation->activatesOnTimeout && !foundation->collisionEffect.isEmpty())
    createEffect(foundation->collisionEffect, owner->getTransform());
  startStatisticsEvent(EVENT_PROJECTILE_MISSED, false, false, false);
}

void aProjectileComponent::startStatisticsEvent(const kToken& name, bool withKill, bool killed, bool wasAlive) const {
  kiGameLevel* level = owner->getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  const s32 none = kGameObjectManager::INVALID_OBJECT_ID;
  if (withKill)
    events->startEvent(owner->getID(), name, kMessageVariantArray(creatorID, none, killed, wasAlive));
  else
    events->startEvent(owner->getID(), name, kMessageVariantArray(creatorID, none));
}

void aProjectileComponent::createEffect(const kToken& archetype, const kTransform& transform) const {
  kGameObjectManager* manager = owner->getGameObjectManager();
  kGameObject* effect = manager != nullptr ? manager->createGameObject(archetype, transform) : nullptr;
  if (effect == nullptr) return;
  if (aiSpawnedChild* child = effect->getInterface<aiSpawnedChild>("aiSpawnedChild")) child->setCreator(creatorID);
}

void aProjectileComponent::onFinalizeTransform(const kTransform& transform) {
  if (audioComponent != nullptr) audioComponent->setTransform(transform);
}

// ---- animation callbacks -------------------------------------------------------------------------

void aProjectileComponent::onAnimationStart(const kToken&) {
  if (animatedInstance != nullptr) animatedInstance->submitPropertyChangeTransaction(kProjectileVisibleProperty, true);
}

void aProjectileComponent::onAnimationEnd(const kToken&) {
  if (foundation != nullptr && foundation->dieAtEndOfAnimation && owner != nullptr) dieAsMiss();
}

void aProjectileComponent::onAnimationTag(const kToken&, const kToken& tag, float) {
  if (foundation == nullptr || !foundation->checkForContactTags) return;
  if (tag == CONTACT_ON_TAG) contactActive = true;
  else if (tag == CONTACT_OFF_TAG) contactActive = false;
}
