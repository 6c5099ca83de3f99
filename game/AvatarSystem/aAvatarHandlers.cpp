// The names every character answers: messages from other objects, script functions, state
// machine actions, controller commands, body-part hits and the default death callback. The
// table is registered afresh at each activation, in this order; character kinds add their own.
#include <cmath>
#include <cstdio>

#include "engine/core/External/kSystem.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/AvatarSystem/aAvatarController.h"
#include "game/BodySystem/aBodyComponent.h"

namespace {
const kToken HANDLER_MESSAGE_TELEPORT("message_teleport");
const kToken HANDLER_MESSAGE_RESPAWN("message_respawn");
const kToken HANDLER_MESSAGE_BROADCAST("message_broadcast");
const kToken HANDLER_MESSAGE_SLIDE_BACK("message_slideBack");
const kToken HANDLER_SPAWN_EFFECT("se_spawnEffect");
const kToken HANDLER_SHAKE_CAMERA("se_shakeCamera");
const kToken HANDLER_SET_KNOCKBACK_DIRECTION("se_setKnockbackDirection");
const kToken HANDLER_RESET_PRE_KNOCKBACK_DIRECTION("se_resetPreKnockbackDirection");
const kToken HANDLER_STOP_SLIDE_BACK("se_stopSlideBack");
const kToken HANDLER_ATTACH_ATTACHMENT("se_attachAttachment");
const kToken HANDLER_DETACH_ATTACHMENT("se_detachAttachment");
const kToken HANDLER_RESET("se_reset");
const kToken HANDLER_BODY_PART_IGNORES_ATTACKS("se_bodyPartIgnoresAttacks");
const kToken HANDLER_CLEAR_DAMAGE_EFFECTS("se_clearDamageEffects");
const kToken HANDLER_SET_HEIGHT_SYNCHING("se_setHeightSynching");
const kToken HANDLER_START_INVINCIBILITY("se_startInvincibility");
const kToken HANDLER_START_TIMED_INVINCIBILITY("se_startTimedInvincibility");
const kToken HANDLER_EXTEND_TIMED_INVINCIBILITY("se_extendTimedInvincibility");
const kToken HANDLER_STOP_INVINCIBILITY("se_stopInvincibility");
const kToken HANDLER_START_MELEE_ATTACKING("se_startMeleeAttacking");
const kToken HANDLER_STOP_MELEE_ATTACKING("se_stopMeleeAttacking");
const kToken HANDLER_PERFORM_RANGED_ATTACK("se_performRangedAttack");
const kToken HANDLER_ALLOW_TO_BE_PUSHED("se_allowToBePushedByAvatars");
const kToken HANDLER_SET_RANDOM_FLOAT("se_setRandomFloat");
const kToken HANDLER_SET_RANDOM_INT("se_setRandomInt");
const kToken HANDLER_FIRE_INSTANT_AURAL("se_fireInstantAuralNotification");
const kToken HANDLER_FIRE_TIMED_AURAL("se_fireTimedAuralNotification");
const kToken HANDLER_START_AURAL("se_startAuralNotification");
const kToken HANDLER_SET_AURAL_ENABLED("se_setAuralNotificationEnabled");
const kToken HANDLER_SET_AURAL_RADIUS("se_setAuralNotificationRadius");
const kToken HANDLER_SET_AURAL_TYPE("se_setAuralNotificationType");
const kToken HANDLER_STOP_AURAL("se_stopAuralNotification");
const kToken HANDLER_SET_DAMAGE_RESISTANCE("se_setDamageResistance");
const kToken HANDLER_RESET_DAMAGE_RESISTANCE("se_resetDamageResistance");
const kToken HANDLER_IS_DEAD("se_isDead");
const kToken HANDLER_SET_COLLISION_ACTIVE("se_setCollisionActive");
const kToken HANDLER_SET_ALLOW_TO_BE_PUSHED("se_setAllowToBePushedByAvatars");
const kToken HANDLER_RESET_FALLING_HEIGHT("se_resetFallingHeight");
const kToken HANDLER_CLEAR_DESTINATION_DIRECTION("se_clearDestinationDirection");
const kToken HANDLER_CLEAR_MELEE_VICTIMS("se_clearMeleeAttackVictims");
const kToken HANDLER_USE_ANIMATION_DRIVE("se_useAnimationDrive");
const kToken HANDLER_SET_ANIMATION_DRIVEN_SCALING("se_setAnimationDrivenMovementScaling");
const kToken HANDLER_ALLOW_TURNING("se_allowTurning");
const kToken HANDLER_MOVE_IN_CONTROLLER_DIRECTION("se_moveInControllerDirection");
const kToken HANDLER_SET_TURN_RATE_SCALING("se_setTurnRateScaling");
const kToken HANDLER_SET_ALLOW_3D_ROTATION("se_setAllow3dRotation");
const kToken HANDLER_FLATTEN_3D_ROTATION("se_flatten3dRotation");
const kToken HANDLER_SET_AFFECTED_BY_FORCE("se_setAffectedByForce");
const kToken HANDLER_PLAY_BLENDED_ANIMATIONS("se_playBlendedAnimations");
const kToken HANDLER_STOP_BLENDED_ANIMATIONS("se_stopBlendedAnimations");
const kToken HANDLER_RECEIVES_CONTROLLER_COMMANDS("se_receivesControllerCommands");
const kToken HANDLER_SET_GRAVITY("se_setGravity");
const kToken HANDLER_PLAY_EFFORT_SOUND("se_playEffortSound");
const kToken HANDLER_SET_ANIMATION("se_setAnimation");
const kToken HANDLER_SET_RANDOM_ANIMATION("se_setRandomAnimation");
const kToken HANDLER_SET_SEQUENTIAL_ANIMATION("se_setSequentialAnimation");
const kToken HANDLER_SET_DEATH_ANIMATION("se_setDeathAnimation");
const kToken HANDLER_SEEK_AND_PLACE_ON_GROUND("se_seekAndPlaceOnGround");
const kToken HANDLER_CONTROLLER_SET_FORCE("controller_setForce");
const kToken HANDLER_CONTROLLER_SET_AFFECT_BY_FORCE("controller_setAffectByForce");
const kToken HANDLER_CONTROLLER_PLAY_BLENDED_ANIMATIONS("controller_playBlendedAnimations");
const kToken HANDLER_DEATH_DEFAULT("death_defaultHandler");

// r of the state actions: uniform in [0, 1] with both ends reachable.
float avatarHandlerRandom() { return static_cast<float>(kSystem::rand()) / 32767.0f; }
}  // namespace

