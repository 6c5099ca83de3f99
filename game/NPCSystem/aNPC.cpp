#include "game/NPCSystem/aNPC.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/NPCSystem/aNPCController.h"
#include "game/PathSystem/aPath.h"
#include "platform/floatcast.h"

const kFrameworkTypeInfo aNPCArchetype::s_typeinfo = {"aNPCArchetype", &aAvatarArchetype::s_typeinfo};
const kToken aNPCArchetype::NO_LOOPING_SOUND_CUE_NAME("");
const kFrameworkTypeInfo aNPC::s_typeinfo = {"aNPC", &aAvatar::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aNPCArchetype)

namespace {
const kToken NPC_NOTIFICATION_EXAMINATION_DISTANCE("notificationExaminationDistance");
const kToken NPC_BEING_REVIVED_EVENT("BEING_REVIVED");
const float NPC_ZERO_MARGIN = 1.0e-6f;
}  // namespace

// ---- aNPCArchetype ----------------------------------------------------------------------------

bool aNPCArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                               kString& error) {
  if (!aAvatarArchetype::initialise(record, manager, level, error)) return false;
  return readNPCItems(record, error);
}

bool aNPCArchetype::readNPCItems(const kArchetypeRecord& record, kString& error) {
  idleLoopingSoundCueName = getValueFromRecord<kToken>(record, kToken("idleLoopingSoundCueName"), error);
  if (!error.isEmpty()) return false;
  engagedLoopingSoundCueName = getValueFromRecord<kToken>(record, kToken("engagedLoopingSoundCueName"), error);
  if (!error.isEmpty()) return false;
  typeIsRevivable = getValueFromRecord<bool>(record, kToken("typeIsRevivable"), error);
  if (!error.isEmpty()) return false;
  notificationExaminationDistance = getValueFromRecord<float>(record, NPC_NOTIFICATION_EXAMINATION_DISTANCE, error);
  if (!error.isEmpty()) return false;
  deathFadeOutTime = getValueFromRecord<float>(record, kToken("deathFadeOutTime"), error);
  return error.isEmpty();
}

kGameObject* aNPCArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aNPC>(record, error);
}

// ---- aNPC -------------------------------------------------------------------------------------

aNPC::~aNPC() { delete controller; }

namespace {
template <class I>
s32 npcInterfaceOffset(const aNPC& npc) {
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(&npc)) -
                          reinterpret_cast<const char*>(static_cast<const kGameObject*>(&npc)));
}
}  // namespace

s32 aNPC::getThunk(const char* name) const {
  const s32 avatar = aAvatar::getThunk(name);
  if (avatar >= 0 || name == nullptr) return avatar;
  const kToken wanted(name);
  if (wanted == kToken("aiNPC")) return npcInterfaceOffset<aiNPC>(*this);
  if (wanted == kToken("aiRevivable")) return npcInterfaceOffset<aiRevivable>(*this);
  if (wanted == kToken("aiSpawnedChild")) return npcInterfaceOffset<aiSpawnedChild>(*this);
  if (wanted == kToken("kiAuralNotificationListener")) return npcInterfaceOffset<kiAuralNotificationListener>(*this);
  return -1;
}

const aNPCArchetype* aNPC::getNPCArchetype() const {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  const kFrameworkTypeInfo* type = archetype != nullptr ? &archetype->typeinfo() : nullptr;
  for (; type != nullptr; type = type->parent)
    if (type == &aNPCArchetype::s_typeinfo) return static_cast<const aNPCArchetype*>(archetype);
  return nullptr;
}

bool aNPC::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aAvatar::doInitialise(record, archetype, error)) return false;
  const ktArray<kToken>& names =
      kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken("objectsToSpawnOnDeath"), error);
  if (!error.isEmpty()) return false;
  for (const kToken& name : names) objectsToSpawnOnDeath.add(name);
  const kVectorF3 face = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("npcFaceDirection"), error);
  if (!error.isEmpty()) return false;

  // The placed facing, in the placed object's frame; the front of a character is -Y.
  const kTransform& placed = record.getTransform();
  kVectorF3 d = placed.getRotate().rotated(face);
  const float squared = d.squaredLength();
  d = squared < NPC_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : d / kMath::sqrt(squared);
  kQuatF4 rotation;
  if (squared >= NPC_ZERO_MARGIN) {
    const kVectorF3 f(0.0f, -1.0f, 0.0f);
    kVectorF3 h = f + d;
    const float hSquared = h.squaredLength();
    if (hSquared >= NPC_ZERO_MARGIN && kMath::sqrt(hSquared) > NPC_ZERO_MARGIN) {
      h = h / kMath::sqrt(hSquared);
      const kVectorF3 axis = f.crossed(h);
      rotation = kQuatF4(axis.x, axis.y, axis.z, f.dot(h));
    } else {
      rotation = kQuatF4(0.0f, 0.0f, 1.0f, 0.0f);
    }
  }
  setRotation(rotation);
  setTransform(kTransform(placed.getTranslate(), rotation, placed.getScale()));
  // The placed facing is also where a back-track returns to.
  kGameObject::onLevelProgressionAdvance();
  flagTransformModified(true);

  const aNPCArchetype* npcArchetype = getNPCArchetype();
  if (stateEngine != nullptr && npcArchetype != nullptr)
    stateEngine->setVariable(NPC_NOTIFICATION_EXAMINATION_DISTANCE, npcArchetype->getNotificationExaminationDistance());
  stopLoopingSound();
  deathFadeTimer = 0.0f;
  setAlpha(255);
  revivalWaitCount = 0;
  return true;
}

