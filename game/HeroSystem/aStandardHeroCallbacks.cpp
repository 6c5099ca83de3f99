// The hero's named callbacks: the one table that binds the names its state machines, its
// controller, zones, projectiles and fountains send to the code that answers them, and the
// bodies of the hero's own actions, commands, messages and events.
#include <cmath>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"

const kToken aStandardHero::SOURCE_PLAYER_TARGET_JUMP_ZONE("SOURCE_PLAYER_TARGET_JUMP_ZONE");
const kToken aStandardHero::SOURCE_PLAYER_TARGET_PIT_DEATH("SOURCE_PLAYER_TARGET_PIT_DEATH");

namespace {

// Makes the handler of one row; false when its receiver is missing.
typedef bool (*tHeroCallbackBinder)(aStandardHero& hero, ktMessageFunc& handler);

struct tHeroCallbackRow {
  kToken name;
  tHeroCallbackBinder bind;
};

template <auto F>
bool bindToHero(aStandardHero& hero, ktMessageFunc& handler) {
  handler = ktMessageFunc(hero, F);
  return true;
}

template <auto F>
bool bindToController(aStandardHero& hero, ktMessageFunc& handler) {
  aHeroPlayerController* controller = hero.getHeroController();
  if (controller == nullptr) return false;
  handler = ktMessageFunc(*controller, F);
  return true;
}

template <auto F>
bool bindToThrow(aStandardHero& hero, ktMessageFunc& handler) {
  handler = ktMessageFunc(hero.getThrowObjectsComponent(), F);
  return true;
}

template <auto F>
bool bindToRider(aStandardHero& hero, ktMessageFunc& handler) {
  handler = ktMessageFunc(hero.getGrindRailRider(), F);
  return true;
}

typedef aStandardHero H;
typedef aHeroPlayerController C;
typedef aThrowObjectsComponent T;
typedef aGrindableRailRiderComponent R;

// State machines name these exactly, spelling included.
const tHeroCallbackRow kHeroCallbackRows[] = {
    {kToken("se_setRangedWeaponDrawnStatus"), &bindToHero<&H::se_setRangedWeaponDrawnStatus>},
    {kToken("se_performWeaponAttack"), &bindToHero<&H::se_performWeaponAttack>},
    {kToken("se_endWeaponAttack"), &bindToHero<&H::se_endWeaponAttack>},
    {kToken("se_setDeflectingProjectiles"), &bindToHero<&H::se_setDeflectingProjectiles>},
    {kToken("se_useStrafeBlendedMovement"), &bindToController<&C::useStrafeBlendedMovement>},
    {kToken("se_blockFireCommand"), &bindToHero<&H::se_blockFireCommand>},
    {kToken("se_playDezizerEviAnimation"), &bindToHero<&H::se_visualInstancePlayAnimation>},
    {kToken("se_setCurrentlyLifting"), &bindToHero<&H::se_setCurrentlyLifting>},
    {kToken("se_setIsUsingDezizerEviDrive"), &bindToHero<&H::se_setIsUsingDezizerEviDrive>},
    {kToken("se_setFirstPersonMode"), &bindToHero<&H::se_setFirstPersonMode>},
    {kToken("se_attachToLedge"), &bindToHero<&H::se_attachToLedge>},
    {kToken("se_detachFromLedge"), &bindToHero<&H::se_detachFromLedge>},
    {kToken("se_goToPitReturnPoint"), &bindToHero<&H::se_goToPitReturnPoint>},
    {kToken("se_startObjectReach"), &bindToThrow<&T::onReach>},
    {kToken("se_throwableObjectAttach"), &bindToThrow<&T::onObjectAttach>},
    {kToken("se_largeObjectSlide"), &bindToThrow<&T::onObjectSlide>},
    {kToken("se_cancelThrowableObjectPickUp"), &bindToThrow<&T::onCancelPickUp>},
    {kToken("se_throwThrowableObject"), &bindToThrow<&T::onThrow>},
    {kToken("se_dropThrowableObject"), &bindToThrow<&T::onDrop>},
    {kToken("se_shouldLedgeGrab"), &bindToController<&C::setLedgeGrabbing>},
    {kToken("se_ledgeStrafingLeft"), &bindToController<&C::testForLedgeStrafeLeftMovementSafety>},
    {kToken("se_ledgeStrafingRight"), &bindToController<&C::testForLedgeStrafeRightMovementSafety>},
    {kToken("se_stoppedLedgeStafing"), &bindToController<&C::stopTestingForLedgeStrafeMovementSafety>},
    {kToken("se_testForLedgeGrabJumpUp"), &bindToController<&C::testForLedgeGrabJumpUp>},
    {kToken("se_enableMeleeAttackAutoAiming"), &bindToController<&C::enableMeleeAttackAutoAiming>},
    {kToken("se_disableMeleeAttackAutoAiming"), &bindToController<&C::disableMeleeAttackAutoAiming>},
    {kToken("se_overrideDirectionToFaceCamera"), &bindToController<&C::overrideDirectionToFaceCamera>},
    {kToken("se_useNormalBlendedMovement"), &bindToController<&C::useNormalBlendedMovement>},
    {kToken("se_faceCameraDirection"), &bindToController<&C::faceCameraDirection>},
    {kToken("se_setTurningAffectsMoveSpeed"), &bindToController<&C::setTurningAffectsMoveSpeed>},
    {kToken("se_detachFromTarvinGrabbableObject"), &bindToHero<&H::se_detachFromTarvinGrabbableObject>},
    {kToken("se_finishRailPositionChange"), &bindToController<&C::finishRailPositionChange>},
    {kToken("se_clearPreviousTarvinGrabbable"), &bindToController<&C::clearPreviousTarvinGrabbableObject>},
    {kToken("se_enableTarvinGrabbableGrabbing"), &bindToController<&C::enableTarvinGrabbableGrabbing>},
    {kToken("se_succeedGrabbingTarvinGrabbableObject"), &bindToHero<&H::succeedGrabbingTarvinGrabbableObject>},
    {kToken("se_isWallClimbing"), &bindToController<&C::isWallClimbing>},
    {kToken("se_isMovingAcrossWall"), &bindToController<&C::isMovingAcrossWall>},
    {kToken("se_resetWall"), &bindToController<&C::resetWall>},
    {kToken("se_testForClimbOverWallOntoLedge"), &bindToController<&C::testForClimbOverWallOntoLedge>},
    {kToken("se_testForClimbDownFromWallOntoGround"), &bindToController<&C::testForClimbDownFromWallOntoGround>},
    {kToken("se_disableFirstPersonTimer"), &bindToController<&C::setDisableFirstPersonTimer>},
    {kToken("se_enableUsingTurningTilt"), &bindToHero<&H::se_enableUsingTurningTilt>},
    {kToken("se_clearAddToActorRotation"), &bindToHero<&H::se_clearAddToActorRotation>},
    {kToken("se_doHandStandJump"), &bindToHero<&H::se_doHandStandJump>},
    {kToken("se_faceRailSwingDirection"), &bindToHero<&H::se_faceRailSwingDirection>},
    {kToken("se_setSwingingVineCameraActive"), &bindToHero<&H::se_setSwingingVineCameraActive>},
    {kToken("se_setLedgeShimmyCameraActive"), &bindToHero<&H::se_setLedgeShimmyCameraActive>},
    {kToken("se_setWallClimbCameraActive"), &bindToHero<&H::se_setWallClimbCameraActive>},
    {kToken("se_setGrindRailCameraActive"), &bindToHero<&H::se_setGrindRailCameraActive>},
    {kToken("se_setHorizontalWallRunCameraActive"), &bindToHero<&H::se_setHorizontalWallRunCameraActive>},
    {kToken("se_setVerticalWallRunCameraActive"), &bindToHero<&H::se_setVerticalWallRunCameraActive>},
    {kToken("se_setJumpZoneCameraActive"), &bindToHero<&H::se_setJumpZoneCameraActive>},
    {kToken("se_setPitDeathCameraActive"), &bindToHero<&H::se_setPitDeathCameraActive>},
    {kToken("se_panWithMovementCameraFeatureActive"), &bindToHero<&H::se_panWithMovementCameraFeatureActive>},
    {kToken("se_useStrafingVelocityDrive"), &bindToHero<&H::se_useStrafingVelocityDrive>},
    {kToken("se_resetCamera"), &bindToHero<&H::se_resetCamera>},
    {kToken("se_useForwardBackwardsVelocityDrive"), &bindToHero<&H::se_useForwardBackwardsVelocityDrive>},
    {kToken("se_turn180"), &bindToHero<&H::se_turn180>},
    {kToken("se_clearVelocityDrive"), &bindToHero<&H::se_clearVelocityDrive>},
    {kToken("se_setTestingForHorizontalWallRuns"), &bindToController<&C::setTestingForHorizontalWallRuns>},
    {kToken("se_setTestingForVerticalWallRuns"), &bindToController<&C::setTestingForVerticalWallRuns>},
    {kToken("se_beginHorizontalWallLeftRun"), &bindToController<&C::beginHorizontalWallLeftRun>},
    {kToken("se_beginHorizontalWallRightRun"), &bindToController<&C::beginHorizontalWallRightRun>},
    {kToken("se_beginVerticalWallRun"), &bindToController<&C::beginVerticalWallRun>},
    {kToken("se_endWallRun"), &bindToController<&C::endWallRun>},
    {kToken("se_setTestingForTerminatingSurfaces"), &bindToController<&C::setTestingForTerminatingSurfaces>},
    {kToken("se_enableAllowGrinding"), &bindToRider<&R::enableAllowGrinding>},
    {kToken("se_onSuccessfulAttachingToGrindableRail"), &bindToRider<&R::onSuccessfulAttachingToGrindableRail>},
    {kToken("se_enableMovingAlongGrindRail"), &bindToRider<&R::enableMovingAlongGrindRail>},
    {kToken("se_detachFromGrindRail"), &bindToRider<&R::detachFromGrindRail>},
    {kToken("se_updateJumpZoneIdleJumpOption"), &bindToHero<&H::se_updateJumpZoneIdleJumpOption>},
    {kToken("se_calculateHeightForThisJumpZoneJump"), &bindToHero<&H::se_calculateHeightForThisJumpZoneJump>},
    {kToken("se_endJumpZoneJump"), &bindToHero<&H::se_endJumpZoneJump>},
    {kToken("se_enableLedgeSave"), &bindToHero<&H::se_enableLedgeSave>},
    {kToken("se_setCurrentMoveSpeedRatio"), &bindToHero<&H::se_setCurrentMoveSpeedRatio>},
    {kToken("se_startUsingVineMomentum"), &bindToHero<&H::se_startUsingVineMomentum>},
    {kToken("se_stopUsingVineMomentum"), &bindToHero<&H::se_stopUsingVineMomentum>},
    {kToken("se_setJumping"), &bindToHero<&H::se_setJumping>},
    {kToken("se_setIdling"), &bindToHero<&H::se_setIdling>},
    {kToken("se_destroyAttachments"), &bindToHero<&H::se_destroyAttachments>},
    {kToken("se_enablePickingUpRedoVizudus"), &bindToHero<&H::se_enablePickingUpRedoVizudus>},
    {kToken("se_setIsInteractingWithClimbableRails"), &bindToHero<&H::se_setIsInteractingWithClimbableRails>},
    {kToken("message_deflectableProjectileIncoming"), &bindToHero<&H::message_deflectableProjectileIncoming>},
    {kToken("message_deflectableProjectileRemoved"), &bindToHero<&H::message_deflectableProjectileRemoved>},
    {kToken("message_addActionableObject"), &bindToController<&C::addActionableObject>},
    {kToken("message_removeActionableObject"), &bindToController<&C::removeActionableObject>},
    {kToken("message_detachThrowableObject"), &bindToThrow<&T::onDetach>},
    {kToken("message_enteredJumpZone"), &bindToHero<&H::message_enteredJumpZone>},
    {kToken("message_exitedJumpZone"), &bindToHero<&H::message_exitedJumpZone>},
    {kToken("message_queueVoiceOver"), &bindToHero<&H::message_queueVoiceOver>},
    {kToken("controller_onAction"), &bindToHero<&H::controller_onAction>},
    {kToken("message_inBossFight"), &bindToHero<&H::message_inBossFight>},
    {kToken("fountain_onEnterHealth"), &bindToHero<&H::fountain_onEnterHealth>},
    {kToken("fountain_onExitHealth"), &bindToHero<&H::fountain_onExitHealth>},
    {kToken("fountain_onEnterFuel"), &bindToHero<&H::fountain_onEnterFuel>},
    {kToken("fountain_onExitFuel"), &bindToHero<&H::fountain_onExitFuel>},
    {kToken("controller_incrementAmmoType"), &bindToHero<&H::controller_incrementAmmoType>},
    {kToken("controller_switchAmmoType"), &bindToHero<&H::controller_switchAmmoType>},
    {kToken("controller_firingWeapon"), &bindToHero<&H::controller_firingWeapon>},
    {kToken("controller_allowFiringWeapon"), &bindToHero<&H::controller_allowFiringWeapon>},
    {kToken("controller_lockCameraBehindPlayer"), &bindToHero<&H::controller_lockCameraBehindPlayer>},
};

constexpr s32 kHeroCallbackRowCount = static_cast<s32>(sizeof(kHeroCallbackRows) / sizeof(kHeroCallbackRows[0]));
static_assert(kHeroCallbackRowCount == 101, "the hero answers 101 named callbacks");

const kToken kHeroGoToPitReturnPointEvent("GO_TO_PIT_RETURN_POINT");
const kToken kHeroPlayFmvMessage("message_playFMV");

kMessageVariantArray heroLongPair(s32 first, s32 second) {
  kMessageVariantArray args;
  args.add(kMessageVariant(first, kMemorySystem::whatHeap(&args)));
  args.add(kMessageVariant(second, kMemorySystem::whatHeap(&args)));
  return args;
}

}  // namespace

