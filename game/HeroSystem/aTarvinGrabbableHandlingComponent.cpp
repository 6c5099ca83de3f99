#include "game/HeroSystem/aTarvinGrabbableHandlingComponent.h"

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbablePole.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbableRail.h"
#include "game/TarvinGrabbableObjectSystem/aiSwingingVine.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"

const kToken aTarvinGrabbableHandlingComponent::VINE_SWINGING_SLIDING_DOWN("swingSlidingDown");
const kToken aTarvinGrabbableHandlingComponent::VINE_SWINGING_FORCING("swingForcing");
const kToken aTarvinGrabbableHandlingComponent::RAIL_CLIMBING_STATE_INT("railClimbingState");
const kToken aTarvinGrabbableHandlingComponent::RAIL_SWINGING_ON_RAIL("swingingOnRail");
const kToken aTarvinGrabbableHandlingComponent::POLE_CLIMBING_STATE_INT("poleClimbingState");
const kToken aTarvinGrabbableHandlingComponent::POLE_CLIMBING_DO_HANDSTAND_BOOL("performHandStand");
const kToken aTarvinGrabbableHandlingComponent::GRAB_RAIL_EVENT("GRAB_RAIL");
const kToken aTarvinGrabbableHandlingComponent::GRAB_VINE_EVENT("GRAB_VINE");
const kToken aTarvinGrabbableHandlingComponent::GRAB_POLE_EVENT("GRAB_POLE");
const kToken aTarvinGrabbableHandlingComponent::DDFVALUE_SLIDING_DOWN_POLE_LOOPING_SOUND_EFFECT(
    "slidingDownPoleLoopingSoundEffect");

namespace {
constexpr float kNoInput = 0.7f;
constexpr float kDiagonal = 0.707107f;
constexpr float kVinePushStrength = 800.0f;
constexpr float kVineTurnThreshold = 0.1f;
constexpr float kRailSpeed = 20.0f;
constexpr float kPoleClimbSpeed = 22.0f;
constexpr float kPoleSlideAcceleration = 3.0f;
constexpr float kPoleSlideScale = 60.0f;
constexpr float kPoleTurnSpeed = 5.0f;
constexpr float kPoleTurnThreshold = 0.6f;
}  // namespace

aTarvinGrabbableHandlingComponent::~aTarvinGrabbableHandlingComponent() {
  hold(m_pPendingObject, nullptr);
  hold(m_pCurrentObject, nullptr);
  hold(m_pPreviousObject, nullptr);
  hold(m_pOwner, nullptr);
}

void aTarvinGrabbableHandlingComponent::hold(kGameObject*& held, kGameObject* replacement) {
  if (held == replacement) return;
  kGameObject* old = held;
  held = replacement;
  if (m_pManager == nullptr) return;
  // The manager keeps one reference per object and component: it goes when no pointer
  // names the object any more.
  if (old != nullptr && old != m_pPendingObject && old != m_pCurrentObject && old != m_pPreviousObject &&
      old != m_pOwner)
    m_pManager->deregisterReference(*old, *this);
  if (replacement != nullptr) m_pManager->registerReference(*replacement, *this);
}

bool aTarvinGrabbableHandlingComponent::initialise(const kGameObjectRecord& record, kGameObjectManager& manager,
                                                   aAudioComponent& audio, kGameObject& owner, kString& error) {
  m_pManager = &manager;
  hold(m_pOwner, &owner);
  m_pGrabHandler = owner.getInterface<aiTarvinGrabbableObjectHandler>("aiTarvinGrabbableObjectHandler");
  m_pAudio = &audio;
  m_slidingSound = kGameObjectArchetype::getValueFromRecord<kToken>(
      record, DDFVALUE_SLIDING_DOWN_POLE_LOOPING_SOUND_EFFECT, error);
  if (!error.isEmpty()) {
    m_slidingSound = kToken();
    return false;
  }
  processResetMessage(false);
  return true;
}

void aTarvinGrabbableHandlingComponent::setSlidingVolume(float db) {
  if (m_slidingSoundHandle == -1) return;
  if (kSoundSystem* sound = kSoundSystem::get()) sound->setSoundVolume(m_slidingSoundHandle, db);
}

