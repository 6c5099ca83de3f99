#include "game/HeroSystem/aStandardHero.h"

#include <cmath>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kEuler.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kMatrixF44.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/BodySystem/aBodyComponentFoundation.h"
#include "game/CameraSystem/aFirstPersonCamera.h"
#include "game/CameraSystem/aGrindRailCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CameraSystem/aVerticalSurfaceCamera.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"
#include "game/PuzzleLockSystem/aiPuzzleKey.h"

const kFrameworkTypeInfo aStandardHero::s_typeinfo = {"aStandardHero", &aPlayer::s_typeinfo};

namespace {

const kVectorF3 kHeroForward(0.0f, -1.0f, 0.0f);

struct tHeroCameraEntry {
  const char* className;
  const char* category;
  s32 priority;
  bool enabled;
  const kTypeInfo* type;
};

const tHeroCameraEntry& heroCameraEntry(s32 index) {
  static const tHeroCameraEntry entries[aStandardHero::CAMERA_COUNT] = {
      {"aQVOrbitalCamera", "PLAYER_MAIN", 0, true, &aQVOrbitalCamera::s_typeinfo},
      {"aFirstPersonCamera", "PLAYER_FIRST_PERSON", 0, false, &aFirstPersonCamera::s_typeinfo},
      {"aVerticalSurfaceCamera", "PLAYER_SPECIAL", 1, false, &aVerticalSurfaceCamera::s_typeinfo},
      {"aVerticalSurfaceCamera", "PLAYER_SPECIAL", 2, false, &aVerticalSurfaceCamera::s_typeinfo},
      {"aVerticalSurfaceCamera", "PLAYER_SPECIAL", 3, false, &aVerticalSurfaceCamera::s_typeinfo},
      {"aGrindRailCamera", "PLAYER_SPECIAL", 4, false, &aGrindRailCamera::s_typeinfo},
      {"aWallRunCamera", "PLAYER_SPECIAL", 5, false, &aWallRunCamera::s_typeinfo},
  };
  return entries[index];
}

// Function-object glue for the pickup table: a member of the hero bound to the hero.
class tHeroCanPickUp : public ktFunctorImpl<bool> {
 public:
  typedef bool (aStandardHero::*tFn)() const;
  tHeroCanPickUp(aStandardHero& h, tFn f) : m_hero(h), m_fn(f) {}
  tHeroCanPickUp* clone() const override { return new (kMemorySystem::whatHeap(this)) tHeroCanPickUp(m_hero, m_fn); }
  bool operator()() override { return (m_hero.*m_fn)(); }

 private:
  aStandardHero& m_hero;
  tFn m_fn;
};

class tHeroPickUp : public ktFunctorImpl<void, float, const kToken&> {
 public:
  typedef void (aStandardHero::*tFn)(float, const kToken&);
  tHeroPickUp(aStandardHero& h, tFn f) : m_hero(h), m_fn(f) {}
  tHeroPickUp* clone() const override { return new (kMemorySystem::whatHeap(this)) tHeroPickUp(m_hero, m_fn); }
  void operator()(float value, const kToken& text) override { (m_hero.*m_fn)(value, text); }

 private:
  aStandardHero& m_hero;
  tFn m_fn;
};

kQuatF4 quatFromEulerLeft(float x, float y, float z) {
  kMatrixF44 m;
  m.fromEuler(kEuler<kMathLeft>(x, y, z, 0));
  return m.toQuaternion();
}

}  // namespace

aStandardHero::aStandardHero() {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  const char* messages[3] = {"Ammunition", "DezizerEviFuel", "Health"};
  tHeroCanPickUp::tFn can[3] = {&aStandardHero::canPickUpAmmunition, &aStandardHero::canPickUpDezizerEviFuel,
                                &aStandardHero::canPickUpHealth};
  tHeroPickUp::tFn take[3] = {&aStandardHero::pickUpAmmunition, &aStandardHero::pickUpDezizerEviFuel,
                              &aStandardHero::pickUpHealth};
  for (s32 i = 0; i < 3; ++i) {
    const tCanCollectFunctor canFunctor(new (heap) tHeroCanPickUp(*this, can[i]));
    const tCollectFunctor takeFunctor(new (heap) tHeroPickUp(*this, take[i]));
    registerPickUpHandlingFunction(kToken(messages[i]), canFunctor, takeFunctor);
  }
}

aStandardHero::~aStandardHero() {
  if (controller != nullptr) {
    delete controller;
    controller = nullptr;
    setController(nullptr, aControllerCommandStructure());
  }
  removeRangedWeapon();
  removeDezizerEvi();
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  for (kiGameCamera*& camera : cameras) {
    if (camera != nullptr && manager != nullptr) manager->destroyCamera(*camera);
    camera = nullptr;
  }
}

