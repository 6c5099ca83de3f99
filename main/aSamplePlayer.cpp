#include "main/aSamplePlayer.h"
#include "main/aSampleCameras.h"
#include "main/aSampleText.h"

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "platform/os/os.h"

#include <cmath>
#include <cstring>

const kVectorF3 aSamplePlayerController::JUMP_OFFSET(0.0f, -1.5f, 1.5f);
const kToken aSamplePlayerController::JUMP_ENDED_EVENT("JUMP_ENDED");
const kToken aSamplePlayerController::GEAR_ATTACK_EVENT("GEAR_ATTACK");
const kToken aSamplePlayerController::GEAR_ATTACK_END_EVENT("GEAR_ATTACK_END");
const kToken aSamplePlayerController::GEAR_HOVER_EVENT("GEAR_HOVER");
const kToken aSamplePlayerController::GEAR_GLIDE_EVENT("GEAR_GLIDE");
const kToken aSamplePlayer::RESPAWN_EVENT("RESPAWN");
const kToken aSamplePlayer::DEATH_CALLBACK("samplePlayer_collapsed");
const kToken aSamplePlayer::PIT_DAMAGE_ITEM("fallIntoPitDamage");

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

using tRequestMark = aSamplePlayerController::tRequestMark;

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
    {"se_shouldLedgeGrab", ARG_BOOL, [](aSamplePlayerController& c, bool f, s32) { c.setLedgeGrabbing(f); }},
    {"se_attachToLedge", ARG_LONG, [](aSamplePlayerController& c, bool, s32 id) { c.getLedgeGrab().attachToLedge(id); }},
    {"se_detachFromLedge", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.getLedgeGrab().detachLedgeGrab(); }},
    {"se_testForLedgeGrabJumpUp", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.testForLedgeGrabJumpUp(); }},
    {"se_ledgeStrafingLeft", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.testForLedgeStrafeLeftMovementSafety(); }},
    {"se_ledgeStrafingRight", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.testForLedgeStrafeRightMovementSafety(); }},
    {"se_stoppedLedgeStafing", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.stopTestingForLedgeStrafeMovementSafety(); }},
    {"se_enableLedgeSave", ARG_BOOL, [](aSamplePlayerController& c, bool f, s32) { c.getLedgeSave().enabled = f; }},
    {"se_isWallClimbing", ARG_BOOL, [](aSamplePlayerController& c, bool f, s32) { c.isWallClimbing(f); }},
    {"se_resetWall", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.resetWall(); }},
    {"se_testForClimbOverWallOntoLedge", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.testForClimbOverWallOntoLedge(f); }},
    {"se_testForClimbDownFromWallOntoGround", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.testForClimbDownFromWallOntoGround(f); }},
    {"se_setTestingForHorizontalWallRuns", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.setTestingForHorizontalWallRuns(f); }},
    {"se_setTestingForVerticalWallRuns", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.setTestingForVerticalWallRuns(f); }},
    {"se_setTestingForTerminatingSurfaces", ARG_BOOL,
     [](aSamplePlayerController& c, bool f, s32) { c.setTestingForTerminatingSurfaces(f); }},
    {"se_beginHorizontalWallLeftRun", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.beginHorizontalWallLeftRun(); }},
    {"se_beginHorizontalWallRightRun", ARG_NONE,
     [](aSamplePlayerController& c, bool, s32) { c.beginHorizontalWallRightRun(); }},
    {"se_beginVerticalWallRun", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.beginVerticalWallRun(); }},
    {"se_endWallRun", ARG_NONE, [](aSamplePlayerController& c, bool, s32) { c.endWallRun(); }},
};

const char* argumentText(eArgument argument) {
  switch (argument) {
    case ARG_BOOL: return "one bool";
    case ARG_LONG: return "one int";
    default: return "no";
  }
}

// One command argument as the report shows it.
kString argumentValueText(const kMessageVariant& v) {
  if (v.isType<s32>()) return kString::format("%d", static_cast<int>(v.get<s32>()));
  if (v.isType<float>()) return kString::format("%.2f", static_cast<double>(v.get<float>()));
  if (v.isType<bool>()) return kString(v.get<bool>() ? "true" : "false");
  if (v.isType<kToken>()) return kString::format("'%s'", v.get<kToken>().str());
  if (v.isType<kVectorF3>()) return vectorText(v.get<kVectorF3>());
  return kString("?");
}

}  // namespace

// ---- the controller ------------------------------------------------------------------------

