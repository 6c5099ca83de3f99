#include "main/aSamplePlayer.h"

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "platform/os/os.h"

const kVectorF3 aSamplePlayerController::JUMP_OFFSET(0.0f, -1.5f, 1.5f);
const kToken aSamplePlayerController::JUMP_EVENT("JUMP");
const kToken aSamplePlayerController::JUMP_ENDED_EVENT("JUMP_ENDED");
const kToken aSamplePlayerController::LEDGE_DROP_EVENT("LEDGE_DROP");
const kToken aSamplePlayerController::GEAR_ATTACK_EVENT("GEAR_ATTACK");
const kToken aSamplePlayerController::GEAR_ATTACK_END_EVENT("GEAR_ATTACK_END");
const kToken aSamplePlayerController::GEAR_HOVER_EVENT("GEAR_HOVER");
const kToken aSamplePlayerController::GEAR_GLIDE_EVENT("GEAR_GLIDE");

K_IMPLEMENT_REGISTER_FACTORY(aSamplePlayerArchetype)

namespace {

using tChanger = aControllerCommandStructure::tChanger;
using aControllerCommandVariableChange::atVariableChanger;

kString changerValueText(const tChanger& changer, kToken& name) {
  if (const auto* v = dynamic_cast<const atVariableChanger<s32>*>(&changer)) {
    name = v->variableName;
    return kString::format("%d", static_cast<int>(v->value));
  }
  if (const auto* v = dynamic_cast<const atVariableChanger<bool>*>(&changer)) {
    name = v->variableName;
    return kString(v->value ? "true" : "false");
  }
  if (const auto* v = dynamic_cast<const atVariableChanger<float>*>(&changer)) {
    name = v->variableName;
    return kString::format("%.2f", static_cast<double>(v->value));
  }
  if (const auto* v = dynamic_cast<const atVariableChanger<kToken>*>(&changer)) {
    name = v->variableName;
    return kString::format("'%s'", v->value.str());
  }
  return kString("?");
}

// What the structure held before one component's tick, so that what the component added
// can be reported after it.
struct tRequestMark {
  explicit tRequestMark(const aControllerCommandStructure& c)
      : events(c.getEvents().getCount()),
        variables(c.getVariableChanges().getCount()),
        face(c.hasFaceDirectionRequest()),
        faceDirection(c.getFaceDirection()),
        teleport(c.hasTeleportRequest()),
        teleportPosition(c.getTeleportPosition()),
        timed(c.hasTeleportOverTimeRequest()),
        timedPosition(c.getTeleportOverTimePosition()) {}
  s32 events;
  s32 variables;
  bool face;
  kVectorF3 faceDirection;
  bool teleport;
  kVectorF3 teleportPosition;
  bool timed;
  kVectorF3 timedPosition;
};

bool changed(bool before, const kVectorF3& beforeValue, bool now, const kVectorF3& value) {
  return now && (!before || !(beforeValue == value));
}

bool near(const kVectorF3& a, const kVectorF3& b) { return (a - b).squaredLength() < 1e-6f; }

// Three coordinates to two places, a negative zero printed as zero.
kString vectorText(const kVectorF3& v) {
  return kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(v.x) + 0.0, static_cast<double>(v.y) + 0.0,
                         static_cast<double>(v.z) + 0.0);
}

// Reports what one component added. A turn to the way the player already faces changes
// nothing and is not reported: the wall climb asks for its turn every frame.
void reportRequests(const kToken& owner, const char* component, const tRequestMark& mark,
                    const aControllerCommandStructure& c, const kTransform& transform) {
  for (s32 i = mark.events; i < c.getEvents().getCount(); ++i)
    OSReport("player %s: %s: event %s\n", owner.str(), component, c.getEvents()[i].str());
  for (s32 i = mark.variables; i < c.getVariableChanges().getCount(); ++i) {
    kToken name;
    const kString value = changerValueText(*c.getVariableChanges()[i], name);
    OSReport("player %s: %s: variable %s = %s\n", owner.str(), component, name.str(), value.str());
  }
  const kVectorF3 facing = transform.getRotate().rotated(aTraversal::FORWARD);
  if (changed(mark.face, mark.faceDirection, c.hasFaceDirectionRequest(), c.getFaceDirection()) &&
      !near(c.getFaceDirection().normalized(), facing))
    OSReport("player %s: %s: turned to face %s\n", owner.str(), component, vectorText(c.getFaceDirection()).str());
  if (changed(mark.teleport, mark.teleportPosition, c.hasTeleportRequest(), c.getTeleportPosition()))
    OSReport("player %s: %s: teleported to %s\n", owner.str(), component, vectorText(c.getTeleportPosition()).str());
  if (changed(mark.timed, mark.timedPosition, c.hasTeleportOverTimeRequest(), c.getTeleportOverTimePosition()))
    OSReport("player %s: %s: teleported over %.2f s to %s\n", owner.str(), component,
             static_cast<double>(c.getTeleportOverTimeDuration()), vectorText(c.getTeleportOverTimePosition()).str());
}

