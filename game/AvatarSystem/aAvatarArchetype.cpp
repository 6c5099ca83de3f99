#include "game/AvatarSystem/aAvatarArchetype.h"

#include <cstdlib>

#include "engine/core/Foundation/kTokenPath.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aAvatarArchetype::s_typeinfo = {"aAvatarArchetype", &kGameObjectArchetype::s_typeinfo};
const char* const aAvatarArchetype::ALPHA_EXP = "[\\w|\\s]*";
const char* const aAvatarArchetype::COMMA_EXP = ",";
const char* const aAvatarArchetype::FLOAT_EXP = "-?[0-9]+(\\.[0-9]+)?f?";

namespace {
const kToken DDFVALUE_WEIGHT("weight");
const kToken DDFVALUE_HOVER_HEIGHT("hoverHeight");
const kToken DDFVALUE_GEOMETRY_SPHERE_OFFSET("geometrySphereOffset");
const kToken DDFVALUE_SWEEP_RECURSION_DEPTH("sweepRecursionDepth");
const kToken DDFVALUE_GROUND_RAY_RADIUS("groundRayRadius");
const kToken DDFVALUE_APPLY_GRAVITY("applyGravity");
const kToken DDFVALUE_INVINCIBLE_ON_DAMAGE_TIME("invincibleOnDamageTime");
const kToken DDFVALUE_TAKES_FALL_DAMAGE("takesFallDamage");
const kToken DDFVALUE_TRACK_GROUND_ORIENTATION("trackGroundOrientation");
const kToken DDFVALUE_ALLOW_PUSHING_BY_AVATARS("allowPushingByAvatars");
const kToken DDFVALUE_SWITCH_TO_FALLING_THRESHOLD("switchToFallingChangeTimeThreshold");
const kToken DDFVALUE_IDLE_CHAT_DELAY_MINIMUM("idleChatDelayMinimum");
const kToken DDFVALUE_IDLE_CHAT_DELAY_MAXIMUM("idleChatDelayMaximum");
const kToken DDFVALUE_ADDITIONAL_SLIDE_BACK_ON_DEATH_MASK("additionalSlideBackOnDeathMask");
const kToken DDFVALUE_DOES_NOT_CAUSE_INVINCIBILITY_MASK("doesNotCauseInvincibilityMask");
const kToken DDFVALUE_VO_BONE_TO_TRANSLATE("VOBoneToTranslate");
const kToken DDFVALUE_VO_BONE_TRANSLATE_AXIS("VOBoneTranslateAxis");
const kToken DDFVALUE_VO_BONE_TOLERANCE("VOBoneDetectVarianceTimerCrossesXAxisTolerance");
const kToken DDFVALUE_VO_BONE_BASE_SPEED("VOBoneBaseTranslateSpeed");
const kToken DDFVALUE_VO_BONE_MAX_VARIANCE_SPEED("VOBoneMaxVarianceTranslateSpeed");
const kToken DDFVALUE_VO_BONE_MIN_VARIANCE_SPEED("VOBoneMinVarianceTranslateSpeed");
const kToken DDFVALUE_VO_BONE_BASE_AMOUNT("VOBoneBaseTranslateAmountInUnits");
const kToken DDFVALUE_VO_BONE_MAX_VARIANCE_AMOUNT("VOBoneMaxVarianceTranslateAmountInUnits");
const kToken DDFVALUE_VO_BONE_MIN_VARIANCE_AMOUNT("VOBoneMinVarianceTranslateAmountInUnits");
const kToken DDFVALUE_BODY_DATA_FILE_NAME("bodyDataFileName");
const kToken DDFVALUE_NOTIFIES_ON_COLLISION_MASK("notifiesStateEngineOnCollisionMask");
const kToken DDFVALUE_STATE_MACHINE_NAME("stateMachineName");
const kToken DDFVALUE_ATTACK_DATA_FILE_NAME("attackDataFileName");
const kToken DDFVALUE_NOTIFIES_ON_HIT_TARGET("notifiesStateEngineOnHitTarget");
const kToken DDFVALUE_ANIMATION_STYLES("animationStyles");

enum : s32 { LEX_ALPHA = 1, LEX_COMMA = 2, LEX_FLOAT = 3 };

using kRecordItems::readItem;
}  // namespace

aAvatarArchetype::~aAvatarArchetype() {
  if (stateMachineData != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->unloadStateEngine(*stateMachineData);
  }
  if (aAttackSystem* attacks = aAttackSystem::get()) {
    if (meleeAttackHandle != 0) attacks->unloadMeleeAttackComponent(meleeAttackHandle);
    if (rangedAttackHandle != 0) attacks->unloadRangedAttackComponent(rangedAttackHandle);
  }
  if (bodyFoundation != nullptr) {
    if (aBodySystem* bodies = aBodySystem::get()) bodies->releaseBodyComponentFoundation(*bodyFoundation);
  }
}