s32 aStandardHero::getNamedCallbackCount() { return kHeroCallbackRowCount; }

const kToken& aStandardHero::getNamedCallbackName(s32 index) {
  static const kToken none;
  return index >= 0 && index < kHeroCallbackRowCount ? kHeroCallbackRows[index].name : none;
}

void aStandardHero::registerHeroCallback(const kToken& name, const ktMessageFunc& handler) {
  registerMessage(name, handler);
}

void aStandardHero::registerHeroCallbacks() {
  for (const tHeroCallbackRow& row : kHeroCallbackRows) {
    ktMessageFunc handler;
    if (row.bind(*this, handler)) registerHeroCallback(row.name, handler);
  }
}

void aStandardHero::onActivate() {
  aPlayer::onActivate();
  registerHeroCallbacks();
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (archetype != nullptr) {
    listenForEvent(archetype->getEventGivePlayerRangedWeapon(), eEventStatusStart,
                   ktMessageFunc(*this, &aStandardHero::event_givePlayerRangedWeapon));
    listenForEvent(archetype->getEventGivePlayerDezizerEvi(), eEventStatusStart,
                   ktMessageFunc(*this, &aStandardHero::event_givePlayerDezizerEvi));
  }
  // A weapon that failed to initialise is kept but never activated.
  if (rangedWeapon != nullptr && flags.rangedWeaponWorks) rangedWeapon->onActivate();
  kiGameLevel* level = getGameLevel();
  if (level != nullptr && level->getMediator() != nullptr) level->getMediator()->registerDefender(this);
  if (!costumeTextureName.isEmpty()) visualsComponent.switchTexture(costumeTextureName);
}

