#include "game/AvatarSystem/aAvatar.h"

#include <cmath>

#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/AvatarSystem/aAvatarController.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/BodySystem/aBodyComponent.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kFrameworkTypeInfo aAvatar::s_typeinfo = {"aAvatar", &kGameObject::s_typeinfo};
const kToken aAvatar::AIRBORNE_VARIABLE("airborne");
const kToken aAvatar::SCRIPTED_SEQUENCE_VARIABLE("scriptedSequence");
const kToken aAvatar::HEALTH_RATIO_VARIABLE("healthRatio");
const kToken aAvatar::COLLIDED_WITH_WORLD_EVENT("COLLIDED_WITH_WORLD");
const kToken aAvatar::DDFVALUE_SEEK_GROUND_ON_FIRST_ACTIVATION("seekGroundOnFirstActivation");
const kToken aAvatar::DDFVALUE_DEATH_EVENTS("deathEvents");
const kToken aAvatar::DDFVALUE_DESTRUCTION_EVENTS("destructionEvents");
const kToken aAvatar::NONE_BONE("NONE");
const kToken aAvatar::FUNCNAME_PLAY_ANIMATION("playAnimation");
const kToken aAvatar::FUNCNAME_FOLLOW_PATROL_PATH("followPatrolPath");
const kToken aAvatar::FUNCNAME_DEAL_DAMAGE("dealDamage");
const kToken aAvatar::FUNCNAME_MESSAGE_HIT("message_hit");
const kToken aAvatar::FUNCNAME_BC_DEFAULT_HIT("bc_defaultHit");
const kToken aAvatar::FUNCNAME_MESSAGE_INSTANT_KILL("message_instantKill");
const kToken aAvatar::FUNCNAME_MESSAGE_ENTERED_PIT("message_enteredPit");
const kToken aAvatar::FUNCNAME_PERFORM_RANGED_ATTACK("se_performRangedAttack");
const kToken aAvatar::FUNCNAME_DEATH_DEFAULT_HANDLER("death_defaultHandler");
const kToken aAvatar::FALLING_DAMAGE_TYPE("GroundedDie");
const kToken aAvatar::HIT_EVENT("HIT");
const kToken aAvatar::TAKING_DAMAGE_EVENT("TAKING_DAMAGE");
const kToken aAvatar::HIT_TARGET_EVENT("HIT_TARGET");
const kToken aAvatar::POST_DAMAGE_INVINCIBILITY_STRING("PostDamageInvincibility");
const kToken aAvatar::FUNCNAME_INSTANT_KILL("instantKill");

aAvatar::aAvatar()
    : meleeAttackComponent(nullptr),
      rangedAttackComponent(nullptr),
      bodyComponent(nullptr),
      audioComponent(nullptr),
      stateEngine(nullptr),
      preKnockbackDirection(0.0f, 0.0f, 0.0f),
      knockbackDirection(0.0f, 0.0f, 0.0f),
      scriptedController(nullptr),
      controller(nullptr),
      fallStartHeight(0.0f),
      voPhase(0.0f),
      voBoneActive(false),
      voAmountVariance(0.0f),
      voSpeedVariance(0.0f),
      groundConveyable(false),
      shootRequested(false),
      allowToBePushedByAvatars(false),
      attackSoundPlayed(false),
      initialGroundSeekDone(false),
      seekGroundRequested(false),
      justTeleported(false) {}

aAvatar::~aAvatar() {
  if (scriptedController != nullptr) {
    if (kAnimatedInstance* instance = visualsComponent.getAnimatedInstance())
      instance->unregisterListener(*scriptedController);
    delete scriptedController;
    scriptedController = nullptr;
  }
  // A system that is already gone at shutdown does not get its part back.
  if (stateEngine != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->releaseStateEngine(*stateEngine);
    stateEngine = nullptr;
  }
  if (aAttackSystem* attacks = aAttackSystem::get()) {
    if (meleeAttackComponent != nullptr) attacks->releaseMeleeAttackComponent(*meleeAttackComponent);
    if (rangedAttackComponent != nullptr) attacks->releaseRangedAttackComponent(*rangedAttackComponent);
  }
  meleeAttackComponent = nullptr;
  rangedAttackComponent = nullptr;
  if (audioComponent != nullptr) {
    if (aAudioSystem* audio = aAudioSystem::get()) audio->releaseAudioComponent(*audioComponent, true, 0.5f);
    audioComponent = nullptr;
  }
  if (bodyComponent != nullptr) {
    if (aBodySystem* bodies = aBodySystem::get()) {
      bodyComponent->setListener(nullptr);
      bodies->releaseBodyComponent(*bodyComponent);
    }
    bodyComponent = nullptr;
  }
  detachAttachments();
  materialZones.clear();
}