void aAvatar::registerAvatarHandlers() {
  registerMessage(FUNCNAME_MESSAGE_HIT, ktMessageFunc(*this, &aAvatar::message_hit));
  registerMessage(FUNCNAME_MESSAGE_INSTANT_KILL, ktMessageFunc(*this, &aAvatar::message_instantKill));
  registerMessage(HANDLER_MESSAGE_TELEPORT, ktMessageFunc(*this, &aAvatar::message_teleport));
  registerMessage(HANDLER_MESSAGE_RESPAWN, ktMessageFunc(*this, &aAvatar::message_respawn));
  registerMessage(HANDLER_MESSAGE_BROADCAST, ktMessageFunc(*this, &aAvatar::message_broadcast));
  registerMessage(HANDLER_MESSAGE_SLIDE_BACK, ktMessageFunc(*this, &aAvatar::message_slideBack));
  registerMessage(FUNCNAME_MESSAGE_ENTERED_PIT, ktMessageFunc(*this, &aAvatar::message_enteredPit));
  registerMessage(FUNCNAME_DEAL_DAMAGE, ktMessageFunc(*this, &aAvatar::script_dealDamage));
  registerMessage(FUNCNAME_INSTANT_KILL, ktMessageFunc(*this, &aAvatar::script_instantKill));
  // The script functions reach the scripted controller through the character, which has one
  // from initialisation on.
  registerMessage(FUNCNAME_FOLLOW_PATROL_PATH, ktMessageFunc(*this, &aAvatar::message_followPatrolPath));
  registerMessage(FUNCNAME_PLAY_ANIMATION, ktMessageFunc(*this, &aAvatar::message_playAnimation));
  registerMessage(HANDLER_SPAWN_EFFECT, ktMessageFunc(*this, &aAvatar::se_spawnEffect));
  registerMessage(HANDLER_SHAKE_CAMERA, ktMessageFunc(*this, &aAvatar::se_shakeCamera));
  registerMessage(HANDLER_SET_KNOCKBACK_DIRECTION, ktMessageFunc(*this, &aAvatar::se_setKnockbackDirection));
  registerMessage(HANDLER_RESET_PRE_KNOCKBACK_DIRECTION, ktMessageFunc(*this, &aAvatar::se_resetPreKnockbackDirection));
  registerMessage(HANDLER_STOP_SLIDE_BACK, ktMessageFunc(*this, &aAvatar::se_stopSlideBack));
  registerMessage(HANDLER_ATTACH_ATTACHMENT, ktMessageFunc(*this, &aAvatar::se_attachAttachment));
  registerMessage(HANDLER_DETACH_ATTACHMENT, ktMessageFunc(*this, &aAvatar::se_detachAttachment));
  registerMessage(HANDLER_RESET, ktMessageFunc(*this, &aAvatar::se_reset));
  registerMessage(HANDLER_BODY_PART_IGNORES_ATTACKS, ktMessageFunc(*this, &aAvatar::se_bodyPartIgnoresAttacks));
  registerMessage(HANDLER_CLEAR_DAMAGE_EFFECTS, ktMessageFunc(*this, &aAvatar::se_clearDamageEffects));
  registerMessage(HANDLER_SET_HEIGHT_SYNCHING, ktMessageFunc(*this, &aAvatar::setHeightSynch));
  registerMessage(HANDLER_START_INVINCIBILITY, ktMessageFunc(*this, &aAvatar::se_startInvincibility));
  registerMessage(HANDLER_START_TIMED_INVINCIBILITY, ktMessageFunc(*this, &aAvatar::se_startTimedInvincibility));
  registerMessage(HANDLER_EXTEND_TIMED_INVINCIBILITY, ktMessageFunc(*this, &aAvatar::se_extendTimedInvincibility));
  registerMessage(HANDLER_STOP_INVINCIBILITY, ktMessageFunc(*this, &aAvatar::se_stopInvincibility));
  registerMessage(HANDLER_START_MELEE_ATTACKING, ktMessageFunc(*this, &aAvatar::se_startMeleeAttacking));
  registerMessage(HANDLER_STOP_MELEE_ATTACKING, ktMessageFunc(*this, &aAvatar::se_stopMeleeAttacking));
  registerMessage(HANDLER_PERFORM_RANGED_ATTACK, ktMessageFunc(*this, &aAvatar::se_performRangedAttack));
  registerMessage(HANDLER_ALLOW_TO_BE_PUSHED, ktMessageFunc(*this, &aAvatar::se_allowToBePushedByAvatars));
  registerMessage(HANDLER_SET_RANDOM_FLOAT, ktMessageFunc(*this, &aAvatar::se_setRandomFloat));
  registerMessage(HANDLER_SET_RANDOM_INT, ktMessageFunc(*this, &aAvatar::se_setRandomInt));
  registerMessage(HANDLER_FIRE_INSTANT_AURAL, ktMessageFunc(*this, &aAvatar::se_fireInstantAuralNotification));
  registerMessage(HANDLER_FIRE_TIMED_AURAL, ktMessageFunc(*this, &aAvatar::se_fireTimedAuralNotification));
  registerMessage(HANDLER_START_AURAL, ktMessageFunc(*this, &aAvatar::se_startAuralNotification));
  registerMessage(HANDLER_SET_AURAL_ENABLED, ktMessageFunc(*this, &aAvatar::se_setAuralNotificationEnabled));
  registerMessage(HANDLER_SET_AURAL_RADIUS, ktMessageFunc(*this, &aAvatar::se_setAuralNotificationRadius));
  registerMessage(HANDLER_SET_AURAL_TYPE, ktMessageFunc(*this, &aAvatar::se_setAuralNotificationType));
  registerMessage(HANDLER_STOP_AURAL, ktMessageFunc(*this, &aAvatar::se_stopAuralNotification));
  registerMessage(HANDLER_SET_DAMAGE_RESISTANCE, ktMessageFunc(*this, &aAvatar::se_setDamageResistance));
  registerMessage(HANDLER_RESET_DAMAGE_RESISTANCE, ktMessageFunc(*this, &aAvatar::se_resetDamageResistance));
  registerMessage(HANDLER_IS_DEAD, ktMessageFunc(*this, &aAvatar::se_isDead));
  registerMessage(HANDLER_SET_COLLISION_ACTIVE, ktMessageFunc(*this, &aAvatar::se_setCollisionActive));
  registerMessage(HANDLER_SET_ALLOW_TO_BE_PUSHED, ktMessageFunc(*this, &aAvatar::se_setAllowToBePushedByAvatars));
  registerMessage(HANDLER_RESET_FALLING_HEIGHT, ktMessageFunc(*this, &aAvatar::se_resetFallingHeight));
  registerMessage(HANDLER_CLEAR_DESTINATION_DIRECTION, ktMessageFunc(*this, &aAvatar::se_clearDestinationDirection));
  if (meleeAttackComponent != nullptr)
    registerMessage(HANDLER_CLEAR_MELEE_VICTIMS, ktMessageFunc(*meleeAttackComponent, &aMeleeAttackComponent::clearVictims));
  aMovementComponent& movement = movementComponent;
  registerMessage(HANDLER_USE_ANIMATION_DRIVE, ktMessageFunc(movement, &aMovementComponent::useAnimationDrive));
  registerMessage(HANDLER_SET_ANIMATION_DRIVEN_SCALING,
                  ktMessageFunc(movement, &aMovementComponent::setAnimationDrivenMovementScalingFactor));
  registerMessage(HANDLER_ALLOW_TURNING, ktMessageFunc(movement, &aMovementComponent::allowTurning));
  registerMessage(HANDLER_MOVE_IN_CONTROLLER_DIRECTION, ktMessageFunc(movement, &aMovementComponent::setDirectionToMoveIn));
  registerMessage(HANDLER_SET_TURN_RATE_SCALING, ktMessageFunc(movement, &aMovementComponent::setTurnRateScalingFactor));
  registerMessage(HANDLER_SET_ALLOW_3D_ROTATION, ktMessageFunc(movement, &aMovementComponent::setAllow3dRotation));
  registerMessage(HANDLER_FLATTEN_3D_ROTATION, ktMessageFunc(movement, &aMovementComponent::flatten3dRotation));
  registerMessage(HANDLER_SET_AFFECTED_BY_FORCE, ktMessageFunc(movement, &aMovementComponent::setAffectedByForce));
  registerMessage(HANDLER_PLAY_BLENDED_ANIMATIONS,
                  ktMessageFunc(visualsComponent, &aVisualsComponent::playBlendedAnimations));
  registerMessage(HANDLER_STOP_BLENDED_ANIMATIONS,
                  ktMessageFunc(visualsComponent, &aVisualsComponent::stopBlendedAnimations));
  if (controller != nullptr)
    registerMessage(HANDLER_RECEIVES_CONTROLLER_COMMANDS,
                    ktMessageFunc(*controller, &aiAvatarController::setReceivesControllerCommands));
  if (kDynamicsBody* body = getBody())
    registerMessage(HANDLER_SET_GRAVITY, ktMessageFunc(*body, &kDynamicsBody::setAffectedByGravity));
  registerMessage(HANDLER_PLAY_EFFORT_SOUND, ktMessageFunc(*this, &aAvatar::se_playEffortSound));
  registerMessage(HANDLER_SET_ANIMATION, ktMessageFunc(*this, &aAvatar::se_setAnimation));
  registerMessage(HANDLER_SET_RANDOM_ANIMATION, ktMessageFunc(*this, &aAvatar::se_setRandomAnimation));
  registerMessage(HANDLER_SET_SEQUENTIAL_ANIMATION, ktMessageFunc(*this, &aAvatar::se_setSequentialAnimation));
  registerMessage(HANDLER_SET_DEATH_ANIMATION, ktMessageFunc(*this, &aAvatar::se_setDeathAnimation));
  registerMessage(HANDLER_SEEK_AND_PLACE_ON_GROUND, ktMessageFunc(*this, &aAvatar::se_seekAndPlaceOnGround));
  registerMessage(HANDLER_CONTROLLER_SET_FORCE, ktMessageFunc(movement, &aMovementComponent::setForce));
  registerMessage(HANDLER_CONTROLLER_SET_AFFECT_BY_FORCE, ktMessageFunc(movement, &aMovementComponent::setAffectedByForce));
  registerMessage(HANDLER_CONTROLLER_PLAY_BLENDED_ANIMATIONS,
                  ktMessageFunc(visualsComponent, &aVisualsComponent::playBlendedAnimations));
  registerMessage(FUNCNAME_BC_DEFAULT_HIT, ktMessageFunc(*this, &aAvatar::bc_defaultHit));
  registerMessage(HANDLER_DEATH_DEFAULT, ktMessageFunc(*this, &aAvatar::death_defaultHandler));
}