// ---- weapon -----------------------------------------------------------------------------------

void aStandardHero::se_setRangedWeaponDrawnStatus(bool drawn) {
  if (rangedWeapon != nullptr) doRangedWeaponDrawing(drawn);
}

void aStandardHero::se_performWeaponAttack(const kToken& attack) {
  if (rangedWeapon != nullptr) rangedWeapon->performWeaponAttack(attack);
}

void aStandardHero::se_endWeaponAttack() {
  if (rangedWeapon != nullptr) rangedWeapon->endWeaponAttack();
}

void aStandardHero::se_blockFireCommand(bool blocked) {
  if (rangedWeapon == nullptr) return;
  flags.fireCommandBlocked = blocked;
  // Unblocking does not restart a shot either: the trigger has to be pressed again.
  rangedWeapon->setFiringWeapon(false);
}

void aStandardHero::controller_firingWeapon(bool firing) {
  if (rangedWeapon == nullptr) return;
  if (!firing) {
    rangedWeapon->setFiringWeapon(false);
    return;
  }
  const bool firstPerson = controller != nullptr && controller->isInFirstPersonMode();
  if ((rangedWeapon->isWeaponOut() && flags.firingAllowed) || firstPerson) rangedWeapon->setFiringWeapon(true);
}

void aStandardHero::controller_switchAmmoType(s32 index) {
  // A negative index is no type: refused rather than read as a huge unsigned one.
  if (rangedWeapon != nullptr && index >= 0) rangedWeapon->changeAmmoType(static_cast<u32>(index));
}