const aAvatarArchetype* aAvatar::getAvatarArchetype() const {
  return static_cast<const aAvatarArchetype*>(getArchetype());
}

template <class I>
s32 aAvatar::interfaceOffset() const {
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                          reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
}

s32 aAvatar::getThunk(const char* name) const {
  const kToken wanted(name);
  static const kToken names[] = {kToken("kiEventListener"),      kToken("kiStateEngineOwner"), kToken("kABCCollisionListener"),
                                 kToken("kiGroundObjectListener"), kToken("aiBodyComponentOwner"), kToken("aiSenseTarget"),
                                 kToken("aiConveyable"),          kToken("aiMaterialListener"), kToken("aiCheatHandler")};
  if (wanted == names[0]) return interfaceOffset<kiEventListener>();
  if (wanted == names[1]) return interfaceOffset<kiStateEngineOwner>();
  if (wanted == names[2]) return interfaceOffset<kABCCollisionListener>();
  if (wanted == names[3]) return interfaceOffset<kiGroundObjectListener>();
  if (wanted == names[4]) return interfaceOffset<aiBodyComponentOwner>();
  if (wanted == names[5]) return interfaceOffset<aiSenseTarget>();
  if (wanted == names[6]) return interfaceOffset<aiConveyable>();
  if (wanted == names[7]) return interfaceOffset<aiMaterialListener>();
  if (wanted == names[8]) return interfaceOffset<aiCheatHandler>();
  return -1;
}

// ---- initialisation ---------------------------------------------------------------------------

bool aAvatar::initialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!doInitialise(record, archetype, error)) return false;
  if (!createController(record, error)) return false;
  scriptedController = new (kMemorySystem::whatHeap(this)) aScriptedAvatarController();
  if (scriptedController == nullptr) {
    error = kString::format("Unable to allocate enough memory for a new scripted avatar controller for avatar %s",
                            getName().str());
    return false;
  }
  {
    aControllerCommandStructure commands;
    if (!scriptedController->initialise(commands, error)) return false;
    controlManager.setScriptedController(scriptedController, commands);
  }
  // The scripted controller hears the character's animation ends.
  if (kAnimatedInstance* instance = visualsComponent.getAnimatedInstance()) instance->registerListener(*scriptedController);
  kiGameLevel* level = getGameLevel();
  if (kAuralNotificationManager* aural = level != nullptr ? level->getAuralNotificationManager() : nullptr)
    auralNotificationComponent.initialise(*aural, error);
  const bool seekGround =
      kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_SEEK_GROUND_ON_FIRST_ACTIVATION, error);
  if (!error.isEmpty()) return false;
  initialGroundSeekDone = !seekGround;
  return true;
}

namespace {
// The events named by a token-list item, each allowed one start until it is cleared.
bool readAvatarEvents(const kGameObjectRecord& record, const kToken& item, ktArray<kEventWithStatus>& events,
                      kString& error) {
  const ktArray<kToken>& names = kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, item, error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < names.getCount(); ++i) {
    kEventWithStatus event;
    if (!event.initialise(names[i], kEventWithStatus::eEventUsageOnce, error)) return false;
    if (events.add(event) == nullptr) {
      error = "Unable to allocate memory for the avatar's events";
      return false;
    }
  }
  return true;
}
}  // namespace

