#include "game/PlayerSystem/aPlayer.h"

#include <cmath>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "game/ControllerSystem/aiController.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/PlayerSystem/aPlayerArchetype.h"
#include "game/PlayerSystem/aPlayerControllerBase.h"

const kFrameworkTypeInfo aPlayer::s_typeinfo = {"aPlayer", &aAvatar::s_typeinfo};
const kVectorF3 aPlayer::FORWARD(0.0f, -1.0f, 0.0f);
const kToken aPlayer::DEFAULT_DRIVE_ENTRY("Default");
const kToken aPlayer::CHEAT_INVINCIBILITY("CheatInvincibility");
const kToken aPlayer::PLAYER_GENERATED_DAMAGE_TYPE("PlayerGenerated");
const kToken aPlayer::PLAYER_DEATH_MESSAGE("message_playerDeath");
const kToken aPlayer::PLAYER_DEATH_EVENT("gameplayStatistics_playerDeath");
const kToken aPlayer::PUFFWICK_COLLECTED_EVENT("gameplayStatistics_puffwickCollected");
const kToken aPlayer::REDO_VIZUDU_COLLECTED_EVENT("gameplayStatistics_redoVizuduCollected");
const kToken aPlayer::COLLECTIBLE_COLLECTED_EVENT("levelEvent_collectibleCollected");

namespace {

template <class I>
s32 playerInterfaceOffset(const aPlayer& player) {
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(&player)) -
                          reinterpret_cast<const char*>(static_cast<const kGameObject*>(&player)));
}

// The puffwicks each collectible type is worth; 0 for types that are no puffwick.
s32 puffwickAmount(const kToken& type) {
  static const kToken giga("GigaPuffwick");
  static const kToken puffwick("Puffwick");
  static const kToken enemy("EnemyPuffwick");
  if (type == giga) return 5;
  if (type == puffwick || type == enemy) return 1;
  return 0;
}

}  // namespace

aPlayer::aPlayer() : driveEntry(DEFAULT_DRIVE_ENTRY) {}

aPlayer::~aPlayer() {
  if (registeredLevel != nullptr) registeredLevel->deregisterPlayerObject(*this);
  registeredLevel = nullptr;
  // Last to first, as they were added.
  while (pickupHandlers.getCount() > 0) pickupHandlers.removeAt(pickupHandlers.getCount() - 1);
}

s32 aPlayer::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  static const kToken player("aiPlayer");
  static const kToken tracked("aiTrackedObject");
  static const kToken hud("aiPlayerHud");
  static const kToken collector("aiPickupCollector");
  if (wanted == player) return playerInterfaceOffset<aiPlayer>(*this);
  if (wanted == tracked) return playerInterfaceOffset<aiTrackedObject>(*this);
  if (wanted == hud) return playerInterfaceOffset<aiPlayerHud>(*this);
  if (wanted == collector) return playerInterfaceOffset<aiPickupCollector>(*this);
  return aAvatar::getThunk(name);
}

// ---- lifecycle ------------------------------------------------------------------------------

bool aPlayer::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aAvatar::doInitialise(record, archetype, error)) return false;
  resetPlayerState();
  kiGameLevel* level = getGameLevel();
  if (level != nullptr && registeredLevel == nullptr) {
    level->registerPlayerObject(*this);
    registeredLevel = level;
  }
  return true;
}

void aPlayer::doProcessResetMessage(bool partial) {
  aAvatar::doProcessResetMessage(partial);
  resetPlayerState();
}

void aPlayer::resetPlayerState() {
  requestCameraReset();
  accumulatedAttachmentMovement = kVectorF3(0.0f, 0.0f, 0.0f);
  freezeCameraTrackFlag = false;
  cameraHeightLocked = false;
  cameraUnlockPending = false;
  cameraUnlockOnFall = false;
  lockedCameraHeight = 0.0f;
  allowManualCameraControl = true;
}

void aPlayer::requestCameraReset() {
  cameraResetRequested = true;
  cameraResetRead = false;
}

void aPlayer::setController(aPlayerControllerBase* newController, const aControllerCommandStructure& commands) {
  aAvatar::setController(newController, commands);
  playerController = newController;
}

const aPlayerArchetype* aPlayer::getPlayerArchetype() const {
  return dynamic_cast<const aPlayerArchetype*>(getArchetype());
}

