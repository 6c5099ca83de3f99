#include "game/ProjectileSystem/aFlyingLevelProjectile.h"

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/ProjectileSystem/aProjectile.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kFrameworkTypeInfo aFlyingLevelProjectileBase::s_typeinfo = {"aFlyingLevelProjectileBase", &aProjectileBase::s_typeinfo};
const kFrameworkTypeInfo aFlyingLevelProjectile::s_typeinfo = {"aFlyingLevelProjectile",
                                                               &aFlyingLevelProjectileBase::s_typeinfo};
const kFrameworkTypeInfo aFlyingLevelProjectileBaseArchetype::s_typeinfo = {"aFlyingLevelProjectileBaseArchetype",
                                                                            &aProjectileBaseArchetype::s_typeinfo};
const kFrameworkTypeInfo aFlyingLevelProjectileArchetype::s_typeinfo = {"aFlyingLevelProjectileArchetype",
                                                                        &aFlyingLevelProjectileBaseArchetype::s_typeinfo};

void registerFactory_aFlyingLevelProjectileBaseArchetype() {
  registerFactory_kGameObjectArchetype();
  aFlyingLevelProjectileBaseArchetype::getFactory().reg(kToken("aFlyingLevelProjectileBaseArchetype"),
                                                        &aFlyingLevelProjectileBaseArchetype::instantiate);
}

void registerFactory_aFlyingLevelProjectileArchetype() {
  registerFactory_kGameObjectArchetype();
  aFlyingLevelProjectileArchetype::getFactory().reg(kToken("aFlyingLevelProjectileArchetype"),
                                                    &aFlyingLevelProjectileArchetype::instantiate);
}

// ---- the flying component ------------------------------------------------------------------------

void aFlyingLevelProjectileComponent::tick(float dt) {
  if (!moveOnSpline) {
    aProjectileComponent::tick(dt);
    return;
  }
  if (foundation == nullptr) return;
  updateLife(dt);
  if (launched) {
    doTrailEffect(dt);
    updatePosition(dt);
  }
}

void aFlyingLevelProjectileComponent::updatePosition(float dt) {
  if (!moveOnSpline) {
    aProjectileComponent::updatePosition(dt);
    return;
  }
  splineTransform.setTranslate(splineTransform.getTranslate() + velocity * dt);
  // Outside a flying level there is no rail to place it on: it stays where it was.
  if (aRailSplineManager* rail = aRailSplineManager::get()) {
    const kVectorF3 position = splineTransform.getTranslate();
    const kTransform onRail = rail->findTransformFromDistance(-position.y);
    const kTransform local(kVectorF3(position.x, 0.0f, position.z), splineTransform.getRotate(),
                           splineTransform.getScale());
    owner->setTransform(local * onRail);
  }
  updateCollision(dt);
}

// ---- the base kind -----------------------------------------------------------------------------------

void aFlyingLevelProjectileBase::tick(float dt) {
  kGameObject::tick(dt);
  flyingComponent.tick(dt);
  updateHoming();
}

void aFlyingLevelProjectileBase::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  flyingComponent.onFinalizeTransform(transform);
}

void aFlyingLevelProjectileBase::onDeactivate() {
  if (flyingComponent.isLaunched() || projectileComponent.isLaunched()) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
  }
  kGameObject::onDeactivate();
}

void aFlyingLevelProjectileBase::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  flyingComponent.processResetMessage();
}

void aFlyingLevelProjectileBase::fireProjectile() {
  flyingComponent.fireProjectile((splineRelative ? splineDirection : fireDirection) * fireSpeed);
}

void aFlyingLevelProjectileBase::launchProjectile(s32 targetId) {
  setHomingProjectile(true);
  fireProjectile();
  setHomingTargetID(targetId);
}

void aFlyingLevelProjectileBase::setCreator(s32 id) {
  aProjectileBase::setCreator(id);
  flyingComponent.creatorID = id;
}

void aFlyingLevelProjectileBase::updateHoming() {
  // Never toward a deflectile target: only a launched homing shot steers.
  if (homingTargetID == kGameObjectManager::INVALID_OBJECT_ID || !homingProjectile) return;
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* target = manager != nullptr ? manager->getGameObject(homingTargetID) : nullptr;
  if (target == nullptr) return;
  kVectorF3 toTarget = target->getPosition() - getPosition();
  const float squared = toTarget.squaredLength();
  // Compared squared: the distance itself comes from an estimated root.
  if (squared < HOMING_STOP_DISTANCE * HOMING_STOP_DISTANCE) {
    setHomingTargetID(kGameObjectManager::INVALID_OBJECT_ID);
    return;
  }
  toTarget = toTarget * (1.0f / toTarget.length());
  flyingComponent.setVelocity(toTarget * fireSpeed);
  setRotation(aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), toTarget));
}