// ---- visuals, camera and movement actions --------------------------------------------------

void aAvatar::se_spawnEffect(const kToken& archetype, const kToken& position, bool following) {
  kDynamicsBody* body = getBody();
  if (body == nullptr) return;
  visualsComponent.spawnObject(archetype, kString(position.str()), following, *this, *body);
}

void aAvatar::se_shakeCamera(float lifetime, float strength) {
  kiGameLevel* level = getGameLevel();
  kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (cameras != nullptr) cameras->createCameraShake(lifetime, strength);
}

void aAvatar::se_setKnockbackDirection() {
  preKnockbackDirection = getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  handleChangeFacingOnKnockBack();
}

void aAvatar::se_resetPreKnockbackDirection() { movementComponent.turnToFace(preKnockbackDirection, true); }

void aAvatar::se_stopSlideBack() { movementComponent.slideBackRemaining = 0.0f; }

void aAvatar::se_attachAttachment(const kToken& archetype, const kToken& name) {
  visualsComponent.addAttachment(archetype, name, kVectorF3(0.0f, 0.0f, 0.0f), getID());
}

void aAvatar::se_detachAttachment(const kToken& name) { visualsComponent.removeAttachment(name); }

void aAvatar::se_reset() { doProcessResetMessage(false); }

void aAvatar::se_bodyPartIgnoresAttacks(const kToken& part, bool ignore) {
  if (bodyComponent == nullptr) return;
  const s32 index = bodyComponent->getBodyPartIndex(part);
  if (index >= 0) bodyComponent->setBodyPartIgnoresAttacks(index, ignore);
}