bool aAvatar::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  // The life and attack components' own messages are not passed on.
  kString privateError;
  aBodySystem* bodies = aBodySystem::get();
  if (bodies != nullptr && archetype.bodyFoundation != nullptr)
    bodyComponent = bodies->createBodyComponent(*archetype.bodyFoundation, record.getTransform(), *this, privateError);
  if (bodyComponent == nullptr) {
    error = "Body component creation failed";
    return false;
  }
  bodyComponent->setListener(this);
  kDynamicsBody* body = createBody();
  if (body == nullptr) {
    error = "Dynamics body creation failed";
    return false;
  }
  const float radius = bodyComponent->getBodyPartRadius(0);
  body->setGroundListener(this);
  body->setHoverHeight(archetype.hoverHeight);
  body->setGeometrySphere(radius, archetype.geometrySphereOffset);
  body->setSweepIterations(archetype.sweepRecursionDepth);
  body->setGroundProbeRadius(archetype.groundRayRadius);
  body->setAffectedByGravity(false);
  setConstraintRadius(radius);

  kGameObjectManager* manager = getGameObjectManager();
  kiGameLevel* level = getGameLevel();
  if (manager == nullptr || level == nullptr) {
    error = "An avatar needs a running level";
    return false;
  }
  if (!lifeComponent.initialise(*manager, *level, *this, getID(), record, privateError)) return false;

  aAttackSystem* attacks = aAttackSystem::get();
  if (attacks == nullptr) return false;
  meleeAttackComponent = attacks->createMeleeAttackComponent(archetype.meleeAttackHandle, *level, privateError);
  if (meleeAttackComponent == nullptr) return false;
  meleeAttackComponent->grantImmunity(getID());
  rangedAttackComponent = attacks->createRangedAttackComponent(archetype.rangedAttackHandle, *level, privateError);
  if (rangedAttackComponent == nullptr) return false;
  rangedAttackComponent->grantImmunity(getID());

  kStateEngineSystem* states = kStateEngineSystem::get();
  if (states != nullptr && archetype.stateMachineData != nullptr)
    stateEngine = states->createStateEngine(*archetype.stateMachineData, *this);
  if (stateEngine == nullptr) {
    error = "State engine creation failed";
    return false;
  }

  if (!movementComponent.initialise(record, error)) return false;
  movementComponent.trackGroundOrientation = archetype.trackGroundOrientation;

  if (!visualsComponent.initialise(record.getTransform(), *this, stateEngine, archetype.visualsFoundation, *level,
                                   *manager, *this)) {
    error = "Visuals component failed to initialise";
    return false;
  }
  setAttachmentPointInstance(visualsComponent.getAnimatedInstance(), NONE_BONE);

  aAudioSystem* audio = aAudioSystem::get();
  audioComponent = audio != nullptr ? audio->createAudioComponent() : nullptr;
  if (audioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!audioComponent->initialise(archetype.audioFoundation, record.getTransform(), error)) return false;
  if (kAnimatedInstance* instance = visualsComponent.getAnimatedInstance())
    audioComponent->listenForAnimationTagSoundCues(*instance);

  if (!controlManager.initialise(*this, *stateEngine, *this, movementComponent, visualsComponent, *level, *manager,
                                 error)) {
    error += "\nControl manager failed to initialise";
    return false;
  }

  if (!readAvatarEvents(record, DDFVALUE_DEATH_EVENTS, deathEvents, error)) return false;
  if (!readAvatarEvents(record, DDFVALUE_DESTRUCTION_EVENTS, destructionEvents, error)) return false;

  // Each character starts every animation style at a random variant.
  for (s32 i = 0; i < archetype.animationStyles.getCount(); ++i) {
    const aAvatarArchetype::tAnimationStyle& style = archetype.animationStyles[i];
    const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
    const s32 n = style.variantCount;
    s32 variant = static_cast<s32>(std::ceil(r * static_cast<float>(n)));
    if (variant < 1) variant = 1;
    animationStyleStates.replace(kToken(style.name.str()), tAnimationStyleState{n, variant});
  }
  reset(false);
  return true;
}

bool aAvatar::createController(const kGameObjectRecord&, kString& error) {
  error =
      "A class deriving from aAvatar has not created its own controller. Please override createController() in this "
      "new class";
  return false;
}

