#include "game/HeroSystem/aHeroPlayerController.h"

#include <cmath>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/ControllerSystem/aiController.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kToken aHeroPlayerController::TOGGLE_FIRST_PERSON_MODE_INPUT("TOGGLE_FIRST_PERSON_MODE");
const kToken aHeroPlayerController::JUMP_INPUT("JUMP");
const kToken aHeroPlayerController::FRONT_ATTACK_INPUT("FRONT_ATTACK");
const kToken aHeroPlayerController::THROW_OBJECT_INPUT("THROW_OBJECT");
const kToken aHeroPlayerController::LOCK_CAMERA_BEHIND_PLAYER_INPUT("LOCK_CAMERA_BEHIND_PLAYER");
const kToken aHeroPlayerController::RANGED_ATTACK_INPUT("RANGED_ATTACK");
const kToken aHeroPlayerController::ACTION_BUTTON_INPUT("ACTION_BUTTON");
const kToken aHeroPlayerController::HORIZONTAL_AXIS_INPUT("PLAYER_MOVEMENT_HORIZONTAL_AXIS");
const kToken aHeroPlayerController::VERTICAL_AXIS_INPUT("PLAYER_MOVEMENT_VERTICAL_AXIS");
const kToken aHeroPlayerController::DPAD_UP_INPUT("PLAYER_MOVEMENT_DPAD_UP");
const kToken aHeroPlayerController::DPAD_DOWN_INPUT("PLAYER_MOVEMENT_DPAD_DOWN");
const kToken aHeroPlayerController::DPAD_RIGHT_INPUT("PLAYER_MOVEMENT_DPAD_RIGHT");
const kToken aHeroPlayerController::DPAD_LEFT_INPUT("PLAYER_MOVEMENT_DPAD_LEFT");
const kToken aHeroPlayerController::ORBITAL_CAMERA_ROTATE_INPUT("ORBITAL_CAMERA_ROTATE");
const kToken aHeroPlayerController::FIRST_PERSON_ROTATION_AXIS_INPUT("FIRST_PERSON_CAMERA_ROTATION_AXIS");
const kToken aHeroPlayerController::FIRST_PERSON_ELEVATION_AXIS_INPUT("FIRST_PERSON_CAMERA_ELEVATION_AXIS");
const kToken aHeroPlayerController::POINTER_ON_SCREEN_INPUT("POINTER_ON_SCREEN");
const kToken aHeroPlayerController::START_FIRST_PERSON_MODE_EVENT("START_FIRST_PERSON_MODE");
const kToken aHeroPlayerController::END_FIRST_PERSON_MODE_EVENT("END_FIRST_PERSON_MODE");
const kToken aHeroPlayerController::JUMP_EVENT("JUMP");
const kToken aHeroPlayerController::FRONT_ATTACK_EVENT("FRONT_ATTACK");
const kToken aHeroPlayerController::THROW_OBJECT_EVENT("THROW_OBJECT");
const kToken aHeroPlayerController::STOP_DEZIZEREVI_EVENT("STOP_DEZIZEREVI");
const kToken aHeroPlayerController::LEDGE_DROP_EVENT("LEDGE_DROP");
const kToken aHeroPlayerController::WALL_CLIMB_DROP_EVENT("WALL_CLIMB_DROP");
const kToken aHeroPlayerController::TARVIN_GRABBABLE_DROP_EVENT("TARVIN_GRABBABLE_DROP");
const kToken aHeroPlayerController::PERFORM_QUICK_STOP_EVENT("PERFORM_QUICK_STOP");
const kToken aHeroPlayerController::CHANGE_MOVE_SPEED_RATIO_EVENT("CHANGE_MOVESPEEDRATIO");
const kToken aHeroPlayerController::DROP_THROWABLE_OBJECT_EVENT("DROP_THROWABLE_OBJECT");
const kToken aHeroPlayerController::JUMP_BUTTON_HELD_VAR("jumpButtonBeingHeldDown");
const kToken aHeroPlayerController::ANALOG_DIRECTION_VAR("analogControllerDirection");
const kToken aHeroPlayerController::ON_ACTION_COMMAND("controller_onAction");
const kToken aHeroPlayerController::FIRING_WEAPON_COMMAND("controller_firingWeapon");
const kToken aHeroPlayerController::LOCK_CAMERA_COMMAND("controller_lockCameraBehindPlayer");
const kToken aHeroPlayerController::PLAY_BLENDED_ANIMATIONS_COMMAND("controller_playBlendedAnimations");
const kToken aHeroPlayerController::LEVEL_SPECIAL_CATEGORY("LEVEL_SPECIAL");
// phi is the float nearest 1.57, deliberately not pi/2.
const kVectorF3Spherical aHeroPlayerController::FIRST_PERSON_ROTATION_CENTER(1.0f, 0.0f, 1.57f);