void aAvatar::se_clearDamageEffects() { visualsComponent.clearDamageEffects(audioComponent); }

void aAvatar::se_clearDestinationDirection() { movementComponent.turnToFace(getRotation(), true); }

void aAvatar::se_seekAndPlaceOnGround() { seekGroundRequested = true; }

void aAvatar::se_resetFallingHeight() { fallStartHeight = getPosition().z; }

// ---- life, attacks and pushing ---------------------------------------------------------------

void aAvatar::se_startInvincibility(const kToken& timer) {
  lifeComponent.startInvincibility(timer, aLifeComponent::NO_TIME_LIMIT);
}

void aAvatar::se_startTimedInvincibility(const kToken& timer, float seconds) {
  lifeComponent.startInvincibility(timer, seconds);
}

void aAvatar::se_extendTimedInvincibility(const kToken& timer, float seconds) {
  lifeComponent.addToInvincibilityTime(timer, seconds);
}

void aAvatar::se_stopInvincibility(const kToken& timer) { lifeComponent.stopInvincibility(timer); }

void aAvatar::se_startMeleeAttacking(const kToken& attack) {
  if (meleeAttackComponent != nullptr) meleeAttackComponent->startAttacking(attack);
}

void aAvatar::se_stopMeleeAttacking() {
  if (meleeAttackComponent != nullptr) meleeAttackComponent->stopAttacking();
}