bool aAvatarArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                  kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!readItem(record, DDFVALUE_WEIGHT, weight, error) || !readItem(record, DDFVALUE_HOVER_HEIGHT, hoverHeight, error) ||
      !readItem(record, DDFVALUE_GEOMETRY_SPHERE_OFFSET, geometrySphereOffset, error) ||
      !readItem(record, DDFVALUE_SWEEP_RECURSION_DEPTH, sweepRecursionDepth, error) ||
      !readItem(record, DDFVALUE_GROUND_RAY_RADIUS, groundRayRadius, error) ||
      !readItem(record, DDFVALUE_APPLY_GRAVITY, applyGravity, error) ||
      !readItem(record, DDFVALUE_INVINCIBLE_ON_DAMAGE_TIME, invincibleOnDamageTime, error) ||
      !readItem(record, DDFVALUE_TAKES_FALL_DAMAGE, takesFallDamage, error) ||
      !readItem(record, DDFVALUE_TRACK_GROUND_ORIENTATION, trackGroundOrientation, error) ||
      !readItem(record, DDFVALUE_ALLOW_PUSHING_BY_AVATARS, allowPushingByAvatars, error) ||
      !readItem(record, DDFVALUE_SWITCH_TO_FALLING_THRESHOLD, switchToFallingChangeTimeThreshold, error) ||
      !readItem(record, DDFVALUE_IDLE_CHAT_DELAY_MINIMUM, idleChatDelayMinimum, error) ||
      !readItem(record, DDFVALUE_IDLE_CHAT_DELAY_MAXIMUM, idleChatDelayMaximum, error) ||
      !loadDamageMask(record, DDFVALUE_ADDITIONAL_SLIDE_BACK_ON_DEATH_MASK, additionalSlideBackOnDeathMask, error) ||
      !loadDamageMask(record, DDFVALUE_DOES_NOT_CAUSE_INVINCIBILITY_MASK, doesNotCauseInvincibilityMask, error) ||
      !readItem(record, DDFVALUE_VO_BONE_TO_TRANSLATE, voBoneToTranslate, error) ||
      !readItem(record, DDFVALUE_VO_BONE_TRANSLATE_AXIS, voBoneTranslateAxis, error) ||
      !readItem(record, DDFVALUE_VO_BONE_TOLERANCE, voBoneTolerance, error) ||
      !readItem(record, DDFVALUE_VO_BONE_BASE_SPEED, voBoneBaseSpeed, error) ||
      !readItem(record, DDFVALUE_VO_BONE_MAX_VARIANCE_SPEED, voBoneMaxVarianceSpeed, error) ||
      !readItem(record, DDFVALUE_VO_BONE_MIN_VARIANCE_SPEED, voBoneMinVarianceSpeed, error) ||
      !readItem(record, DDFVALUE_VO_BONE_BASE_AMOUNT, voBoneBaseAmount, error) ||
      !readItem(record, DDFVALUE_VO_BONE_MAX_VARIANCE_AMOUNT, voBoneMaxVarianceAmount, error) ||
      !readItem(record, DDFVALUE_VO_BONE_MIN_VARIANCE_AMOUNT, voBoneMinVarianceAmount, error))
    return false;
  return loadCollisionData(record, error) && loadStateMachine(record, error) && loadAttackData(record, error) &&
         damageResistances.createFromDDFRecord(record, error) && loadVisualsFoundation(record, error) && audioFoundation.initialise(level, error) &&
         soundCueResponseFoundation.initialise(record, error) && loadAnimationStyles(record, error);
}

bool aAvatarArchetype::loadDamageMask(const kArchetypeRecord& record, const kToken& name, aDamageMask& mask,
                                      kString& error) {
  ktArray<kToken> types;
  if (!readItem(record, name, types, error)) return false;
  for (s32 i = 0; i < types.getCount(); ++i) mask += types[i];
  return true;
}

bool aAvatarArchetype::loadCollisionData(const kArchetypeRecord& record, kString& error) {
  kToken path;
  if (!readItem(record, DDFVALUE_BODY_DATA_FILE_NAME, path, error)) return false;
  aBodySystem* bodies = aBodySystem::get();
  kWorld* world = getGameLevel() != nullptr ? getGameLevel()->getWorld() : nullptr;
  if (bodies == nullptr || world == nullptr) {
    error = "Body data needs the body system and the level's world";
    return false;
  }
  bodyFoundation = bodies->createBodyComponentFoundation(kTokenPath(path), *world, getObjectMask(), error);
  if (bodyFoundation == nullptr) return false;
  ktArray<kToken> types;
  if (!readItem(record, DDFVALUE_NOTIFIES_ON_COLLISION_MASK, types, error)) return false;
  for (s32 i = 0; i < types.getCount(); ++i) {
    kString event = kString("COLLIDED_WITH_") + types[i].str();
    event.uppercase();
    if (!collidedObjectEvents.addTail(tCollidedObjectEvent{types[i], kToken(event.str())})) {
      error = "Out of memory for the collided-object events";
      return false;
    }
  }
  return true;
}