s32 aStandardHero::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  static const kToken throwable("aiThrowableObjectHandler");
  static const kToken grabbable("aiTarvinGrabbableObjectHandler");
  static const kToken railGrinding("aiTrackedRailGrindingObject");
  static const kToken beam("aiBeamComponentOwner");
  static const kToken keyHolder("aiPuzzleKeyHolder");
  static const kToken defender("kiMediatedDefender");
  static const kToken conversant("aiConversant");
  if (wanted == throwable) return aInterfaceThunk<aiThrowableObjectHandler>(*this);
  if (wanted == grabbable) return aInterfaceThunk<aiTarvinGrabbableObjectHandler>(*this);
  if (wanted == railGrinding) return aInterfaceThunk<aiTrackedRailGrindingObject>(*this);
  if (wanted == beam) return aInterfaceThunk<aiBeamComponentOwner>(*this);
  if (wanted == keyHolder) return aInterfaceThunk<aiPuzzleKeyHolder>(*this);
  if (wanted == defender) return aInterfaceThunk<kiMediatedDefender>(*this);
  if (wanted == conversant) return aInterfaceThunk<aiConversant>(*this);
  return aPlayer::getThunk(name);
}

const aStandardHeroArchetype* aStandardHero::getHeroArchetype() const {
  return dynamic_cast<const aStandardHeroArchetype*>(getArchetype());
}

aQVOrbitalCamera* aStandardHero::getMainFollowCamera() const {
  return static_cast<aQVOrbitalCamera*>(cameras[CAMERA_MAIN_FOLLOW]);
}

aVerticalSurfaceCamera* aStandardHero::getVerticalSurfaceCamera(eCamera which) const {
  if (which < CAMERA_SWINGING_VINE || which > CAMERA_WALL_CLIMB) return nullptr;
  return static_cast<aVerticalSurfaceCamera*>(cameras[which]);
}

// ---- creation ---------------------------------------------------------------------------------

bool aStandardHero::createController(const kGameObjectRecord& record, kString& error) {
  const kGameObjectArchetype* archetype = getArchetype();
  kiGameLevel* level = archetype != nullptr ? archetype->getGameLevel() : nullptr;
  kGameObjectManager* objects = archetype != nullptr ? archetype->getGameObjectManager() : nullptr;
  if (level == nullptr || objects == nullptr || getBody() == nullptr || getAudioComponent() == nullptr) {
    error = kString::format("Hero %s has no level, body or audio for its controller", getName().str());
    return false;
  }
  controller = new (kMemorySystem::whatHeap(this)) aHeroPlayerController();
  if (controller == nullptr) {
    error = kString::format("Unable to allocate enough memory for a new composite hero controller for hero %s",
                            getName().str());
    return false;
  }
  aControllerCommandStructure commands;
  if (!controller->initialise(record, *level, *getBody(), *objects, *getAudioComponent(), commands, *this, error))
    return false;
  setController(controller, commands);
  return true;
}

bool aStandardHero::attachRangedWeapon(const kTransform& transform, kString& error) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  kiGameLevel* level = getGameLevel();
  if (archetype == nullptr || archetype->getRangedWeaponFoundation() == nullptr || level == nullptr) return true;
  if (rangedWeapon != nullptr) {
    error = "Attempting to create players ranged weapon multiple times.\n";
    return false;
  }
  rangedWeapon = new (kMemorySystem::whatHeap(this)) aRangedWeapon();
  if (rangedWeapon == nullptr) return true;
  if (!rangedWeapon->initialise(transform, *archetype->getRangedWeaponFoundation(),
                                visualsComponent.isProjectedShadowCaster(), *level, error))
    return false;
  flags.rangedWeaponWorks = true;
  if (rangedWeapon->getThirdPersonPropInstance() != nullptr)
    visualsComponent.addRenderableInstanceAttachment(rangedWeapon->getThirdPersonPropInstance());
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("hasRangedWeapon"), true);
  return true;
}

bool aStandardHero::attachDezizerEvi(const kTransform& transform, kString& error) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (archetype == nullptr || archetype->getDezizerEviFoundation() == nullptr) return true;
  if (dezizerEvi != nullptr) return false;
  if (getAudioComponent() == nullptr) {
    error = "Flutter eye failed to initialise";
    return false;
  }
  dezizerEvi = new (kMemorySystem::whatHeap(this)) aDezizerEvi();
  if (dezizerEvi == nullptr) return true;
  if (!dezizerEvi->initialise(*this, transform, *archetype->getDezizerEviFoundation(), *getAudioComponent(),
                              visualsComponent.isProjectedShadowCaster(), flags.infiniteFuelCheat, error)) {
    error = "Flutter eye failed to initialise";
    return false;
  }
  if (dezizerEvi->getActorInstance() != nullptr)
    visualsComponent.addRenderableInstanceAttachment(dezizerEvi->getActorInstance());
  if (dezizerEvi->getCocoonInstance() != nullptr)
    visualsComponent.addRenderableInstanceAttachment(dezizerEvi->getCocoonInstance());
  return true;
}