namespace {

constexpr float kHeroFirstPersonLevelPhi = 1.57f;

// The vector with z set to 0, normalised (zero below the margin).
kVectorF3 heroFlat(const kVectorF3& v) { return kVectorF3(v.x, v.y, 0.0f).normalized(); }

kVectorF3 heroForwardOf(const kTransform& transform) { return transform.getRotate().rotated(aTraversal::FORWARD); }

// The shortest-arc rotation from a to b (both unit length); a half turn about an axis
// perpendicular to a when they are opposite.
kQuatF4 heroShortestArc(const kVectorF3& a, const kVectorF3& b) {
  const kVectorF3 sum = a + b;
  if (sum.squaredLength() >= 1e-6f) {
    const kVectorF3 h = sum.normalized();
    const kVectorF3 axis = a.crossed(h);
    return kQuatF4(axis.x, axis.y, axis.z, a.dot(h));
  }
  if (std::fabs(a.x) >= std::fabs(a.y)) {
    const float n = std::sqrt(a.x * a.x + a.z * a.z);
    return kQuatF4(-a.z / n, 0.0f, a.x / n, 0.0f);
  }
  const float n = std::sqrt(a.y * a.y + a.z * a.z);
  return kQuatF4(0.0f, a.z / n, -a.y / n, 0.0f);
}

}  // namespace

aHeroPlayerController::~aHeroPlayerController() { releaseActionables(); }

bool aHeroPlayerController::initialise(const kGameObjectRecord& record, kiGameLevel& gameLevel,
                                       const kDynamicsBody& body, kGameObjectManager& objects, aAudioComponent& audio,
                                       aControllerCommandStructure& commands, kGameObject& owner, kString& error) {
  if (!aPlayerControllerBase::initialise(record, commands, error)) return false;
  if (!m_ledgeGrab.initialise(record, gameLevel, body, error)) return false;
  if (!m_wallClimb.initialise(record, body, error)) return false;
  if (!m_wallRun.initialise(record, body, error)) return false;
  if (!m_grabbableHandling.initialise(record, objects, audio, owner, error)) return false;
  if (!m_ledgeSave.initialise(record, gameLevel, error)) return false;
  m_pObjects = &objects;
  if (!aRecordUtil::readItem(record, "strafeLeftAnimName", m_strafeLeftAnim, error) ||
      !aRecordUtil::readItem(record, "strafeRightAnimName", m_strafeRightAnim, error) ||
      !aRecordUtil::readItem(record, "strafeForwardsAnimName", m_strafeForwardsAnim, error) ||
      !aRecordUtil::readItem(record, "strafeBackwardsAnimName", m_strafeBackwardsAnim, error) ||
      !aRecordUtil::readItem(record, "movementBlendingSlowAnimName", m_blendSlowAnim, error) ||
      !aRecordUtil::readItem(record, "movementBlendingFastAnimName", m_blendFastAnim, error) ||
      !aRecordUtil::readItem(record, "firstPersonModeAvailable", m_firstPersonModeAvailable, error) ||
      !aRecordUtil::readItem(record, "firstPersonElevationSpeed", m_firstPersonElevationSpeed, error) ||
      !aRecordUtil::readItem(record, "firstPersonRotationSpeed", m_firstPersonRotationSpeed, error) ||
      !aRecordUtil::readItem(record, "firstPersonElevationMin", m_firstPersonElevationMin, error) ||
      !aRecordUtil::readItem(record, "firstPersonElevationMax", m_firstPersonElevationMax, error))
    return false;
  reset(false, commands);
  return true;
}

void aHeroPlayerController::onPostCreate(const kGameObjectManager& manager, kiGameLevel& gameLevel,
                                         kCollisionComponent* collision, kABCCollisionListener& listener,
                                         float radius) {
  aPlayerControllerBase::onPostCreate(manager, gameLevel, collision, listener, radius);
  // A world without collision leaves the searching components idle.
  if (collision == nullptr) return;
  m_ledgeGrab.onPostCreate(radius, *collision);
  m_wallClimb.onPostCreate(radius, *collision);
  m_wallRun.onPostCreate(radius, *collision);
}

void aHeroPlayerController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aPlayerControllerBase::processResetMessage(partial, commands);
  reset(partial, commands);
}