void aStandardHero::controller_incrementAmmoType(s32 step) {
  if (rangedWeapon == nullptr) return;
  const s64 next = static_cast<s64>(rangedWeapon->getCurrentAmmoType()) + step;
  const s64 last = static_cast<s64>(rangedWeapon->getAmmoComponent().getAmmoTypesCount()) - 1;
  if (next < 0 && last >= 0 && rangedWeapon->changeAmmoType(static_cast<u32>(last))) return;
  if (next > last && rangedWeapon->changeAmmoType(0u)) return;
  if (next >= 0 && next <= last) rangedWeapon->changeAmmoType(static_cast<u32>(next));
}

// ---- flutter eye ------------------------------------------------------------------------------

void aStandardHero::se_visualInstancePlayAnimation(const kToken& animation, bool looping) {
  if (dezizerEvi != nullptr) dezizerEvi->visualInstancePlayAnimation(animation, looping);
}

void aStandardHero::se_setCurrentlyLifting(bool lifting) {
  if (dezizerEvi != nullptr) dezizerEvi->setCurrentlyLifting(lifting);
}

void aStandardHero::se_setIsUsingDezizerEviDrive(bool on) {
  if (dezizerEvi != nullptr) dezizerEvi->setIsUsingDezizerEviDrive(on);
}