// One shot per attack step: a request while one waits changes nothing.
void aAvatar::se_performRangedAttack(const kToken& attack) {
  if (shootRequested) return;
  if (rangedAttackComponent != nullptr) rangedAttackComponent->performAttack(attack);
  shoot();
}

void aAvatar::se_allowToBePushedByAvatars(bool allow) { allowToBePushedByAvatars = allow; }

void aAvatar::se_setAllowToBePushedByAvatars(bool allow) { allowToBePushedByAvatars = allow; }

void aAvatar::se_setDamageResistance(const kToken& damageType, float ratio) {
  damageResistances.setResistance(damageType, ratio);
}

void aAvatar::se_resetDamageResistance(const kToken& damageType) {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  damageResistances.setResistance(damageType,
                                  archetype != nullptr ? archetype->damageResistances.getResistanceRatio(damageType) : 0.0f);
}

void aAvatar::se_isDead() { onDeath(); }

void aAvatar::se_setCollisionActive(bool active) { setCollisionActivated(active); }

void aAvatar::death_defaultHandler(float) { visualsComponent.setDefaultDeathAnimation(); }

// ---- random state variables -------------------------------------------------------------------

void aAvatar::se_setRandomFloat(const kToken& variable, float a, float b) {
  if (stateEngine == nullptr) return;
  float value = b;
  if (kMath::fabsf(b - a) > std::ldexp(1.0f, -23)) {
    const float r = avatarHandlerRandom();
    value = b > a ? a + (b - a) * r : b + (a - b) * r;
  }
  stateEngine->setVariable(variable, value);
}