void aHeroPlayerController::reset(bool partial, aControllerCommandStructure&) {
  m_ledgeGrab.processResetMessage(partial);
  m_wallRun.processResetMessage(partial);
  m_wallClimb.processResetMessage(partial);
  m_grabbableHandling.processResetMessage(partial);
  m_ledgeSave.processResetMessage(partial);
  releaseActionables();
  if (!partial) m_movementHeldBack = false;
  m_autoAimCosine = 1.0f;
  m_normalBlendedMovement = false;
  m_strafeBlendedMovement = false;
  m_faceCameraOverride = false;
  m_faceCameraDirectionRequest = false;
  m_faceRailSwingRequest = false;
  m_faceCameraChangePending = false;
  m_lastAnalogDirection = 0;
  m_railSwingFacing = aTraversal::FORWARD;
  m_savedFacing = aTraversal::FORWARD;
  m_pSteeringCamera = nullptr;
  m_steeringValid = false;
  m_steeringHeld = false;
  m_keepFacingCamera = false;
  m_inFirstPersonMode = false;
  m_turningAmount = 0.0f;
  m_currentMoveSpeedRatio = 0.0f;
  m_disableFirstPersonTimer = 0.0f;
  m_turningAffectsMoveSpeed = false;
  m_hasGroundContact = false;
  m_pointerX = POINTER_CENTER_X;
  m_pointerY = POINTER_CENTER_Y;
  m_firstPersonRotation = FIRST_PERSON_ROTATION_CENTER;
  m_firstPersonStartRotation = 0.0f;
  m_firstPersonStartElevation = 0.0f;
  m_pointerMoved = false;
  m_rotationFilter.clearData();
  m_elevationFilter.clearData();
  if (m_pCurrentActionable != nullptr) {
    m_pCurrentActionable->showActionableIndicator(false);
    m_pCurrentActionable = nullptr;
  }
}

void aHeroPlayerController::releaseActionables() {
  if (m_pObjects != nullptr)
    for (const tActionable& entry : m_actionables) m_pObjects->deregisterReference(*entry.object, *this);
  m_actionables.clear();
}

// ---- per frame ------------------------------------------------------------------------------

void aHeroPlayerController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aPlayerControllerBase::tick(seconds, transform, commands);
  if (m_autoAimCosine < 1.0f) updateMeleeAutoAim(transform, commands);
  m_ledgeGrab.tick(seconds, transform, commands);
  m_wallRun.tick(seconds, transform, m_currentMoveSpeedRatio, m_hasGroundContact, commands);
  const kVectorF3 push = getPlayerPushingDirUnNormalised().normalized();
  m_wallClimb.tick(seconds, transform, m_currentMoveSpeedRatio, push, commands);
  m_grabbableHandling.tick(seconds, commands);
  updateNearestActionable(commands);
}

float aHeroPlayerController::readValue(const kToken& action) const {
  const aiController* pad = getGamePadController();
  return pad != nullptr ? pad->getInputValue(action) : 0.0f;
}

void aHeroPlayerController::processButtonStates(float seconds, aControllerCommandStructure& commands) {
  const aiController* pad = getGamePadController();
  if (pad == nullptr) return;

  const bool timerWasRunning = m_disableFirstPersonTimer > 0.0f;
  if (timerWasRunning) m_disableFirstPersonTimer = std::max(m_disableFirstPersonTimer - seconds, 0.0f);

  if (pad->isInputActive(TOGGLE_FIRST_PERSON_MODE_INPUT)) {
    const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
    const bool specialCamera = cameras != nullptr && cameras->getTransitionCameraCategory() == LEVEL_SPECIAL_CATEGORY;
    if (m_firstPersonModeAvailable && !specialCamera && !timerWasRunning && !m_inFirstPersonMode)
      commands.addEvent(START_FIRST_PERSON_MODE_EVENT);
  } else if (m_inFirstPersonMode) {
    commands.addEvent(END_FIRST_PERSON_MODE_EVENT);
  }

  if (pad->isInputTriggered(JUMP_INPUT)) {
    commands.addEvent(JUMP_EVENT);
    commands.addEvent(CHANGE_MOVE_SPEED_RATIO_EVENT);
    commands.addVariableChange(JUMP_BUTTON_HELD_VAR, true);
  } else if (pad->isInputReleased(JUMP_INPUT)) {
    commands.addVariableChange(JUMP_BUTTON_HELD_VAR, false);
  }
  if (pad->isInputTriggered(FRONT_ATTACK_INPUT)) commands.addEvent(FRONT_ATTACK_EVENT);
  if (pad->isInputTriggered(THROW_OBJECT_INPUT)) commands.addEvent(THROW_OBJECT_EVENT);
  commands.addCommand(LOCK_CAMERA_COMMAND, kMessageVariantArray(pad->isInputActive(LOCK_CAMERA_BEHIND_PLAYER_INPUT)));
  if (pad->isInputTriggered(RANGED_ATTACK_INPUT)) commands.addCommand(FIRING_WEAPON_COMMAND, kMessageVariantArray(true));
  if (pad->isInputReleased(RANGED_ATTACK_INPUT)) commands.addCommand(FIRING_WEAPON_COMMAND, kMessageVariantArray(false));

  if (pad->isInputTriggered(ACTION_BUTTON_INPUT)) {
    if (m_pCurrentActionable != nullptr) {
      const s32 index = findActionable(m_pCurrentActionable);
      if (index >= 0) commands.addCommand(ON_ACTION_COMMAND, kMessageVariantArray(m_actionables[index].object->getID()));
    } else {
      commands.addEvent(DROP_THROWABLE_OBJECT_EVENT);
      commands.addEvent(STOP_DEZIZEREVI_EVENT);
      commands.addEvent(LEDGE_DROP_EVENT);
      commands.addEvent(WALL_CLIMB_DROP_EVENT);
      commands.addEvent(TARVIN_GRABBABLE_DROP_EVENT);
    }
  }
}