// ---- first person -----------------------------------------------------------------------------

void aStandardHero::se_setFirstPersonMode(bool on) {
  if (controller != nullptr && on != controller->isInFirstPersonMode()) setFirstPersonMode(on);
}

// ---- ledges, grabbables, poles and rails ------------------------------------------------------

void aStandardHero::se_attachToLedge(s32 ledgeId) {
  if (controller != nullptr) controller->getLedgeGrab().attachToLedge(ledgeId);
  kGameObjectManager* objects = getGameObjectManager();
  kGameObject* ledge = objects != nullptr ? objects->getGameObject(ledgeId) : nullptr;
  // Riding in the ledge's space keeps the hands on a moving ledge.
  if (ledge != nullptr) attachToObjectSpace(*ledge, kToken(), false);
}

void aStandardHero::se_detachFromLedge() {
  if (controller != nullptr) controller->getLedgeGrab().detachLedgeGrab();
  if (getBody() == nullptr || !getBody()->hasGroundContact()) detach();
}

void aStandardHero::se_detachFromTarvinGrabbableObject() {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (controller != nullptr) {
    controller->stopGrabbingTarvinGrabbableObject();
    if (archetype != nullptr) controller->setTarvinGrabbableDontGrabTime(archetype->grabbableCoolDown);
  }
  detach();
}

void aStandardHero::succeedGrabbingTarvinGrabbableObject() {
  if (controller != nullptr) controller->succeedGrabbingTarvinGrabbableObject(hasContactWithGround());
}

void aStandardHero::se_faceRailSwingDirection() {
  if (controller != nullptr) controller->faceRailSwingingDirection();
}

void aStandardHero::se_doHandStandJump() {
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("performHandStand"), false);
}

void aStandardHero::se_enableLedgeSave(bool on) {
  if (controller != nullptr) controller->getLedgeSave().enabled = on;
}

// ---- movement and body ------------------------------------------------------------------------

void aStandardHero::se_setCurrentMoveSpeedRatio(float ratio) {
  if (controller != nullptr) controller->setCurrentMoveSpeedRatio(ratio);
}

void aStandardHero::se_useStrafingVelocityDrive(bool on, float ratio) {
  flags.strafingDrive = on;
  strafingDriveRatio = kMath::clamp(ratio, 0.0f, 1.0f);
}

void aStandardHero::se_useForwardBackwardsVelocityDrive(bool on, float ratio) {
  flags.forwardBackwardDrive = on;
  forwardBackwardDriveRatio = kMath::clamp(ratio, 0.0f, 1.0f);
}