bool aSamplePlayerController::initialiseHero(const kGameObjectRecord& record, kiGameLevel& gameLevel,
                                             const kDynamicsBody& body, kGameObjectManager& objects,
                                             aAudioComponent& audio, kGameObject& owner, kString& error) {
  m_pBody = &body;
  aControllerCommandStructure commands;
  m_traversalReady = initialise(record, gameLevel, body, objects, audio, commands, owner, error);
  return m_traversalReady;
}

void aSamplePlayerController::onPostCreate(const kGameObjectManager& manager, kiGameLevel& gameLevel,
                                           kCollisionComponent* collision, kABCCollisionListener& listener,
                                           float radius) {
  // Without a collision world there is nothing to search: the components stay idle.
  m_collisionReady = collision != nullptr;
  aHeroPlayerController::onPostCreate(manager, gameLevel, collision, listener, radius);
}

void aSamplePlayerController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aHeroPlayerController::processResetMessage(partial, commands);
  m_walkVelocity = kVectorF3();
  m_jumpClock = -1.0f;
  if (partial || !m_respawnPending) return;
  m_respawnPending = false;
  commands.teleport(m_respawnPosition);
  if (m_respawnFacing.squaredLength() > 0.0f) commands.turnToFace(m_respawnFacing, true);
}

void aSamplePlayerController::setRespawnPoint(const kVectorF3& position, const kVectorF3& facing) {
  m_respawnPosition = position;
  m_respawnFacing = facing;
  m_respawnPending = true;
}

void aSamplePlayerController::processButtonStates(float seconds, aControllerCommandStructure& commands) {
  aHeroPlayerController::processButtonStates(seconds, commands);
  m_buttonsEndEvents = commands.getEvents().getCount();
  m_buttonsEndVariables = commands.getVariableChanges().getCount();
  m_buttonsEndCommands = commands.getCommands().getCount();
  m_componentsMark = tRequestMark(commands);
}

void aSamplePlayerController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  kInputSystem* input = kInputSystem::get();
  tickWithPad(seconds, transform, input != nullptr ? input->getController(0) : nullptr, commands);
}

void aSamplePlayerController::tickWithPad(float seconds, const kTransform& transform, const kInputController* pad,
                                          aControllerCommandStructure& commands) {
  m_walkVelocity = kVectorF3();
  if (!m_traversalReady || !m_collisionReady) {
    aPlayerControllerBase::tick(seconds, transform, commands);
    return;
  }
  if (exclusionTime > 0.0f || exclusionCount > 0) pad = nullptr;
  // The gear's events go first: a ledge let go by button 1 must not also start a swing.
  readGearButtons(pad, commands);
  const s32 events = commands.getEvents().getCount();
  const s32 variables = commands.getVariableChanges().getCount();
  const s32 commandCount = commands.getCommands().getCount();
  // Without a pad the buttons are not read: the components' additions start where we are.
  m_buttonsEndEvents = events;
  m_buttonsEndVariables = variables;
  m_buttonsEndCommands = commandCount;
  m_componentsMark = tRequestMark(commands);
  if (m_pBody != nullptr) setHasGroundContact(m_pBody->hasGroundContact());
  aHeroPlayerController::tick(seconds, transform, commands);
  reportControllerChanges(commands, events, variables, commandCount);

  bool jumped = false;
  for (s32 i = events; i < m_buttonsEndEvents; ++i) jumped = jumped || commands.getEvents()[i] == JUMP_EVENT;
  reportRequests(m_ownerName, "traversal", m_componentsMark, commands, transform);
  move(seconds, transform, jumped, commands);
}

void aSamplePlayerController::readGearButtons(const kInputController* pad, aControllerCommandStructure& commands) const {
  if (pad == nullptr) return;
  if (pad->isButtonPressed(eButtonRemote1)) commands.addEvent(GEAR_ATTACK_EVENT);
  if (pad->isButtonReleased(eButtonRemote1)) commands.addEvent(GEAR_ATTACK_END_EVENT);
  if (pad->isButtonPressed(eButtonRemote2)) commands.addEvent(GEAR_HOVER_EVENT);
  if (pad->isButtonReleased(eButtonRemote2)) commands.addEvent(GEAR_GLIDE_EVENT);
}