void aHeroPlayerController::processAnalogStates(float seconds, aControllerCommandStructure& commands) {
  float x = readValue(HORIZONTAL_AXIS_INPUT) + readValue(DPAD_RIGHT_INPUT) - readValue(DPAD_LEFT_INPUT);
  float y = readValue(VERTICAL_AXIS_INPUT) + readValue(DPAD_UP_INPUT) - readValue(DPAD_DOWN_INPUT);
  if (m_movementHeldBack) {
    if (std::fabs(x) <= 0.01f && std::fabs(y) <= 0.01f) m_movementHeldBack = false;
    x = 0.0f;
    y = 0.0f;
  }
  m_wallClimb.processWallClimbMovement(x, y, commands);
  m_ledgeGrab.processLedgeStrafeMovement(x, y, lastTransform, commands);
  const float rotate = readValue(ORBITAL_CAMERA_ROTATE_INPUT);

  const kCamera* camera = getAssociatedCamera();
  const bool pushed = std::fabs(x) > 0.01f || std::fabs(y) > 0.01f;
  updateSteeringFrame(camera, pushed, x, y);
  kVectorF3 direction;
  if (pushed && camera != nullptr) {
    const kVectorF3& strafe = m_steeringStrafe;
    kVectorF3 forward = m_steeringDirection;
    // Looking almost straight down or up, the view's up stands in for its direction.
    if (std::fabs(forward.z) > 0.95f) forward = strafe.crossed(forward);
    direction = heroFlat(forward * y + strafe * x);
  }
  commands.setMoveDirection(direction);

  // A hero hanging on a ledge only shimmies: up and down do not count.
  const float yUsed = m_ledgeGrab.isCurrentlyHangingOnLedge() ? 0.0f : y;
  float target = std::max(std::min(std::sqrt(x * x + yUsed * yUsed), 1.0f), 0.01f);
  if (target <= 0.01f || target < 0.15f) target = 0.0f;
  const bool turning = std::fabs(m_turningAmount) > 0.1f;
  if (turning && m_turningAffectsMoveSpeed)
    target = std::min(std::max(target - 0.5f * std::fabs(m_turningAmount), 0.15f), 1.0f);
  const float stickTarget = target;
  // A hero on the ground whose stick leads over an edge the ledge save guards stands still
  // there, rather than running on the spot against the save; turned away, it moves off again.
  if (target > 0.0f && m_hasGroundContact && direction.squaredLength() > 0.0f &&
      !m_ledgeGrab.isCurrentlyHangingOnLedge() && m_ledgeSave.leadsOverEdge(lastTransform.getTranslate(), direction))
    target = 0.0f;

  float ratio = m_currentMoveSpeedRatio;
  if (ratio < target) {
    m_quickStopTime = 0.0f;
    ratio = std::min(ratio + 2.5f * seconds, target);
  } else if (ratio > target) {
    if (target == 0.0f)
      m_quickStopTime += 5.0f * seconds;
    else
      m_quickStopTime = 0.0f;
    ratio = std::max(ratio - (turning ? 10.0f : 5.0f) * seconds, target);
    if (m_quickStopTime > 0.5f) commands.addEvent(PERFORM_QUICK_STOP_EVENT);
  }
  m_currentMoveSpeedRatio = ratio;
  commands.setMoveSpeedRatio(ratio);

  const kVectorF3 heroForward = heroForwardOf(lastTransform);
  if (m_faceCameraChangePending) {
    if (m_faceCameraOverride) {
      m_savedFacing = heroForward;
      commands.turnToFace(getFaceVectorToLookAtCamera(), true);
    } else {
      commands.turnToFace(m_savedFacing, true);
    }
    m_faceCameraChangePending = false;
  } else if (m_faceCameraOverride) {
    if (m_keepFacingCamera) commands.turnToFace(getFaceVectorToLookAtCamera(), true);
  } else if (m_faceCameraDirectionRequest) {
    commands.turnToFace(getFaceVectorToLookInCamerasDirection(), true);
    m_faceCameraDirectionRequest = false;
  } else if (m_faceRailSwingRequest) {
    commands.turnToFace(m_railSwingFacing, true);
    m_faceRailSwingRequest = false;
  } else if (m_strafeBlendedMovement) {
    if (camera != nullptr) {
      calculateStrafeMovement(heroForward, m_steeringDirection, m_steeringStrafe, x, y, commands);
      // The ratio already sent stands; the next frame's smoothing starts again from rest.
      m_currentMoveSpeedRatio = 0.0f;
    }
  } else if (isReceivingControllerCommands()) {
    if (m_normalBlendedMovement) calculateNormalMovement(m_currentMoveSpeedRatio, seconds, commands);
    if (pushed && target > 0.15f) commands.turnToFace(direction, false);
  }

  s32 code = 0;
  if (stickTarget > 0.01f) {
    if (yUsed >= 0.75f)
      code = 3;
    else if (yUsed <= -0.75f)
      code = 4;
    else if (x <= -0.75f)
      code = 1;
    else if (x >= 0.75f)
      code = 2;
  }
  if (code != m_lastAnalogDirection) {
    commands.addVariableChange(ANALOG_DIRECTION_VAR, code);
    m_lastAnalogDirection = code;
  }

  m_grabbableHandling.processClimbablePoleMovement(seconds, commands, x, y);
  const float vineRotate = getPlayerInvertXCameraPreference() ? -rotate : rotate;
  m_grabbableHandling.processSwingingVineMovement(seconds, commands, vineRotate, y, lastTransform);
  m_grabbableHandling.processClimbableRailMovement(seconds, commands, getPlayerPushingDirUnNormalised());

  if (m_inFirstPersonMode) calculateFirstPersonMovement(seconds);
}