void aStandardHero::se_clearVelocityDrive() { movementComponent.setVelocityDrive(kVectorF3(0.0f, 0.0f, 0.0f)); }

void aStandardHero::se_clearAddToActorRotation() {
  tiltRotation = kQuatF4();
  visualsComponent.setActorRotationOffset(tiltRotation);
}

void aStandardHero::se_startUsingVineMomentum() {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (controller == nullptr || archetype == nullptr) return;
  const kVectorF3 base = controller->isPlayerFacingForwardOnVineForCamera() ? kVectorF3(0.0f, -1.0f, 0.0f)
                                                                             : kVectorF3(0.0f, 1.0f, 0.0f);
  const kVectorF3 direction = controller->getCurrentTarvinGrabbableObjectRotation().rotated(base);
  const float speed = controller->isPlayerSwingingForwardOnVine(true) ? archetype->vineJumpForwardSpeed
                                                                       : -archetype->vineJumpBackwardSpeed;
  movementComponent.setMomentum(direction * speed);
  movementComponent.setMomentumDecayRate(archetype->vineJumpMomentumDecay);
  movementComponent.setUseMomentum(true);
}

void aStandardHero::se_destroyAttachments() {
  kGameObjectManager* objects = getGameObjectManager();
  if (objects == nullptr) return;
  // The manager destroys them at its next update; the list is copied as handing over may
  // change it.
  const ktArray<tAttachment> attached(getAttachments());
  for (const tAttachment& attachment : attached)
    if (attachment.object != nullptr) objects->destroyGameObject(*attachment.object);
}

// ---- cameras ----------------------------------------------------------------------------------

void aStandardHero::se_setHorizontalWallRunCameraActive(bool active, bool side) {
  flags.cameraWanted[CAMERA_WALL_RUN] = active;
  if (cameras[CAMERA_WALL_RUN] != nullptr) static_cast<aWallRunCamera*>(cameras[CAMERA_WALL_RUN])->wallRunMode = side ? 1 : 2;
}

void aStandardHero::se_setVerticalWallRunCameraActive(bool active) {
  flags.cameraWanted[CAMERA_WALL_RUN] = active;
  if (cameras[CAMERA_WALL_RUN] != nullptr) static_cast<aWallRunCamera*>(cameras[CAMERA_WALL_RUN])->wallRunMode = 0;
}

void aStandardHero::se_setJumpZoneCameraActive(bool on) {
  aQVOrbitalCamera* orbital = getMainFollowCamera();
  if (orbital == nullptr) return;
  if (on) {
    orbital->setDesiredRhoDistance(SOURCE_PLAYER_TARGET_JUMP_ZONE, JUMP_ZONE_CAMERA_DISTANCE);
    orbital->setDesiredPhiAngle(SOURCE_PLAYER_TARGET_JUMP_ZONE, JUMP_ZONE_CAMERA_ELEVATION);
  } else {
    orbital->removeDesiredPhiAngle(SOURCE_PLAYER_TARGET_JUMP_ZONE);
    orbital->removeDesiredRhoDistance(SOURCE_PLAYER_TARGET_JUMP_ZONE);
  }
}

void aStandardHero::se_setPitDeathCameraActive(bool on) {
  aQVOrbitalCamera* orbital = getMainFollowCamera();
  if (orbital == nullptr) return;
  if (on)
    orbital->setDesiredPhiAngle(SOURCE_PLAYER_TARGET_PIT_DEATH, PIT_DEATH_CAMERA_ELEVATION);
  else
    orbital->removeDesiredPhiAngle(SOURCE_PLAYER_TARGET_PIT_DEATH);
}

void aStandardHero::se_panWithMovementCameraFeatureActive(bool on) {
  if (aQVOrbitalCamera* orbital = getMainFollowCamera()) orbital->setPanWithMovementEnabled(on);
}

void aStandardHero::fountain_onEnterHealth(float rate) { getLifeComponent().setInsideHealthFountainZone(true, rate); }

void aStandardHero::fountain_onExitHealth() { getLifeComponent().setInsideHealthFountainZone(false, 0.0f); }

void aStandardHero::fountain_onEnterFuel(float level) {
  if (dezizerEvi == nullptr) return;
  dezizerEvi->setInsideFuelFountainZone(true, level);
  static const kToken recharge("DezizerEviRechargeEffect");
  visualsComponent.addAttachment(recharge, recharge, kVectorF3(0.0f, 0.0f, 0.0f), getID());
}