// The controller's state-machine messages: name, argument kind, what it does.
enum eArgument { ARG_NONE, ARG_BOOL, ARG_LONG };
struct tStateMessage {
  const char* name;
  eArgument argument;
  void (*apply)(aSamplePlayerController&, bool flag, s32 number);
};

const tStateMessage kStateMessages[] = {
    {"se_shouldLedgeGrab", ARG_BOOL, [](aSamplePlayerController& c, bool f, s32) { c.ledgeGrab.setLedgeGrabbing(f); }},
    {"se_attachToLedge", ARG_LONG, [](aSamplePlayerController& c, bool, s32 id) { c.ledgeGrab.attachToLedge(id); }},
    {"se_detachFromLedge", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.ledgeGrab.detachLedgeGrab(); }},
    {"se_testForLedgeGrabJumpUp", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.ledgeGrab.testForLedgeGrabJumpUp(); }},
    {"se_ledgeStrafingLeft", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.ledgeGrab.setStrafeSafetySide(aLedgeGrabComponent::STRAFE_LEFT); }},
    {"se_ledgeStrafingRight", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.ledgeGrab.setStrafeSafetySide(aLedgeGrabComponent::STRAFE_RIGHT); }},
    {"se_stoppedLedgeStafing", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.ledgeGrab.setStrafeSafetySide(aLedgeGrabComponent::STRAFE_NONE); }},
    {"se_enableLedgeSave", ARG_BOOL, [](aSamplePlayerController& c, bool f, s32) { c.ledgeSave.enabled = f; }},
    {"se_isWallClimbing", ARG_BOOL, [](aSamplePlayerController& c, bool f, s32) { c.wallClimb.isWallClimbing(f); }},
    {"se_resetWall", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.wallClimb.resetWall(); }},
    {"se_testForClimbOverWallOntoLedge", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.wallClimb.testForClimbOverWallOntoLedge(f); }},
    {"se_testForClimbDownFromWallOntoGround", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.wallClimb.testForClimbDownFromWallOntoGround(f); }},
    {"se_setTestingForHorizontalWallRuns", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.wallRun.setTestingForHorizontalWallRuns(f); }},
    {"se_setTestingForVerticalWallRuns", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.wallRun.setTestingForVerticalWallRuns(f); }},
    {"se_setTestingForTerminatingSurfaces", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.wallRun.setTestingForTerminatingSurfaces(f); }},
    {"se_beginHorizontalWallLeftRun", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.wallRun.beginHorizontalWallLeftRun(); }},
    {"se_beginHorizontalWallRightRun", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.wallRun.beginHorizontalWallRightRun(); }},
    {"se_beginVerticalWallRun", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.wallRun.beginVerticalWallRun(); }},
    {"se_endWallRun", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.wallRun.endWallRun(); }},
};

const char* argumentText(eArgument argument) {
  switch (argument) {
    case ARG_BOOL: return "one bool";
    case ARG_LONG: return "one int";
    default: return "no";
  }
}

}  // namespace

// ---- the controller ------------------------------------------------------------------------

bool aSamplePlayerController::initialiseTraversal(const kGameObjectRecord& record, kiGameLevel& level,
                                                  const kDynamicsBody& body, kString& error) {
  m_pBody = &body;
  m_traversalReady = ledgeGrab.initialise(record, level, body, error) && wallClimb.initialise(record, body, error) &&
                     wallRun.initialise(record, body, error) && ledgeSave.initialise(record, level, error);
  return m_traversalReady;
}

