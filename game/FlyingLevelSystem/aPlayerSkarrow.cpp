#include "game/FlyingLevelSystem/aPlayerSkarrow.h"

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/CameraSystem/aFlyingLevelCamera.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowController.h"

const kFrameworkTypeInfo aPlayerSkarrowArchetype::s_typeinfo = {"aPlayerSkarrowArchetype",
                                                                  &aPlayerArchetype::s_typeinfo};
const kFrameworkTypeInfo aPlayerSkarrow::s_typeinfo = {"aPlayerSkarrow", &aPlayer::s_typeinfo};
const kToken aPlayerSkarrow::LEVEL_COMPLETE_EVENT("levelEvent_levelComplete");
const kToken aPlayerSkarrow::STATS_UPDATED_EVENT("playstate_playerStatsUpdated");
const kToken aPlayerSkarrow::LIVES_LOST_EVENT("playstate_playerLivesLost");
const kToken aPlayerSkarrow::CAMERA_CATEGORY("PLAYER_MAIN");

K_IMPLEMENT_REGISTER_FACTORY(aPlayerSkarrowArchetype)

namespace skarrowcreature {
using kRecordItems::readItem;
using kRecordItems::readMask;

bool readDamageMask(const kArchetypeRecord& record, const char* key, aDamageMask& out, kString& error) {
  kToken name;
  if (!readItem(record, key, name, error)) return false;
  out = aDamageMask();
  out += name;
  return true;
}

const kToken STATE_LIVES("playerLives");
const kToken STATE_ACTIVE("playerActive");
const kToken POST_DAMAGE_INVINCIBILITY("PostDamageInvincibility");
}  // namespace skarrowcreature

// ---- archetype ------------------------------------------------------------------------------

bool aPlayerSkarrowArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!aPlayerArchetype::initialise(record, manager, level, error)) return false;
  return readSkarrowItems(record, error);
}

bool aPlayerSkarrowArchetype::readSkarrowItems(const kArchetypeRecord& record, kString& error) {
  using skarrowcreature::readItem;
  using skarrowcreature::readMask;
  if (!movementFoundation.initialise(record, error)) return false;
  return readItem(record, "projectileNameRank1", projectileNameRank1, error) &&
         readItem(record, "projectileNameRank2", projectileNameRank2, error) &&
         readItem(record, "projectileNameRank3", projectileNameRank3, error) &&
         readMask(record, "projectileTargetMask", projectileTargetMask, error) &&
         readMask(record, "objectColliderMask", objectColliderMask, error) &&
         readMask(record, "bashDamageTargetMask", bashDamageTargetMask, error) &&
         readItem(record, "reticuleRadius", reticuleRadius, error) &&
         readItem(record, "playerXOffset", playerXOffset, error) && readItem(record, "bashDamage", bashDamage, error) &&
         readItem(record, "bashDuration", bashDuration, error) &&
         readItem(record, "movementSpeed", movementSpeed, error) &&
         skarrowcreature::readDamageMask(record, "bashDamageMask", bashDamageMask, error) &&
         readItem(record, "wallCollisionDamage", wallCollisionDamage, error) &&
         readItem(record, "bashEffectName", bashEffectName, error) &&
         readItem(record, "wallCollisionEffectName", wallCollisionEffectName, error) &&
         readItem(record, "playerFocusedCamera", playerFocusedCamera, error) &&
         readItem(record, "collisionDelayTime", collisionDelayTime, error) &&
         readItem(record, "maximumLives", maximumLives, error) &&
         readItem(record, "dizzyCooldown", dizzyCooldown, error) &&
         readItem(record, "boundToFrustrum", boundToFrustrum, error) &&
         readItem(record, "soundCueNamePowerup", soundCueNamePowerup, error) &&
         readItem(record, "soundCueNamePowerdown", soundCueNamePowerdown, error) &&
         readItem(record, "soundCueNameHealthUp", soundCueNameHealthUp, error) &&
         readItem(record, "soundCueNameHealthDown", soundCueNameHealthDown, error);
}

kGameObject* aPlayerSkarrowArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aPlayerSkarrow>(record, error);
}

// ---- creature: lifecycle ----------------------------------------------------------------------