void aStandardHero::fountain_onExitFuel() {
  if (dezizerEvi == nullptr) return;
  dezizerEvi->setInsideFuelFountainZone(false, 0.0f);
  visualsComponent.removeAttachment(kToken("DezizerEviRechargeEffect"));
}

void aStandardHero::message_inBossFight(bool inFight) {
  aQVOrbitalCamera* orbital = getMainFollowCamera();
  if (orbital == nullptr || inFight == flags.inBossFight) return;
  flags.inBossFight = inFight;
  if (inFight) {
    orbital->setDesiredRhoDistance(SOURCE_PLAYER_TARGET_JUMP_ZONE, JUMP_ZONE_CAMERA_DISTANCE);
    orbital->setDesiredPhiAngle(SOURCE_PLAYER_TARGET_JUMP_ZONE, JUMP_ZONE_CAMERA_ELEVATION);
    orbital->setPanWithMovementEnabled(false);
  } else {
    orbital->removeDesiredPhiAngle(SOURCE_PLAYER_TARGET_JUMP_ZONE);
    orbital->removeDesiredRhoDistance(SOURCE_PLAYER_TARGET_JUMP_ZONE);
    orbital->setPanWithMovementEnabled(true);
  }
}

// ---- actionable objects -----------------------------------------------------------------------

void aStandardHero::controller_onAction(s32 objectId) {
  kGameObjectManager* objects = getGameObjectManager();
  kGameObject* object = objects != nullptr ? objects->getGameObject(objectId) : nullptr;
  aiActionable* actionable = object != nullptr ? object->getInterface<aiActionable>("aiActionable") : nullptr;
  if (actionable != nullptr) actionable->onAction(*this);
}

// ---- deflectable projectiles ------------------------------------------------------------------

void aStandardHero::message_deflectableProjectileIncoming(s32 projectileId) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (archetype == nullptr || !archetype->canDeflectProjectiles) return;
  if (deflectableProjectiles.find(projectileId) == deflectableProjectiles.end()) deflectableProjectiles.add(projectileId);
}

void aStandardHero::message_deflectableProjectileRemoved(s32 projectileId) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (archetype == nullptr || !archetype->canDeflectProjectiles) return;
  for (s32 i = deflectableProjectiles.getCount() - 1; i >= 0; --i)
    if (deflectableProjectiles[i] == projectileId) deflectableProjectiles.removeAt(i);
}

// ---- jump zones -------------------------------------------------------------------------------

void aStandardHero::message_enteredJumpZone(s32 zoneId, float height) {
  jumpZones.replace(zoneId, height);
  updateJumpZoneData();
}

void aStandardHero::message_exitedJumpZone(s32 zoneId) {
  ktArrayMap<s32, float>::tPair* entry = jumpZones.find(zoneId);
  if (entry != jumpZones.end()) jumpZones.remove(entry);
  updateJumpZoneData();
}

void aStandardHero::updateJumpZoneData() {
  // Never lowered: leaving the higher of two zones mid-jump must not cut the jump short.
  for (const ktArrayMap<s32, float>::tPair& zone : jumpZones)
    if (jumpZoneHeight < zone.data()) jumpZoneHeight = zone.data();
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("insideJumpZone"), jumpZones.getCount() > 0);
}

void aStandardHero::se_updateJumpZoneIdleJumpOption() {
  flags.measuringJumpZoneRise = true;
  jumpZoneRise = 0.0f;
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  const float threshold = archetype != nullptr ? archetype->jumpZoneLaunchThreshold : 0.0f;
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("canPlayJumpZoneIdle"), getHeightFallen() < threshold);
}

// ---- pits -------------------------------------------------------------------------------------

void aStandardHero::se_goToPitReturnPoint() {
  doTeleport(pitReturnTransform);
  if (stateEngine != nullptr) stateEngine->setEvent(kHeroGoToPitReturnPointEvent);
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) events->startEvent(getID(), aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PIT_ZONE_RESET, heroLongPair(pitZone, getID()));
}