bool aNPC::createController(const kGameObjectRecord& record, kString& error) {
  controller = new (kMemorySystem::whatHeap(this)) aNPCController();
  if (controller == nullptr) {
    error = "Unable to allocate memory for a new NPC controller";
    return false;
  }
  aControllerCommandStructure commands;
  if (!controller->initialise(record, commands, error)) return false;
  aAvatar::setController(controller, commands);
  return true;
}

void aNPC::setController(aNPCController* npcController, const aControllerCommandStructure& commands) {
  aAvatar::setController(npcController, commands);
  controller = npcController;
}

void aNPC::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aAvatar::onPostCreate(record, error);
  if (controller != nullptr) controller->followConstraintOf(*this);
}

void aNPC::tick(float seconds) {
  aAvatar::tick(seconds);
  if (deathFadeTimer <= 0.0f) return;
  deathFadeTimer -= seconds;
  if (deathFadeTimer <= 0.0f) {
    deathFadeTimer = 0.0f;
    hideAndStartDestruction();
  }
  const aNPCArchetype* archetype = getNPCArchetype();
  const float total = archetype != nullptr ? archetype->getDeathFadeOutTime() : 0.0f;
  setAlpha(total > 0.0f ? FloatToLowByte(255.0f * deathFadeTimer / total) : 0);
}

void aNPC::onFinalizeTransform(const kTransform& transform) {
  aAvatar::onFinalizeTransform(transform);
  if (controller == nullptr || !controller->isAutoAimOn()) return;
  // Aims from the projectile bone; without one, from the character's own transform.
  kTransform bone;
  if (getVisualsComponent().getModelSpaceBoneTransform(aVisualsComponent::PROJECTILE_NODE, bone))
    controller->setAutoAimSourceTransform(bone);
  else
    controller->setAutoAimSourceTransform(transform);
}

void aNPC::onActivate() {
  aAvatar::onActivate();
  registerMessage(kToken("setPatrolPath"), ktMessageFunc(*this, &aNPC::message_setPatrolPath));
  registerMessage(kToken("se_killMe"), ktMessageFunc(*this, &aNPC::se_killMe));
  registerMessage(kToken("se_setConstraintStatus"), ktMessageFunc(*this, &aNPC::se_setConstraintStatus));
  registerMessage(kToken("se_turnToFaceFocus"), ktMessageFunc(*this, &aNPC::se_turnToFaceFocus));
  registerMessage(kToken("se_snapToFaceFocus"), ktMessageFunc(*this, &aNPC::se_snapToFaceFocus));
  registerMessage(kToken("se_driftToNextWaypoint"), ktMessageFunc(*this, &aNPC::se_driftToNextWaypoint));
  registerMessage(kToken("se_spawnObjectsOnDeath"), ktMessageFunc(*this, &aNPC::se_spawnObjectsOnDeath));
  registerMessage(kToken("se_setClosestWaypoint"), ktMessageFunc(*this, &aNPC::se_setClosestWaypoint));
  registerMessage(kToken("se_setAutoAim"), ktMessageFunc(*this, &aNPC::se_setAutoAim));
  registerMessage(kToken("se_clearNotifications"), ktMessageFunc(*this, &aNPC::se_clearNotifications));
  registerMessage(kToken("se_avoidObstruction"), ktMessageFunc(*this, &aNPC::se_avoidObstruction));
  registerMessage(kToken("se_stopAvoidingObstruction"), ktMessageFunc(*this, &aNPC::se_stopAvoidingObstruction));
  registerMessage(kToken("controller_playLoopingSound"), ktMessageFunc(*this, &aNPC::controller_playLoopingSound));
  registerMessage(kToken("death_defaultNPCHandler"), ktMessageFunc(*this, &aNPC::death_defaultNPCHandler));
  if (controller != nullptr) controller->onActivate();
  kiGameLevel* level = getGameLevel();
  if (kAuralNotificationManager* hearing = level != nullptr ? level->getAuralNotificationManager() : nullptr)
    hearing->registerListener(this);
}

void aNPC::onDeactivate() {
  aAvatar::onDeactivate();
  if (controller != nullptr) controller->onDeactivate();
  kiGameLevel* level = getGameLevel();
  if (kAuralNotificationManager* hearing = level != nullptr ? level->getAuralNotificationManager() : nullptr)
    hearing->deregisterListener(this);
}

void aNPC::onLevelProgressionAdvance() {
  aAvatar::onLevelProgressionAdvance();
  if (isDead()) destroySelf();
}