void aPlayer::onActivate() {
  aAvatar::onActivate();
  if (playerController != nullptr)
    registerMessage(kToken("message_shakeMyController"),
                    ktMessageFunc(*playerController, &aPlayerControllerBase::shakeMyController));
  registerMessage(kToken("se_setControllerDriveToTarget"), ktMessageFunc(*this, &aPlayer::se_setControllerDriveToTarget));
  registerMessage(kToken("se_startControllerDrive"), ktMessageFunc(*this, &aPlayer::se_startControllerDrive));
  registerMessage(kToken("se_endControllerDrive"), ktMessageFunc(*this, &aPlayer::se_endControllerDrive));
  registerMessage(kToken("se_lockCameraHeight"), ktMessageFunc(*this, &aPlayer::se_lockCameraHeight));
  registerMessage(kToken("se_unlockCameraHeight"), ktMessageFunc(*this, &aPlayer::se_unlockCameraHeight));
  registerMessage(kToken("se_informPlayStateOfDeath"), ktMessageFunc(*this, &aPlayer::se_informPlayStateOfDeath));
  registerMessage(kToken("se_enableCameraManualControl"), ktMessageFunc(*this, &aPlayer::se_enableCameraManualControl));
  if (playerController != nullptr) {
    registerMessage(kToken("se_shakeMyController"),
                    ktMessageFunc(*playerController, &aPlayerControllerBase::shakeMyController));
    registerMessage(kToken("se_shakeBothControllers"),
                    ktMessageFunc(*playerController, &aPlayerControllerBase::shakeBothControllers));
  }
  registerMessage(kToken("se_setTurningAmountTweenRateModifierBackToStraight"),
                  ktMessageFunc(*this, &aPlayer::se_setTurningAmountTweenRateModifierBackToStraight));
  registerMessage(kToken("se_setTurningAmountTweenRateModifierNotStraight"),
                  ktMessageFunc(*this, &aPlayer::se_setTurningAmountTweenRateModifierNotStraight));
}

// ---- tick -------------------------------------------------------------------------------------

void aPlayer::tick(float seconds) {
  if (playerController != nullptr) {
    const kiGameLevel* level = getGameLevel();
    playerController->setLogicalPlayerNumber(level != nullptr ? level->getLogicalPlayerNumberFromGameObject(*this) : -1);
  }
  aAvatar::tick(seconds);

  // A reset request stays up until the first tick after a camera read it.
  if (cameraResetRead && cameraResetRequested) {
    cameraResetRequested = false;
    cameraResetRead = false;
  }

  if (cameraUnlockPending) {
    cameraHeightLocked = false;
    cameraUnlockOnFall = false;
    cameraUnlockPending = false;
    lockedCameraHeight = 0.0f;
  }
  if (cameraUnlockOnFall && lockedCameraHeight - CAMERA_UNLOCK_FALL_HEIGHT > getPosition().z) cameraUnlockPending = true;

  if (!cheatBigHead) return;
  const aPlayerArchetype* archetype = getPlayerArchetype();
  kAnimatedInstance* instance = visualsComponent.getAnimatedInstance();
  if (archetype == nullptr || instance == nullptr || !instance->isActive()) return;
  if (kAnimatedModel* model = instance->getAnimatedModel())
    applyBigHead(*model, archetype->bigHeadBoneNames, archetype->bigHeadScale);
}

s32 aPlayer::applyBigHead(kAnimatedModel& model, const ktArray<kToken>& bones, float scale) {
  const kTransform modifier(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4::identity(), scale);
  s32 changed = 0;
  for (s32 i = 0; i < bones.getCount(); ++i) {
    const u32 bone = model.getBoneIndex(bones[i]);
    if (bone == 255u) continue;
    if (model.setBoneOffset(bone, modifier)) ++changed;
  }
  return changed;
}

// ---- movement and ground ---------------------------------------------------------------------

void aPlayer::onAttachmentMovement(const kTransform& previous, const kTransform& current) {
  aAvatar::onAttachmentMovement(previous, current);
  accumulatedAttachmentMovement += current.getTranslate() - previous.getTranslate();
}

void aPlayer::onGroundObjectChange(kABCCollisionListener* ground) {
  aAvatar::onGroundObjectChange(ground);
  accumulatedAttachmentMovement = kVectorF3(0.0f, 0.0f, 0.0f);
}

void aPlayer::doTeleport(const kTransform& transform) {
  aAvatar::doTeleport(transform);
  requestCameraReset();
}

// ---- damage and death -------------------------------------------------------------------------