void aFlyingLevelProjectileBase::onCollide(kCollisionInstance& own, kCollisionInstance& other,
                                           kABCCollisionListener* otherListener, const kContactData& contact) {
  aProjectileBase::onCollide(own, other, otherListener, contact);
  kGameObject* object = dynamic_cast<kGameObject*>(otherListener);
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  if (object == nullptr || archetype == nullptr) return;
  if (object->getID() != creatorID || archetype->canCollideWithOwnerWhenLanded()) flyingComponent.stopProjectile();
}

// ---- the kind the flying levels make --------------------------------------------------------------------

aFlyingLevelProjectile::~aFlyingLevelProjectile() {
  if (propInstance != nullptr) propInstance->submitDestroyTransaction();
}

s32 aFlyingLevelProjectile::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiFlyingLevelProjectile")) return interfaceOffsetOf<aiFlyingLevelProjectile>(this);
  return aFlyingLevelProjectileBase::getThunk(name);
}

void aFlyingLevelProjectile::setIsOnSpline(bool onSplineIn, const kTransform& transform) {
  onSpline = onSplineIn;
  flyingComponent.splineTransform = transform;
  if (onSplineIn) setSplineRelative();
  flyingComponent.moveOnSpline = onSplineIn;
}

void aFlyingLevelProjectile::tick(float dt) {
  if (!onSpline) flyingComponent.addImpulse(velocityOffset);
  aFlyingLevelProjectileBase::tick(dt);
}

void aFlyingLevelProjectile::onFinalizeTransform(const kTransform& transform) {
  aFlyingLevelProjectileBase::onFinalizeTransform(transform);
  if (propInstance != nullptr) propInstance->submitTransformTransaction(transform);
}

bool aFlyingLevelProjectile::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                        kString& error) {
  if (!aProjectileBase::initialise(record, archetype, error)) return false;
  const aFlyingLevelProjectileArchetype* kind = dynamic_cast<const aFlyingLevelProjectileArchetype*>(&archetype);
  kInstance* made = kind != nullptr && kind->projectileMeshElement != nullptr
                        ? kind->projectileMeshElement->createInstance(getTransform())
                        : nullptr;
  propInstance = dynamic_cast<kAnimatedInstance*>(made);
  if (propInstance == nullptr) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed to create the Prop Instance.";
    return false;
  }
  propInstance->submitPropertyChangeTransaction(0x8, false);
  propInstance->submitPropertyChangeTransaction(0x10, false);
  propInstance->submitPropertyChangeTransaction(0x4, false);
  propInstance->submitPropertyChangeTransaction(0x2000, true);
  const kToken animation = aProjectile::chooseAnimation(kind->animationNames);
  if (!flyingComponent.initialise(*this, record, kind->getProjectileFoundationComponent(), *propInstance, error))
    return false;
  kAnimationParams params;
  params.m_loop = true;
  propInstance->playAnimation(animation, params);
  return true;
}

// ---- archetypes ---------------------------------------------------------------------------------------------

bool aFlyingLevelProjectileArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                 kiGameLevel& level, kString& error) {
  if (!aFlyingLevelProjectileBaseArchetype::initialise(record, manager, level, error)) return false;
  const kToken& mesh = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("projectileMesh"), error);
  if (!error.isEmpty()) return false;
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  projectileMeshElement = animated != nullptr ? animated->loadActorElement(kTokenPath(mesh), kWorldAnimatedComponent::cDefaultRadius,
                                                                           kWorldAnimatedComponent::cDefaultMaxRing)
                                              : nullptr;
  if (projectileMeshElement == nullptr) {
    error = "Failed to create the Prop Element.";
    return false;
  }
  return true;
}

void aFlyingLevelProjectileArchetype::onLoad() const {
  aFlyingLevelProjectileBaseArchetype::onLoad();
  if (projectileMeshElement != nullptr) projectileMeshElement->preloadAssets();
}

void aFlyingLevelProjectileArchetype::onDeload() const {
  if (projectileMeshElement != nullptr) projectileMeshElement->unPreloadAssets();
  aFlyingLevelProjectileBaseArchetype::onDeload();
}