aPlayerSkarrow::~aPlayerSkarrow() {
  // The player base must not keep a controller that is about to go.
  if (controller != nullptr) {
    aControllerCommandStructure none;
    setController(nullptr, none);
  }
  delete controller;
  delete movementComponent;
  if (flyingCamera != nullptr) {
    kiGameLevel* level = getGameLevel();
    kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
    if (cameras != nullptr) cameras->destroyCamera(*flyingCamera);
  }
}

const aPlayerSkarrowArchetype* aPlayerSkarrow::getSkarrowArchetype() const {
  return dynamic_cast<const aPlayerSkarrowArchetype*>(getArchetype());
}

s32 aPlayerSkarrow::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  static const kToken listener("kiAnimationStateListener");
  static const kToken skarrow("aiPlayerSkarrow");
  if (wanted == listener) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == skarrow) return aInterfaceThunk<aiPlayerSkarrow>(*this);
  return aPlayer::getThunk(name);
}

bool aPlayerSkarrow::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& base, kString& error) {
  if (!aPlayer::doInitialise(record, base, error)) return false;
  const aPlayerSkarrowArchetype* archetype = dynamic_cast<const aPlayerSkarrowArchetype*>(&base);
  if (archetype == nullptr) {
    error = "A flying player needs its own kind of archetype";
    return false;
  }
  kiGameLevel* level = getGameLevel();
  if (archetype->playerFocusedCamera) {
    kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
    kiGameCamera* camera = cameras != nullptr ? cameras->createCamera(kToken("aFlyingLevelCamera"),
                                                                      kToken("aFlyingLevelCamera"), CAMERA_CATEGORY, 0,
                                                                      true)
                                              : nullptr;
    flyingCamera = dynamic_cast<aFlyingLevelCamera*>(camera);
    if (flyingCamera == nullptr) {
      // Another class under the name would stay filed for nobody.
      if (camera != nullptr) cameras->destroyCamera(*camera);
      error = "Could not create the flying player's camera";
      return false;
    }
    flyingCamera->setFocusTarget(*this);
  }
  lives = archetype->maximumLives;
  if (stateEngine != nullptr) stateEngine->setVariable(skarrowcreature::STATE_LIVES, lives);

  movementComponent = new (kMemorySystem::whatHeap(this)) aPlayerSkarrowMovementComponent();
  if (movementComponent == nullptr || !movementComponent->initialise(archetype->movementFoundation, *this)) {
    error = "Could not make the flying player's movement";
    return false;
  }
  multiplier = 1;
  multiplierKills = 0;
  score = 0;
  movementComponent->resetLocalTransform(archetype->playerXOffset);
  bashAllowed = true;
  refreshCopies();
  playCue(archetype->soundCueNameHealthUp);
  return true;
}

bool aPlayerSkarrow::createController(const kGameObjectRecord& record, kString& error) {
  controller = new (kMemorySystem::whatHeap(this)) aPlayerSkarrowController();
  if (controller == nullptr) {
    error = kString::format("Unable to allocate enough memory for a new composite hero controller for hero %s",
                            getName().str());
    return false;
  }
  aControllerCommandStructure commands;
  if (!controller->initialise(record, commands, error)) return false;
  setController(controller, commands);
  return true;
}

void aPlayerSkarrow::onActivate() {
  aPlayer::onActivate();
  if (movementComponent != nullptr)
    registerMessage(kToken("controller_setForce"),
                    ktMessageFunc(*movementComponent, &aPlayerSkarrowMovementComponent::controller_setForce));
  registerMessage(kToken("controller_firingWeapon"), ktMessageFunc(*this, &aPlayerSkarrow::controller_firingWeapon));
  registerMessage(kToken("controller_bashLeft"), ktMessageFunc(*this, &aPlayerSkarrow::controller_bashLeft));
  registerMessage(kToken("controller_bashRight"), ktMessageFunc(*this, &aPlayerSkarrow::controller_bashRight));
  registerMessage(kToken("se_setBashing"), ktMessageFunc(*this, &aPlayerSkarrow::se_setBashing));
  registerMessage(kToken("se_allowBash"), ktMessageFunc(*this, &aPlayerSkarrow::se_allowBash));
  registerMessage(kToken("se_setBashContact"), ktMessageFunc(*this, &aPlayerSkarrow::se_setBashContact));
  registerMessage(kToken("se_setStunned"), ktMessageFunc(*this, &aPlayerSkarrow::se_setStunned));
  registerMessage(kToken("se_setReviving"), ktMessageFunc(*this, &aPlayerSkarrow::se_setReviving));
  registerMessage(kToken("se_enableFiring"), ktMessageFunc(*this, &aPlayerSkarrow::se_enableFiring));
  registerMessage(kToken("se_informPlayerOfDeath"), ktMessageFunc(*this, &aPlayerSkarrow::se_informPlayerOfDeath));
  listenForEvent(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PROJECTILE_COLLIDED, eEventStatusStart,
                 ktMessageFunc(*this, &aPlayerSkarrow::event_projectileCollided));
  listenForEvent(kToken("gameplayStatistics_projectileMissed"), eEventStatusStart,
                 ktMessageFunc(*this, &aPlayerSkarrow::event_projectileMissed));
}