void aPlayer::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                           s32 bodyPartIndex, bool notVulnerable) {
  if (isDead()) return;
  aAvatar::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (!isDead() || notVulnerable) return;
  kiGameLevel* level = getGameLevel();
  if (kEventManager* events = level != nullptr ? level->getEventManager() : nullptr)
    events->startEvent(getID(), PLAYER_DEATH_EVENT, kMessageVariantArray(attackerId, getID()));
}

void aPlayer::handleHitMessage(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                               const kToken& bodyPartName) {
  const u32 own = aDamageMask::getMaskFromToken(PLAYER_GENERATED_DAMAGE_TYPE).toMask();
  if ((static_cast<u32>(damageMask) & own) != 0u) return;
  aAvatar::handleHitMessage(attackerId, damageMask, direction, damage, bodyPartName);
}

void aPlayer::onInstantKill(s32 damageMask) {
  if (getHeightFallen() > FREEZE_CAMERA_FALL_HEIGHT) freezeCameraTrackFlag = true;
  aAvatar::onInstantKill(damageMask);
}

void aPlayer::setCheatPlayerInvincible(bool on) {
  if (on) lifeComponent.startInvincibility(CHEAT_INVINCIBILITY, aLifeComponent::NO_TIME_LIMIT);
  else lifeComponent.stopInvincibility(CHEAT_INVINCIBILITY);
}

// ---- controller -------------------------------------------------------------------------------

void aPlayer::assignController(aiController* controller) {
  if (playerController != nullptr) playerController->assignController(controller);
}

aiController* aPlayer::getAssignedController() const {
  return playerController != nullptr ? playerController->getAssignedController() : nullptr;
}

aiController* aPlayer::relinquishController() {
  return playerController != nullptr ? playerController->relinquishController() : nullptr;
}

bool aPlayer::hasPrimaryController() const {
  const aiController* controller = getAssignedController();
  return controller != nullptr && controller->isPrimaryController();
}

bool aPlayer::isPlayerHumanControlled() const {
  return playerController != nullptr && playerController->isUnderHumanControl();
}

void aPlayer::setPlayerInvertXCameraPreference(bool invert) {
  if (playerController != nullptr) playerController->setPlayerInvertXCameraPreference(invert);
}

void aPlayer::spawnTeleportEffect() {
  const aPlayerArchetype* archetype = getPlayerArchetype();
  const kDynamicsBody* body = getBody();
  if (archetype == nullptr || body == nullptr || archetype->swapInEffectName.isEmpty()) return;
  visualsComponent.spawnObject(archetype->swapInEffectName, kString(aVisualsComponent::BETWEEN_FEET_POSITION.str()),
                               false, *this, *body);
}

// ---- queries ----------------------------------------------------------------------------------

kVectorF3Spherical aPlayer::getFirstPersonRotation() const {
  return kVectorF3Spherical::fromVector(getRotation().rotated(FORWARD));
}

bool aPlayer::isPlayerMoving() const {
  const kVectorF3& impulse = movementComponent.getLastImpulse();
  const float parts[3] = {impulse.x, impulse.y, impulse.z};
  for (float part : parts) {
    const float size = std::fabs(part);
    if (!(part == 0.0f || size <= kMath::K_EPSILON * (size > 1.0f ? size : 1.0f))) return true;
  }
  return false;
}

bool aPlayer::isPlayerJumping() const {
  const kDynamicsBody* body = getBody();
  return body != nullptr && body->isFalling();
}

bool aPlayer::shouldResetCamera() const {
  cameraResetRead = true;
  return cameraResetRequested;
}

float aPlayer::getDistanceToLand() const {
  const kDynamicsBody* body = getBody();
  return body != nullptr ? body->getGroundDistance() : 0.0f;
}

kVectorF3 aPlayer::getAccumulatedAttachmentMovement() {
  const kVectorF3 moved = accumulatedAttachmentMovement;
  accumulatedAttachmentMovement = kVectorF3(0.0f, 0.0f, 0.0f);
  return moved;
}

kQuatF4 aPlayer::get2DRotation() const {
  kVectorF3 facing = getRotation().rotated(FORWARD);
  facing.z = 0.0f;
  // Facing +Y gives a half turn about +Z; facing straight up or down (no flat part) the identity.
  return kQuatF4::aligned(FORWARD, facing.normalized());
}

void aPlayer::getHealthData(float& health, float& maxHealth) const {
  health = lifeComponent.getHealth();
  maxHealth = lifeComponent.getMaxHealth();
}

