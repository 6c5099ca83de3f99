// What the sample hero's traversal reports: the callbacks its state machine makes, the
// variables and late events its components give it, its jumps (carried by the clips' root
// motion through the animation drive) and the special cameras.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/DynamicsSystem/kDynamicsSystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "main/aSampleHero.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

namespace {

kString sampleHeroArgumentText(const kMessageVariant& v) {
  if (v.isType<s32>()) return kString::format("%d", static_cast<int>(v.get<s32>()));
  if (v.isType<float>()) return kString::format("%.2f", static_cast<double>(v.get<float>()));
  if (v.isType<bool>()) return kString(v.get<bool>() ? "true" : "false");
  if (v.isType<kToken>()) return kString::format("'%s'", v.get<kToken>().str());
  return kString("?");
}

// The traversal's and the fountains' callbacks the run reports, each call with its arguments.
const char* const kSampleHeroTraversalCallbacks[] = {
    "se_shouldLedgeGrab",
    "se_attachToLedge",
    "se_detachFromLedge",
    "se_testForLedgeGrabJumpUp",
    "se_ledgeStrafingLeft",
    "se_ledgeStrafingRight",
    "se_stoppedLedgeStafing",
    "se_enableLedgeSave",
    "se_isWallClimbing",
    "se_isMovingAcrossWall",
    "se_testForClimbOverWallOntoLedge",
    "se_resetWall",
    "se_setTestingForHorizontalWallRuns",
    "se_beginHorizontalWallLeftRun",
    "se_beginHorizontalWallRightRun",
    "se_endWallRun",
    "se_setTestingForTerminatingSurfaces",
    "se_setHorizontalWallRunCameraActive",
    "se_setWallClimbCameraActive",
    "se_goToPitReturnPoint",
    "se_setPitDeathCameraActive",
    "message_enteredJumpZone",
    "message_exitedJumpZone",
    "se_updateJumpZoneIdleJumpOption",
    "se_calculateHeightForThisJumpZoneJump",
    "se_endJumpZoneJump",
    "se_setJumpZoneCameraActive",
    "fountain_onEnterHealth",
    "fountain_onExitHealth",
    "fountain_onEnterFuel",
    "fountain_onExitFuel",
};

// The state-machine variables the traversal's components and callbacks write.
const char* const kSampleHeroTraversalVariables[] = {
    "attachableLedgeObjectID", "ledgeStrafeDirection", "canLedgeGrabJumpUp", "insideJumpZone",
    "canPlayJumpZoneIdle",     "enteredPitZone",       "liquidBasedPitZone",  "performHandStand",
};

// Events set after the state machine's step, which no transition of the moment may show; one
// that comes tick after tick is reported when it starts.
const char* const kSampleHeroTraversalEvents[] = {
    "LEDGE_SAVE", "LEDGE_GRAB_JUMP_UP_TESTED", "CAN_JUMP_FROM_WALL", "JUMP_ZONE_HEIGHT_REACHED",
    "GO_TO_PIT_RETURN_POINT", "STOP_STRAFE_MOVEMENT",
};

// A callback that reports each call, then makes it.
class aSampleHeroReportedCallback : public ktMessageFuncImpl {
 public:
  aSampleHeroReportedCallback(const kString& owner, const kToken& name, const ktMessageFunc& handler)
      : m_owner(owner), m_name(name), m_handler(handler) {}

  bool call(const kMessageVariantArray& args) override {
    kString text;
    for (s32 i = 0; i < args.getCount(); ++i)
      text += kString::format("%s%s", i == 0 ? "" : ", ", sampleHeroArgumentText(args[i]).str());
    OSReport("hero %s: %s(%s)\n", m_owner.str(), m_name.str(), text.str());
    return m_handler.call(args);
  }
  bool verifySignature(const kMessageVariantArray& args) const override { return m_handler.verifySignature(args); }
  ktMessageFuncImpl* clone(kABCHeap& heap) const override {
    return new (heap) aSampleHeroReportedCallback(m_owner, m_name, m_handler);
  }

 private:
  kString m_owner;
  kToken m_name;
  ktMessageFunc m_handler;
};

static_assert(sizeof(kSampleHeroTraversalVariables) / sizeof(kSampleHeroTraversalVariables[0]) == 8,
              "one reported value per variable");
static_assert(sizeof(kSampleHeroTraversalEvents) / sizeof(kSampleHeroTraversalEvents[0]) == 6,
              "one reported count per event");

}  // namespace