void aPlayerSkarrow::refreshCopies() {
  if (movementComponent == nullptr) return;
  reticuleVelocity = movementComponent->getReticuleVelocity();
  localReticulePosition = movementComponent->getLocalReticulePosition();
  localTransform = movementComponent->getLocalTransform();
  localVelocity = movementComponent->getLocalVelocity();
}

// ---- creature: frame --------------------------------------------------------------------------

void aPlayerSkarrow::tick(float seconds) {
  aPlayer::tick(seconds);
  if (movementComponent != nullptr) {
    movementComponent->updateAnimationDriveDelta(visualsComponent.getAnimationDriveDelta());
    movementComponent->tick(seconds);
  }
  refreshCopies();
  if (!visible) return;

  const aRailSplineManager* rail = aRailSplineManager::get();
  if (rail != nullptr && rail->isSplineFinished() && !levelCompleteSent) {
    startLevelEvent(LEVEL_COMPLETE_EVENT, kMessageVariantArray());
    levelCompleteSent = true;
  }
  if (fireRequested) {
    fireWeapon();
    fireRequested = false;
  }
  if (collisionCooldown > 0.0f) collisionCooldown -= seconds;
  if (bashTimer > 0.0f || !bashAllowed) {
    bashTimer -= seconds;
    if (bashTimer <= 0.0f) {
      bashTimer = 0.0f;
      if (stateEngine != nullptr) stateEngine->setEvent(kToken("BASHDONE"));
      firingEnabled = true;
      // The throw ends with the bash: left on, it would keep steering the reticule sideways.
      if (movementComponent != nullptr) {
        movementComponent->setBashMovement(false);
        movementComponent->setControlsEnabled(true);
      }
      bashHitInstances.clear();
    }
  }
  if (dizzyTimer > 0.0f) {
    dizzyTimer -= seconds;
    if (dizzyTimer <= 0.0f) {
      dizzyTimer = 0.0f;
      firingEnabled = true;
      if (movementComponent != nullptr) movementComponent->setControlsEnabled(true);
    }
  }
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  if (archetype != nullptr && !archetype->boundToFrustrum && !isDead())
    lifeComponent.receiveHealing(HEALING_RATE * seconds);

  kiGameLevel* level = getGameLevel();
  kMessageVariantArray stats;
  stats.add(kMessageVariant(level != nullptr ? level->getLogicalPlayerNumberFromGameObject(*this) : -1));
  stats.add(kMessageVariant(lives));
  stats.add(kMessageVariant(score));
  stats.add(kMessageVariant(multiplier));
  stats.add(kMessageVariant(lifeComponent.getHealthRatio()));
  startLevelEvent(STATS_UPDATED_EVENT, stats);
  // A running instance lives until ended: ended at once, so a frame's report does not pile up.
  if (kEventManager* events = level != nullptr ? level->getEventManager() : nullptr)
    events->endEvent(getID(), STATS_UPDATED_EVENT);
  updateTarget();
}

void aPlayerSkarrow::startLevelEvent(const kToken& name, const kMessageVariantArray& args) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) events->startEvent(getID(), name, args);
}

void aPlayerSkarrow::playCue(const kToken& cue) {
  aAudioComponent* audio = getAudioComponent();
  if (audio != nullptr && !cue.isEmpty()) audio->playSoundCue(cue, 1.0f);
}

// ---- creature: life and death -----------------------------------------------------------------