void aStandardHero::removeRangedWeapon() {
  if (rangedWeapon == nullptr) return;
  if (rangedWeapon->getThirdPersonPropInstance() != nullptr)
    visualsComponent.removeRenderableInstanceAttachment(rangedWeapon->getThirdPersonPropInstance());
  delete rangedWeapon;
  rangedWeapon = nullptr;
  flags.rangedWeaponWorks = false;
}

void aStandardHero::removeDezizerEvi() {
  if (dezizerEvi == nullptr) return;
  if (dezizerEvi->getActorInstance() != nullptr)
    visualsComponent.removeRenderableInstanceAttachment(dezizerEvi->getActorInstance());
  if (dezizerEvi->getCocoonInstance() != nullptr)
    visualsComponent.removeRenderableInstanceAttachment(dezizerEvi->getCocoonInstance());
  delete dezizerEvi;
  dezizerEvi = nullptr;
}

bool aStandardHero::createCameras() {
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (manager == nullptr) return false;
  for (s32 i = 0; i < CAMERA_COUNT; ++i) {
    const tHeroCameraEntry& entry = heroCameraEntry(i);
    kiGameCamera* made =
        manager->createCamera(kToken(entry.className), kToken(entry.className), kToken(entry.category), entry.priority,
                              entry.enabled);
    // A camera of another class is left to the manager: the hero holds only its own.
    if (made == nullptr || !made->typeinfo().isKindOf(*entry.type)) return false;
    cameras[i] = made;
    made->setFocusTarget(*this);
  }
  static const float offsets[3] = {60.0f, 60.0f, 80.0f};
  for (s32 i = CAMERA_SWINGING_VINE; i <= CAMERA_WALL_CLIMB; ++i) {
    aVerticalSurfaceCamera* camera = getVerticalSurfaceCamera(static_cast<eCamera>(i));
    camera->blendAzimuth = i != CAMERA_SWINGING_VINE;
    camera->eitherSide = i == CAMERA_SWINGING_VINE;
    camera->focusTargetOffset.y = offsets[i - CAMERA_SWINGING_VINE];
  }
  return true;
}

bool aStandardHero::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aPlayer::doInitialise(record, archetype, error)) return false;
  const aStandardHeroArchetype* hero = getHeroArchetype();
  if (hero == nullptr) {
    error = "A standard hero needs a standard hero archetype";
    return false;
  }
  const kTransform start = record.getTransform();
  if (hero->playerHasRangedWeapon() && hero->playerHasRangedWeaponOnLevelStart() && !attachRangedWeapon(start, error))
    return false;
  if (hero->playerHasDezizerEvi() && hero->playerHasDezizerEviOnLevelStart() && !attachDezizerEvi(start, error))
    return false;
  if (stateEngine != nullptr) {
    float radius = 0.0f;
    if (bodyComponent != nullptr) radius = bodyComponent->getBodyPartRadius(0);
    throwObjects.initialise(hero->getThrowObjectsFoundation(), *this, visualsComponent, *stateEngine,
                            movementComponent, *hero->getGameObjectManager(), hero->getHoverHeight(), radius);
    if (getAudioComponent() == nullptr ||
        !grindRailRider.initialise(record, *this, visualsComponent, *stateEngine, movementComponent,
                                   *getAudioComponent(), error))
      return false;
  }
  if (!createCameras()) return false;
  reset(false);
  pitReturnTransform = start;
  return true;
}

