// What the sample hero prints about its grind rails, the throwables it carries and its
// first-person mode: each change once, as its tick notices it.
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/GrindableRailSystem/aiGrindableRail.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/HeroSystem/aGrindableRailRiderComponent.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/HeroSystem/aThrowObjectsComponent.h"
#include "game/ThrowableSystem/aThrowableProp.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "main/aSampleHero.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kMath.h"
#include "platform/os/os.h"

namespace {

kString sampleRideVector(const kVectorF3& v) {
  return kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(v.x) + 0.0, static_cast<double>(v.y) + 0.0,
                         static_cast<double>(v.z) + 0.0);
}

// The compass point nearest a level direction.
const char* sampleRideCompass(const kVectorF3& v) {
  if (kMath::fabsf(v.x) >= kMath::fabsf(v.y)) return v.x >= 0.0f ? "east" : "west";
  return v.y >= 0.0f ? "north" : "south";
}

const char* sampleRideRailName(aiGrindableRail* rail) {
  const kGameObject* object = rail != nullptr ? dynamic_cast<const kGameObject*>(rail) : nullptr;
  return object != nullptr ? object->getName().str() : "?";
}

}  // namespace

void aSampleHero::reportRide(float dt) {
  const char* name = getName().str();
  aGrindableRailRiderComponent& rider = getGrindRailRider();

  aiGrindableRail* candidate = rider.getCandidateRail();
  if (candidate != m_ride.candidateRail) {
    m_ride.candidateRail = candidate;
    if (candidate != nullptr)
      OSReport("hero %s: START_GRINDING on %s at %s\n", name, sampleRideRailName(candidate),
               sampleRideVector(getPosition()).str());
  }
  aiGrindableRail* attached = rider.getAttachedRail();
  if (attached != m_ride.attachedRail) {
    if (attached != nullptr) {
      OSReport("hero %s: attached to %s at %s, segment %d, %.2f units a second\n", name, sampleRideRailName(attached),
               sampleRideVector(getPosition()).str(), static_cast<int>(rider.getSegment()),
               static_cast<double>(rider.getSpeed()));
    } else {
      const aMovementComponent& movement = getMovementComponent();
      OSReport("hero %s: off the rail at %s, momentum %s fading %.2f a second\n", name,
               sampleRideVector(getPosition()).str(),
               sampleRideVector(movement.isAffectedByForce() ? movement.getForce() : kVectorF3()).str(),
               static_cast<double>(movement.getForceDamping()));
    }
    m_ride.attachedRail = attached;
    m_ride.grindClock = 0.0f;
  } else if (attached != nullptr) {
    m_ride.grindClock += dt;
    if (m_ride.grindClock >= 0.25f) {
      m_ride.grindClock -= 0.25f;
      OSReport("hero %s: grinding at %.2f units a second at %s\n", name, static_cast<double>(rider.getSpeed()),
               sampleRideVector(getPosition()).str());
    }
  }

  // The throw component's phases: reaching (the pick-up event), carrying, and back to none.
  aThrowObjectsComponent& throwing = getThrowObjectsComponent();
  const s32 phase = throwing.getPhase();
  if (phase != m_ride.throwPhase) {
    const kGameObject* held = throwing.getCurrentHeldThrowableObject() != nullptr
                                  ? dynamic_cast<const kGameObject*>(throwing.getCurrentHeldThrowableObject())
                                  : nullptr;
    const char* what = held != nullptr ? held->getName().str() : "nothing";
    switch (phase) {
      case aThrowObjectsComponent::eReachingSmall:
        OSReport("hero %s: PICKUP_SMALL_OBJECT, reaching for %s at %s\n", name, what, sampleRideVector(getPosition()).str());
        break;
      case aThrowObjectsComponent::eReachingLarge:
        OSReport("hero %s: PICKUP_LARGE_OBJECT, reaching for %s\n", name, what);
        break;
      case aThrowObjectsComponent::eCarryingSmall:
      case aThrowObjectsComponent::eCarryingLarge:
        OSReport("hero %s: carries %s\n", name, what);
        break;
      default:
        OSReport("hero %s: hands empty at %s\n", name, sampleRideVector(getPosition()).str());
        break;
    }
    m_ride.throwPhase = phase;
  }
  // Reaching for a large object the hero slides to its pick-up point; once in hand the object
  // glides up into the hands.
  const aMovementComponent& moving = getMovementComponent();
  const bool sliding = phase == aThrowObjectsComponent::eReachingLarge && moving.getTranslateTimeRemaining() > 0.0f;
  if (sliding && !m_ride.sliding)
    OSReport("hero %s: slides to %s over %.2f s\n", name, sampleRideVector(moving.getTranslateTarget()).str(),
             static_cast<double>(moving.getTranslateTimeRemaining()));
  m_ride.sliding = sliding;
  const auto* large = dynamic_cast<const aThrowablePropLarge*>(throwing.getCurrentHeldThrowableObject());
  const bool lifting = large != nullptr && large->isBlending();
  if (lifting && !m_ride.lifting)
    OSReport("hero %s: lifts %s over %.2f s\n", name, large->getName().str(), static_cast<double>(large->getMoveDuration()));
  m_ride.lifting = lifting;
  // Which way the hero faces with a large object in both hands, told as it turns with it.
  const char* facing = nullptr;
  if (large != nullptr && phase == aThrowObjectsComponent::eCarryingLarge)
    facing = sampleRideCompass(getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f)));
  if (facing != nullptr && facing != m_ride.largeFacing)
    OSReport("hero %s: carrying %s faces %s at %s\n", name, large->getName().str(), facing,
             sampleRideVector(getPosition()).str());
  m_ride.largeFacing = facing;

  kiGameLevel* level = getGameLevel();
  const kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  kiGameCamera* grindCamera = getCamera(CAMERA_GRIND_RAIL);
  const bool grindOn = cameras != nullptr && grindCamera != nullptr && cameras->isCameraEnabled(*grindCamera);
  if (grindOn != m_ride.grindCamera) {
    m_ride.grindCamera = grindOn;
    OSReport("hero %s: grind-rail camera %s\n", name, grindOn ? "on" : "off");
  }

  // A bolt knocked back: the state machine hears "PROJECTILE_DEFLECTED" (counted per state).
  const kStateEngineWorkingData* machine = getStateEngine() != nullptr ? getStateEngine()->getWorkingData() : nullptr;
  if (machine != nullptr) {
    static const kToken deflected("PROJECTILE_DEFLECTED");
    const s32 count = machine->eventOccurranceCount(deflected);
    const s32 seen = count > 0 ? count * 4096 + machine->getFrameStamp(deflected) : 0;
    if (seen != m_ride.deflections && count > 0)
      OSReport("hero %s: PROJECTILE_DEFLECTED at %s\n", name, sampleRideVector(getPosition()).str());
    m_ride.deflections = seen;
  }

  reportFirstPerson();
}