void aPlayerSkarrow::se_informPlayerOfDeath() {
  if (singlePlayer || !visible) return;
  --lives;
  if (stateEngine != nullptr) stateEngine->setVariable(skarrowcreature::STATE_LIVES, lives);
  if (lives <= 0) {
    setVisible(false);
    startLevelEvent(LIVES_LOST_EVENT, kMessageVariantArray());
    if (stateEngine != nullptr) stateEngine->setVariable(skarrowcreature::STATE_ACTIVE, false);
    return;
  }
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  collisionCooldown = 3.0f * (archetype != nullptr ? archetype->collisionDelayTime : 0.0f);
  lifeComponent.receiveHealing(lifeComponent.getMaxHealth());
  if (archetype != nullptr) playCue(archetype->soundCueNameHealthUp);
  visualsComponent.setBlinking(collisionCooldown);
  lifeComponent.startInvincibility(skarrowcreature::POST_DAMAGE_INVINCIBILITY, collisionCooldown);
  if (stateEngine != nullptr) stateEngine->setVariable(HEALTH_RATIO_VARIABLE, lifeComponent.getHealthRatio());
  if (movementComponent != nullptr)
    movementComponent->resetLocalTransform(archetype != nullptr ? archetype->playerXOffset : 0.0f);
}

void aPlayerSkarrow::onDeath() {
  aPlayer::onDeath();
  if (movementComponent != nullptr) movementComponent->setControlsEnabled(false);
  firingEnabled = false;
}

void aPlayerSkarrow::doTeleport(const kTransform& transform) {
  aPlayer::doTeleport(transform);
  if (movementComponent != nullptr) {
    movementComponent->resetLocalTransform(0.0f);
    movementComponent->setControlsEnabled(true);
  }
  if (const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype()) playCue(archetype->soundCueNameHealthUp);
  bashAllowed = true;
  if (aEnemyOverseer* overseer = aEnemyOverseer::get()) overseer->reset();
  if (aRailSplineManager* rail = aRailSplineManager::get()) rail->teleportPlayerToLastCheckpoint();
}

void aPlayerSkarrow::doProcessResetMessage(bool partial) {
  aPlayer::doProcessResetMessage(partial);
  firingEnabled = true;
}

void aPlayerSkarrow::setVisible(bool value) {
  aPlayer::setVisible(value);
  if (movementComponent != nullptr) movementComponent->setVisible(value);
  visible = value;
}

void aPlayerSkarrow::setSuddenDeath() {
  suddenDeath = true;
  lives = 1;
  lifeComponent.setHealthAndMaximum(1.0f, 10.0f);
  if (stateEngine != nullptr) stateEngine->setVariable(HEALTH_RATIO_VARIABLE, lifeComponent.getHealthRatio());
}

void aPlayerSkarrow::se_setStunned(bool stunned) {
  if (movementComponent != nullptr) movementComponent->setControlsEnabled(!stunned);
}

void aPlayerSkarrow::se_setReviving(bool reviving) {
  if (movementComponent != nullptr) movementComponent->setControlsEnabled(!reviving);
}

// ---- shots, damage, contacts and bashes -----------------------------------------------------

void aPlayerSkarrow::notify(const kToken& name, const kMessageVariantArray& args) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  events->startEvent(getID(), name, args);
  events->endEvent(getID(), name);
}

s32 aPlayerSkarrow::ownPlayerNumber() const {
  const kiGameLevel* level = getGameLevel();
  return level != nullptr ? level->getLogicalPlayerNumberFromGameObject(*this) : -1;
}

const kToken& aPlayerSkarrow::getShotArchetype() const {
  static const kToken none;
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  if (archetype == nullptr) return none;
  if (multiplier == 16) return archetype->projectileNameRank3;
  if (multiplier == 4 || multiplier == 8) return archetype->projectileNameRank2;
  return archetype->projectileNameRank1;
}

void aPlayerSkarrow::controller_firingWeapon(bool) {
  if (firingEnabled) fireRequested = true;
}

void aPlayerSkarrow::fireWeapon() {
  ++shotsRequested;
  if (movementComponent == nullptr) return;
  const kVectorF3 position = getPosition();
  const kVectorF3 toReticule = movementComponent->getReticuleTransform().getTranslate() - position;
  const float sq = toReticule.squaredLength();
  const kVectorF3 aim = sq < 1.0e-6f ? kVectorF3() : toReticule / kMath::sqrt(sq);
  // Objects face along their local -Y.
  const kTransform launch(position, kQuatF4::aligned(kVectorF3(0.0f, -1.0f, 0.0f), aim), getTransform().getScale());
  const kToken& shot = getShotArchetype();
  if (currentTargetId != -1) {
    launchProjectile(launch, shot, getID(), currentTargetId);
  } else {
    fireProjectile(launch, shot, getID(), kVectorF3(), 1.0f);
  }
}