void aSamplePlayerController::onPostCreate(const kGameObjectManager& manager, kiGameLevel& level,
                                           kCollisionComponent* collision, kABCCollisionListener& listener,
                                           float radius) {
  aPlayerControllerBase::onPostCreate(manager, level, collision, listener, radius);
  // Without a collision world there is nothing to search: the components stay idle.
  m_collisionReady = collision != nullptr;
  if (!m_collisionReady) return;
  ledgeGrab.onPostCreate(radius, *collision);
  wallClimb.onPostCreate(radius, *collision);
  wallRun.onPostCreate(radius, *collision);
}

void aSamplePlayerController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aPlayerControllerBase::processResetMessage(partial, commands);
  ledgeGrab.processResetMessage(partial);
  wallClimb.processResetMessage(partial);
  wallRun.processResetMessage(partial);
  ledgeSave.processResetMessage(partial);
  m_walkVelocity = kVectorF3();
  m_pushDirection = kVectorF3();
  m_moveSpeedRatio = 0.0f;
  m_jumpClock = -1.0f;
}

void aSamplePlayerController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  kInputSystem* input = kInputSystem::get();
  tickWithPad(seconds, transform, input != nullptr ? input->getController(0) : nullptr, commands);
}

void aSamplePlayerController::tickWithPad(float seconds, const kTransform& transform, const kInputController* pad,
                                          aControllerCommandStructure& commands) {
  aPlayerControllerBase::tick(seconds, transform, commands);
  if (exclusionTime > 0.0f || exclusionCount > 0) pad = nullptr;
  readPad(seconds, transform, pad, commands);
  if (!m_traversalReady || !m_collisionReady) return;
  // The hero's order: ledge grab, wall run, then wall climb with the push direction.
  const tRequestMark beforeGrab(commands);
  ledgeGrab.tick(seconds, transform, commands);
  reportRequests(m_ownerName, "ledge grab", beforeGrab, commands, transform);
  const tRequestMark beforeRun(commands);
  wallRun.tick(seconds, transform, m_moveSpeedRatio, m_pBody != nullptr && m_pBody->hasGroundContact(), commands);
  reportRequests(m_ownerName, "wall run", beforeRun, commands, transform);
  const tRequestMark beforeClimb(commands);
  wallClimb.tick(seconds, transform, m_moveSpeedRatio, m_pushDirection, commands);
  reportRequests(m_ownerName, "wall climb", beforeClimb, commands, transform);
}

void aSamplePlayerController::readPad(float seconds, const kTransform& transform, const kInputController* pad,
                                      aControllerCommandStructure& commands) {
  m_walkVelocity = kVectorF3();
  m_pushDirection = kVectorF3();
  m_moveSpeedRatio = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  if (pad != nullptr) {
    x = pad->getAnalogAxisValue(eAxisNunchukX);
    y = pad->getAnalogAxisValue(eAxisNunchukY);
  }
  kVectorF3 stick(x, y, 0.0f);
  float intensity = stick.length();
  if (!(intensity >= STICK_DEAD_ZONE)) intensity = 0.0f;  // also a stick that reads NaN
  if (intensity > 1.0f) intensity = 1.0f;
  const kVectorF3 direction = intensity > 0.0f ? stick.normalized() : kVectorF3();
  const bool jumpPressed = pad != nullptr && pad->isButtonPressed(eButtonRemoteA);
  const bool dropPressed = pad != nullptr && pad->isButtonPressed(eButtonRemoteB);
  if (pad != nullptr) {
    if (pad->isButtonPressed(eButtonRemote1)) commands.addEvent(GEAR_ATTACK_EVENT);
    if (pad->isButtonReleased(eButtonRemote1)) commands.addEvent(GEAR_ATTACK_END_EVENT);
    if (pad->isButtonPressed(eButtonRemote2)) commands.addEvent(GEAR_HOVER_EVENT);
    if (pad->isButtonReleased(eButtonRemote2)) commands.addEvent(GEAR_GLIDE_EVENT);
  }

  if (ledgeGrab.isCurrentlyHangingOnLedge()) {
    m_jumpClock = -1.0f;
    ledgeGrab.processLedgeStrafeMovement(x, y, transform, commands);
    if (dropPressed) commands.addEvent(LEDGE_DROP_EVENT);
    return;
  }
  if (m_jumpClock >= 0.0f) {
    // The jump carries the player; the stick still tells the wall run how hard it pushes.
    m_moveSpeedRatio = intensity;
    m_jumpClock += seconds;
    if (m_jumpClock < JUMP_TIME) return;
    m_jumpClock = -1.0f;
    commands.addEvent(JUMP_ENDED_EVENT);
  }
  if (wallClimb.getCurrentWall() != nullptr) {
    wallClimb.processWallClimbMovement(x, y, commands);
    return;
  }
  m_moveSpeedRatio = intensity;
  commands.setMoveSpeedRatio(intensity);
  if (intensity > 0.0f) {
    m_walkVelocity = direction * (WALK_SPEED * intensity);
    m_pushDirection = direction;
    commands.turnToFace(direction, true);
  }
  if (jumpPressed) {
    const kVectorF3 facing = intensity > 0.0f ? direction : transform.getRotate().rotated(aTraversal::FORWARD);
    const kVectorF3 target = transform.getTranslate() + aTraversal::alignedFromForward(facing, JUMP_OFFSET);
    m_walkVelocity = kVectorF3();
    m_jumpClock = 0.0f;
    commands.addEvent(JUMP_EVENT);
    commands.teleportOverTime(target, JUMP_TIME);
  }
}