void aAvatar::setController(aiAvatarController* newController, const aControllerCommandStructure& commands) {
  controller = newController;
  controlManager.setController(newController, commands);
}

void aAvatar::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kGameObjectManager* manager = getGameObjectManager();
  kiGameLevel* level = getGameLevel();
  if (manager == nullptr || level == nullptr) return;
  kWorld* world = level->getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  const float radius = bodyComponent != nullptr ? bodyComponent->getBodyPartRadius(0) : 0.0f;
  if (scriptedController != nullptr) scriptedController->onPostCreate(*manager, *level, collision, *this, radius);
  if (controller != nullptr) controller->onPostCreate(*manager, *level, collision, *this, radius);
}

// ---- the frame --------------------------------------------------------------------------------

void aAvatar::tick(float seconds) {
  kGameObject::tick(seconds);
  controlManager.tick(seconds);
  feedValuesIntoStateEngine(seconds);
  stateEngine->tick(seconds);
  doMovement(seconds);
  bodyComponent->tick(seconds);
  processAttacks(seconds);
  lifeComponent.tick(seconds);
  visualsComponent.tick(seconds);
  audioComponent->tick(seconds);
  kDynamicsBody* body = getBody();
  if (body != nullptr && body->getCollideEvent()) stateEngine->setEvent(COLLIDED_WITH_WORLD_EVENT);
  processBoneMovementFromVO(seconds);
}

void aAvatar::feedValuesIntoStateEngine(float) {
  // Not the tick's flag: a hit landing later in this tick (the machine's own actions, the
  // movement or attack steps) is cleared from it by the life step before the next feed.
  if (!lifeComponent.takeUnreportedHealthChange()) return;
  visualsComponent.processDamageEffects(lifeComponent.getHealthRatio(), audioComponent);
  stateEngine->setVariable(HEALTH_RATIO_VARIABLE, lifeComponent.getHealthRatio());
}

namespace {
// A cue names a sound unless it is empty or a table's "no match".
bool avatarCueNamesSound(const kToken& cue) {
  return !cue.isEmpty() && cue != aPrioritizedDamageMaskToStringMapper::NO_STRING;
}

void avatarPlayCue(aAudioComponent* audio, const kToken& cue) {
  if (audio != nullptr && avatarCueNamesSound(cue)) audio->playSoundCue(cue, 1.0f);
}

// A voice cue plays by chance: chance >= r, r uniform in [0, 1] from the C-style generator.
void avatarPlayVoiceCue(aAudioComponent* audio, const kToken& cue, float chance, float priority) {
  if (!avatarCueNamesSound(cue)) return;
  if (!aSoundCueResponseComponentFoundation::voiceCuePlays(cue, chance)) return;
  if (audio != nullptr) audio->playVOCue(cue, priority, 1.0f);
}
}  // namespace

void aAvatar::processAttacks(float seconds) {
  meleeAttackComponent->tick(seconds);
  rangedAttackComponent->tick(seconds);
  if (meleeAttackComponent->isAttacking()) {
    // Without a damage bone the attack sweeps from one unit ahead of the character.
    kTransform node(kVectorF3(0.0f, -1.0f, 0.0f), kQuatF4());
    kTransform bone;
    if (visualsComponent.getModelSpaceBoneTransform(aVisualsComponent::DAMAGE_NODE, bone)) node = bone;
    const kTransform attack = node * getTransform();
    bool hitSomething = false;
    aDamageMask attackMask;
    meleeAttackComponent->tick(seconds, attack, getPosition(), getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f)),
                               getID(), hitSomething, attackMask);
    const aAvatarArchetype* archetype = getAvatarArchetype();
    if (hitSomething && archetype != nullptr && archetype->notifiesStateEngineOnHitTarget)
      stateEngine->setEvent(HIT_TARGET_EVENT);
    const aSoundCueResponseComponentFoundation* cues =
        archetype != nullptr ? &archetype->soundCueResponseFoundation : nullptr;
    if (hitSomething && cues != nullptr) avatarPlayCue(audioComponent, cues->damageCausedSoundCues.getString(attackMask));
    // The attack's own cue sounds once, on its first tick.
    if (!attackSoundPlayed) {
      attackSoundPlayed = true;
      if (cues != nullptr) avatarPlayCue(audioComponent, cues->attackSoundCues.getString(attackMask));
    }
  } else {
    attackSoundPlayed = false;
  }
  if (shootRequested) {
    shootRequested = false;
    performRangedAttack();
  }
  meleeAttackComponent->debugUpdate(seconds);
}