void aPlayerSkarrow::launchProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId,
                                      s32 targetId) {
  createShot(launch, archetypeName, creatorId, targetId, true);
}

void aPlayerSkarrow::fireProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId,
                                    const kVectorF3&, float) {
  createShot(launch, archetypeName, creatorId, -1, false);
}

void aPlayerSkarrow::createShot(const kTransform& launch, const kToken& archetypeName, s32 creatorId, s32 targetId,
                                bool homing) {
  kiGameLevel* level = getGameLevel();
  kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  kGameObject* shot = objects != nullptr ? objects->createGameObject(archetypeName, launch) : nullptr;
  if (shot == nullptr) return;
  if (aiFlyingLevelProjectile* flying = shot->getInterface<aiFlyingLevelProjectile>("aiFlyingLevelProjectile")) {
    const aRailSplineManager* rail = aRailSplineManager::get();
    if (rail != nullptr)
      flying->setVelocityOffset(rail->getOldSplineTransform().getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f)) *
                                rail->getSplineSpeed());
  }
  if (homing) {
    kMessageVariantArray args;
    args.add(kMessageVariant(targetId));
    shot->processMessage(kToken("message_launchProjectile"), args);
  } else {
    shot->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  }
  aiSpawnedChild* child = shot->getInterface<aiSpawnedChild>("aiSpawnedChild");
  if (child == nullptr) return;
  child->setCreator(creatorId);
  kMessageVariantArray created;
  created.add(kMessageVariant(creatorId));
  created.add(kMessageVariant(static_cast<s32>(-1)));
  notify(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PROJECTILE_CREATED, created);
  kMessageVariantArray fired;
  fired.add(kMessageVariant(ownPlayerNumber()));
  notify(kToken("playstate_playerFiredShot"), fired);
}

void aPlayerSkarrow::updateTarget() {
  currentTargetId = -1;
  kiGameLevel* level = getGameLevel();
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  const kCamera* camera = cameras != nullptr ? cameras->getCurrentCamera() : nullptr;
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  if (camera == nullptr || movementComponent == nullptr || archetype == nullptr || world == nullptr) return;
  const kCameraParams& params = camera->getActualParams();
  const kVectorF3 eye = params.getPosition();
  auto unit = [](const kVectorF3& v) {
    const float sq = v.squaredLength();
    return sq < 1.0e-6f ? kVectorF3() : v / kMath::sqrt(sq);
  };
  const kVectorF3 view = unit(params.getDirection().getReinterpretedAsVectorF3());
  const kVectorF3 ray = unit(movementComponent->getReticuleTransform().getTranslate() - eye);
  // A ray level with or behind the view never reaches the target depth.
  const float along = ray.dot(view);
  if (along < 1.0e-3f) return;
  const float radius = archetype->reticuleRadius;
  const float distance = (150.0f + 3.0f * radius) / along;
  kCollisionComponent* collision = world->getWorldComponent<kCollisionSystem>();
  if (collision == nullptr) return;
  kGeom sphere;
  sphere.m_centre = eye + ray * distance;
  sphere.m_radius = radius;
  kSweepData data;
  kCollisionInstance* found = nullptr;
  collision->sweepGeom(sphere, eye + ray * 2000.0f, archetype->projectileTargetMask.toMask(), 0u, nullptr, data, found);
  if (found == nullptr) return;
  if (const kGameObject* object = dynamic_cast<const kGameObject*>(found->getListener())) currentTargetId = object->getID();
}

void aPlayerSkarrow::countKill() {
  ++multiplierKills;
  if (multiplierKills == 2 || multiplierKills == 6 || multiplierKills == 14 || multiplierKills == 30) {
    if (const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype()) playCue(archetype->soundCueNamePowerup);
    multiplier *= 2;
  }
}

void aPlayerSkarrow::event_projectileCollided(s32, s32, s32 creatorId, s32, bool killed, bool wasAlive) {
  kiGameLevel* level = getGameLevel();
  const kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  const kGameObject* creator = objects != nullptr && creatorId != -1 ? objects->getGameObject(creatorId) : nullptr;
  if (creator == nullptr || creator->getID() != getID()) return;
  if (!suddenDeath && wasAlive) {
    score += 100 * multiplier;
    kMessageVariantArray args;
    args.add(kMessageVariant(getID()));
    args.add(kMessageVariant(score));
    notify(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PLAYER_SCORE, args);
  }
  if (killed && !singlePlayer && multiplier < 16) countKill();
}

