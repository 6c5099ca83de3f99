#include "game/ProjectileSystem/aProjectileBase.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kEventFuncCallback.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "game/ProjectileSystem/aiDeflectileOwner.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kFrameworkTypeInfo aProjectileBase::s_typeinfo = {"aProjectileBase", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aProjectileBaseArchetype::s_typeinfo = {"aProjectileBaseArchetype",
                                                                 &kGameObjectArchetype::s_typeinfo};
const kToken aProjectileBase::MESSAGE_FIRE("message_fireProjectile");
const kToken aProjectileBase::MESSAGE_LAUNCH("message_launchProjectile");
const kToken aProjectileBase::MESSAGE_FIRE_MODIFIED("message_fireModifiedProjectile");
const kToken aProjectileBase::MESSAGE_DEFLECTED("message_projectileDeflected");
const kToken aProjectileBase::MESSAGE_DEFLECTABLE_INCOMING("message_deflectableProjectileIncoming");
const kToken aProjectileBase::MESSAGE_DEFLECTABLE_REMOVED("message_deflectableProjectileRemoved");

namespace {
const kVectorF3 kProjectileForward(0.0f, -1.0f, 0.0f);

// The unit vector from one point to another; zero for points closer than the zero margin.
kVectorF3 projectileDirectionTo(const kVectorF3& from, const kVectorF3& to) {
  const kVectorF3 delta = to - from;
  const float length = delta.squaredLength() < kMath::K_ZERO_MARGIN ? 0.0f : delta.length();
  return length > 0.0f ? delta * (1.0f / length) : kVectorF3();
}
}  // namespace

// ---- archetype ------------------------------------------------------------------------------------

kGameObject* aProjectileBaseArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return makeProjectile<aProjectileBase>(record, error);
}

bool aProjectileBaseArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                          kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!projectileFoundation.initialise(*this, record, manager, level, error)) return false;
  if (!kRecordItems::readItem(record, "direction", direction, error)) return false;
  direction.normalize();
  if (!kRecordItems::readItem(record, "speed", speed, error) || !kRecordItems::readItem(record, "isAttached", isAttached, error) ||
      !kRecordItems::readItem(record, "onLandRadius", onLandRadius, error) ||
      !kRecordItems::readItem(record, "canCollideWithOwnerWhenLanded", canCollideWithOwnerWhenLandedFlag, error) ||
      !kRecordItems::readItem(record, "deflectable", deflectable, error) ||
      !kRecordItems::readItem(record, "deflectedLife", deflectedLife, error) ||
      !kRecordItems::readItem(record, "deflectedDamage", deflectedDamage, error) ||
      !kRecordItems::readItem(record, "deflectedEffect", deflectedEffect, error) ||
      !kRecordItems::addMask(record, "deflectedAvatarCollisionMask", deflectedAvatarCollisionMask, error) ||
      !kRecordItems::addMask(record, "deflectedImmuneCollisionMask", deflectedImmuneCollisionMask, error) ||
      !kRecordItems::addMask(record, "deflectedDamageMask", deflectedDamageMask, error) ||
      !kRecordItems::addMask(record, "deflectorTargetMask", deflectorTargetMask, error))
    return false;
  if (onLandRadius > 0.0f) {
    // The union of the two sets: a category in both counts once.
    const u32 collidesWith = projectileFoundation.getCollidesWithWorldMask().toMask() |
                             projectileFoundation.getDefaultCollidesWithAvatarMask().toMask();
    landedCollisionElement =
        projectileFoundation.collisionComponent->loadCollisionSphere(onLandRadius, getObjectMask().toMask(), collidesWith);
    if (landedCollisionElement == nullptr) {
      error = "Collision sphere element creation failed.";
      return false;
    }
  }
  const ktArray<kToken>& names =
      kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken("animationNames"), error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < names.getCount(); ++i) {
    if (names[i].isEmpty()) continue;
    bool present = false;
    for (s32 j = 0; j < animationNames.getCount() && !present; ++j) present = animationNames[j] == names[i];
    if (!present) animationNames.add(names[i]);
  }
  return true;
}

// ---- object -----------------------------------------------------------------------------------------

aProjectileBase::~aProjectileBase() {
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  if (archetype != nullptr && archetype->deflectable) sendDeflectionNotice(MESSAGE_DEFLECTABLE_REMOVED);
  if (landedCollisionInstance != nullptr) {
    landedCollisionInstance->setListener(nullptr);
    // Without a scene database nothing would ever carry out the removal.
    if (landedCollisionInstance->getSceneDatabase() != nullptr)
      landedCollisionInstance->submitDestroyTransaction();
    else
      delete landedCollisionInstance;
    landedCollisionInstance = nullptr;
  }
  projectileComponent.onDestroy();
}

s32 aProjectileBase::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken key(name);
  if (key == kToken("kiEventListener")) return thunkOffset<kiEventListener>();
  if (key == kToken("aiProjectileComponent")) return interfaceOffsetOf<aiProjectileComponent>(this);
  if (key == kToken("aiSpawnedChild")) return interfaceOffsetOf<aiSpawnedChild>(this);
  return -1;
}