// ---- reset, activation --------------------------------------------------------------------------

void aAvatar::processResetMessage(bool partial) {
  if (partial && isDead()) return;
  doProcessResetMessage(partial);
}

void aAvatar::doProcessResetMessage(bool partial) {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (kDynamicsBody* body = getBody()) body->setAffectedByGravity(archetype != nullptr && archetype->applyGravity);
  reset(partial);
}

void aAvatar::updateGroundContact() {
  kDynamicsBody* body = getBody();
  groundConveyable = body != nullptr && body->hasGroundContact();
  if (initialGroundSeekDone) stateEngine->setVariable(AIRBORNE_VARIABLE, !groundConveyable);
}

void aAvatar::reset(bool partial) {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  detach();
  stateEngine->processResetMessage();
  lifeComponent.processResetMessage(partial);
  meleeAttackComponent->reset();
  rangedAttackComponent->reset();
  shootRequested = false;
  if (archetype != nullptr) damageResistances.setAllResistance(archetype->damageResistances);
  bodyComponent->processResetMessage(partial);
  movementComponent.processResetMessage(partial, getTransform());
  visualsComponent.processResetMessage(partial);
  controlManager.processResetMessage(partial);
  auralNotificationComponent.processResetMessage(partial);
  detach();
  preKnockbackDirection = kVectorF3(0.0f, 0.0f, 0.0f);
  knockbackDirection = kVectorF3(0.0f, 0.0f, 0.0f);
  fallStartHeight = getPosition().z;
  attackSoundPlayed = false;
  updateGroundContact();
  allowToBePushedByAvatars = archetype != nullptr && archetype->allowPushingByAvatars;
  bodyComponent->setAllBodyPartsCollisionActivated(true);
  if (!partial) {
    endDeathEvents();
    endDestructionEvents();
  }
  setImpactCues(kToken());
  justTeleported = false;
  voBoneActive = false;
  voPhase = 0.0f;
  voAmountVariance = 0.0f;
  voSpeedVariance = 0.0f;
}

void aAvatar::onActivate() {
  kGameObject::onActivate();
  processResetMessage(true);
  registerAvatarHandlers();
}

void aAvatar::onDeactivate() {
  if (!isDead()) visualsComponent.playDeactivatedAnimation();
  if (kDynamicsBody* body = getBody()) body->setAffectedByGravity(false);
  kGameObject::onDeactivate();
}

void aAvatar::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  doProcessResetMessage(false);
}

void aAvatar::onScriptedSequenceStart() {
  if (!isDead()) doProcessResetMessage(true);
  controlManager.setScriptedSequenceMode(true);
  stateEngine->setVariable(SCRIPTED_SEQUENCE_VARIABLE, true);
}

void aAvatar::onScriptedSequenceEnd() {
  if (!isDead()) doProcessResetMessage(true);
  controlManager.setScriptedSequenceMode(false);
  stateEngine->setVariable(SCRIPTED_SEQUENCE_VARIABLE, false);
}

// ---- small operations --------------------------------------------------------------------------

bool aAvatar::processMessage(const kToken& name, const kMessageVariantArray& arguments) {
  return kGameObject::processMessage(name, arguments);
}

void aAvatar::playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) {
  visualsComponent.playAnimation(name, params, loopValue, restart);
}

void aAvatar::getBodyPartName(const kCollisionInstance* instance, kToken& name) const {
  if (bodyComponent != nullptr) bodyComponent->getBodyPartName(instance, name);
}