void aPlayerSkarrow::event_projectileMissed(s32, s32, s32 creatorId, s32) {
  if (creatorId != getID()) return;
  kMessageVariantArray args;
  args.add(kMessageVariant(ownPlayerNumber()));
  notify(kToken("playstate_playerShotMissed"), args);
}

void aPlayerSkarrow::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                                  s32 bodyPartIndex, bool) {
  const bool cooling = collisionCooldown > 0.0f;
  aPlayer::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, cooling);
  if (cooling) return;
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  if (damage > 0.0f && archetype != nullptr) playCue(archetype->soundCueNameHealthDown);
  kiGameLevel* level = getGameLevel();
  const kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  const kGameObject* attacker = attackerId != -1 && objects != nullptr ? objects->getGameObject(attackerId) : nullptr;
  const s32 attackerPlayer = attacker != nullptr ? level->getLogicalPlayerNumberFromGameObject(*attacker) : -1;
  multiplierKills = 0;
  if (multiplier != 1) {
    if (archetype != nullptr) playCue(archetype->soundCueNamePowerdown);
    multiplier = 1;
  }
  if (attackerPlayer == -1) {
    kMessageVariantArray args;
    args.add(kMessageVariant(ownPlayerNumber()));
    notify(kToken("playstate_playerInjured"), args);
    if (stateEngine != nullptr) stateEngine->setEvent(kToken(attackerId == -1 ? "HITWALL" : "HITPROJECTILE"));
  } else {
    if (stateEngine != nullptr)
      stateEngine->setEvent(kToken(direction.dot(kVectorF3(1.0f, 0.0f, 0.0f)) > 0.0f ? "STUNNEDLEFT" : "STUNNEDRIGHT"));
    if (!(coOp && damage == 0.0f)) {
      kMessageVariantArray args;
      args.add(kMessageVariant(attackerPlayer));
      args.add(kMessageVariant(multiplier));
      notify(kToken("playstate_playerResetMultiplier"), args);
    }
  }
  collisionCooldown = archetype != nullptr ? archetype->collisionDelayTime : 0.0f;
}

void aPlayerSkarrow::onCollide(kCollisionInstance&, kCollisionInstance& other, kABCCollisionListener* otherListener,
                               const kContactData& contact) {
  if (!visible || isDead()) return;
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  if (archetype == nullptr) return;
  const u32 otherMask = static_cast<u32>(other.getColliderMask());
  static const kToken wallType("Wall"), movingSolidType("MovingSolid"), none("NONE");
  const u32 solid = kObjectMask::getMaskFromToken(wallType).toMask() |
                    kObjectMask::getMaskFromToken(movingSolidType).toMask();
  kiGameLevel* level = getGameLevel();
  // A solid stops the creature whether or not it hurts it, so it never flies through one.
  if (movementComponent != nullptr && (otherMask & solid) != 0 && contact.getDepth() > 0.0f)
    movementComponent->pushOut(contact.getNormal().getReinterpretedAsVectorF3() * contact.getDepth());
  if (movementComponent != nullptr && collisionCooldown <= 0.0f && (otherMask & solid) != 0) {
    if (kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr)
      cameras->createCameraShake(0.5f, 30.0f);
    if (archetype->wallCollisionEffectName != none)
      createAttachment(archetype->wallCollisionEffectName, kGameObject::DEFAULT_TOKEN, false, kTransform());
    sufferDamage(-1, aDamageMask(), kVectorF3(), archetype->wallCollisionDamage, 0, false);
  }
  kGameObject* object = dynamic_cast<kGameObject*>(otherListener);
  if ((otherMask & archetype->objectColliderMask.toMask()) == 0 || collisionCooldown > 0.0f) return;
  if (bashContact) {
    for (s32 i = 0; i < bashHitInstances.getCount(); ++i)
      if (bashHitInstances[i] == &other) return;
    bashHitInstances.add(&other);
    if (object == nullptr) return;
    kToken bodyPart;
    if (const aiBodyComponentOwner* body = object->getInterface<aiBodyComponentOwner>("aiBodyComponentOwner"))
      body->getBodyPartName(&other, bodyPart);
    float damage = 0.0f;
    bool send = true;
    if ((otherMask & archetype->bashDamageTargetMask.toMask()) != 0) {
      damage = archetype->bashDamage;
      if (!singlePlayer) {
        if (!suddenDeath) score += 5000;
        countKill();
        kMessageVariantArray args;
        args.add(kMessageVariant(getID()));
        args.add(kMessageVariant(score));
        notify(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PLAYER_SCORE, args);
      }
    } else if (coOp) {
      send = false;
    }
    if (!send) return;
    const kVectorF3 away = object->getPosition() - getPosition();
    const float sq = away.squaredLength();
    object->processMessage(kToken("message_hit"),
                           kMessageVariantArray(getID(), static_cast<s32>(archetype->bashDamageMask.toMask()),
                                                sq < 1.0e-6f ? kVectorF3() : away / kMath::sqrt(sq), damage,
                                                bodyPart));
    if (stateEngine != nullptr) stateEngine->setEvent(kToken("BASHCOLLIDE"));
    if (archetype->bashEffectName != none) {
      kTransform at;
      visualsComponent.getModelSpaceBoneTransform(aVisualsComponent::DAMAGE_NODE, at);
      createAttachment(archetype->bashEffectName, kGameObject::DEFAULT_TOKEN, false, at);
    }
    if (movementComponent != nullptr) movementComponent->bounceBack();
    return;
  }
  if (object == nullptr) return;
  if (object->typeinfo().isKindOf(aPlayer::s_typeinfo)) {
    if (movementComponent != nullptr)
      movementComponent->collidedWithAvatar(contact.getNormal().getReinterpretedAsVectorF3(), object->getID());
    return;
  }
  const aFlyingLevelEnemy* enemy = dynamic_cast<const aFlyingLevelEnemy*>(object);
  if (enemy != nullptr && enemy->isKamikaze())
    sufferDamage(enemy->getID(), aDamageMask(), kVectorF3(), enemy->getKamikazeDamage(), 0, false);
}