const aProjectileBaseArchetype* aProjectileBase::getProjectileArchetype() const {
  return dynamic_cast<const aProjectileBaseArchetype*>(getArchetype());
}

const kObjectMask& aProjectileBase::getCollidesWithWorldMask() const {
  static const kObjectMask none;
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  return archetype != nullptr ? archetype->getProjectileFoundationComponent().getCollidesWithWorldMask() : none;
}

bool aProjectileBase::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  const aProjectileBaseArchetype* projectileArchetype = dynamic_cast<const aProjectileBaseArchetype*>(&archetype);
  if (projectileArchetype == nullptr) {
    error = "A projectile needs a projectile archetype";
    return false;
  }
  fireDirection = getRotation().rotated(projectileArchetype->direction);
  fireSpeed = projectileArchetype->speed;
  registerMessage(MESSAGE_FIRE, ktMessageFunc(*this, &aProjectileBase::message_fireProjectile));
  registerMessage(MESSAGE_LAUNCH, ktMessageFunc(*this, &aProjectileBase::message_launchProjectile));
  registerMessage(MESSAGE_FIRE_MODIFIED, ktMessageFunc(*this, &aProjectileBase::message_fireModifiedProjectile));
  registerMessage(MESSAGE_DEFLECTED, ktMessageFunc(*this, &aProjectileBase::message_projectileDeflected));
  homingProjectile = false;
  return true;
}

void aProjectileBase::tick(float dt) {
  kGameObject::tick(dt);
  projectileComponent.tick(dt);
  updateHoming();
}

void aProjectileBase::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  projectileComponent.onFinalizeTransform(transform);
}

void aProjectileBase::onDeactivate() {
  if (projectileComponent.isLaunched()) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
  }
  kGameObject::onDeactivate();
}

void aProjectileBase::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  projectileComponent.processResetMessage();
}

// ---- firing ---------------------------------------------------------------------------------------------

void aProjectileBase::fireProjectile() {
  projectileComponent.fireProjectile(fireDirection * fireSpeed);
  sendDeflectionNotice(MESSAGE_DEFLECTABLE_INCOMING);
}

void aProjectileBase::launchProjectile(s32 targetId) {
  setHomingProjectile(true);
  projectileComponent.fireProjectile(fireDirection * fireSpeed);
  setHomingTargetID(targetId);
  sendDeflectionNotice(MESSAGE_DEFLECTABLE_INCOMING);
}

void aProjectileBase::message_fireModifiedProjectile(float accuracy, float damage, float speed, float life,
                                                     s32 damageMask, s32 targetMask, s32 immuneMask) {
  if (&activeComponent() != &projectileComponent) return;
  if (accuracy < 1.0f) {
    const float u = static_cast<float>(kSystem::rand()) / 32767.0f;
    const float angle = SPREAD_SCALE * (1.0f - accuracy) * (u - 0.5f);
    float s = 0.0f;
    float c = 1.0f;
    kMath::sinCos(angle * 0.5f, s, c);
    const kQuatF4 turn(0.0f, 0.0f, s, c);
    fireDirection = turn.rotated(fireDirection);
    setRotation(getRotation() * turn);
  }
  projectileComponent.damage = damage;
  projectileComponent.damageMask = static_cast<u32>(damageMask);
  projectileComponent.collidesWithAvatarMask = static_cast<u32>(targetMask);
  projectileComponent.immuneMask = static_cast<u32>(immuneMask);
  projectileComponent.life = life;
  fireSpeed = speed;
  projectileComponent.fireProjectile(fireDirection * fireSpeed);
  sendDeflectionNotice(MESSAGE_DEFLECTABLE_INCOMING);
}

void aProjectileBase::sendDeflectionNotice(const kToken& message) {
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  if (archetype == nullptr || !archetype->deflectable || manager == nullptr) return;
  ktArray<kGameObject*> deflectors;
  manager->getActiveGameObjects(deflectors, archetype->deflectorTargetMask, kObjectMask());
  const kMessageVariantArray arguments(getID());
  for (s32 i = 0; i < deflectors.getCount(); ++i) deflectors[i]->processMessage(message, arguments);
}

// ---- deflection, creator, homing -------------------------------------------------------------------------

