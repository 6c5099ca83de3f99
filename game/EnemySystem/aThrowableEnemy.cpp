#include "game/EnemySystem/aThrowableEnemy.h"

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

const kFrameworkTypeInfo aThrowableEnemyArchetype::s_typeinfo = {"aThrowableEnemyArchetype",
                                                                 &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aThrowableEnemy::s_typeinfo = {"aThrowableEnemy", &aEnemy::s_typeinfo};
const kToken aThrowableEnemy::IS_BEING_CARRIED("isBeingCarried");
const kToken aThrowableEnemy::STARTED_BEING_PICKED_UP("STARTED_BEING_PICKED_UP");
const kToken aThrowableEnemy::PROJECTILE_LANDED("PROJECTILE_LANDED");

// ---- aThrowableEnemyArchetype ---------------------------------------------------------------

bool aThrowableEnemyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                          kiGameLevel& level, kString& error) {
  if (!aEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readThrowableItems(record, manager, level, error);
}

bool aThrowableEnemyArchetype::readThrowableItems(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                  kiGameLevel& level, kString& error) {
  return throwableFoundation.initialise(record, *this, manager, level, error);
}

kGameObject* aThrowableEnemyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aThrowableEnemy>(record, error);
}

void aThrowableEnemyArchetype::onLoad() const {
  aEnemyArchetype::onLoad();
  throwableFoundation.onLoad();
}

void aThrowableEnemyArchetype::onDeload() const {
  aEnemyArchetype::onDeload();
  throwableFoundation.onDeload();
}

// ---- aThrowableEnemy ------------------------------------------------------------------------------

aThrowableEnemy::~aThrowableEnemy() { throwableComponent.forceHolderToDrop(false); }

s32 aThrowableEnemy::getThunk(const char* name) const {
  const s32 found = aEnemy::getThunk(name);
  if (found >= 0 || name == nullptr) return found;
  const kToken wanted(name);
  const char* self = reinterpret_cast<const char*>(static_cast<const kGameObject*>(this));
  if (wanted == kToken("aiActionable") || wanted == kToken("aiThrowableObject"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiThrowableObject*>(this)) - self);
  if (wanted == kToken("aiProjectileComponent"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiProjectileComponent*>(this)) - self);
  return -1;
}

const aThrowableEnemyArchetype* aThrowableEnemy::getThrowableArchetype() const {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  return archetype != nullptr && archetype->typeinfo().isKindOf(aThrowableEnemyArchetype::s_typeinfo)
             ? static_cast<const aThrowableEnemyArchetype*>(archetype)
             : nullptr;
}

kGameObject* aThrowableEnemy::holderObject(aiThrowableObjectHandler* holder) {
  return aThrowableComponent::handlerObject(holder);
}

bool aThrowableEnemy::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype,
                                   kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  kAnimatedInstance* instance = getThrowableAnimatedInstance();
  if (instance == nullptr) {
    error = "Throwable Enemy's must have a valid animation instance to satisfy throwable component's interface "
            "requirements.";
    return false;
  }
  const aThrowableEnemyArchetype* kind = getThrowableArchetype();
  if (kind == nullptr) {
    error = "Throwable Enemy's archetype has no throwable data.";
    return false;
  }
  if (!throwableComponent.initialise(kind->getThrowableFoundation(), *this, record, *getGameLevel(), *this, *this,
                                     *instance, record.getTransform(), error))
    return false;
  throwableComponent.clearCurrentState();
  throwableComponent.getActionableComponent().setCanBeActioned(false);
  return true;
}

void aThrowableEnemy::followGround(bool on) {
  // Held or flying, the body must not snap back onto the ground beneath it.
  if (kDynamicsBody* body = getBody()) body->setTracksGround(on);
}

void aThrowableEnemy::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  if (partial) return;
  followGround(true);
  throwableComponent.clearCurrentState();
  throwableComponent.getActionableComponent().setCanBeActioned(false);
}