void aTarvinGrabbableHandlingComponent::processResetMessage(bool) {
  hold(m_pCurrentObject, nullptr);
  hold(m_pPreviousObject, nullptr);
  m_pVine = nullptr;
  m_pRail = nullptr;
  m_pPole = nullptr;
  m_railTurnTarget = kVectorF3();
  m_railPositionChange = false;
  m_swingingOnRail = false;
  m_grabbingEnabled = false;
  setSlidingVolume(kSoundSystem::SILENT_DB);
}

void aTarvinGrabbableHandlingComponent::tick(float dt, aControllerCommandStructure&) {
  m_dontGrabTimer = m_dontGrabTimer - dt > 0.0f ? m_dontGrabTimer - dt : 0.0f;
}

bool aTarvinGrabbableHandlingComponent::canGrabNewTarvinGrabbableTimerExpired() const {
  return kMath::epsilonZero(m_dontGrabTimer);
}

void aTarvinGrabbableHandlingComponent::tryGrabbingTarvinGrabbableObject(kGameObject* object, kToken& event) {
  if (object == nullptr) return;
  hold(m_pPendingObject, object);
  // The last kind that applies names the event.
  if (object->getThunk("aiClimbableRail") >= 0) event = GRAB_RAIL_EVENT;
  if (object->getThunk("aiClimbablePole") >= 0) event = GRAB_POLE_EVENT;
  if (object->getThunk("aiSwingingVine") >= 0) event = GRAB_VINE_EVENT;
}

void aTarvinGrabbableHandlingComponent::succeedGrabbingTarvinGrabbableObject(const bool& lockDownSlide) {
  kGameObject* grabbed = m_pPendingObject;
  hold(m_pCurrentObject, grabbed);
  hold(m_pPendingObject, nullptr);
  m_pRail = nullptr;
  m_pPole = nullptr;
  m_pVine = nullptr;
  if (m_pCurrentObject != nullptr) {
    m_pRail = m_pCurrentObject->getInterface<aiClimbableRail>("aiClimbableRail");
    m_pPole = m_pCurrentObject->getInterface<aiClimbablePole>("aiClimbablePole");
    m_pVine = m_pCurrentObject->getInterface<aiSwingingVine>("aiSwingingVine");
  }
  if (m_pPole != nullptr) {
    m_pPole->onGrabbedPole();
    if (lockDownSlide) m_poleDownSlideLocked = true;
  }
  if (m_pVine != nullptr) {
    m_pVine->finishAttachingPlayerToVine(m_pOwner);
    m_vineSlidingDown = true;
  }
  if (m_pGrabHandler != nullptr) {
    kABCCollisionListener* listener =
        m_pCurrentObject != nullptr ? m_pCurrentObject->getInterface<kABCCollisionListener>("kABCCollisionListener")
                                    : nullptr;
    m_pGrabHandler->setTarvinGrabbableIgnoreListener(listener);
  }
  m_justAttached = true;
}

void aTarvinGrabbableHandlingComponent::stopGrabbingTarvinGrabbableObject() {
  if (m_pPole != nullptr) {
    m_pPole->onStopGrabbingPole();
    setSlidingVolume(kSoundSystem::SILENT_DB);
  }
  kGameObject* released = m_pCurrentObject;
  hold(m_pPreviousObject, released);
  hold(m_pCurrentObject, nullptr);
  m_pRail = nullptr;
  m_pVine = nullptr;
  m_pPole = nullptr;
  m_railPositionChange = false;
  m_poleDownSlideLocked = false;
  m_vineSlidingDown = false;
}

void aTarvinGrabbableHandlingComponent::clearPreviousTarvinGrabbableObject() { hold(m_pPreviousObject, nullptr); }

bool aTarvinGrabbableHandlingComponent::getTarvinGrabbableOverrideTransform(kTransform& transform) {
  if (m_pCurrentObject == nullptr) return false;
  if (m_pRail != nullptr) {
    transform = m_pRail->getPlayerWorldTransform();
    return true;
  }
  if (m_pPole != nullptr) {
    transform = m_pPole->getPlayerWorldTransform();
    return true;
  }
  return false;
}

kVectorF3 aTarvinGrabbableHandlingComponent::getPlayerOnRailWorldFacingVector() {
  return m_pRail != nullptr ? m_pRail->getPlayerWorldFacingVector() : kVectorF3(0.0f, 1.0f, 0.0f);
}