void aHeroPlayerController::calculateNormalMovement(float ratio, float seconds, aControllerCommandStructure& commands) {
  const float target = ratio < 0.5f ? 0.0f : ratio;
  const float step = 8.0f * seconds;
  if (m_movementBlendRatio < target)
    m_movementBlendRatio = std::min(m_movementBlendRatio + step, target);
  else if (m_movementBlendRatio > target)
    m_movementBlendRatio = std::max(m_movementBlendRatio - step, target);
  const float rate = std::min(0.5f + ratio, 1.4f);
  commands.addCommand(PLAY_BLENDED_ANIMATIONS_COMMAND,
                      kMessageVariantArray(m_blendFastAnim, m_blendSlowAnim, m_movementBlendRatio, rate));
}

void aHeroPlayerController::calculateStrafeMovement(const kVectorF3& heroForward, const kVectorF3& cameraDirection,
                                                    const kVectorF3& cameraStrafe, float x, float y,
                                                    aControllerCommandStructure& commands) {
  const kVectorF3 movement = heroFlat(cameraStrafe * x + cameraDirection * y);
  // Into the hero's own frame, where its forward is +Y and its right +X.
  const kVectorF3 from(0.0f, -1.0f, 0.0f);
  const kVectorF3 to(heroForward.x, -heroForward.y, heroForward.z);
  const kVectorF3 local = heroShortestArc(from, to).rotated(movement);
  const kToken& sideways = local.x <= 0.0f ? m_strafeLeftAnim : m_strafeRightAnim;
  const kToken& along = local.y <= 0.0f ? m_strafeBackwardsAnim : m_strafeForwardsAnim;
  const float ax = std::fabs(local.x), ay = std::fabs(local.y);
  const float weight = (kMath::epsilonZero(ax) && kMath::epsilonZero(ay)) ? 1.0f : ax / (ax + ay);
  commands.addCommand(PLAY_BLENDED_ANIMATIONS_COMMAND, kMessageVariantArray(sideways, along, weight, 1.0f));
}