void aAvatar::getSenseTargetPoints(ktArray<kVectorF3>& points) const { points.add(getPosition()); }

// ---- damage and death ----------------------------------------------------------------------------

void aAvatar::message_hit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                          const kToken& bodyPartName) {
  handleHitMessage(attackerId, damageMask, direction, damage, bodyPartName);
}

void aAvatar::handleHitMessage(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                               const kToken& bodyPartName) {
  if (bodyComponent != nullptr) {
    bodyComponent->hitWith(attackerId, damageMask, direction, damage, bodyPartName);
  } else {
    bc_defaultHit(attackerId, damageMask, direction, damage, aBodyComponent::INVALID_BODY_PART_INDEX, false);
  }
}

void aAvatar::bc_defaultHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                            s32 bodyPartIndex, bool notVulnerable) {
  aDamageMask mask;
  mask.setFlagsFromS32(damageMask);
  sufferDamage(attackerId, mask, direction, getResistedDamage(damage, mask, notVulnerable), bodyPartIndex,
               notVulnerable);
}

float aAvatar::getResistedDamage(float damage, const aDamageMask& mask, bool notVulnerable) const {
  float block = notVulnerable ? 1.0f : 0.0f;
  block = kMath::maximum(block, damageResistances.getResistanceRatio(mask));
  if (lifeComponent.getInvincibilityTimerCount() > 0 || lifeComponent.isDead()) block = 1.0f;
  return kMath::maximum(damage * (1.0f - block), 0.0f);
}


void aAvatar::sufferDamage(s32, const aDamageMask& mask, const kVectorF3& direction, float damage, s32 bodyPartIndex,
                           bool notVulnerable) {
  // A hit through the default handler arrives resisted: the hurt test resists it once more,
  // while the life component takes it as it came.
  const bool hurt = !kMath::epsilonZero(getResistedDamage(damage, mask, notVulnerable));
  const aAvatarArchetype* archetype = getAvatarArchetype();
  const aSoundCueResponseComponentFoundation* cues =
      archetype != nullptr ? &archetype->soundCueResponseFoundation : nullptr;
  const bool onPart = bodyPartIndex != aBodyComponent::INVALID_BODY_PART_INDEX && bodyComponent != nullptr;
  const float radius = onPart ? bodyComponent->getBodyPartRadius(bodyPartIndex) : 0.0f;

  if (cues != nullptr)
    avatarPlayCue(audioComponent, hurt ? cues->damageReceivedSoundCues.getString(mask)
                                       : cues->noDamageReceivedSoundCues.getString(mask));
  const kVectorF3 forward(0.0f, -1.0f, 0.0f);
  const kQuatF4 hitRotation = aMathsUtil::alignQuaternion(forward, direction);

  if (hurt) {
    lifeComponent.receiveDamage(damage, mask);
    if (isDead()) {
      if (cues != nullptr)
        avatarPlayVoiceCue(audioComponent, cues->deathSoundCue, cues->deathSoundChance, cues->deathSoundPriority);
      if (archetype != nullptr && mask.intersects(archetype->additionalSlideBackOnDeathMask))
        movementComponent.slideBackDecayMultiplier = 0.5f;
    } else if (cues != nullptr) {
      avatarPlayVoiceCue(audioComponent, cues->painSoundCue, cues->painSoundChance, cues->painSoundPriority);
    }
    const float invincibleTime = archetype != nullptr ? archetype->invincibleOnDamageTime : 0.0f;
    const bool exempt = archetype != nullptr && mask.intersects(archetype->doesNotCauseInvincibilityMask);
    if (invincibleTime > 0.0f && !isDead() && !exempt) {
      visualsComponent.setBlinking(invincibleTime);
      lifeComponent.startInvincibility(POST_DAMAGE_INVINCIBILITY_STRING, invincibleTime);
    }
    // Several flash entries flash together, in the last entry's colour and time.
    const ktArray<aBodyPartCommon::tGeometryColourFlash>* flashes =
        onPart ? &bodyComponent->getGeometryColourFlashes(bodyPartIndex) : nullptr;
    if (flashes != nullptr && flashes->getCount() > 0) {
      ktArray<unsigned long> ids;
      for (s32 i = 0; i < flashes->getCount(); ++i) ids.add(static_cast<unsigned long>((*flashes)[i].geometryId));
      const aBodyPartCommon::tGeometryColourFlash& last = (*flashes)[flashes->getCount() - 1];
      visualsComponent.geometryFlashColour(last.colour, last.duration, ids);
    } else if (bodyComponent != nullptr) {
      visualsComponent.geometryFlashColour(bodyComponent->getAllBodyPartColourFlashColour(),
                                           bodyComponent->getAllBodyPartColourFlashDuration());
    }
    if (bodyComponent != nullptr) bodyComponent->resetTargetIndicators();
  }

  // The first body part shows its hit effect even when the hit does no damage.
  if (bodyPartIndex == 0 || hurt) {
    kTransform placement = getTransform();
    kTransform partTransform;
    if (onPart && bodyComponent->getBodyPartTransform(bodyPartIndex, partTransform)) placement = partTransform;
    placement = kTransform(placement.getTranslate() - direction * radius, hitRotation, placement.getScale());
    visualsComponent.spawnHitEffect(mask, hurt, placement);
  }

  float remaining = 0.0f;
  const bool shrugging = !hurt && lifeComponent.getInvincibilityTime(POST_DAMAGE_INVINCIBILITY_STRING, remaining);
  if (!shrugging) {
    if (visualsComponent.setKnockbackAnimation(mask) || isDead()) {
      knockbackDirection = -direction;
      stateEngine->setEvent(HIT_EVENT);
    }
    if (movementComponent.shouldSlideBack(mask)) {
      movementComponent.setSlideBack(mask);
      movementComponent.slideBackRemaining = 1.0f;
      movementComponent.slideBackSpeedScale = 1.0f;
      movementComponent.slideBackDecayScale = 1.0f;
      kVectorF3 flat(direction.x, direction.y, 0.0f);
      if (flat.squaredLength() < kMath::K_ZERO_MARGIN) {
        flat = kVectorF3(0.0f, 0.0f, 0.0f);
      } else {
        flat = flat.normalized();
      }
      movementComponent.slideBackRotation = aMathsUtil::alignQuaternion(forward, flat);
    }
  }
  if (hurt) stateEngine->setEvent(TAKING_DAMAGE_EVENT);
}