void aTarvinGrabbableHandlingComponent::finishRailPositionChange() {
  aiClimbableRail* rail =
      m_pCurrentObject != nullptr ? m_pCurrentObject->getInterface<aiClimbableRail>("aiClimbableRail") : nullptr;
  if (rail != nullptr) rail->changePlayerDirectionOfFacing(m_railTurnTarget);
  m_railPositionChange = false;
}

bool aTarvinGrabbableHandlingComponent::isPlayerSwingingForwardOnVine(bool forCamera) {
  return m_pVine != nullptr && m_pVine->isPlayerSwingingForwardOnVine(forCamera);
}

bool aTarvinGrabbableHandlingComponent::isPlayerFacingForwardOnVineForCamera() {
  return m_pVine != nullptr && m_pVine->getLocalForwardPlayerFacing().y < 0.0f;
}

void aTarvinGrabbableHandlingComponent::detachReference(kGameObject& object) {
  // The manager forgets the object's references itself: only the pointers change here.
  if (&object == m_pCurrentObject) {
    m_pCurrentObject = nullptr;
    m_pVine = nullptr;
    m_pPole = nullptr;
    m_pRail = nullptr;
  }
  if (&object == m_pPendingObject) m_pPendingObject = nullptr;
  if (&object == m_pPreviousObject) m_pPreviousObject = nullptr;
  if (&object == m_pOwner) m_pOwner = nullptr;
}

// ---- movement ---------------------------------------------------------------------------------

void aTarvinGrabbableHandlingComponent::processSwingingVineMovement(float dt, aControllerCommandStructure& commands,
                                                                   const float& x, const float& y,
                                                                   const kTransform&) {
  if (m_pCurrentObject == nullptr) {
    m_pVine = nullptr;
    return;
  }
  if (m_pVine == nullptr) return;
  if (m_vineSlidingDown) {
    const bool sliding = m_pVine->slideDownVine(dt, SLIDE_DOWN_VINE_SPEED);
    if (!sliding) m_vineSlidingDown = false;
    commands.addVariableChange(VINE_SWINGING_SLIDING_DOWN, sliding);
  }
  if (m_pOwner != nullptr) m_pOwner->changeRigidAttachmentTransform(m_pVine->getLatestPlayerLocalTransform());
  // The player can only add to the swing in the direction it already goes.
  kVectorF3 push;
  s32 forcing = 0;
  const bool forwards = m_pVine->isPlayerSwingingForwardOnVine(false);
  if (forwards && y > 0.0f) {
    push = m_pVine->getLocalForwardPlayerFacing();
    forcing = 1;
  } else if (!forwards && y < 0.0f) {
    push = m_pVine->getLocalForwardPlayerFacing().negated();
    forcing = 2;
  }
  commands.addVariableChange(VINE_SWINGING_FORCING, forcing);
  m_pVine->applySwingingForce(push * (kVinePushStrength * dt));
  if (kMath::fabsf(x) >= kVineTurnThreshold) m_pVine->moveAroundVine(dt, x);
}