void aHeroPlayerController::calculateFirstPersonMovement(float seconds) {
  const aiController* pad = getGamePadController();
  if (pad == nullptr) return;
  const float a = pad->getInputValue(FIRST_PERSON_ROTATION_AXIS_INPUT);
  const float e = pad->getInputValue(FIRST_PERSON_ELEVATION_AXIS_INPUT);
  if (!m_pointerMoved) {
    const float da = m_firstPersonStartRotation - a, de = m_firstPersonStartElevation - e;
    if (da * da + de * de > 0.1f) {
      m_pointerMoved = true;
    } else {
      m_rotationFilter.addData(0.0f, seconds);
      m_elevationFilter.addData(0.0f, seconds);
    }
  } else if (pad->isInputActive(POINTER_ON_SCREEN_INPUT)) {
    m_pointerOffScreenTime = 0.0f;
    m_rotationFilter.addData(a, seconds);
    m_elevationFilter.addData(e, seconds);
  } else if (m_pointerOffScreenTime < 4.0f) {
    m_pointerOffScreenTime += seconds;
    if (m_pointerOffScreenTime > 2.0f) {
      // Off screen for long, the view drifts back to the centre over two seconds.
      const float k = 0.5f + 0.5f * std::cos(kMath::K_PI * (m_pointerOffScreenTime - 2.0f) * 0.5f);
      const float rotation = m_rotationFilter.getOutput(), elevation = m_elevationFilter.getOutput();
      m_rotationFilter.addData(k * rotation, seconds);
      m_elevationFilter.addData(k * elevation, seconds);
    } else if (!kMath::epsilonZero(m_pointerX) && !kMath::epsilonZero(m_pointerY) &&
               !kMath::epsilonEqual(m_pointerX, 1.0f) && !kMath::epsilonEqual(m_pointerY, 1.0f)) {
      m_rotationFilter.addData(a, seconds);
      m_elevationFilter.addData(e, seconds);
    }
  }

  const float oa = m_rotationFilter.getOutput(), oe = m_elevationFilter.getOutput();
  m_pointerX = (1.0f + oa) * 0.5f;
  m_pointerY = (1.0f + oe) * 0.5f;

  const float h = -oa;
  if (h > 0.6f)
    m_firstPersonRotation.theta += ((h - 0.6f) / 0.4f) * m_firstPersonRotationSpeed * seconds;
  else if (h < -0.6f)
    m_firstPersonRotation.theta += ((h + 0.6f) / 0.4f) * m_firstPersonRotationSpeed * seconds;

  const float range = std::fabs(m_firstPersonElevationMax - m_firstPersonElevationMin);
  float target = kHeroFirstPersonLevelPhi;
  if (oe > 0.4f)
    target += ((oe - 0.4f) / 0.6f) * std::fabs(m_firstPersonElevationMax - kHeroFirstPersonLevelPhi);
  else if (oe < -0.4f)
    target += ((oe + 0.4f) / 0.6f) * std::fabs(kHeroFirstPersonLevelPhi - m_firstPersonElevationMin);
  // No range to move in: the step would divide by zero.
  if (range > 0.0f)
    m_firstPersonRotation.phi += ((target - m_firstPersonRotation.phi) / (0.5f * range)) * m_firstPersonRotationSpeed * seconds;
  m_firstPersonRotation.phi =
      std::min(std::max(m_firstPersonRotation.phi, m_firstPersonElevationMin), m_firstPersonElevationMax);
}

// ---- actionables ------------------------------------------------------------------------------

s32 aHeroPlayerController::findActionable(const aiActionable* actionable) const {
  for (s32 i = 0; i < m_actionables.getCount(); ++i)
    if (m_actionables[i].actionable == actionable) return i;
  return -1;
}

void aHeroPlayerController::addActionableObject(s32 id) {
  kGameObject* object = m_pObjects != nullptr ? m_pObjects->getGameObject(id) : nullptr;
  aiActionable* actionable = object != nullptr ? object->getInterface<aiActionable>("aiActionable") : nullptr;
  if (actionable == nullptr || findActionable(actionable) >= 0) return;
  // One reference per listed object, so that the one given up on removal balances it.
  if (m_actionables.add(tActionable{actionable, object}) != nullptr) m_pObjects->registerReference(*object, *this);
}

void aHeroPlayerController::removeActionableObject(s32 id) {
  kGameObject* object = m_pObjects != nullptr ? m_pObjects->getGameObject(id) : nullptr;
  aiActionable* actionable = object != nullptr ? object->getInterface<aiActionable>("aiActionable") : nullptr;
  if (actionable == nullptr) return;
  const s32 index = findActionable(actionable);
  if (index < 0) return;
  m_actionables.removeAt(index);
  m_pObjects->deregisterReference(*object, *this);
  if (actionable == m_pCurrentActionable) {
    m_pCurrentActionable->showActionableIndicator(false);
    m_pCurrentActionable = nullptr;
  }
}

void aHeroPlayerController::detachReference(kGameObject& object) {
  for (s32 i = 0; i < m_actionables.getCount(); ++i) {
    if (m_actionables[i].object != &object) continue;
    // The object is going away: no indicator call on it.
    if (m_actionables[i].actionable == m_pCurrentActionable) m_pCurrentActionable = nullptr;
    m_actionables.removeAt(i);
    return;
  }
}