// What the hero controller added this frame: every event and variable change, each command
// whose arguments differ from the last ones it came with (the camera lock comes every frame),
// and the move-speed ratio when it changed.
void aSamplePlayerController::reportControllerChanges(const aControllerCommandStructure& c, s32 events, s32 variables,
                                                      s32 commandCount) {
  for (s32 i = events; i < m_buttonsEndEvents; ++i)
    OSReport("player %s: controller: event %s\n", m_ownerName.str(), c.getEvents()[i].str());
  for (s32 i = variables; i < m_buttonsEndVariables; ++i) {
    kToken name;
    const kString value = changerValueText(*c.getVariableChanges()[i], name);
    OSReport("player %s: controller: variable %s = %s\n", m_ownerName.str(), name.str(), value.str());
  }
  for (s32 i = commandCount; i < m_buttonsEndCommands; ++i) {
    const aControllerCommandStructure::tCommand& command = c.getCommands()[i];
    kString arguments;
    for (s32 a = 0; a < command.arguments.getCount(); ++a)
      arguments += kString::format("%s%s", a == 0 ? "" : ", ", argumentValueText(command.arguments[a]).str());
    tReportedCommand* last = nullptr;
    for (tReportedCommand& entry : m_reportedCommands)
      if (entry.name == command.name) last = &entry;
    if (last != nullptr && last->arguments == arguments) continue;
    if (last == nullptr) last = m_reportedCommands.add(tReportedCommand{command.name, arguments});
    if (last != nullptr) last->arguments = arguments;
    OSReport("player %s: controller: command %s(%s)\n", m_ownerName.str(), command.name.str(), arguments.str());
  }
  const float ratio = getCurrentMoveSpeedRatio();
  if (std::fabs(ratio - m_reportedRatio) >= 0.005f) {
    OSReport("player %s: controller: move speed ratio %.2f\n", m_ownerName.str(), static_cast<double>(ratio));
    m_reportedRatio = ratio;
  }
}

void aSamplePlayerController::move(float seconds, const kTransform& transform, bool jumped,
                                   aControllerCommandStructure& commands) {
  if (getLedgeGrab().isCurrentlyHangingOnLedge() || getWallClimb().getCurrentWall() != nullptr) {
    m_jumpClock = -1.0f;
    return;
  }
  if (m_jumpClock >= 0.0f) {
    // The jump carries the player.
    m_jumpClock += seconds;
    if (m_jumpClock < JUMP_TIME) return;
    m_jumpClock = -1.0f;
    commands.addEvent(JUMP_ENDED_EVENT);
  }
  const kVectorF3 direction = commands.getMoveDirection();
  const float ratio = getCurrentMoveSpeedRatio();
  if (ratio > 0.0f && direction.squaredLength() > 0.0f) m_walkVelocity = direction * (WALK_SPEED * ratio);
  if (jumped) {
    const kVectorF3 facing =
        direction.squaredLength() > 0.0f ? direction : transform.getRotate().rotated(aTraversal::FORWARD);
    const kVectorF3 target = transform.getTranslate() + aTraversal::alignedFromForward(facing, JUMP_OFFSET);
    m_walkVelocity = kVectorF3();
    m_jumpClock = 0.0f;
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
  // The hero's items need the body and the level: they are read once the object is made.
  if (!m_pController->aPlayerControllerBase::initialise(record, commands, error)) return false;
  setController(m_pController, commands);
  return true;
}

s32 aSamplePlayer::getThunk(const char* name) const {
  static const kToken defender("kiMediatedDefender");
  if (name != nullptr && kToken(name) == defender) return aInterfaceThunk<kiMediatedDefender>(*this);
  return aPlayer::getThunk(name);
}

void aSamplePlayer::onDeactivate() {
  aPlayer::onDeactivate();
  kiGameLevel* level = getGameLevel();
  if (level != nullptr && level->getMediator() != nullptr) level->getMediator()->deregisterDefender(this);
}

void aSamplePlayer::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kiGameLevel* level = getGameLevel();
  const kDynamicsBody* body = getBody();
  kGameObjectManager* objects = getGameObjectManager();
  if (m_pController != nullptr && level != nullptr && body != nullptr && objects != nullptr) {
    aAudioComponent* audio = getAudioComponent();
    if (audio == nullptr) {
      error = "no audio component for the hero controller";
    } else {
      m_pController->initialiseHero(record, *level, *body, *objects, *audio, *this, error);
    }
    if (!error.isEmpty()) {
      OSReport("player %s: no traversal: %s\n", getName().str(), error.str());
      return;
    }
  }
  aPlayer::onPostCreate(record, error);
  if (level != nullptr && error.isEmpty()) createMainCamera(*level);
  const kArchetypeRecord* kind = record.getArchetypeRecord();
  m_safePoint = getPosition();
  kString itemError;
  if (kind != nullptr && !kRecordItems::readItem(*kind, PIT_DAMAGE_ITEM, m_pitDamage, itemError)) m_pitDamage = 0.0f;
  // The gear is optional: a record without its items gives a player without it.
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
  m_pCamera = static_cast<aQVOrbitalCamera*>(camera);
  sampleFitFollowCamera(*m_pCamera);
}