void aStandardHero::handleFellIntoPit(s32 pitZoneId, s32, bool liquid) {
  if (pitTimer > 0.0f || lifeComponent.isDead()) return;
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  const float damage = archetype != nullptr ? archetype->pitDamage : 0.0f;
  sufferDamage(pitZoneId, aDamageMask::getMaskFromToken(FALLING_DAMAGE_TYPE), kVectorF3(0.0f, -1.0f, 0.0f), damage,
               aBodyComponent::INVALID_BODY_PART_INDEX, false);
  pitZone = pitZoneId;
  if (lifeComponent.isDead()) {
    if (stateEngine != nullptr) {
      stateEngine->setVariable(kToken("enteredPitZone"), true);
      stateEngine->setVariable(kToken("liquidBasedPitZone"), liquid);
    }
  } else {
    se_goToPitReturnPoint();
    flags.skipCameraHandOver = true;
    // A direction held over the edge would run the hero straight off again.
    if (controller != nullptr) controller->holdMovementUntilReleased();
  }
  setFirstPersonMode(false);
  if (controller != nullptr) controller->setGamePadAccessExclusionTime(PIT_GAME_PAD_EXCLUSION_TIME);
  kiGameLevel* level = getGameLevel();
  if (level != nullptr && level->getGameCameraManager() != nullptr) level->getGameCameraManager()->HACKpitFallOccurred();
  if (aQVOrbitalCamera* orbital = getMainFollowCamera()) orbital->reset(pitReturnTransform);
}

// ---- give-gear events -------------------------------------------------------------------------

void aStandardHero::event_givePlayerRangedWeapon(s32) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  kiGameLevel* level = getGameLevel();
  if (rangedWeapon != nullptr || archetype == nullptr || archetype->getRangedWeaponFoundation() == nullptr ||
      level == nullptr)
    return;
  rangedWeapon = new (kMemorySystem::whatHeap(this)) aRangedWeapon();
  if (rangedWeapon == nullptr) return;
  kString error;
  // A weapon that fails stays with the hero, so that a later give is ignored.
  if (!rangedWeapon->initialise(getTransform(), *archetype->getRangedWeaponFoundation(),
                                visualsComponent.isProjectedShadowCaster(), *level, error))
    return;
  flags.rangedWeaponWorks = true;
  if (rangedWeapon->getThirdPersonPropInstance() != nullptr)
    visualsComponent.addRenderableInstanceAttachment(rangedWeapon->getThirdPersonPropInstance());
  if (stateEngine != nullptr) stateEngine->setVariable(kToken("hasRangedWeapon"), true);
  if (!archetype->fmvGiveRangedWeapon.isEmpty()) {
    kMessageVariantArray args;
    args.add(kMessageVariant(archetype->fmvGiveRangedWeapon, kMemorySystem::whatHeap(&args)));
    level->broadcastLevelMessage(kHeroPlayFmvMessage, args);
  }
  rangedWeapon->onActivate();
}

void aStandardHero::event_givePlayerDezizerEvi(s32) {
  const aStandardHeroArchetype* archetype = getHeroArchetype();
  if (dezizerEvi != nullptr || archetype == nullptr || archetype->getDezizerEviFoundation() == nullptr ||
      getAudioComponent() == nullptr)
    return;
  dezizerEvi = new (kMemorySystem::whatHeap(this)) aDezizerEvi();
  if (dezizerEvi == nullptr) return;
  kString error;
  if (!dezizerEvi->initialise(*this, getTransform(), *archetype->getDezizerEviFoundation(), *getAudioComponent(),
                              visualsComponent.isProjectedShadowCaster(), flags.infiniteFuelCheat, error))
    return;
  if (dezizerEvi->getActorInstance() != nullptr)
    visualsComponent.addRenderableInstanceAttachment(dezizerEvi->getActorInstance());
  if (dezizerEvi->getCocoonInstance() != nullptr)
    visualsComponent.addRenderableInstanceAttachment(dezizerEvi->getCocoonInstance());
  if (!archetype->fmvGiveDezizerEvi.isEmpty()) {
    kiGameLevel* level = getGameLevel();
    kMessageVariantArray args;
    args.add(kMessageVariant(archetype->fmvGiveDezizerEvi, kMemorySystem::whatHeap(&args)));
    if (level != nullptr) level->broadcastLevelMessage(kHeroPlayFmvMessage, args);
  }
}