bool aSamplePlayerController::handleStateMessage(const kToken& name, const kMessageVariantArray& arguments) {
  for (const tStateMessage& message : kStateMessages) {
    if (name != kToken(message.name)) continue;
    const s32 wanted = message.argument == ARG_NONE ? 0 : 1;
    bool flag = false;
    s32 number = 0;
    bool fits = arguments.getCount() == wanted;
    if (fits && message.argument == ARG_BOOL) {
      fits = arguments[0].isType<bool>();
      if (fits) flag = arguments[0].get<bool>();
    } else if (fits && message.argument == ARG_LONG) {
      fits = arguments[0].isType<s32>();
      if (fits) number = arguments[0].get<s32>();
    }
    if (!fits) {
      OSReport("player %s: %s ignored: it takes %s argument\n", m_ownerName.str(), message.name,
               argumentText(message.argument));
      return true;
    }
    if (message.argument == ARG_BOOL) {
      OSReport("player %s: %s(%s)\n", m_ownerName.str(), message.name, flag ? "true" : "false");
    } else if (message.argument == ARG_LONG) {
      OSReport("player %s: %s(%d)\n", m_ownerName.str(), message.name, static_cast<int>(number));
    } else {
      OSReport("player %s: %s()\n", m_ownerName.str(), message.name);
    }
    message.apply(*this, flag, number);
    return true;
  }
  return false;
}

// ---- the character -------------------------------------------------------------------------

aSamplePlayer::~aSamplePlayer() {
  delete m_pGear;
  delete m_pController;
}

bool aSamplePlayer::createController(const kGameObjectRecord& record, kString& error) {
  m_pController = new (kMemorySystem::whatHeap(this)) aSamplePlayerController(getName());
  if (m_pController == nullptr) {
    error = "no memory for the sample player's controller";
    return false;
  }
  aControllerCommandStructure commands;
  if (!m_pController->initialise(record, commands, error)) return false;
  setController(m_pController, commands);
  return true;
}

void aSamplePlayer::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kiGameLevel* level = getGameLevel();
  const kDynamicsBody* body = getBody();
  if (m_pController != nullptr && level != nullptr && body != nullptr &&
      !m_pController->initialiseTraversal(record, *level, *body, error)) {
    OSReport("player %s: no traversal: %s\n", getName().str(), error.str());
    return;
  }
  aPlayer::onPostCreate(record, error);
  if (level != nullptr && error.isEmpty()) createMainCamera(*level);
  // The gear is optional: a record without its items gives a player without it.
  const kArchetypeRecord* kind = record.getArchetypeRecord();
  if (level == nullptr || kind == nullptr || m_pGear != nullptr) return;
  m_pGear = new (kMemorySystem::whatHeap(this)) aSamplePlayerGear(getName());
  kString gearError;
  if (m_pGear != nullptr && !m_pGear->initialise(*kind, *this, *level, gearError))
    OSReport("player %s: no gear: %s\n", getName().str(), gearError.str());
}