void aSampleHero::registerHeroCallback(const kToken& name, const ktMessageFunc& handler) {
  for (const char* reported : kSampleHeroTraversalCallbacks) {
    if (name != kToken(reported)) continue;
    ktMessageFunc wrapped(new (kMemorySystem::whatHeap(this))
                              aSampleHeroReportedCallback(kString(getName().str()), name, handler));
    aPell::registerHeroCallback(name, wrapped);
    return;
  }
  aPell::registerHeroCallback(name, handler);
}

void aSampleHero::listenForTraversalEvents() {
  listenForEvent(kToken("gameplayStatistics_pitZoneReset"), eEventStatusStart,
                 ktMessageFunc(*this, &aSampleHero::event_pitZoneReset));
}

void aSampleHero::event_pitZoneReset(s32, s32, s32 pitZoneId, s32 heroId) {
  // Object ids depend on the level's records: the hero is named rather than numbered.
  OSReport("hero %s: level event gameplayStatistics_pitZoneReset(%d, %s)\n", getName().str(),
           static_cast<int>(pitZoneId), heroId == getID() ? "this hero" : "another");
}

// What a fall into a pit cost, where the hero was put back and where the orbital camera went.
void aSampleHero::handleFellIntoPit(s32 pitZoneId, s32 returnPointId, bool liquid) {
  OSReport("hero %s: message_enteredPit(%d, %d, %s)\n", getName().str(), static_cast<int>(pitZoneId),
           static_cast<int>(returnPointId), liquid ? "true" : "false");
  const float before = lifeComponent.getHealth();
  kStateEngine* engine = getStateEngine();
  const kStateEngineWorkingData* data = engine != nullptr ? engine->getWorkingData() : nullptr;
  const kToken sentBack("GO_TO_PIT_RETURN_POINT");
  const s32 sentBefore = data != nullptr ? data->eventOccurranceCount(sentBack) : 0;
  aPell::handleFellIntoPit(pitZoneId, returnPointId, liquid);
  const float health = lifeComponent.getHealth();
  if (health == before) {
    OSReport("hero %s: fell into pit %d: no harm (a fall just before)\n", getName().str(), static_cast<int>(pitZoneId));
    return;
  }
  OSReport("hero %s: fell into pit %d: health %.2f of %.2f, %s at %s\n", getName().str(), static_cast<int>(pitZoneId),
           static_cast<double>(health), static_cast<double>(lifeComponent.getMaxHealth()),
           isDead() ? "dead" : "sent back", sampleVectorText(getPosition()).str());
  if (data != nullptr && data->eventOccurranceCount(sentBack) > sentBefore)
    OSReport("hero %s: event GO_TO_PIT_RETURN_POINT\n", getName().str());
  const aQVOrbitalCamera* orbital = getMainFollowCamera();
  const kCamera* view = orbital != nullptr ? orbital->getTessericCamera() : nullptr;
  if (view != nullptr)
    OSReport("hero %s: orbital camera reset to %s looking along %s\n", getName().str(),
             sampleVectorText(view->getActualParams().getPosition()).str(),
             sampleVectorText(view->getActualParams().getDirection()).str());
}