bool aAvatarArchetype::loadStateMachine(const kArchetypeRecord& record, kString& error) {
  kToken name;
  if (!readItem(record, DDFVALUE_STATE_MACHINE_NAME, name, error)) return false;
  const kTokenPath path(name);
  kString report;
  kStateEngineSystem* states = kStateEngineSystem::get();
  stateMachineData = states != nullptr ? states->loadStateEngine(path, report) : nullptr;
  if (stateMachineData == nullptr) {
    error = aStateMachineObjects::stateEngineLoadError(path, report);
    return false;
  }
  return true;
}

bool aAvatarArchetype::loadAttackData(const kArchetypeRecord& record, kString& error) {
  kToken name;
  if (!readItem(record, DDFVALUE_ATTACK_DATA_FILE_NAME, name, error)) return false;
  aAttackSystem* attacks = aAttackSystem::get();
  if (attacks == nullptr) {
    error = "Attack data needs the attack system";
    return false;
  }
  const kTokenPath path(name);
  meleeAttackHandle = attacks->loadMeleeAttackComponent(path, error);
  if (meleeAttackHandle == 0) return false;
  rangedAttackHandle = attacks->loadRangedAttackComponent(path, error);
  if (rangedAttackHandle == 0) return false;
  return readItem(record, DDFVALUE_NOTIFIES_ON_HIT_TARGET, notifiesStateEngineOnHitTarget, error);
}

bool aAvatarArchetype::loadVisualsFoundation(const kArchetypeRecord& record, kString& error) {
  kWorld* world = getGameLevel() != nullptr ? getGameLevel()->getWorld() : nullptr;
  if (world == nullptr) {
    error = "Visuals need the level's world";
    return false;
  }
  if (!visualsFoundation.initialise(record, *world, error)) return false;
  const ktArray<kToken>& prerequisites = visualsFoundation.getPrerequisiteArchetypes();
  for (s32 i = 0; i < prerequisites.getCount(); ++i)
    if (!addPrerequisite(prerequisites[i])) return false;
  return true;
}

bool aAvatarArchetype::loadAnimationStyles(const kArchetypeRecord& record, kString& error) {
  kLexer lexer;
  lexer.registerToken(LEX_ALPHA, kString(ALPHA_EXP));
  lexer.registerToken(LEX_COMMA, kString(COMMA_EXP));
  lexer.registerToken(LEX_FLOAT, kString(FLOAT_EXP));
  ktArray<kToken> entries;
  if (!readItem(record, DDFVALUE_ANIMATION_STYLES, entries, error)) return false;
  for (s32 i = 0; i < entries.getCount(); ++i) {
    lexer.loadString(kString(entries[i].str()));
    if (!lexer.checkToken(LEX_ALPHA)) {
      error = "Failed to parse animation styles from DDF. Correct usage is Animation Name, Number of Animations";
      return false;
    }
    const kString name = lexer.getLastMatch();
    if (!lexer.checkToken(LEX_COMMA) || !lexer.checkToken(LEX_FLOAT)) {
      error = "Failed to parse animation styles from DDF. Correct usage is Animation Name, Number of Animations";
      return false;
    }
    const s32 count = static_cast<s32>(std::atoi(lexer.getLastMatch().str()));
    if (count < 1) {
      error = "Each animation needs at a value of at least 1.";
      return false;
    }
    // Sorted by name; a repeated name keeps its first count.
    s32 lo = 0;
    s32 hi = animationStyles.getCount();
    while (lo < hi) {
      const s32 mid = (lo + hi) / 2;
      if (animationStyles[mid].name < name) lo = mid + 1;
      else hi = mid;
    }
    if (lo < animationStyles.getCount() && animationStyles[lo].name == name) continue;
    animationStyles.insertAt(lo, tAnimationStyle{name, count});
  }
  return true;
}

kGameObject* aAvatarArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aAvatar>(record, error);
}

void aAvatarArchetype::onLoad() const {
  audioFoundation.onLoad();
  visualsFoundation.onLoad();
}

void aAvatarArchetype::onDeload() const {
  audioFoundation.onDeload();
  visualsFoundation.onDeload();
}