void aAvatar::sufferDeath(s32 deathMask) {
  if (isDead()) return;
  if (const aAvatarArchetype* archetype = getAvatarArchetype()) {
    const aSoundCueResponseComponentFoundation& cues = archetype->soundCueResponseFoundation;
    avatarPlayVoiceCue(audioComponent, cues.deathSoundCue, cues.deathSoundChance, cues.deathSoundPriority);
  }
  aDamageMask mask;
  mask.setFlagsFromS32(deathMask);
  lifeComponent.die(mask);
  stateEngine->setEvent(HIT_EVENT);
}

void aAvatar::message_enteredPit(s32 pit, s32 damageMask, bool respawn) { handleFellIntoPit(pit, damageMask, respawn); }

void aAvatar::handleFellIntoPit(s32, s32, bool) {
  sufferDeath(aDamageMask::getMaskFromToken(FALLING_DAMAGE_TYPE).toS32());
}

void aAvatar::onDeath() { startDeathEvents(); }

void aAvatar::message_instantKill(s32 damageMask) { onInstantKill(damageMask); }

void aAvatar::script_dealDamage(kGameObject* attacker, float damage, s32 damageMask, const kVectorF3& direction,
                                const kToken& bodyPartName) {
  const s32 attackerId = attacker != nullptr ? attacker->getID() : kGameObjectManager::INVALID_OBJECT_ID;
  handleHitMessage(attackerId, damageMask, direction, damage, bodyPartName);
}

void aAvatar::script_instantKill(kGameObject*, s32 damageMask) { message_instantKill(damageMask); }

void aAvatar::message_playAnimation(const kToken& name, float speed) {
  if (scriptedController != nullptr) scriptedController->playAnimation(name, speed);
}