void aStandardHero::reset(bool flag) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  throwObjects.reset();
  flags.strafingDrive = false;
  flags.forwardBackwardDrive = false;
  strafingDriveRatio = 1.0f;
  forwardBackwardDriveRatio = 1.0f;
  fidgetTimer = archetype != nullptr ? archetype->getRandomFidgetTime() : 0.0f;
  flags.cameraLockedBehind = false;
  if (getAudioComponent() != nullptr) getAudioComponent()->clearVOStream();
  flags.halfTurnPending = false;
  jumpZoneRise = 0.0f;
  jumpZoneTargetHeight = 0.0f;
  flags.measuringJumpZoneRise = false;
  if (stateEngine != nullptr) {
    stateEngine->setVariable(kToken("hasRangedWeapon"), rangedWeapon != nullptr && flags.rangedWeaponWorks);
    stateEngine->setVariable(kToken("needsRangedWeaponToAttack"), archetype != nullptr && archetype->playerHasRangedWeapon());
    stateEngine->setVariable(kToken("playerTypeCanSlamAttack"), archetype != nullptr && archetype->canSlamAttack);
  }
  if (rangedWeapon != nullptr) rangedWeapon->processResetMessage(flag);
  if (dezizerEvi != nullptr) dezizerEvi->processResetMessage(flag);
  flags.deflectingProjectiles = false;
  deflectableProjectiles.clear();
  flags.firingAllowed = false;
  flags.fireCommandBlocked = false;
  lastFuelLevelSent = 0.0f;
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("canPlayJumpZoneIdle"), false);
  idleChatTimer = archetype != nullptr
                      ? archetype->getFirstIdleChatDelayMinimum() +
                            kMath::rand() * (archetype->getFirstIdleChatDelayMaximum() -
                                             archetype->getFirstIdleChatDelayMinimum())
                      : 0.0f;
  flags.turningTilt = false;
  flags.jumping = false;
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* cameraManager = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (cameraManager != nullptr && cameras[CAMERA_FIRST_PERSON] != nullptr)
    cameraManager->setCameraEnabled(*cameras[CAMERA_FIRST_PERSON], false);
  for (s32 i = CAMERA_SWINGING_VINE; i <= CAMERA_WALL_RUN; ++i) flags.cameraWanted[i] = false;
  flags.canDropHeld = false;
  flags.canThrowHeld = false;
  flags.collectsFruit = false;
  flags.groundContact = hasContactWithGround();
  safePointSampleTimer = 0.0f;
  pitReturnFacingTimer = 0.0f;
  pitZone = -1;
  flags.idling = false;
  flags.wasIdling = false;
  if (!flag) {
    if (aQVOrbitalCamera* orbital = getMainFollowCamera()) {
      orbital->removeDesiredPhiAngle(SOURCE_PLAYER_TARGET_JUMP_ZONE);
      orbital->removeDesiredRhoDistance(SOURCE_PLAYER_TARGET_JUMP_ZONE);
      orbital->removeDesiredPhiAngle(SOURCE_PLAYER_TARGET_PIT_DEATH);
    }
    for (kiGameCamera* camera : cameras)
      if (camera != nullptr) camera->reset();
  }
  flags.conveyedThisTick = false;
  flags.interactingWithClimbableRails = false;
  pitTimer = PIT_GRACE_TIME;
}

void aStandardHero::onDeactivate() {
  aPlayer::onDeactivate();
  kiGameLevel* level = getGameLevel();
  if (level != nullptr && level->getMediator() != nullptr) level->getMediator()->deregisterDefender(this);
}

void aStandardHero::doProcessResetMessage(bool hard) {
  aPlayer::doProcessResetMessage(hard);
  reset(hard);
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (controller != nullptr && archetype != nullptr)
    controller->setTarvinGrabbableDontGrabTime(archetype->grabbableCoolDown);
}

// ---- level progression -----------------------------------------------------------------------

void aStandardHero::onLevelProgressionAdvance() {
  aPlayer::onLevelProgressionAdvance();
  flags.hadRangedWeapon = rangedWeapon != nullptr;
  flags.hadDezizerEvi = dezizerEvi != nullptr;
}

void aStandardHero::onLevelProgressionBackTrackInitialiseState() {
  aPlayer::onLevelProgressionBackTrackInitialiseState();
  processResetMessage(false);
}

void aStandardHero::onLevelProgressionBackTrackPostInitialiseState() {
  aPlayer::onLevelProgressionBackTrackPostInitialiseState();
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  const bool weaponAtStart = archetype != nullptr && archetype->playerHasRangedWeaponOnLevelStart();
  const bool eyeAtStart = archetype != nullptr && archetype->playerHasDezizerEviOnLevelStart();
  if (rangedWeapon != nullptr && !flags.hadRangedWeapon && !weaponAtStart) {
    removeRangedWeapon();
    if (stateEngine != nullptr) stateEngine->setVariable(kToken("hasRangedWeapon"), false);
  }
  if (dezizerEvi != nullptr && !flags.hadDezizerEvi && !eyeAtStart) removeDezizerEvi();
}

// ---- small hooks ------------------------------------------------------------------------------

void aStandardHero::doRangedWeaponDrawing(bool out) {
  if (rangedWeapon == nullptr) return;
  rangedWeapon->setWeaponOut(out);
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("rangedMode"), out);
}

void aStandardHero::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                                 s32 bodyPartIndex, bool notVulnerable) {
  aPlayer::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (rangedWeapon != nullptr) rangedWeapon->setFiringWeapon(false);
}

void aStandardHero::setVisible(bool visible) {
  aPlayer::setVisible(visible);
  if (dezizerEvi != nullptr) dezizerEvi->setVisible(visible);
  if (rangedWeapon != nullptr) rangedWeapon->setThirdPersonPropVisible(visible);
}