void aPlayerSkarrow::startBash(const kVectorF3& direction, const char* event) {
  if (movementComponent == nullptr || !movementComponent->getControlsEnabled() || !bashAllowed) return;
  bashAllowed = false;
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  bashTimer = archetype != nullptr ? archetype->bashDuration : 0.0f;
  movementComponent->setBashDirection(direction);
  if (stateEngine != nullptr) stateEngine->setEvent(kToken(event));
}

void aPlayerSkarrow::se_setBashing(bool bashing) {
  if (!bashing) {
    bashAllowed = true;
    return;
  }
  if (movementComponent != nullptr) {
    movementComponent->setBashMovement(true);
    movementComponent->setControlsEnabled(false);
  }
}

void aPlayerSkarrow::se_setBashContact(bool contact) {
  bashContact = contact;
  if (contact) return;
  if (movementComponent != nullptr) {
    movementComponent->setBashMovement(false);
    movementComponent->setControlsEnabled(true);
  }
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  dizzyTimer = archetype != nullptr ? archetype->dizzyCooldown : 0.0f;
  firingEnabled = true;
}

// ---- HUD --------------------------------------------------------------------------------------

float aPlayerSkarrow::getCurrentSpeed() const {
  return movementComponent != nullptr ? movementComponent->getCurrentSpeed() : 0.0f;
}

float aPlayerSkarrow::getMaximumLocalSpeed() const {
  const aPlayerSkarrowArchetype* archetype = getSkarrowArchetype();
  return archetype != nullptr ? archetype->movementSpeed : 0.0f;
}

void aPlayerSkarrow::getReticleType(eReticleType& type) const {
  type = isDead() || !firingEnabled ? static_cast<eReticleType>(1) : RETICLE_DEFAULT;
}

void aPlayerSkarrow::getReticleScreenPosition(float& x, float& y) const {
  x = -1.0f;
  y = -1.0f;
  if (!visible || movementComponent == nullptr) return;
  const kiGameLevel* level = getGameLevel();
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  const kCamera* camera = cameras != nullptr ? cameras->getCurrentCamera() : nullptr;
  if (camera == nullptr) return;
  kVectorF3 screen;
  if (!camera->getActualParams().worldToScreen(movementComponent->getReticuleTransform().getTranslate(), screen))
    return;
  x = 0.5f * (1.0f + screen.x);
  y = 0.5f * (1.0f - screen.y);
}