void aHeroPlayerController::updateNearestActionable(aControllerCommandStructure& commands) {
  const kVectorF3 position = lastTransform.getTranslate();
  const tActionable* nearest = nullptr;
  float best = kMath::K_FLOAT_MAX;
  for (const tActionable& entry : m_actionables) {
    const float distance = (entry.actionable->getActionablePoint() - position).squaredLength();
    if (distance < best) {
      best = distance;
      nearest = &entry;
    }
  }
  aiActionable* chosen = nearest != nullptr ? nearest->actionable : nullptr;
  if (chosen == m_pCurrentActionable) return;
  if (m_pCurrentActionable != nullptr) m_pCurrentActionable->showActionableIndicator(false);
  if (nearest != nullptr) {
    if (chosen->isAutomaticallyActioned())
      commands.addCommand(ON_ACTION_COMMAND, kMessageVariantArray(nearest->object->getID()));
    else
      chosen->showActionableIndicator(true);
  }
  m_pCurrentActionable = chosen;
}

// ---- melee auto-aim ---------------------------------------------------------------------------

void aHeroPlayerController::setMeleeAutoAimTargets(const kGameObjectSelection& selection) {
  // Emptied without giving the storage back: the hero hands a selection over every frame.
  m_meleeTargets.setCount(0);
  const kGameObjectSelection::tSelectionMap& map = selection.getSelection();
  for (auto it = map.rbegin(); it != map.rend(); ++it) m_meleeTargets.add(it->key());
}

void aHeroPlayerController::enableMeleeAttackAutoAiming(float halfAngleDegrees) {
  const float cosine = std::cos(halfAngleDegrees * kMath::K_DEG_TO_RAD);
  m_autoAimCosine = std::min(std::max(cosine, -1.0f), 1.0f);
}

void aHeroPlayerController::updateMeleeAutoAim(const kTransform& transform,
                                               aControllerCommandStructure& commands) const {
  const kVectorF3 position = lastTransform.getTranslate();
  const kVectorF3 forward = heroForwardOf(transform);
  for (kGameObject* object : m_meleeTargets) {
    const kVectorF3 towards = (object->getPosition() - position).normalized();
    if (towards.dot(forward) <= m_autoAimCosine) continue;
    if (!object->typeinfo().isKindOf(aAvatar::s_typeinfo) || static_cast<aAvatar*>(object)->isDead()) continue;
    commands.turnToFace(towards, true);
  }
}

// ---- grabbables -------------------------------------------------------------------------------

kQuatF4 aHeroPlayerController::getCurrentTarvinGrabbableObjectRotation() const {
  const kGameObject* current = m_grabbableHandling.getCurrentObject();
  return current != nullptr ? current->getTransform().getRotate() : kQuatF4(0.0f, 0.0f, 0.0f, 1.0f);
}

bool aHeroPlayerController::canGrabTarvinGrabbableObject(kGameObject* object) {
  if (!m_grabbableHandling.canGrabNewTarvinGrabbableTimerExpired()) return false;
  if (m_grabbableHandling.isAttachedToTarvinGrabbableObject()) return false;
  if (object == m_grabbableHandling.getCurrentObject() || object == m_grabbableHandling.getPreviousObject())
    return false;
  if (!m_grabbableHandling.isTarvinGrabbableGrabbingEnabled()) return false;
  if (object != nullptr && object->getThunk("aiClimbablePole") >= 0) {
    // A pole is grabbed only while the stick pushes towards it.
    const kVectorF3 towards = heroFlat(object->getPosition() - lastTransform.getTranslate());
    const kVectorF3 push = getPlayerPushingDirUnNormalised();
    if (!(push.length() > 0.75f)) return false;
    if (!(heroFlat(push).dot(towards) > kMath::K_QUARTER_PI)) return false;
  }
  return true;
}

// ---- camera and stick -----------------------------------------------------------------------