void aStandardHero::wasConveyed(const kVectorF3& push) {
  aPlayer::wasConveyed(push);
  flags.conveyedThisTick = true;
}

void aStandardHero::onGroundContactStatusChange(bool contact) {
  aPlayer::onGroundContactStatusChange(contact);
  flags.groundContact = contact;
  safePointSampleTimer = 0.0f;
}

void aStandardHero::getSenseTargetPoints(ktArray<kVectorF3>& points) const {
  kTransform part;
  const aAvatarArchetype* archetype = getAvatarArchetype();
  const s32 primary = bodyComponent != nullptr && archetype != nullptr && archetype->bodyFoundation != nullptr
                          ? bodyComponent->getBodyPartIndex(archetype->bodyFoundation->getPrimaryPartName())
                          : -1;
  if (primary >= 0 && bodyComponent->getBodyPartTransform(primary, part))
    points.add(part.getTranslate());
  else
    points.add(getPosition());
  static const kToken upperBody("UpperBody");
  const s32 upper = bodyComponent != nullptr ? bodyComponent->getBodyPartIndex(upperBody) : -1;
  if (upper >= 0 && bodyComponent->getBodyPartTransform(upper, part)) points.add(part.getTranslate());
}

void aStandardHero::doTeleport(const kTransform& transform) {
  aPlayer::doTeleport(transform);
  for (kiGameCamera* camera : cameras)
    if (camera != nullptr) camera->reset(transform);
  grindRailRider.detachFromGrindRail(false);
  grindRailRider.enableMovingAlongGrindRail(false);
  detach();
}

void aStandardHero::setCheatInfiniteDezizerEviFuel(bool on) {
  flags.infiniteFuelCheat = on;
  if (dezizerEvi != nullptr) dezizerEvi->applyInfiniteDezizerEviFuelCheat();
}

void aStandardHero::setControllerEnabled(bool enabled) {
  if (controller != nullptr) controller->setGamePadAccessExclusion(!enabled);
}

void aStandardHero::onInGameMenuActivate() {
  if (stateEngine != nullptr) stateEngine->setEvent(kToken("END_FIRST_PERSON_MODE"));
}

bool aStandardHero::isPlayerJumping() const {
  return (getBody() != nullptr && getBody()->isFalling()) || flags.jumping;
}

kVectorF3 aStandardHero::getAccumulatedAttachmentMovement() {
  return aPlayer::getAccumulatedAttachmentMovement() + grindRailRider.getAccumulatedGrindingMovement();
}

kQuatF4 aStandardHero::get2DRotation() const {
  if (controller == nullptr || !controller->isPlayerAttachedToVine()) return aPlayer::get2DRotation();
  const kQuatF4 vine = controller->getCurrentTarvinGrabbableObjectRotation();
  if (controller->isPlayerFacingForwardOnVineForCamera()) return vine;
  return vine * kQuatF4(0.0f, 0.0f, 1.0f, 0.0f);
}

bool aStandardHero::showDezizerEviFuelRatio() const {
  return dezizerEvi != nullptr && dezizerEvi->getFuelLevel() > 0.0f;
}

float aStandardHero::getDezizerEviFuelRatio() const {
  if (dezizerEvi == nullptr) return 0.0f;
  const float most = dezizerEvi->getMaximumFuelLevel();
  // Data without a maximum give no ratio rather than a division by zero.
  if (!(most > 0.0f)) return 0.0f;
  return dezizerEvi->getFuelLevel() / most;
}

bool aStandardHero::isDezizerEviCurrentlyLifting() const {
  return dezizerEvi != nullptr && dezizerEvi->isCurrentlyLifting();
}

bool aStandardHero::getCurrentHeldPuzzleKeyType(kToken& type) const {
  if (heldPuzzleKey == nullptr) return false;
  heldPuzzleKey->getKeyType(type);
  return true;
}

// ---- per frame --------------------------------------------------------------------------------

void aStandardHero::playIdleChat(bool) {}