void aSampleHero::reportFall(float dt) {
  const kDynamicsBody* body = getBody();
  if (body == nullptr || dt <= 0.0f) return;
  tFallReport& f = m_fall;
  const float height = getPosition().z;
  const float change = f.heightRead ? height - f.height : 0.0f;
  f.height = height;
  f.heightRead = true;
  const float speed = body->getFallSpeed();
  // Held by what it hangs from or rides, or holding itself still off the ground: no free flight.
  const bool held = body->isCarried() || (!body->isAffectedByGravity() && kMath::fabsf(change) < 1.0e-4f);
  if (held || (!f.airborne && body->hasGroundContact())) {
    f = tFallReport{false, true, height};
    f.lastSpeed = speed;
    return;
  }
  f.airborne = true;
  if (change > 0.0f) {
    f.rose += change;
    ++f.riseFrames;
  } else if (change < 0.0f) {
    const float drop = -change;
    f.fell += drop;
    ++f.fallFrames;
    // A frame may drop as far as the last frame did or the fall speed carries it, and one frame
    // of gravity more.
    const kDynamicsSystem* system = body->getDynamicsSystem();
    const float gravity = system != nullptr ? system->getGravityAcceleration() : 0.0f;
    const float allowed =
        kMath::maximum(f.lastDrop, kMath::maximum(f.lastSpeed, speed) * dt) + gravity * dt * dt + 0.01f;
    if (f.fallFrames == 1 || drop - allowed > f.worstDrop - f.worstAllowed) {
      f.worstDrop = drop;
      f.worstAllowed = allowed;
    }
  }
  f.lastDrop = change < 0.0f ? -change : 0.0f;
  f.lastSpeed = speed;
  if (!body->hasGroundContact()) return;
  if (f.fallFrames > 0)
    OSReport("hero %s: lands after rising %.2f over %d frames and falling %.2f over %d, its worst frame dropping "
             "%.2f of the %.2f its fall allows, at %s\n",
             getName().str(), static_cast<double>(f.rose), static_cast<int>(f.riseFrames), static_cast<double>(f.fell),
             static_cast<int>(f.fallFrames), static_cast<double>(f.worstDrop),
             static_cast<double>(f.worstAllowed), sampleVectorText(getPosition()).str());
  f = tFallReport{false, true, height};
}

void aSampleHero::reportTraversal() {
  const char* name = getName().str();
  const kString at = sampleVectorText(getPosition());
  if (flags.jumping != m_jumpingReported) {
    m_jumpingReported = flags.jumping;
    OSReport("hero %s: %s at %s\n", name, m_jumpingReported ? "jumps" : "jump over", at.str());
  }

  kStateEngine* engine = getStateEngine();
  const kStateEngineWorkingData* data = engine != nullptr ? engine->getWorkingData() : nullptr;
  if (data == nullptr) return;
  // The rising clips' tag at the top of their motion.
  const kToken top("JUMP_TOP");
  const s32 topSeen = data->eventOccurranceCount(top) * 4096 + data->getFrameStamp(top);
  if (topSeen != m_jumpTopSeen && data->eventOccurranceCount(top) > 0)
    OSReport("hero %s: jump top at %s\n", name, at.str());
  m_jumpTopSeen = topSeen;
  s32 index = 0;
  for (const char* variable : kSampleHeroTraversalVariables) {
    const kToken token(variable);
    s32 value = 0;
    bool flag = false;
    const bool isInt = data->getVariable(token, value, true);
    if (!isInt && data->getVariable(token, flag, true)) value = flag ? 1 : 0;
    if (m_traversalValuesRead && value != m_traversalValues[index]) {
      if (isInt)
        OSReport("hero %s: variable %s = %d at %s\n", name, variable, static_cast<int>(value), at.str());
      else
        OSReport("hero %s: variable %s = %s at %s\n", name, variable, value != 0 ? "true" : "false", at.str());
    }
    m_traversalValues[index++] = value;
  }
  index = 0;
  for (const char* event : kSampleHeroTraversalEvents) {
    const kToken token(event);
    const s32 seen = data->eventOccurranceCount(token) * 4096 + data->getFrameStamp(token);
    const u32 bit = 1u << index;
    const bool fresh = seen != m_traversalEvents[index] && data->eventOccurranceCount(token) > 0;
    if (m_traversalValuesRead && fresh && (m_traversalEventsLive & bit) == 0u)
      OSReport("hero %s: event %s at %s\n", name, event, at.str());
    m_traversalEventsLive = fresh ? (m_traversalEventsLive | bit) : (m_traversalEventsLive & ~bit);
    m_traversalEvents[index++] = seen;
  }
  m_traversalValuesRead = true;

  kiGameLevel* level = getGameLevel();
  kGameCameraManager* manager = level != nullptr ? level->getGameCameraManager() : nullptr;
  const eCamera watched[2] = {CAMERA_WALL_RUN, CAMERA_WALL_CLIMB};
  for (s32 i = 0; i < 2; ++i) {
    kiGameCamera* camera = getCamera(watched[i]);
    const bool on = manager != nullptr && camera != nullptr && manager->isCameraEnabled(*camera);
    if (on == m_traversalCameras[i]) continue;
    m_traversalCameras[i] = on;
    OSReport("hero %s: %s camera %s at %s\n", name, i == 0 ? "wall-run" : "wall-climb", on ? "on" : "off", at.str());
  }
}