void aSampleHero::reportFirstPerson() {
  const char* name = getName().str();
  const bool firstPerson = isInFirstPersonMode();
  if (firstPerson != m_ride.firstPerson) {
    m_ride.firstPerson = firstPerson;
    OSReport("hero %s: %s at %s\n", name, firstPerson ? "START_FIRST_PERSON_MODE" : "END_FIRST_PERSON_MODE",
             sampleRideVector(getPosition()).str());
  }
  aRangedWeapon* weapon = getRangedWeapon();
  const bool viewModel = weapon != nullptr && weapon->isFirstPersonMode();
  if (viewModel != m_ride.viewModel) {
    m_ride.viewModel = viewModel;
    OSReport("hero %s: %s\n", name, viewModel ? "DEPLOY_FIRSTPERSON: the view model deploys" : "the view model retracts");
  }
  const bool fireAllowed = weapon != nullptr && weapon->isFireAllowed();
  if (fireAllowed != m_ride.fireAllowed) {
    m_ride.fireAllowed = fireAllowed;
    if (fireAllowed) OSReport("hero %s: ALLOWFIRE\n", name);
  }

  // The reticle as the HUD would poll it: its type, colour and where the pointer puts it.
  eReticleType type = RETICLE_NONE;
  getReticleType(type);
  kColour colour;
  getReticleBaseColour(colour);
  float x = -1.0f;
  float y = -1.0f;
  getReticleScreenPosition(x, y);
  const s32 colourKey = (colour.getRedB() << 16) | (colour.getGreenB() << 8) | colour.getBlueB();
  const bool placed = x >= 0.0f && y >= 0.0f;
  m_ride.reticleShown = m_ride.reticleShown || firstPerson;
  if (m_ride.reticleShown && (static_cast<s32>(type) != m_ride.reticleType || colourKey != m_ride.reticleColour ||
      placed != m_ride.reticlePlaced || (placed && (kMath::fabsf(x - m_ride.reticleX) > 0.01f ||
                                                    kMath::fabsf(y - m_ride.reticleY) > 0.01f)))) {
    m_ride.reticleType = static_cast<s32>(type);
    m_ride.reticleColour = colourKey;
    m_ride.reticlePlaced = placed;
    m_ride.reticleX = x;
    m_ride.reticleY = y;
    if (placed)
      OSReport("hero %s: reticle %d, colour (%.2f, %.2f, %.2f), at (%.2f, %.2f)\n", name, static_cast<int>(type),
               static_cast<double>(colour.getRedF()), static_cast<double>(colour.getGreenF()), static_cast<double>(colour.getBlueF()),
               static_cast<double>(x), static_cast<double>(y));
    else
      OSReport("hero %s: reticle %d, colour (%.2f, %.2f, %.2f), off the screen\n", name, static_cast<int>(type),
               static_cast<double>(colour.getRedF()), static_cast<double>(colour.getGreenF()), static_cast<double>(colour.getBlueF()));
  }

  if (weapon == nullptr) return;
  // A shot restarts the weapon's cool-down.
  const float coolDown = weapon->getCoolDown();
  if (coolDown > m_ride.coolDown) {
    kToken kind;
    weapon->getAmmoComponent().getAmmoName(weapon->getCurrentAmmoType(), kind);
    OSReport("hero %s: fires %s at %s\n", name, kind.str(), sampleRideVector(getPosition()).str());
    // After its first shot in first person the sample run turns to the next ammunition.
    if (firstPerson && !m_ride.ammoSwitched) {
      m_ride.ammoSwitched = true;
      kMessageVariantArray step;
      step.add(kMessageVariant(static_cast<s32>(1)));
      processMessage(kToken("controller_incrementAmmoType"), step);
      weapon->getAmmoComponent().getAmmoName(weapon->getCurrentAmmoType(), kind);
      OSReport("hero %s: controller_incrementAmmoType(1): ammunition %s\n", name, kind.str());
    }
  }
  m_ride.coolDown = coolDown;
}