// The main camera follows the player from behind, as it will follow the hero.
void aSamplePlayer::createMainCamera(kiGameLevel& level) {
  kGameCameraManager* cameras = level.getGameCameraManager();
  kiGameCamera* camera = cameras != nullptr ? cameras->createCamera(kToken("aQVOrbitalCamera"), kToken("aQVOrbitalCamera"),
                                                                    kToken("PLAYER_MAIN"), 0, true)
                                            : nullptr;
  if (camera == nullptr || &camera->typeinfo() != &aQVOrbitalCamera::s_typeinfo) {
    OSReport("player %s: no orbital camera\n", getName().str());
    if (camera != nullptr) cameras->destroyCamera(*camera);
    return;
  }
  camera->setFocusTarget(*this);
}

void aSamplePlayer::onActivate() {
  aPlayer::onActivate();
  OSReport("player %s: active at %s, traversal %s\n", getName().str(), vectorText(getPosition()).str(),
           m_pController != nullptr && m_pController->isTraversalReady() ? "ready" : "off");
  if (m_pGear != nullptr && m_pGear->isReady()) {
    m_pGear->onActivate();
    OSReport("player %s: gear ready: weapon with %d ammunition types, flutter eye with fuel %.2f\n", getName().str(),
             static_cast<int>(m_pGear->getWeapon().getAmmoComponent().getAmmoTypesCount()),
             static_cast<double>(m_pGear->getFlutterEye().getFuelLevel()));
  }
}

void aSamplePlayer::tick(float seconds) {
  aPlayer::tick(seconds);
  reportStateChange();
  if (m_pGear == nullptr) return;
  m_pGear->tick(seconds);
  // Placed every tick, moving or not: each placement samples the weapon's trail.
  m_pGear->place(getTransform());
}

void aSamplePlayer::doMovement(float seconds) {
  aPlayer::doMovement(seconds);
  // Only instant turns are asked for here, so the facing snaps to the movement's target.
  const aMovementComponent& movement = getMovementComponent();
  if (movement.isSnapToTarget() && !(getRotation() == movement.getTargetRotation()))
    setRotation(movement.getTargetRotation());
  if (m_pController == nullptr) return;
  kVectorF3 impulse = m_pController->getWalkVelocity() * seconds;
  if (impulse.squaredLength() == 0.0f) return;
  m_pController->ledgeSave.handleLedgeSave(getPosition(), impulse, *getStateEngine());
  const bool saved = impulse.squaredLength() == 0.0f;
  // The machine hears every saved frame; the report names the first of a spell.
  if (saved && !m_ledgeSaved) {
    OSReport("player %s: ledge save: event %s at %s\n", getName().str(), aLedgeSaveComponent::LEDGE_SAVE_EVENT.str(),
             vectorText(getPosition()).str());
  }
  m_ledgeSaved = saved;
  addImpulse(impulse);
}

bool aSamplePlayer::processMessage(const kToken& name, const kMessageVariantArray& arguments) {
  if (m_pController != nullptr && m_pController->handleStateMessage(name, arguments)) return true;
  if (m_pGear != nullptr && m_pGear->handleStateMessage(name, arguments)) return true;
  if (name == kToken("se_keepToGround")) {
    kDynamicsBody* body = getBody();
    if (arguments.getCount() != 1 || !arguments[0].isType<bool>()) {
      OSReport("player %s: se_keepToGround ignored: it takes one bool argument\n", getName().str());
    } else if (body != nullptr) {
      // Off the ground the body neither falls nor snaps back down to the floor below.
      body->setAffectedByGravity(arguments[0].get<bool>());
      body->setTracksGround(arguments[0].get<bool>());
    }
    return true;
  }
  return aPlayer::processMessage(name, arguments);
}

void aSamplePlayer::reportStateChange() {
  const kStateEngineWorkingData* data = getStateEngine()->getWorkingData();
  const kState* state = data != nullptr ? data->getCurrentState() : nullptr;
  if (state == nullptr || state->getName() == m_stateName) return;
  const kString at = vectorText(getPosition());
  if (m_stateName.isEmpty()) {
    OSReport("player %s: state %s at %s\n", getName().str(), state->getName().str(), at.str());
  } else {
    OSReport("player %s: state %s -> %s at %s\n", getName().str(), m_stateName.str(), state->getName().str(), at.str());
  }
  m_stateName = state->getName();
}
