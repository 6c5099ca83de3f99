#include "game/FlyingLevelSystem/aPlayerSkarrow.h"

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/CameraSystem/aFlyingLevelCamera.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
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
template <class T>
bool readItem(const kArchetypeRecord& record, const char* key, T& out, kString& error) {
  const T& value = kGameObjectArchetype::getValueFromRecord<T>(record, kToken(key), error);
  if (!error.isEmpty()) return false;
  out = value;
  return true;
}

template <class M>
bool readMask(const kArchetypeRecord& record, const char* key, M& out, kString& error) {
  const ktArray<kToken>& names = kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken(key), error);
  if (!error.isEmpty()) return false;
  out = M();
  for (s32 i = 0; i < names.getCount(); ++i) out += names[i];
  return true;
}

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
      if (movementComponent != nullptr) movementComponent->setControlsEnabled(true);
      // Bash hits are recorded with the bash rules; nothing is held here yet.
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

// ---- shots, damage and contacts: the player's own rules for now ------------------------------

void aPlayerSkarrow::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                                  s32 bodyPartIndex, bool notVulnerable) {
  aPlayer::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
}

void aPlayerSkarrow::onCollide(kCollisionInstance& own, kCollisionInstance& other,
                               kABCCollisionListener* otherListener, const kContactData& contact) {
  aPlayer::onCollide(own, other, otherListener, contact);
}

void aPlayerSkarrow::fireProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId,
                                    const kVectorF3& target, float speed) {
  aPlayer::fireProjectile(launch, archetypeName, creatorId, target, speed);
}

void aPlayerSkarrow::launchProjectile(const kTransform&, const kToken&, s32, s32) {}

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