void aAvatar::message_followPatrolPath(const kToken& path, s32 startWaypoint, s32 endWaypoint, bool forward,
                                       float speedRatio) {
  if (scriptedController != nullptr) scriptedController->followPatrolPath(path, startWaypoint, endWaypoint, forward, speedRatio);
}

namespace {
void startAvatarEvents(kGameObject& avatar, ktArray<kEventWithStatus>& list) {
  kiGameLevel* level = avatar.getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  const kMessageVariantArray none;
  for (s32 i = 0; i < list.getCount(); ++i) list[i].tryToStartEvent(*events, avatar.getID(), none);
}

void clearAvatarEvents(kGameObject& avatar, ktArray<kEventWithStatus>& list) {
  kiGameLevel* level = avatar.getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  for (s32 i = 0; i < list.getCount(); ++i) list[i].clearCurrentState(*events, avatar.getID());
}
}  // namespace

void aAvatar::startDeathEvents() { startAvatarEvents(*this, deathEvents); }
void aAvatar::startDestructionEvents() { startAvatarEvents(*this, destructionEvents); }
void aAvatar::endDeathEvents() { clearAvatarEvents(*this, deathEvents); }
void aAvatar::endDestructionEvents() { clearAvatarEvents(*this, destructionEvents); }

// ---- projectile firing --------------------------------------------------------------------------

kQuatF4 aAvatar::correctAim(const kTransform& launch, const kVectorF3& aimTarget, float aimTolerance) {
  const kVectorF3 p = launch.getTranslate();
  const kQuatF4 q = launch.getRotate();
  if (aimTolerance >= 1.0f || (aimTarget.x == p.x && aimTarget.y == p.y && aimTarget.z == p.z)) return q;
  kVectorF3 v = q.inverted().rotated(aimTarget - p);
  // Only a pitch within the launch frame's own vertical plane; a target behind aims high.
  v.x = 0.0f;
  if (v.y > 0.0f) v.y = -1.0f;
  v.normalize();
  const kVectorF3 forward(0.0f, -1.0f, 0.0f);
  const kQuatF4 aimed = q * aMathsUtil::alignQuaternion(forward, v);
  const float d = q.rotated(forward).dot(aimed.rotated(forward));
  return d > aimTolerance ? aimed : q;
}

void aAvatar::launchProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId,
                               const kVectorF3& aimTarget, float aimTolerance, const kToken& message,
                               const kMessageVariantArray& arguments) {
  kTransform corrected = launch;
  corrected.setRotate(correctAim(launch, aimTarget, aimTolerance));
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* projectile = manager != nullptr ? manager->createGameObject(archetypeName, corrected) : nullptr;
  if (projectile == nullptr) return;
  projectile->processMessage(message, arguments);
  aiSpawnedChild* child = projectile->getInterface<aiSpawnedChild>("aiSpawnedChild");
  if (child == nullptr) return;
  child->setCreator(creatorId);
  kiGameLevel* level = getGameLevel();
  if (kEventManager* events = level != nullptr ? level->getEventManager() : nullptr)
    events->startEvent(getID(), aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PROJECTILE_CREATED,
                       kMessageVariantArray(creatorId, static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
}

void aAvatar::fireProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId,
                             const kVectorF3& aimTarget, float aimTolerance) {
  launchProjectile(launch, archetypeName, creatorId, aimTarget, aimTolerance, kToken("message_fireProjectile"),
                   kMessageVariantArray());
}

void aAvatar::fireProjectile(const kTransform& launch, const aRangedAttackData* attack, s32 creatorId,
                             const kVectorF3& aimTarget, float aimTolerance) {
  if (attack == nullptr) return;
  const kMessageVariantArray arguments(attack->getAccuracy(), attack->getDamage(), attack->getSpeed(), attack->getLife(),
                                       attack->getDamageMask().toS32(), attack->getTargetMask().toS32(),
                                       attack->getImmuneMask().toS32());
  launchProjectile(launch, attack->getGameObjectType(), creatorId, aimTarget, aimTolerance,
                   kToken("message_fireModifiedProjectile"), arguments);
}