void aStandardHero::tick(float dt) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();

  kGameObjectSelection targets;
  if (controller != nullptr) {
    if (controller->isAutoAimingMeleeAttacks() && meleeAttackComponent != nullptr && archetype != nullptr)
      meleeAttackComponent->getObjectsInRange(getPosition(), getRotation().rotated(kHeroForward),
                                              archetype->getAdditionalMeleeAutoAimIgnores(), targets);
    controller->setMeleeAutoAimTargets(targets);
  }

  aPlayer::tick(dt);

  if (rangedWeapon != nullptr) rangedWeapon->tick(dt);

  if (dezizerEvi != nullptr) {
    dezizerEvi->tick(dt);
    const float fuel = dezizerEvi->getFuelLevel();
    // The state machine sees the fuel in steps, and always sees it run out.
    if (std::fabs(fuel - lastFuelLevelSent) > FUEL_SEND_STEP || (lastFuelLevelSent > 0.0f && fuel == 0.0f)) {
      lastFuelLevelSent = fuel;
      if (stateEngine != nullptr) stateEngine->setVariable(kToken("dezizerEviFuel"), fuel);
    }
  }

  if (flags.turningTilt && archetype != nullptr) {
    const float angle = archetype->getMaximumTiltingAngleInRadians() * movementComponent.getTurningAmount();
    const kQuatF4 q(kAxisAngle<kMathRight>(kVectorF3(0.0f, 1.0f, 0.0f), angle));
    const kVectorF3 x = q.rotated(kVectorF3(1.0f, 0.0f, 0.0f));
    const kVectorF3 z = x.crossed(kVectorF3(0.0f, 1.0f, 0.0f));
    tiltRotation = kMatrixF44(x, kVectorF3(0.0f, 1.0f, 0.0f), z, kMatrixRows).toQuaternion();
  } else {
    tiltRotation = kQuatF4();
  }
  visualsComponent.setActorRotationOffset(tiltRotation);

  grindRailRider.tick(dt);
  throwObjects.tick(dt);

  handleDeflectingProjectiles();
  if (rangedWeapon != nullptr && rangedWeapon->getFireCommand() && !flags.fireCommandBlocked) performRangedAttack();

  if (controller != nullptr) {
    controller->setHasGroundContact(hasContactWithGround());
    if (controller->isAttachedToTarvinGrabbableObject() && stateEngine != nullptr) {
      s32 railState = 0;
      stateEngine->getVariable(kToken("railClimbingState"), railState);
      controller->updateTarvinGrabbableHandlerRailState(railState);
    }
  }

  if (flags.idling && archetype != nullptr) {
    if (!flags.wasIdling) {
      fidgetTimer = archetype->getRandomFidgetTime();
      idleChatTimer = archetype->getFirstIdleChatDelayMinimum() +
                      kMath::rand() * (archetype->getFirstIdleChatDelayMaximum() -
                                       archetype->getFirstIdleChatDelayMinimum());
    }
    fidgetTimer -= dt;
    if (fidgetTimer <= 0.0f) {
      if (stateEngine != nullptr) stateEngine->setEvent(kToken("PLAYFIDGET"));
      fidgetTimer = archetype->getRandomFidgetTime();
    }
    idleChatTimer -= dt;
    if (idleChatTimer <= 0.0f && !isDead()) {
      kiGameLevel* level = getGameLevel();
      const kMediator* mediator = level != nullptr ? level->getMediator() : nullptr;
      playIdleChat(mediator != nullptr && mediator->getNoAttackers(this) != 0);
      idleChatTimer = archetype->getIdleChatDelayMinimum() +
                      kMath::rand() * (archetype->getIdleChatDelayMaximum() - archetype->getIdleChatDelayMinimum());
    }
  }
  flags.wasIdling = flags.idling;

  if (controller != nullptr) controller->updateTurningInformation(movementComponent.getTurningAmount());

  if (flags.halfTurnPending) {
    flags.halfTurnPending = false;
    addRotation(kQuatF4::aligned(kHeroForward, kVectorF3(0.0f, 1.0f, 0.0f)));
  }

  if (flags.measuringJumpZoneRise) {
    jumpZoneRise += visualsComponent.getAnimationDriveDelta().getTranslate().z;
    if (jumpZoneRise > jumpZoneTargetHeight && stateEngine != nullptr)
      stateEngine->setEvent(kToken("JUMP_ZONE_HEIGHT_REACHED"));
  }

  if (getBody() != nullptr) {
    const bool tooClose = getBody()->getGroundDistance() < SLAM_ATTACK_MIN_GROUND_DISTANCE;
    if (tooClose != flags.tooCloseToGroundToSlam) {
      if (stateEngine != nullptr) stateEngine->setVariable(kToken("tooCloseToGroundToSlamAttack"), tooClose);
      flags.tooCloseToGroundToSlam = tooClose;
    }
  }

  if (getCurrentHeldThrowableObject() != nullptr && stateEngine != nullptr) {
    const bool canDrop = throwObjects.canDrop();
    if (canDrop != flags.canDropHeld) {
      stateEngine->setVariable(kToken("canDropHoldingObject"), canDrop);
      flags.canDropHeld = canDrop;
    }
    const bool canThrow = throwObjects.canThrow();
    if (canThrow != flags.canThrowHeld) {
      stateEngine->setVariable(kToken("canThrowHoldingObject"), canThrow);
      flags.canThrowHeld = canThrow;
    }
  }

  kiGameLevel* level = getGameLevel();
  kGameCameraManager* cameraManager = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (cameraManager != nullptr) {
    for (s32 i = CAMERA_SWINGING_VINE; i <= CAMERA_WALL_RUN; ++i) {
      kiGameCamera* camera = cameras[i];
      if (camera == nullptr) continue;
      const bool wanted = flags.cameraWanted[i];
      if (wanted == cameraManager->isCameraEnabled(*camera)) continue;
      // The orbital camera takes over the view the special camera leaves.
      if (!wanted && !flags.skipCameraHandOver && cameras[CAMERA_MAIN_FOLLOW] != nullptr &&
          camera->getTessericCamera() != nullptr)
        getMainFollowCamera()->tryToMatchCameraParameters(camera->getTessericCamera()->getActualParams());
      cameraManager->setCameraEnabled(*camera, wanted);
    }
  }
  flags.skipCameraHandOver = false;

  updateSafePoint(dt);

  if (pitReturnFacingTimer >= 0.0f) {
    pitReturnFacingTimer -= dt;
    const kVectorF3 returnPoint = pitReturnTransform.getTranslate();
    kVectorF3 p = getPosition();
    p.z = returnPoint.z;
    const kVectorF3 direction = (p.x != returnPoint.x || p.y != returnPoint.y)
                                    ? (p - returnPoint).normalized()
                                    : pitReturnTransform.getRotate().rotated(kHeroForward);
    pitReturnTransform.setRotate(kQuatF4::aligned(kHeroForward, direction));
  }

  updateSoundCueFiltering();

  if (!isFlyCameraEnabled()) updateCameraFade();

  if (pitTimer > 0.0f) pitTimer -= dt;
}