void aNPC::doProcessResetMessage(bool partial) {
  aAvatar::doProcessResetMessage(partial);
  const aNPCArchetype* archetype = getNPCArchetype();
  if (stateEngine != nullptr && archetype != nullptr)
    stateEngine->setVariable(NPC_NOTIFICATION_EXAMINATION_DISTANCE, archetype->getNotificationExaminationDistance());
  stopLoopingSound();
  if (!partial) {
    deathFadeTimer = 0.0f;
    // A finished fade hid the visuals: show them again before the alpha returns.
    if (isHidden()) getVisualsComponent().setVisibility(true, false);
    setAlpha(255);
    // A kill request from before the back-track must not hide the living character later.
    killRequested = false;
  }
  revivalWaitCount = 0;
}

void aNPC::onDeath() {
  aAvatar::onDeath();
  if (controller != nullptr) controller->ownerDied();
}

void aNPC::setPatrolPath(const kToken& name) {
  if (controller != nullptr) controller->setPatrolPath(name);
}

void aNPC::destroySelf() {
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
  stopLoopingSound();
}

bool aNPC::canBeRevived() const {
  const aNPCArchetype* archetype = getNPCArchetype();
  return archetype != nullptr && archetype->isTypeRevivable();
}

void aNPC::cancelWaitForRevival(const kGameObject&) {
  // A cancel without a wait must neither drive the count below zero nor run the removal again.
  if (revivalWaitCount <= 0) return;
  --revivalWaitCount;
  if (revivalWaitCount == 0 && killRequested) removalStep();
}

void aNPC::revive() {
  if (stateEngine != nullptr) stateEngine->setEvent(NPC_BEING_REVIVED_EVENT);
}

void aNPC::handleAuralNotification(const kAuralNotification& notification, float distanceSq) {
  if (controller != nullptr) controller->handleAuralNotification(notification, distanceSq);
}

void aNPC::overrideConstraint(kiConstraint* constraint) {
  setConstraint(constraint);
  if (controller != nullptr) controller->followConstraintOf(*this);
}

void aNPC::se_killMe() {
  killRequested = true;
  // Revivers waiting postpone the removal; the last to give up completes it.
  if (revivalWaitCount > 0) return;
  removalStep();
}

void aNPC::removalStep() {
  const aNPCArchetype* archetype = getNPCArchetype();
  const float fade = archetype != nullptr ? archetype->getDeathFadeOutTime() : 0.0f;
  if (fade > 0.0f) {
    deathFadeTimer = fade;
    return;
  }
  setVisible(false);
  hideAndStartDestruction();
}

void aNPC::hideAndStartDestruction() {
  getVisualsComponent().setVisibility(false, false);
  startDestructionEvents();
  if (spawnedByCreator) destroySelf();
}

bool aNPC::isHidden() { return getVisualsComponent().getDamageEffects().isTransparent(); }

u8 aNPC::getAlpha() { return isHidden() ? 0 : getVisualsComponent().getAlpha(); }

void aNPC::se_turnToFaceFocus(const kToken& focus) {
  if (controller != nullptr) controller->setFocus(focus, false);
}

void aNPC::se_snapToFaceFocus(const kToken& focus) {
  if (controller != nullptr) controller->setFocus(focus, true);
}

void aNPC::se_driftToNextWaypoint(bool on) {
  if (controller != nullptr) controller->driftToNextWaypoint(on);
  // Drifting pushes the character along instead of walking it.
  getMovementComponent().setAffectedByForce(on);
}

void aNPC::se_spawnObjectsOnDeath() {
  // The visuals place what they spawn with the body's help; without a body nothing is spawned.
  const kDynamicsBody* body = getBody();
  if (body == nullptr) return;
  const kString centre(aVisualsComponent::CENTER_POSITION.str());
  for (const kToken& name : objectsToSpawnOnDeath) {
    if (name == kToken::EMPTY) continue;
    getVisualsComponent().spawnObject(name, centre, false, *this, *body);
  }
}

void aNPC::se_setClosestWaypoint() {
  if (controller != nullptr) controller->setClosestWaypoint();
}

void aNPC::se_setAutoAim(bool on) {
  if (controller != nullptr) controller->setAutoAim(on);
}

void aNPC::se_clearNotifications() {
  if (controller != nullptr) controller->clearNotifications();
}

void aNPC::se_avoidObstruction() {
  if (controller != nullptr) controller->startAvoidingObstruction();
}

void aNPC::se_stopAvoidingObstruction() {
  if (controller != nullptr) controller->stopAvoidingObstruction();
}

void aNPC::controller_playLoopingSound(bool engaged) {
  const aNPCArchetype* archetype = getNPCArchetype();
  if (archetype == nullptr) return;
  const kToken& cue = engaged ? archetype->getEngagedLoopingSoundCueName() : archetype->getIdleLoopingSoundCueName();
  if (cue == aNPCArchetype::NO_LOOPING_SOUND_CUE_NAME) return;
  if (aAudioComponent* audio = getAudioComponent())
    audio->playLoopingTrack(cue, aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 0);
}

void aNPC::stopLoopingSound() {
  if (aAudioComponent* audio = getAudioComponent()) audio->stopLoopingTrack(0.0f, 0);
}