void aSamplePlayer::onActivate() {
  aPlayer::onActivate();
  registerMessage(DEATH_CALLBACK, ktMessageFunc(*this, &aSamplePlayer::message_collapsed));
  // The level's enemies share their attack tickets out against it.
  kMediator* mediator = getGameLevel() != nullptr ? getGameLevel()->getMediator() : nullptr;
  if (mediator != nullptr && mediator->getDefender() != this && !mediator->registerDefender(this))
    OSReport("player %s: the attack mediator already has a defender\n", getName().str());
  listenForEvent(PLAYER_DEATH_EVENT, kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aSamplePlayer::event_playerDeath));
  // Controller 0's mapped actions steer the player.
  if (aControllerSystem* controls = aControllerSystem::get();
      controls != nullptr && m_pController != nullptr && m_pController->getAssignedController() == nullptr)
    m_pController->assignController(controls->getLocalController(0));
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
  reportWalk();
  updateSafePoint(seconds);
  if (isDead()) {
    // The machine hears the call every tick from the delay on, whatever state it is in.
    const bool first = m_deadClock < RESPAWN_DELAY;
    m_deadClock += seconds;
    if (m_deadClock >= RESPAWN_DELAY) {
      if (first)
        OSReport("player %s: event %s after %.1f s dead\n", getName().str(), RESPAWN_EVENT.str(),
                 static_cast<double>(RESPAWN_DELAY));
      getStateEngine()->setEvent(RESPAWN_EVENT);
    }
  }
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
  // The dead do not walk.
  if (m_pController == nullptr || isDead()) return;
  kVectorF3 impulse = m_pController->getWalkVelocity() * seconds;
  if (impulse.squaredLength() == 0.0f) return;
  m_pController->handleLedgeSave(getPosition(), impulse, *getStateEngine());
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
  // The hero's commands have no handler on the sample player yet: the controller reports them.
  if (strncmp(name.str(), "controller_", 11) == 0) return true;
  if (name == kToken("se_informPlayStateOfDeath"))
    OSReport("player %s: tells the play state %s\n", getName().str(), PLAYER_DEATH_MESSAGE.str());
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

// The walk as it starts and ends, so that a run shows the route taken.
void aSamplePlayer::reportWalk() {
  const bool walking =
      m_pController != nullptr && !isDead() && m_pController->getWalkVelocity().squaredLength() > 0.0f;
  if (walking == m_walking) return;
  m_walking = walking;
  OSReport("player %s: %s at %s\n", getName().str(), walking ? "starts walking" : "stops", vectorText(getPosition()).str());
}

// ---- hits, death and return -------------------------------------------------------------------

void aSamplePlayer::feedValuesIntoStateEngine(float seconds) {
  aPlayer::feedValuesIntoStateEngine(seconds);
  const kStateEngineWorkingData* data = getStateEngine()->getWorkingData();
  if (data == nullptr) return;
  // An event stays recorded for a while: each is reported once, by the frame it came in.
  const struct {
    const kToken& name;
    s32& stamp;
  } events[] = {{HIT_EVENT, m_hitStamp}, {TAKING_DAMAGE_EVENT, m_damageStamp}};
  for (const auto& e : events) {
    const s32 stamp = data->getFrameStamp(e.name);
    if (stamp < 0 || stamp == e.stamp) continue;
    e.stamp = stamp;
    OSReport("player %s: event %s\n", getName().str(), e.name.str());
  }
}

void aSamplePlayer::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                                 s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = isDead();
  const float before = lifeComponent.getHealth();
  aPlayer::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (wasDead) return;
  const float counted = before - lifeComponent.getHealth();
  OSReport("player %s: hit by %s of %d for %.0f, health %.0f of %.0f\n", getName().str(),
           sampleDamageTypes(mask.toMask()).str(), static_cast<int>(attackerId), static_cast<double>(counted),
           static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
  if (isDead()) OSReport("player %s: dead by %s\n", getName().str(), sampleDamageTypes(mask.toMask()).str());
}

// Standing on the ground, not carried by a jump, a hang or a climb.
void aSamplePlayer::updateSafePoint(float seconds) {
  const kDynamicsBody* body = getBody();
  const bool standing = !isDead() && body != nullptr && body->hasGroundContact() && m_pController != nullptr &&
                        !m_pController->isJumping() && !m_pController->getLedgeGrab().isCurrentlyHangingOnLedge() &&
                        m_pController->getWallClimb().getCurrentWall() == nullptr;
  if (!standing) return;
  m_safePointClock += seconds;
  if (m_safePointClock < SAFE_POINT_TIME) return;
  m_safePointClock = 0.0f;
  m_safePoint = getPosition();
}