void aStandardHero::updateSafePoint(float dt) {
  if (flags.groundContact && !flags.conveyedThisTick) {
    safePointSampleTimer += dt;
    if (safePointSampleTimer >= SAFE_POINT_SAMPLE_TIME) {
      safePointSampleTimer = 0.0f;
      kiGameLevel* level = getGameLevel();
      kWorld* world = level != nullptr ? level->getWorld() : nullptr;
      kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
      const aAvatarArchetype* archetype = getAvatarArchetype();
      if (collision != nullptr && archetype != nullptr) {
        const u32 floor = kObjectMask::getMaskFromToken(kToken("Floor")).toMask();
        const u32 moving = kObjectMask::getMaskFromToken(kToken("MovingSolid")).toMask();
        kRaycastData hit;
        kCollisionInstance* instance = nullptr;
        collision->raycast(getPosition(), kVectorF3(0.0f, 0.0f, -1.0f).getNormalizedAsUnitVector(),
                           archetype->getHoverHeight() + 0.1f, ktPrimitiveMask<u32>(floor),
                           ktPrimitiveMask<u32>(moving), this, hit, instance);
        if (instance != nullptr) {
          pitReturnTransform = getTransform();
          pitReturnFacingTimer = PIT_RETURN_FACING_TIME;
        }
      }
    }
  }
  flags.conveyedThisTick = false;
}

void aStandardHero::updateSoundCueFiltering() {
  aAudioComponent* audio = getAudioComponent();
  if (controller == nullptr || audio == nullptr) return;
  static const kToken handFall("HANDFALL");
  kToken slow;
  kToken fast;
  controller->getMovementBlendingAnimNames(slow, fast);
  const float ratio = controller->getCurrentMoveSpeedRatio();
  if (ratio < 0.5f) {
    audio->startIgnoringAllSoundCuesFromAnimation(fast);
    audio->stopIgnoringAllSoundCuesFromAnimation(slow);
    audio->startIgnoringSoundCueFromAnimations(handFall);
  } else {
    if (ratio < 0.75f)
      audio->startIgnoringSoundCueFromAnimations(handFall);
    else
      audio->stopIgnoringSoundCueFromAnimations(handFall);
    audio->startIgnoringAllSoundCuesFromAnimation(slow);
    audio->stopIgnoringAllSoundCuesFromAnimation(fast);
  }
}

void aStandardHero::updateCameraFade() {
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  const kCamera* current = manager != nullptr ? manager->getCurrentCamera() : nullptr;
  if (current == nullptr) return;
  const float d2 = (getPosition() - current->getActualParams().getPosition()).squaredLength();
  kiGameCamera* firstPersonCamera = cameras[CAMERA_FIRST_PERSON];
  const bool firstPerson = firstPersonCamera != nullptr && (manager->isCameraEnabled(*firstPersonCamera) ||
                                                            manager->isCameraTransitioning(*firstPersonCamera));
  if (visualsComponent.getDamageEffects().getBlinkTimeRemaining() > 0.0f && !firstPerson) return;
  const float low = firstPerson ? 0.0f : 0.5f;
  float alpha = (d2 - cameraFadeNear) / cameraFadeRange;
  if (alpha < low) alpha = low;
  if (alpha > 1.0f) alpha = 1.0f;
  setAlpha(static_cast<u8>(255.0f * alpha));
}