void aTarvinGrabbableHandlingComponent::processClimbableRailMovement(float dt, aControllerCommandStructure& commands,
                                                                    const kVectorF3& push) {
  if (m_pCurrentObject == nullptr) {
    if (m_swingingOnRail) {
      commands.addVariableChange(RAIL_SWINGING_ON_RAIL, false);
      m_swingingOnRail = false;
    }
    m_pRail = nullptr;
    return;
  }
  if (m_pRail == nullptr) return;
  if (m_justAttached) {
    m_justAttached = false;
    commands.addVariableChange(RAIL_CLIMBING_STATE_INT, static_cast<s32>(9));
    m_railClimbingState = 9;
  }
  if (m_railPositionChange) return;
  const float length = push.length();
  const kVectorF3 d = kVectorF3(push.x, push.y, 0.0f).normalized();
  const kVectorF3 facing = m_pRail->getPlayerWorldFacingVector();
  const kVectorF3 side(-facing.y, facing.x, facing.z);
  const float forward = d.dot(facing);
  const float sideways = d.dot(side);
  s32 chosen = -1;
  bool swinging = false;
  // Exactly on a diagonal chooses nothing.
  const bool between = forward > -kDiagonal && forward < kDiagonal;
  if (m_railClimbingState < 4) {
    if (length <= kNoInput) {
      chosen = 2;
    } else if (forward > kDiagonal) {
      chosen = m_pRail->movePlayerAlongFacing(kRailSpeed * dt * d.length()) ? 3 : 2;
    } else if (forward < -kDiagonal) {
      m_railTurnTarget = facing.negated();
      m_railPositionChange = true;
      chosen = 4;
    } else if (between) {
      m_railTurnTarget = sideways > 0.0f ? side : side.negated();
      chosen = sideways > 0.0f ? 5 : 6;
      m_railPositionChange = true;
      m_pRail->setPlayerSwingingState(true);
    }
  } else if (m_railClimbingState == 9 && length > kNoInput) {
    if (forward > kDiagonal) {
      swinging = true;
    } else if (forward < kDiagonal && forward != -kDiagonal) {
      m_railTurnTarget = sideways > 0.0f ? side : side.negated();
      chosen = sideways > 0.0f ? 7 : 8;
      m_railPositionChange = true;
      m_pRail->setPlayerSwingingState(false);
    }
  }
  if (swinging != m_swingingOnRail) {
    commands.addVariableChange(RAIL_SWINGING_ON_RAIL, swinging);
    m_swingingOnRail = swinging;
  }
  if (chosen >= 0 && chosen != m_railClimbingState) {
    commands.addVariableChange(RAIL_CLIMBING_STATE_INT, chosen);
    m_railClimbingState = chosen;
  }
}

void aTarvinGrabbableHandlingComponent::processClimbablePoleMovement(float dt, aControllerCommandStructure& commands,
                                                                    const float& x, const float& y) {
  if (m_pCurrentObject == nullptr) {
    m_pPole = nullptr;
    return;
  }
  if (m_pPole == nullptr) return;
  if (m_justAttached) {
    m_justAttached = false;
    commands.addVariableChange(POLE_CLIMBING_STATE_INT, static_cast<s32>(1));
    m_poleClimbingState = 1;
    if (m_pPole->inHandStandPosition()) commands.addVariableChange(POLE_CLIMBING_DO_HANDSTAND_BOOL, true);
  }
  if (y >= -kNoInput) m_poleDownSlideLocked = false;
  if (m_slidingSoundHandle == -1 && m_pAudio != nullptr) m_slidingSoundHandle = m_pAudio->playSoundCue(m_slidingSound, 0.0f);
  s32 chosen = -1;
  bool vertical = false;
  if (kMath::fabsf(y) > kNoInput) {
    bool moved = false;
    if (y < 0.0f && !m_poleDownSlideLocked) {
      const float faster = m_poleSlideSpeed - kPoleSlideAcceleration * dt;
      m_poleSlideSpeed = faster > -1.0f ? faster : -1.0f;
      moved = m_pPole->movePlayerAlongPole(m_poleSlideSpeed * dt * kPoleSlideScale);
      m_pPole->rotatePlayerAroundPole(kPoleTurnSpeed * dt);
      setSlidingVolume(kSoundSystem::gainToDecibels(kMath::fabsf(m_poleSlideSpeed)));
    } else if (y > 0.0f) {
      moved = m_pPole->movePlayerAlongPole(kPoleClimbSpeed * dt);
    }
    if (m_pPole->inHandStandPosition()) {
      commands.addVariableChange(POLE_CLIMBING_DO_HANDSTAND_BOOL, true);
    } else if (moved) {
      commands.addVariableChange(POLE_CLIMBING_DO_HANDSTAND_BOOL, false);
      chosen = y > 0.0f ? 3 : 4;
      vertical = true;
    }
  } else {
    setSlidingVolume(kSoundSystem::SILENT_DB);
  }
  bool rotated = false;
  if (!vertical && kMath::fabsf(x) >= kPoleTurnThreshold) {
    m_pPole->rotatePlayerAroundPole(kPoleTurnSpeed * x * dt);
    chosen = 5;
    rotated = true;
  }
  if (!vertical && !rotated) {
    m_poleSlideSpeed = 0.0f;
    chosen = 2;
  }
  if (chosen >= 0 && chosen != m_poleClimbingState) {
    commands.addVariableChange(POLE_CLIMBING_STATE_INT, chosen);
    m_poleClimbingState = chosen;
  }
}