void aThrowableEnemy::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_setCanBePickedUp"), ktMessageFunc(*this, &aThrowableEnemy::se_setCanBePickedUp));
}

void aThrowableEnemy::se_setCanBePickedUp(bool on) { throwableComponent.getActionableComponent().setCanBeActioned(on); }

void aThrowableEnemy::tick(float seconds) {
  aEnemy::tick(seconds);
  kTransform next = getTransform();
  if (throwableComponent.tick(seconds, next)) setTransform(next);
}

void aThrowableEnemy::onFinalizeTransform(const kTransform& transform) {
  aEnemy::onFinalizeTransform(transform);
  throwableComponent.onFinalizeTransform(transform);
}

void aThrowableEnemy::onTransformRepositionedInsideConstraints() {
  aEnemy::onTransformRepositionedInsideConstraints();
  followGround(true);
  setEngineVariable(IS_BEING_CARRIED, false);
  throwableComponent.forceHolderToDrop(false);
}

void aThrowableEnemy::onLevelProgressionBackTrackInitialiseState() {
  aEnemy::onLevelProgressionBackTrackInitialiseState();
  followGround(true);
  throwableComponent.clearCurrentState();
}

void aThrowableEnemy::onLevelProgressionBackTrackPostInitialiseState() {
  aEnemy::onLevelProgressionBackTrackPostInitialiseState();
  throwableComponent.setLevelProgressionBackTrackState();
}

void aThrowableEnemy::onLevelProgressionAdvance() {
  aEnemy::onLevelProgressionAdvance();
  throwableComponent.recordLevelProgressionAdvanceState();
}

void aThrowableEnemy::onAction(kGameObject& actor) {
  throwableComponent.onAction(actor);
  setEngineEvent(STARTED_BEING_PICKED_UP);
}

bool aThrowableEnemy::shouldAllowAction(kGameObject& actor) const {
  // The machine's pick-up flag gates the component's own permission.
  return throwableComponent.getActionableComponent().canBeActioned() && throwableComponent.shouldAllowAction(actor) &&
         !lifeComponent.isDead();
}

const kObjectMask& aThrowableEnemy::getCollidesWithWorldMask() const {
  static const kObjectMask none(0u);
  const aThrowableEnemyArchetype* kind = getThrowableArchetype();
  return kind != nullptr ? kind->getThrowableFoundation().projectile.getCollidesWithWorldMask() : none;
}

bool aThrowableEnemy::requiresTwoHands() const {
  const aThrowableEnemyArchetype* kind = getThrowableArchetype();
  return kind != nullptr && kind->getThrowableFoundation().requiresTwoHands;
}

void aThrowableEnemy::handleBeingPickedUp(aiThrowableObjectHandler& holder) {
  throwableComponent.hasBeenPickedUp(holder);
  followGround(false);
  if (kGameObject* object = holderObject(&holder)) addGameObjectCollisionIgnorance(*object);
}

void aThrowableEnemy::handleBeingThrown(s32 throwerId, const kVectorF3& velocity) {
  if (kGameObject* object = holderObject(throwableComponent.getHolder())) removeGameObjectCollisionIgnorance(*object);
  setRotation(throwableComponent.hasBeenThrown(throwerId, velocity));
  // Set down, an enemy stands on its own feet rather than falling as a projectile.
  if (velocity.squaredLength() <= 0.0f) {
    throwableComponent.getProjectileComponent().stopProjectile();
    followGround(true);
  }
}

void aThrowableEnemy::handleBeingDropped() {
  if (kGameObject* object = holderObject(throwableComponent.getHolder())) removeGameObjectCollisionIgnorance(*object);
  throwableComponent.hasBeenDropped();
  followGround(true);
}

void aThrowableEnemy::handleProjectileLand(const kVectorF3&, const kVectorF3&) {
  followGround(true);
  setEngineEvent(PROJECTILE_LANDED);
}