void aHeroPlayerController::updateSteeringFrame(const kCamera* camera, bool pushed, float x, float y) {
  const kToken* category = nullptr;
  const kiGameCamera* shown = getShownGameCamera(category);
  if (!pushed || camera == nullptr) {
    // Let go, the next push steers in whatever view is shown then.
    m_steeringValid = false;
    m_steeringHeld = false;
    m_pSteeringCamera = shown;
    return;
  }
  const float length = std::sqrt(x * x + y * y);
  const float stickX = x / length;
  const float stickY = y / length;
  // Turned by more than an eighth of a turn, the stick means something new: it steers in the
  // view shown now.
  const auto sameWay = [&](float fromX, float fromY) {
    return stickX * fromX + stickY * fromY >= HELD_VIEW_STICK_COSINE;
  };
  if (m_steeringHeld) {
    if (!sameWay(m_heldStickX, m_heldStickY)) m_steeringHeld = false;
  } else if (m_steeringValid && shown != m_pSteeringCamera && shown != nullptr &&
             shown->getTessericCamera() != nullptr && *category == LEVEL_SPECIAL_CATEGORY &&
             sameWay(m_lastStickX, m_lastStickY)) {
    // A placed camera takes the view under a held stick. Where its view would turn the held
    // direction back on itself, steering in it would run the hero back across the change (the
    // camera zone's edge), where the old view would take over and turn it once more: the hero
    // keeps running the way it ran instead. (The hero's own camera, taking the view back, swings
    // round behind the hero by itself.)
    const kCameraParams& next = shown->getTessericCamera()->getActualParams();
    const kVectorF3 before = heroFlat(m_steeringDirection * y + m_steeringStrafe * x);
    const kVectorF3 after = heroFlat(next.getDirection().getReinterpretedAsVectorF3() * y +
                                     next.getStrafe().getReinterpretedAsVectorF3() * x);
    if (before.dot(after) < 0.0f) {
      m_steeringHeld = true;
      m_heldStickX = stickX;
      m_heldStickY = stickY;
    }
  }
  m_lastStickX = stickX;
  m_lastStickY = stickY;
  m_pSteeringCamera = shown;
  m_steeringValid = true;
  if (m_steeringHeld) return;
  // A blend that goes round the hero changes the picture's path, not the frame the stick steers in:
  // that stays the straight blend's.
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  const kiGameCameraTransition* transition = cameras != nullptr ? cameras->getTransition() : nullptr;
  const kCameraParams* frame = &camera->getActualParams();
  if (transition != nullptr && transition->typeinfo().isKindOf(kBasicGameCameraTransition::s_typeinfo) &&
      static_cast<const kBasicGameCameraTransition*>(transition)->goesRoundSubject())
    frame = &static_cast<const kBasicGameCameraTransition*>(transition)->getSteeringView();
  m_steeringDirection = frame->getDirection();
  m_steeringStrafe = frame->getStrafe();
}

const kiGameCamera* aHeroPlayerController::getShownGameCamera(const kToken*& category) const {
  category = nullptr;
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (cameras == nullptr) return nullptr;
  for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras->getPrioritizedCameras()) {
    if (!entry.enabled) continue;
    category = &entry.category;
    return entry.camera;
  }
  return nullptr;
}

const kCamera* aHeroPlayerController::getAssociatedCamera() const {
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  return cameras != nullptr ? cameras->getCurrentCamera() : nullptr;
}

kVectorF3 aHeroPlayerController::getPlayerPushingDirUnNormalised() const {
  const kCamera* camera = getAssociatedCamera();
  if (camera == nullptr) return kVectorF3();
  const kVectorF3 strafe = camera->getActualParams().getStrafe();
  const kVectorF3 direction = camera->getActualParams().getDirection();
  return strafe * readValue(HORIZONTAL_AXIS_INPUT) + direction * readValue(VERTICAL_AXIS_INPUT);
}

kVectorF3 aHeroPlayerController::getFaceVectorToLookAtCamera() const {
  const kCamera* camera = getAssociatedCamera();
  if (camera == nullptr) return aTraversal::FORWARD;
  const kVectorF3 from = lastTransform.getTranslate();
  const kVectorF3& to = camera->getActualParams().getPosition();
  return kVectorF3(to.x - from.x, to.y - from.y, 0.0f).normalized();
}

kVectorF3 aHeroPlayerController::getFaceVectorToLookInCamerasDirection() const {
  const kCamera* camera = getAssociatedCamera();
  if (camera == nullptr) return aTraversal::FORWARD;
  return heroFlat(camera->getActualParams().getDirection());
}

// ---- modes ------------------------------------------------------------------------------------

void aHeroPlayerController::overrideDirectionToFaceCamera(bool on, bool keep) {
  if (on == m_faceCameraOverride) return;
  m_faceCameraOverride = on;
  m_faceCameraChangePending = true;
  m_keepFacingCamera = keep;
}

void aHeroPlayerController::faceRailSwingingDirection() {
  m_faceRailSwingRequest = true;
  m_railSwingFacing = m_grabbableHandling.getPlayerOnRailWorldFacingVector();
}

void aHeroPlayerController::setFirstPersonMode(bool on) {
  m_inFirstPersonMode = on;
  m_rotationFilter.clearData();
  m_elevationFilter.clearData();
  m_pointerOffScreenTime = 0.0f;
  m_pointerMoved = false;
  const aiController* pad = getGamePadController();
  m_firstPersonStartRotation = pad != nullptr ? pad->getInputValue(FIRST_PERSON_ROTATION_AXIS_INPUT) : 0.0f;
  m_firstPersonStartElevation = pad != nullptr ? pad->getInputValue(FIRST_PERSON_ELEVATION_AXIS_INPUT) : 0.0f;
  if (kInputSystem* input = kInputSystem::get()) {
    if (on)
      input->enablePointerOnAllControllers();
    else
      input->disablePointerOnAllControllers();
  }
}

bool aHeroPlayerController::isFirstPersonPointerOnScreen() const {
  const aiController* pad = getGamePadController();
  return pad != nullptr && pad->isInputActive(POINTER_ON_SCREEN_INPUT);
}