void aPlayer::getReticleScreenPosition(float& x, float& y) const {
  x = -1.0f;
  y = -1.0f;
}

// ---- pickups ----------------------------------------------------------------------------------

s32 aPlayer::findPickupHandler(const kToken& message, bool& found) const {
  s32 lo = 0;
  s32 hi = pickupHandlers.getCount();
  while (lo < hi) {
    const s32 mid = (lo + hi) / 2;
    if (pickupHandlers[mid].message < message) lo = mid + 1;
    else hi = mid;
  }
  found = lo < pickupHandlers.getCount() && pickupHandlers[lo].message == message;
  return lo;
}

bool aPlayer::registerPickUpHandlingFunction(const kToken& message, const tCanCollectFunctor& canCollect,
                                             const tCollectFunctor& collect) {
  bool found = false;
  const s32 at = findPickupHandler(message, found);
  if (found) {
    pickupHandlers[at].canCollect = canCollect;
    pickupHandlers[at].collect = collect;
    return true;
  }
  return pickupHandlers.insertAt(at, tPickupHandler{message, canCollect, collect}) != nullptr;
}

const aPlayer::tPickupHandler* aPlayer::wantedPickupHandler(const kToken& message) const {
  if (!isPlayerHumanControlled()) return nullptr;
  bool found = false;
  const s32 at = findPickupHandler(message, found);
  return found && pickupHandlers[at].canCollect() ? &pickupHandlers[at] : nullptr;
}

bool aPlayer::shouldCollectPickup(const kToken& message) const { return wantedPickupHandler(message) != nullptr; }

// Asked again: a flying pickup arrives frames after its test passed, and the player may have
// died or filled up since.
void aPlayer::collectPickup(const kToken& message, float value, const kToken& text) {
  if (const tPickupHandler* handler = wantedPickupHandler(message)) handler->collect(value, text);
}

bool aPlayer::shouldCollectCollectiblePickup(const kToken&) const { return !lifeComponent.isDead(); }

void aPlayer::collectCollectiblePickup(const kToken& type, const kToken& objectName) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  const s32 none = static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID);
  static const kToken redoVizudu("RedoVizudu");
  if (const s32 amount = puffwickAmount(type); amount > 0) {
    events->startEvent(getID(), PUFFWICK_COLLECTED_EVENT, kMessageVariantArray(getID(), none, amount));
  } else if (type == redoVizudu) {
    events->startEvent(getID(), REDO_VIZUDU_COLLECTED_EVENT, kMessageVariantArray(getID(), none));
  }
  events->startEvent(getID(), COLLECTIBLE_COLLECTED_EVENT, kMessageVariantArray(type, objectName));
}

// ---- state-machine callbacks --------------------------------------------------------------------

void aPlayer::se_startControllerDrive(const kToken& entry) {
  if (const aPlayerArchetype* archetype = getPlayerArchetype()) {
    if (archetype->driveSpeeds.exists(entry)) driveEntry = entry;
    aPlayerArchetype::tDriveTable::iterator scale = archetype->driveAccelerationScales.find(entry);
    if (scale != archetype->driveAccelerationScales.end()) movementComponent.setAerialAccelerationScale(scale->data());
  }
  movementComponent.setVelocityDriveEnabled(true);
}

void aPlayer::se_endControllerDrive() {
  driveEntry = DEFAULT_DRIVE_ENTRY;
  movementComponent.setVelocityDriveEnabled(false);
  movementComponent.setAerialAccelerationScale(1.0f);
}

void aPlayer::se_setControllerDriveToTarget() {
  movementComponent.setVelocityDrive(movementComponent.getVelocityDriveTarget());
}

void aPlayer::se_lockCameraHeight(bool unlockOnFall) {
  if (!cameraHeightLocked) lockedCameraHeight = getPosition().z;
  cameraHeightLocked = true;
  cameraUnlockPending = false;
  cameraUnlockOnFall = unlockOnFall;
}

void aPlayer::se_informPlayStateOfDeath() {
  if (const kiGameLevel* level = getGameLevel()) level->broadcastLevelMessage(PLAYER_DEATH_MESSAGE, kMessageVariantArray());
}

void aPlayer::se_setTurningAmountTweenRateModifierBackToStraight(float m) {
  movementComponent.setTurningAmountTweenRateModifierBackToStraight(m);
}

void aPlayer::se_setTurningAmountTweenRateModifierNotStraight(float m) {
  movementComponent.setTurningAmountTweenRateModifierNotStraight(m);
}