void aStandardHero::doMovement(float dt) {
  const kVectorF3& face = controlManager.getFacingDirection();
  const kVectorF3& control = controlManager.getMoveDirection();
  const float speed = controlManager.getCurrentMoveSpeedRatio();
  const kQuatF4 rotation = getRotation();
  kVectorF3 v(0.0f, 0.0f, 0.0f);
  if (flags.strafingDrive) {
    const kVectorF3 right = rotation.rotated(kVectorF3(1.0f, 0.0f, 0.0f));
    v = right * (right.dot(face) * strafingDriveRatio * speed);
  }
  if (flags.forwardBackwardDrive) {
    const kVectorF3 forward = rotation.rotated(kHeroForward);
    v = v + forward * (forward.dot(control) * forwardBackwardDriveRatio * speed);
  }
  if (!flags.strafingDrive && !flags.forwardBackwardDrive) v = face * speed;
  float units = 0.0f;
  if (const aPlayerArchetype* archetype = getPlayerArchetype()) {
    aPlayerArchetype::tDriveTable::iterator entry = archetype->driveSpeeds.find(getDriveEntry());
    if (entry != archetype->driveSpeeds.end()) units = entry->data();
  }
  movementComponent.setVelocityDriveTarget(v * units);
  aPlayer::doMovement(dt);
}

void aStandardHero::onMovement(kVectorF3& impulse) {
  if (controller == nullptr || stateEngine == nullptr) return;
  const bool moving = impulse.squaredLength() > 0.0f;
  controller->handleLedgeSave(getPosition(), impulse, *stateEngine);
  // Stopped at an edge, the hero keeps no drive speed that a later move would carry on with.
  if (moving && impulse.squaredLength() == 0.0f) movementComponent.setVelocityDrive(kVectorF3());
}

kTransform aStandardHero::composeBoneTransform(const kTransform& t, const kTransform& bone) const {
  const kQuatF4 tilted = t.getRotate() * tiltRotation;
  return kTransform(t.getTranslate() + tilted.rotated(bone.getTranslate()) * t.getScale(),
                    tilted * bone.getRotate(), t.getScale() * bone.getScale());
}

void aStandardHero::onFinalizeTransform(const kTransform& transform) {
  aPlayer::onFinalizeTransform(transform);
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  kTransform bone;
  if (rangedWeapon != nullptr && archetype != nullptr && archetype->getRangedWeaponFoundation() != nullptr &&
      visualsComponent.getModelSpaceBoneTransform(
          archetype->getRangedWeaponFoundation()->getThirdpersonPropElementBoneName(), bone))
    rangedWeapon->finalizeThirdPersonPropTransform(composeBoneTransform(transform, bone));
  if (rangedWeapon != nullptr && controller != nullptr && controller->isInFirstPersonMode()) updateFirstPersonWeapon();
  if (dezizerEvi != nullptr && archetype != nullptr && archetype->getDezizerEviFoundation() != nullptr &&
      visualsComponent.getModelSpaceBoneTransform(archetype->getDezizerEviFoundation()->getPropElementBoneName(), bone))
    dezizerEvi->setTransform(composeBoneTransform(transform, bone));
  kTransform override;
  if (controller != nullptr && controller->getTarvinGrabbableOverrideTransform(override)) {
    movementComponent.turnToFace(override.getRotate(), true);
    setTransform(override);
  }
}

void aStandardHero::updateFirstPersonWeapon() {
  const kVectorF3Spherical& view = controller->getFirstPersonRotation();
  float yaw = view.theta;
  float elevation = view.phi;
  const kQuatF4 q = quatFromEulerLeft(elevation - kMath::K_PI * 0.5f, 0.0f, yaw + kMath::K_PI * 0.5f);
  const kVectorF3 position = getFirstPersonPosition() + q.rotated(rangedWeapon->getFirstPersonWeaponScreenOffset());
  elevation += FIRST_PERSON_POINTER_TURN * (2.0f * controller->getFirstPersonPointerY() - 1.0f);
  yaw -= FIRST_PERSON_POINTER_TURN * (2.0f * controller->getFirstPersonPointerX() - 1.0f);
  const kQuatF4 rotation = quatFromEulerLeft(elevation - kMath::K_PI * 0.5f, 0.0f, yaw + kMath::K_PI * 0.5f);
  rangedWeapon->setFirstPersonWeaponTransform(kTransform(position, rotation, 1.0f));
}