// The span is taken in 64 bits so far-apart bounds cannot overflow.
void aAvatar::se_setRandomInt(const kToken& variable, s32 a, s32 b) {
  if (stateEngine == nullptr) return;
  s32 value = b;
  if (a != b) {
    const double r = static_cast<double>(avatarHandlerRandom());
    const s64 low = a < b ? a : b;
    const s64 span = a < b ? static_cast<s64>(b) - a : static_cast<s64>(a) - b;
    value = static_cast<s32>(low + static_cast<s64>(std::floor(static_cast<double>(span) * r + 0.5)));
  }
  stateEngine->setVariable(variable, value);
}

// ---- aural notifications ----------------------------------------------------------------------

void aAvatar::se_fireInstantAuralNotification(float radius, const kToken& type) {
  auralNotificationComponent.fireNotification(kAuralNotification(radius, getPosition(), type));
}

void aAvatar::se_fireTimedAuralNotification(float duration, float radius, const kToken& type) {
  auralNotificationComponent.fireNotification(kAuralNotification(radius, getPosition(), type, duration));
}

void aAvatar::se_startAuralNotification(const kToken& name, float radius, const kToken& type) {
  auralNotificationComponent.fireControlledNotification(name, kAuralNotification(radius, getPosition(), type, true));
}

void aAvatar::se_setAuralNotificationEnabled(const kToken& name, bool enabled) {
  if (kAuralNotification* notification = auralNotificationComponent.getNotification(name)) notification->setEnabled(enabled);
}

void aAvatar::se_setAuralNotificationRadius(const kToken& name, float radius) {
  if (kAuralNotification* notification = auralNotificationComponent.getNotification(name)) notification->setRadius(radius);
}

void aAvatar::se_setAuralNotificationType(const kToken& name, const kToken& type) {
  if (kAuralNotification* notification = auralNotificationComponent.getNotification(name))
    notification->setNotificationType(type);
}

void aAvatar::se_stopAuralNotification(const kToken& name) { auralNotificationComponent.endNotification(name); }

// ---- sounds and animation styles ------------------------------------------------------------

void aAvatar::se_playEffortSound() {
  if (isDead()) return;
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr || audioComponent == nullptr) return;
  const aSoundCueResponseComponentFoundation& cues = archetype->soundCueResponseFoundation;
  if (cues.effortSoundCue.isEmpty()) return;
  if (cues.effortSoundChance >= avatarHandlerRandom())
    audioComponent->playVOCue(cues.effortSoundCue, cues.effortSoundPriority, 1.0f);
}

kToken aAvatar::animationStyleName(const kToken& style, s32 variant) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(variant));
  kString name(style.str());
  name += number;
  return kToken(name.str());
}

void aAvatar::se_setAnimation(const kToken& style) {
  const auto* entry = animationStyleStates.find(style);
  if (entry == animationStyleStates.end()) {
    visualsComponent.setTempAnimationName(style);
    return;
  }
  visualsComponent.setTempAnimationName(animationStyleName(style, entry->data().currentVariant));
}

void aAvatar::se_setRandomAnimation(const kToken& style) {
  auto* entry = animationStyleStates.find(style);
  if (entry == animationStyleStates.end()) {
    visualsComponent.setTempAnimationName(style);
    return;
  }
  tAnimationStyleState& state = entry->data();
  const s32 variant = static_cast<s32>(std::ceil(static_cast<float>(state.variantCount) * avatarHandlerRandom()));
  state.currentVariant = variant < 1 ? 1 : variant;
  visualsComponent.setTempAnimationName(animationStyleName(style, state.currentVariant));
}

void aAvatar::se_setSequentialAnimation(const kToken& style) {
  auto* entry = animationStyleStates.find(style);
  if (entry == animationStyleStates.end()) {
    visualsComponent.setTempAnimationName(style);
    return;
  }
  tAnimationStyleState& state = entry->data();
  state.currentVariant += 1;
  if (state.currentVariant > state.variantCount) state.currentVariant = 1;
  visualsComponent.setTempAnimationName(animationStyleName(style, state.currentVariant));
}

void aAvatar::se_setDeathAnimation() {
  auto* entry = animationStyleStates.find(FALLING_DAMAGE_TYPE);
  if (entry == animationStyleStates.end()) {
    visualsComponent.setDefaultDeathAnimation();
    return;
  }
  tAnimationStyleState& state = entry->data();
  state.currentVariant = static_cast<s32>(std::ceil(static_cast<float>(state.variantCount) * avatarHandlerRandom()));
  visualsComponent.setDeathAnimationName(animationStyleName(FALLING_DAMAGE_TYPE, state.currentVariant < 1 ? 1 : state.currentVariant));
}
