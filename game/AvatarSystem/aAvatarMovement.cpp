// How the world moves a character outside its own controller: teleports and respawns, slides
// after knockbacks, the per-tick movement step, held objects it must not collide with,
// conveyors, material zones and their footstep sounds, height synchronisation, visibility.
#include <string>

#include "engine/core/WorldSystem/kInstance.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/UtilitySystem/aMathsUtil.h"

namespace {
const kVectorF3 AVATAR_MOVE_FORWARD_AXIS(0.0f, -1.0f, 0.0f);
const kToken AVATAR_FOOTFALL_TAG("FOOTFALL");
const kToken AVATAR_BODYFALL_TAG("BODYFALL");
}  // namespace

// ---- teleports and slides ---------------------------------------------------------------------

void aAvatar::message_teleport(const kVectorF3& position, const kVectorF3& facing) {
  kTransform t = getTransform();
  t.setTranslate(position);
  t.setRotate(aMathsUtil::alignQuaternion(AVATAR_MOVE_FORWARD_AXIS, facing));
  doTeleport(t);
}

void aAvatar::message_respawn(const kVectorF3& position, const kVectorF3& facing) {
  doProcessResetMessage(false);
  message_teleport(position, facing);
}

void aAvatar::doTeleport(const kTransform& transform) {
  movementComponent.processResetMessage(true, transform);
  controlManager.resetControllersOnly(true);
  setTransform(transform);
  fallStartHeight = transform.getTranslate().z;
  justTeleported = true;
}

void aAvatar::message_broadcast(const kToken& name) {
  if (!shouldBroadcast()) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(static_cast<kGameObject*>(this)));
  broadcastMessage(name, arguments);
}

// Keeps the speed and decay of the last hit's slide, along the given direction.
void aAvatar::message_slideBack(float durationFactor, float speedScale, const kVectorF3& direction) {
  if (!(durationFactor > 0.0f)) return;
  movementComponent.slideBackRotation = aMathsUtil::alignQuaternion(AVATAR_MOVE_FORWARD_AXIS, direction);
  movementComponent.slideBackRemaining = 1.0f;
  movementComponent.slideBackDecayScale = 1.0f / durationFactor;
  movementComponent.slideBackSpeedScale = speedScale;
}

void aAvatar::handleChangeFacingOnKnockBack() { movementComponent.turnToFace(knockbackDirection, true); }

// ---- the movement step ------------------------------------------------------------------------

void aAvatar::doMovement(float seconds) {
  const kTransform delta = visualsComponent.getAnimationDriveDelta();
  if (kDynamicsBody* body = getBody()) movementComponent.setGroundNormal(body->getGroundNormal());
  const kQuatF4 rotation = movementComponent.updateFaceRotation(seconds, getRotation(), delta);
  setRotation(rotation);
  const kQuatF4 reference =
      movementComponent.getMoveInControllerDirection() ? movementComponent.getTargetRotation() : getRotation();
  const aAvatarArchetype* archetype = getAvatarArchetype();
  kVectorF3 impulse =
      movementComponent.updateMovementImpulse(seconds, reference, delta, archetype != nullptr ? archetype->weight : 0);
  onMovement(impulse);
  if (!controlManager.wasTeleportedThisTick() && !justTeleported) addImpulse(impulse);
  justTeleported = false;
  kVectorF3 end;
  if (movementComponent.needToFinishTranslateOverTime(end)) requestMove(end);
}

// ---- held objects ---------------------------------------------------------------------------------

void aAvatar::addGameObjectCollisionIgnorance(const kGameObject& object) {
  ++collisionIgnoredObjects.get(&object);
}

void aAvatar::removeGameObjectCollisionIgnorance(const kGameObject& object) {
  auto* entry = collisionIgnoredObjects.find(&object);
  if (entry == collisionIgnoredObjects.end()) return;
  if (--entry->data() <= 0) collisionIgnoredObjects.remove(entry);
}

// ---- material zones -------------------------------------------------------------------------------

void aAvatar::enterMaterialZone(const kToken& material, const float& priority) {
  materialZones.add(tMaterialZone{material, priority});
  setHighestMaterial();
}

void aAvatar::exitMaterialZone(const kToken& material, const float& priority) {
  for (s32 i = 0; i < materialZones.getCount(); ++i) {
    if (materialZones[i].material == material && materialZones[i].priority == priority) {
      materialZones.removeAt(i);
      break;
    }
  }
  setHighestMaterial();
}

// The earliest of equal priorities wins; zones of priority 0 or less never do.
void aAvatar::setHighestMaterial() {
  float best = 0.0f;
  kToken material;
  for (s32 i = 0; i < materialZones.getCount(); ++i) {
    if (materialZones[i].priority > best) {
      best = materialZones[i].priority;
      material = materialZones[i].material;
    }
  }
  setImpactCues(material);
}

void aAvatar::setImpactCues(const kToken& material) {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (audioComponent == nullptr || archetype == nullptr) return;
  const aSoundCueResponseComponentFoundation& cues = archetype->soundCueResponseFoundation;
  kToken footFall = cues.footFallSoundCue;
  kToken bodyFall = cues.bodyFallSoundCue;
  if (!material.isEmpty()) {
    footFall = kToken((std::string(footFall.str()) + "_" + material.str()).c_str());
    bodyFall = kToken((std::string(bodyFall.str()) + "_" + material.str()).c_str());
  }
  audioComponent->setCueSubstitution(AVATAR_FOOTFALL_TAG, footFall);
  audioComponent->setCueSubstitution(AVATAR_BODYFALL_TAG, bodyFall);
}

// ---- body state and visibility --------------------------------------------------------------------

void aAvatar::setHeightSynch(bool synch) {
  kDynamicsBody* body = getBody();
  if (body == nullptr) return;
  body->setHeightSynch(synch, synch ? -body->getGravityDir().getReinterpretedAsVectorF3() : kVectorF3(0.0f, 0.0f, 0.0f));
}

void aAvatar::setCollisionActivated(bool activated) {
  if (bodyComponent != nullptr) bodyComponent->setAllBodyPartsCollisionActivated(activated);
}

void aAvatar::setAlpha(u8 alpha) {
  if (alpha == 0) {
    setVisible(false);
    return;
  }
  setVisible(true);
  visualsComponent.setAlpha(alpha);
}

void aAvatar::setVisible(bool visible) {
  kInstance* const instances[2] = {visualsComponent.getActorInstance(), visualsComponent.getShadowInstance()};
  for (kInstance* instance : instances) {
    if (instance == nullptr) continue;
    if (instance->getPropertyMask().testFlag(kInstance::ePropertyVisible) != visible)
      instance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
  }
}