void aProjectileBase::message_projectileDeflected(s32 deflectorId) {
  if (&activeComponent() != &projectileComponent) return;
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  if (archetype == nullptr) return;
  projectileComponent.damage = archetype->deflectedDamage;
  projectileComponent.damageMask = archetype->deflectedDamageMask.toMask();
  projectileComponent.collidesWithAvatarMask = archetype->deflectedAvatarCollisionMask.toMask();
  projectileComponent.immuneMask = archetype->deflectedImmuneCollisionMask.toMask();
  projectileComponent.life = archetype->deflectedLife;
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* previous = manager != nullptr ? manager->getGameObject(creatorID) : nullptr;
  kVectorF3 direction;
  bool homeOnOwner = false;
  if (previous != nullptr) {
    const aiDeflectileOwner* deflectileOwner = previous->getInterface<aiDeflectileOwner>("aiDeflectileOwner");
    const kVectorF3 target =
        deflectileOwner != nullptr ? deflectileOwner->getDeflectileHomingTarget() : previous->getPosition();
    direction = projectileDirectionTo(getPosition(), target);
    homeOnOwner = deflectileOwner != nullptr;
  } else {
    direction = getRotation().rotated(kVectorF3(0.0f, 1.0f, 0.0f));
  }
  setRotation(aMathsUtil::alignQuaternion(kProjectileForward, direction));
  projectileComponent.deflectProjectile(direction * fireSpeed, archetype->deflectedEffect);
  if (homeOnOwner) homingTargetID = creatorID;
  setCreator(deflectorId);
}

void aProjectileBase::setCreator(s32 id) {
  creatorID = id;
  activeComponent().creatorID = id;
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* creator = manager != nullptr ? manager->getGameObject(id) : nullptr;
  if (archetype == nullptr || !archetype->isAttached || creator == nullptr) return;
  attachToObjectSpace(*creator, kGameObject::NONE_TOKEN, false);
  creator->registerEventCallback(kEventFuncCallback(ktMessageFunc(*this, &aProjectileBase::callback_avatarHit)), *this,
                                 kToken("onHit"), kMessageVariantArray(), true);
}

void aProjectileBase::callback_avatarHit(kGameObject* raiser) {
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  if (archetype == nullptr || !archetype->isAttached || manager == nullptr || raiser == nullptr) return;
  if (raiser == manager->getGameObject(creatorID)) manager->destroyGameObject(*this);
}

void aProjectileBase::updateHoming() {
  if (homingTargetID == kGameObjectManager::INVALID_OBJECT_ID) return;
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* target = manager != nullptr ? manager->getGameObject(homingTargetID) : nullptr;
  kVectorF3 point;
  if (homingProjectile) {
    if (target == nullptr) return;
    point = target->getPosition();
  } else {
    const aiDeflectileOwner* owner =
        target != nullptr ? target->getInterface<aiDeflectileOwner>("aiDeflectileOwner") : nullptr;
    if (owner == nullptr || !owner->isValidDeflectileHomingTarget()) {
      homingTargetID = kGameObjectManager::INVALID_OBJECT_ID;
      return;
    }
    point = owner->getDeflectileHomingTarget();
  }
  const kVectorF3 direction = projectileDirectionTo(getPosition(), point);
  // Compared squared: the distance itself comes from an estimated root.
  if ((point - getPosition()).squaredLength() < HOMING_STOP_DISTANCE * HOMING_STOP_DISTANCE) {
    homingTargetID = kGameObjectManager::INVALID_OBJECT_ID;
    return;
  }
  projectileComponent.setVelocity(direction * fireSpeed);
  setRotation(aMathsUtil::alignQuaternion(kProjectileForward, direction));
}

// ---- landing ----------------------------------------------------------------------------------------------

void aProjectileBase::onProjectileLand(const kVectorF3&, const kVectorF3&) {
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  if (archetype == nullptr || !(archetype->onLandRadius > 0.0f) || archetype->landedCollisionElement == nullptr ||
      landedCollisionInstance != nullptr)
    return;
  landedCollisionInstance =
      static_cast<kCollisionInstance*>(archetype->landedCollisionElement->createInstance(getTransform()));
  if (landedCollisionInstance != nullptr) landedCollisionInstance->setListener(this);
}

void aProjectileBase::onCollide(kCollisionInstance&, kCollisionInstance& other, kABCCollisionListener* otherListener,
                                const kContactData& contact) {
  kGameObject* object = dynamic_cast<kGameObject*>(otherListener);
  const aProjectileBaseArchetype* archetype = getProjectileArchetype();
  if (object == nullptr || archetype == nullptr || isDestroyed()) return;
  if (object->getID() == creatorID && !archetype->canCollideWithOwnerWhenLanded()) return;
  aProjectileComponent& component = activeComponent();
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
  component.stopProjectile();
  const kVectorF3 away = component.getVelocity().normalized().negated();
  component.doImpactEffect(other, getPosition(), away);
  kToken bodyPart;
  if (const aiBodyComponentOwner* body = object->getInterface<aiBodyComponentOwner>("aiBodyComponentOwner"))
    body->getBodyPartName(&other, bodyPart);
  const kVectorF3 direction = static_cast<const kVectorF3&>(contact.getNormal()).negated();
  object->processMessage(kToken("message_hit"), kMessageVariantArray(creatorID, static_cast<s32>(component.damageMask),
                                                                     direction, component.damage, bodyPart));
  const aProjectileFoundationComponent& foundation = archetype->getProjectileFoundationComponent();
  if (foundation.getProceduralKnockBackDurationFactor() > 0.0f)
    object->processMessage(kToken("message_slideBack"),
                           kMessageVariantArray(foundation.getProceduralKnockBackDurationFactor(),
                                                foundation.getProceduralKnockBackSpeedScale(), direction));
}