void aSamplePlayer::handleFellIntoPit(s32 pit, s32, bool) {
  if (isDead()) return;
  sufferDamage(pit, aDamageMask::getMaskFromToken(FALLING_DAMAGE_TYPE), kVectorF3(0.0f, -1.0f, 0.0f), m_pitDamage,
               aBodyComponent::INVALID_BODY_PART_INDEX, false);
  if (isDead()) {
    m_diedInPit = true;
    OSReport("player %s: fell into pit %d and dies\n", getName().str(), static_cast<int>(pit));
    return;
  }
  kTransform back = getTransform();
  back.setTranslate(m_safePoint);
  doTeleport(back);
  if (m_pCamera != nullptr) m_pCamera->reset(back);
  if (m_pController != nullptr) {
    m_pController->setGamePadAccessExclusionTime(aStandardHero::PIT_GAME_PAD_EXCLUSION_TIME);
    m_pController->holdMovementUntilReleased();
  }
  OSReport("player %s: fell into pit %d, sent back to %s, health %.0f of %.0f\n", getName().str(),
           static_cast<int>(pit), vectorText(getPosition()).str(), static_cast<double>(lifeComponent.getHealth()),
           static_cast<double>(lifeComponent.getMaxHealth()));
}

void aSamplePlayer::message_collapsed(float damage) {
  OSReport("player %s: death callback %s(%.0f)\n", getName().str(), DEATH_CALLBACK.str(), static_cast<double>(damage));
  death_defaultHandler(damage);
}

void aSamplePlayer::event_playerDeath(s32, s32, s32 attackerId, s32 playerId) {
  OSReport("statistics: %s of %d by %d\n", PLAYER_DEATH_EVENT.str(), static_cast<int>(playerId),
           static_cast<int>(attackerId));
}

bool aSamplePlayer::findRespawnPoint(kVectorF3& position, kVectorF3& facing, s32& number) const {
  const kGameObjectManager* objects = getGameObjectManager();
  if (objects == nullptr) return false;
  const aCheckpoint* best = nullptr;
  const s32 count = objects->getRegisteredCount();
  // Placed objects carry their record's id: the walk ends once every registered one was seen.
  for (s32 id = 0, seen = 0; seen < count && id < 100000; ++id) {
    kGameObject* object = objects->getGameObject(id);
    if (object == nullptr) continue;
    ++seen;
    if (!object->typeinfo().isKindOf(aCheckpoint::s_typeinfo)) continue;
    const aCheckpoint* checkpoint = static_cast<const aCheckpoint*>(object);
    if (checkpoint->isReached() && (best == nullptr || checkpoint->getCheckpointNumber() > best->getCheckpointNumber()))
      best = checkpoint;
  }
  if (best == nullptr) return false;
  position = best->getSpawnPosition(0);
  facing = best->getPlayerFaceDirection();
  number = best->getCheckpointNumber();
  return true;
}

void aSamplePlayer::doProcessResetMessage(bool partial) {
  const bool wasDead = isDead();
  s32 checkpoint = -1;
  kVectorF3 position;
  kVectorF3 facing;
  // Only a return from death goes back to a checkpoint.
  if (!partial && wasDead && m_pController != nullptr) {
    if (findRespawnPoint(position, facing, checkpoint))
      m_pController->setRespawnPoint(position, facing);
    else if (m_diedInPit)
      // Where it fell is no place to come back to: the last ground it stood on is.
      m_pController->setRespawnPoint(m_safePoint, kVectorF3());
  }
  if (!partial) m_diedInPit = false;
  aPlayer::doProcessResetMessage(partial);
  m_deadClock = 0.0f;
  if (!wasDead || isDead()) return;
  if (checkpoint >= 0)
    OSReport("player %s: back at checkpoint %d, at %s, health %.0f of %.0f\n", getName().str(),
             static_cast<int>(checkpoint), vectorText(getPosition()).str(),
             static_cast<double>(lifeComponent.getHealth()), static_cast<double>(lifeComponent.getMaxHealth()));
  else
    OSReport("player %s: back where it fell, at %s, health %.0f of %.0f\n", getName().str(),
             vectorText(getPosition()).str(), static_cast<double>(lifeComponent.getHealth()),
             static_cast<double>(lifeComponent.getMaxHealth()));
}
