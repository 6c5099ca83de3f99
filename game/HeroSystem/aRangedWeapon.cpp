#include "game/HeroSystem/aRangedWeapon.h"

#include <cstring>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"

const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_THIRDPERSON_PROP_FILE_NAME(
    "rangedWeaponThirdpersonPropFileName");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_FIRSTPERSON_PROP_FILE_NAME(
    "rangedWeaponFirstpersonPropFileName");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_STATE_ENGINE_FILENAME("rangedWeaponStateEngineFileName");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_THIRDPERSON_PROP_BONE_NAME(
    "rangedWeaponThirdpersonPropBoneName");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_FIRST_PERSON_SCREENSPACE_OFFSET(
    "firstPersonWeaponScreenOffset");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MIN_DISTANCE(
    "firstPersonReticuleTargetMinDistance");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MAX_DISTANCE(
    "firstPersonReticuleTargetMaxDistance");
const kToken aRangedWeaponFoundation::DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MASKS(
    "firstPersonReticuleTargetMasks");

const kToken aRangedWeapon::PROJECTILE_NODE("ProjNode");
const kToken aRangedWeapon::FIRST_PERSON_PROJECTILE_NODE("ProjNode");
const kToken aRangedWeapon::PROJECTILE_SHOTGUN_BLAST("SHOTGUN_BLAST");
const kToken aRangedWeapon::FUNCNAME_SE_SET_ACTIVE_TRACE("se_setActiveTrace");
const kToken aRangedWeapon::FUNCNAME_SE_ENABLE_TRACE("se_enableTrace");
const kToken aRangedWeapon::FUNCNAME_SE_SHOOT_PROJECTILE("se_shootProjectile");
const kToken aRangedWeapon::IN_FIRST_PERSON_MODE_BOOL("inFirstPersonMode");
const kToken aRangedWeapon::ALLOW_FIRE_BOOL("allowFire");
const kToken aRangedWeapon::CURRENT_WEAPON_ATTACK_STRING("currentWeaponAttack");
const kToken aRangedWeapon::SHOOT_EVENT("SHOOT");
const kToken aRangedWeapon::ALLOW_FIRE_EVENT("ALLOWFIRE");
const kToken aRangedWeapon::DEPLOY_FIRST_PERSON_WEAPON_EVENT("DEPLOY_FIRSTPERSON");
const kToken aRangedWeapon::RETRACT_FIRST_PERSON_WEAPON_EVENT("RETRACT_FIRSTPERSON");
const kToken aRangedWeapon::PERFORM_WEAPON_ATTACK_EVENT("PERFORM_WEAPON_ATTACK");
const kToken aRangedWeapon::END_WEAPON_ATTACK_EVENT("END_WEAPON_ATTACK");
const kToken aRangedWeapon::DEFAULT_ANIMATIONNAME("UNSPECIFIED");
const char* const aRangedWeapon::VIEW_MODEL_ANIMATION_PREFIX = "VM_";
const char* const aRangedWeapon::DEPLOY_FIRST_PERSON_WEAPON_ANIMATION = "VM_Deploy";
const kToken aRangedWeapon::DEFAULT("Default");

namespace {
bool rangedWeaponHasPrefix(const kToken& name, const char* prefix) {
  const char* text = name.str();
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

kWorldAnimatedComponent* rangedWeaponAnimated(kiGameLevel& level) {
  kWorld* world = level.getWorld();
  return world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
}
}  // namespace

// ---- foundation -------------------------------------------------------------------------------------

aRangedWeaponFoundation::~aRangedWeaponFoundation() {
  if (stateEngineDefinition != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->unloadStateEngine(*stateEngineDefinition);
    stateEngineDefinition = nullptr;
  }
}

bool aRangedWeaponFoundation::initialise(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  kToken thirdFile, firstFile, stateFile;
  if (!kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_THIRDPERSON_PROP_FILE_NAME, thirdFile, error) ||
      !kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_FIRSTPERSON_PROP_FILE_NAME, firstFile, error) ||
      !kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_STATE_ENGINE_FILENAME, stateFile, error) ||
      !kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_THIRDPERSON_PROP_BONE_NAME, thirdpersonPropBoneName, error))
    return false;
  if (thirdpersonPropBoneName.isEmpty()) {
    error = "A bone name was not supplied for the ranged weapon prop to attach to.";
    return false;
  }
  kWorld* world = level.getWorld();
  if (world == nullptr) {
    error = "Ranged weapon: the level has no world";
    return false;
  }
  if (!traceFoundation.initialise(record, *world, error) || !error.isEmpty()) {
    // A foundation without any trace names fails without a message of its own.
    if (error.isEmpty()) error = "Ranged weapon: the weapon has no traces";
    return false;
  }
  ktArray<kToken> masks;
  if (!kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_FIRST_PERSON_SCREENSPACE_OFFSET, firstPersonWeaponScreenOffset,
                        error) ||
      !kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MIN_DISTANCE,
                        firstPersonReticuleTargetMinDistance, error) ||
      !kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MAX_DISTANCE,
                        firstPersonReticuleTargetMaxDistance, error) ||
      !kRecordItems::readItem(record, DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MASKS, masks, error))
    return false;
  for (s32 i = 0; i < masks.getCount(); ++i) firstPersonReticuleTargetMask += masks[i];
  if (!initialiseVisualData(kTokenPath(thirdFile), kTokenPath(firstFile), level, error)) return false;
  if (!initialiseStateEngineData(kTokenPath(stateFile), error)) return false;
  return ammoFoundation.initialise(record, error);
}

bool aRangedWeaponFoundation::initialiseVisualData(const kTokenPath& thirdPerson, const kTokenPath& firstPerson,
                                                   kiGameLevel& level, kString& error) {
  kWorldAnimatedComponent* animated = rangedWeaponAnimated(level);
  thirdpersonPropElement =
      animated != nullptr ? animated->loadPropElement(thirdPerson, kWorldAnimatedComponent::cDefaultRadius,
                                                      kWorldAnimatedComponent::cDefaultMaxRing, aRangedWeapon::DEFAULT)
                          : nullptr;
  if (thirdpersonPropElement == nullptr) {
    error = kString("Third person prop element failed to load while trying to create from file ") +
            thirdPerson.asString('\\') + ".";
    return false;
  }
  firstpersonPropElement =
      animated->loadPropElement(firstPerson, kWorldAnimatedComponent::cDefaultRadius,
                                kWorldAnimatedComponent::cDefaultMaxRing, aRangedWeapon::DEFAULT);
  if (firstpersonPropElement == nullptr) {
    error = kString("First person prop element failed to load while trying to create from file ") +
            firstPerson.asString('\\') + ".";
    return false;
  }
  return true;
}

bool aRangedWeaponFoundation::initialiseStateEngineData(kTokenPath path, kString& error) {
  kStateEngineSystem* states = kStateEngineSystem::get();
  kString report;
  kStateEngineCommonData* loaded = states != nullptr ? states->loadStateEngine(path, report) : nullptr;
  if (loaded == nullptr) {
    error = aStateMachineObjects::stateEngineLoadError(path, report);
    return false;
  }
  if (stateEngineDefinition != nullptr) states->unloadStateEngine(*stateEngineDefinition);
  stateEngineDefinition = loaded;
  return true;
}

// ---- weapon -----------------------------------------------------------------------------------------

aRangedWeapon::aRangedWeapon()
    : m_currentAnimationName(DEFAULT_ANIMATIONNAME),
      m_weaponOut(false),
      m_firing(false),
      m_shotLatched(false),
      m_fireCommand(false),
      m_fireAllowed(false),
      m_firstPersonMode(false) {
  if (kMessageSystem* messages = kMessageSystem::get()) m_pMessageComponent = messages->createMessageComponent();
}

aRangedWeapon::~aRangedWeapon() {
  if (m_pStateEngine != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->releaseStateEngine(*m_pStateEngine);
    m_pStateEngine = nullptr;
  }
  if (m_pMessageComponent != nullptr) {
    if (kMessageSystem* messages = kMessageSystem::get()) messages->releaseMessageComponent(*m_pMessageComponent);
    m_pMessageComponent = nullptr;
  }
  releasePropInstance(m_pThirdPersonProp);
  releasePropInstance(m_pFirstPersonProp);
}

void aRangedWeapon::releasePropInstance(kPropInstance*& instance) {
  if (instance == nullptr) return;
  instance->unregisterListener(*this);
  instance->submitDestroyTransaction();
  instance = nullptr;
}

kPropInstance* aRangedWeapon::createPropInstance(kPropElement* element, const kTransform& transform, bool visible) {
  kInstance* made = element != nullptr ? element->createInstance(transform) : nullptr;
  kPropInstance* prop = dynamic_cast<kPropInstance*>(made);
  if (prop == nullptr) {
    if (made != nullptr) made->submitDestroyTransaction();
    return nullptr;
  }
  prop->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
  prop->registerListener(*this);
  return prop;
}

bool aRangedWeapon::initialise(const kTransform& transform, const aRangedWeaponFoundation& foundation,
                               bool castsShadows, kiGameLevel& level, kString& error) {
  m_pFoundation = &foundation;
  releasePropInstance(m_pThirdPersonProp);
  releasePropInstance(m_pFirstPersonProp);
  m_pThirdPersonProp = createPropInstance(foundation.thirdpersonPropElement, transform, true);
  m_thirdPersonVisibleRequested = true;
  m_pFirstPersonProp = createPropInstance(foundation.firstpersonPropElement, transform, false);
  if (m_pThirdPersonProp == nullptr || m_pFirstPersonProp == nullptr) return false;
  m_pThirdPersonProp->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, castsShadows);
  m_pThirdPersonProp->submitPropertyChangeTransaction(kInstance::ePropertyProjectedShadowCaster, castsShadows);
  kStateEngineSystem* states = kStateEngineSystem::get();
  if (m_pStateEngine == nullptr && states != nullptr && foundation.stateEngineDefinition != nullptr)
    m_pStateEngine = states->createStateEngine(*foundation.stateEngineDefinition, *this);
  if (m_pStateEngine == nullptr) {
    error = "State engine could not be created due to an error";
    return false;
  }
  if (!m_ammoComponent.initialise(foundation.ammoFoundation, error)) return false;
  if (!m_traceComponent.initialise(transform, foundation.traceFoundation, level)) return false;
  processResetMessage(false);
  return true;
}

void aRangedWeapon::onActivate() {
  // A handler registered twice would run twice: the hero activates again after every deactivation.
  if (m_pMessageComponent == nullptr || m_callbacksRegistered) return;
  m_callbacksRegistered = true;
  m_pMessageComponent->registerMessageFunc(FUNCNAME_SE_SET_ACTIVE_TRACE,
                                           ktMessageFunc(*this, &aRangedWeapon::se_setActiveTrace));
  m_pMessageComponent->registerMessageFunc(FUNCNAME_SE_ENABLE_TRACE, ktMessageFunc(*this, &aRangedWeapon::se_enableTrace));
  m_pMessageComponent->registerMessageFunc(FUNCNAME_SE_SHOOT_PROJECTILE,
                                           ktMessageFunc(*this, &aRangedWeapon::se_shootProjectile));
}

void aRangedWeapon::processResetMessage(bool) {
  m_ammoComponent.processResetMessage(false);
  m_traceComponent.setEnabled(false);
  if (m_pStateEngine != nullptr) m_pStateEngine->processResetMessage();
  m_currentAnimationName = DEFAULT_ANIMATIONNAME;
  m_weaponOut = false;
  m_firing = false;
  m_shotLatched = false;
  m_fireCommand = false;
  m_fireAllowed = false;
  m_firstPersonMode = false;
  m_coolDown = 0.0f;
}

void aRangedWeapon::tick(float dt) {
  if (m_pStateEngine != nullptr) m_pStateEngine->tick(dt);
  m_coolDown = m_coolDown - dt > 0.0f ? m_coolDown - dt : 0.0f;
  if (!m_firing || m_coolDown != 0.0f || !m_fireAllowed) return;
  if (m_ammoComponent.isAmmoAutomaticFire(m_currentAmmoType)) {
    m_fireCommand = true;
  } else if (!m_shotLatched) {
    m_fireCommand = true;
    m_shotLatched = true;
  }
}

bool aRangedWeapon::getFireCommand() {
  const bool pending = m_fireCommand;
  m_fireCommand = false;
  return pending;
}

bool aRangedWeapon::fireWeapon(kToken& projectileName) {
  if (m_coolDown > 0.0f) return false;
  if (!m_ammoComponent.hasEnoughAmmoToFireWeapon(m_currentAmmoType)) return false;
  m_ammoComponent.useAmmo(m_currentAmmoType, projectileName, m_coolDown);
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(SHOOT_EVENT);
  return true;
}

void aRangedWeapon::setFiringWeapon(bool firing) {
  m_firing = firing;
  m_shotLatched = false;
}

bool aRangedWeapon::changeAmmoType(u32 type) {
  if (type > 0x7FFFFFFFu || !m_ammoComponent.canChangeToAmmoType(static_cast<s32>(type))) return false;
  m_currentAmmoType = static_cast<s32>(type);
  return true;
}

void aRangedWeapon::deployFirstPersonModel(bool deploy) {
  if (deploy) {
    if (m_fireAllowed) return;
    if (m_pStateEngine != nullptr) {
      m_pStateEngine->setEvent(DEPLOY_FIRST_PERSON_WEAPON_EVENT);
      m_pStateEngine->setVariable(IN_FIRST_PERSON_MODE_BOOL, true);
    }
    m_firstPersonMode = true;
    return;
  }
  if (m_pFirstPersonProp != nullptr) m_pFirstPersonProp->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
  m_fireAllowed = false;
  m_firstPersonMode = false;
  if (m_pStateEngine != nullptr) {
    m_pStateEngine->setEvent(RETRACT_FIRST_PERSON_WEAPON_EVENT);
    m_pStateEngine->setVariable(ALLOW_FIRE_BOOL, false);
    m_pStateEngine->setVariable(IN_FIRST_PERSON_MODE_BOOL, false);
  }
}

void aRangedWeapon::performWeaponAttack(const kToken& attack) {
  if (m_pStateEngine == nullptr) return;
  m_pStateEngine->setVariable(CURRENT_WEAPON_ATTACK_STRING, attack);
  m_pStateEngine->setEvent(PERFORM_WEAPON_ATTACK_EVENT);
}

void aRangedWeapon::endWeaponAttack() {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(END_WEAPON_ATTACK_EVENT);
}

void aRangedWeapon::finalizeThirdPersonPropTransform(const kTransform& transform) {
  if (m_pThirdPersonProp != nullptr) m_pThirdPersonProp->submitTransformTransaction(transform);
  updateTraceComponent(transform);
}

void aRangedWeapon::setFirstPersonWeaponTransform(const kTransform& transform) {
  if (m_pFirstPersonProp != nullptr) m_pFirstPersonProp->submitTransformTransaction(transform);
}

void aRangedWeapon::setThirdPersonPropVisible(bool visible) {
  // Asked every frame by the hero's camera fade: a value the prop shows and that was asked last
  // queues nothing (one asked earlier this frame is not yet in the prop's properties).
  const bool repeated = visible == m_thirdPersonVisibleRequested;
  m_thirdPersonVisibleRequested = visible;
  if (m_pThirdPersonProp != nullptr &&
      (!repeated || m_pThirdPersonProp->getPropertyMask().testFlag(kInstance::ePropertyVisible) != visible))
    m_pThirdPersonProp->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

kVectorF3 aRangedWeapon::getFirstPersonWeaponScreenOffset() const {
  return m_pFoundation != nullptr ? m_pFoundation->firstPersonWeaponScreenOffset : kVectorF3(0.0f, 0.0f, 0.0f);
}

const kObjectMask& aRangedWeapon::getFirstPersonReticuleTargetMask() const {
  static const kObjectMask none;
  return m_pFoundation != nullptr ? m_pFoundation->firstPersonReticuleTargetMask : none;
}

const float& aRangedWeapon::getFirstPersonReticuleTargetMaxDistance() const {
  static const float zero = 0.0f;
  return m_pFoundation != nullptr ? m_pFoundation->firstPersonReticuleTargetMaxDistance : zero;
}

const float& aRangedWeapon::getFirstPersonReticuleTargetMinDistance() const {
  static const float zero = 0.0f;
  return m_pFoundation != nullptr ? m_pFoundation->firstPersonReticuleTargetMinDistance : zero;
}

bool aRangedWeapon::boneWorldTransform(kPropInstance* prop, const kToken& bone, kTransform& out) {
  if (prop == nullptr) return false;
  const u32 id = prop->getBoneId(bone);
  if (id == kAnimatedInstance::NO_BONE) return false;
  kTransform local;
  if (!prop->getModelSpaceBoneTransform(id, local)) local = kTransform();
  const kTransform& at = prop->getTransform();
  const float scale = at.getScale();
  out = kTransform(at.getTranslate() + at.getRotate().rotated(local.getTranslate()) * scale,
                   at.getRotate() * local.getRotate(), scale * local.getScale());
  return true;
}

kVectorF3 aRangedWeapon::getFirstPersonProjectilePosition() {
  kTransform bone;
  if (!boneWorldTransform(m_pFirstPersonProp, FIRST_PERSON_PROJECTILE_NODE, bone)) return kVectorF3(0.0f, 0.0f, 0.0f);
  return bone.getTranslate();
}

void aRangedWeapon::updateTraceComponent(const kTransform& transform) {
  if (m_pFoundation == nullptr) return;
  for (s32 i = 0; i < m_traceComponent.traceCountGet(); ++i) {
    if (!m_traceComponent.getTraceActive(i)) {
      m_traceComponent.erodeTraceTransform(i);
      continue;
    }
    kTransform bone;
    if (!boneWorldTransform(m_pThirdPersonProp, m_pFoundation->traceFoundation.getTraceBoneName(i), bone)) return;
    m_traceComponent.addTraceTransform(i, bone);
  }
  m_traceComponent.update(transform, m_pFoundation->traceFoundation);
}

void aRangedWeapon::se_setActiveTrace(const kToken& name) { m_traceComponent.setCurrentTrace(name); }

void aRangedWeapon::se_enableTrace(bool on) { m_traceComponent.setEnabled(on); }

void aRangedWeapon::se_shootProjectile() {
  m_firing = true;
  m_shotLatched = false;
}

void aRangedWeapon::playAnimation(const kToken& name, kAnimationParams params, float, bool restart) {
  kPropInstance* target = rangedWeaponHasPrefix(name, VIEW_MODEL_ANIMATION_PREFIX) ? m_pFirstPersonProp : m_pThirdPersonProp;
  if (target == nullptr) return;
  const kAnimatedModel* model = target->getAnimatedModel();
  const kAnimationState& state = model != nullptr ? model->getState() : target->getAnimationState();
  if (!restart && name == m_currentAnimationName && !state.isFinished()) return;
  target->playAnimation(name, params);
}

bool aRangedWeapon::processMessage(const kToken& name, const kMessageVariantArray& args) {
  if (m_pMessageComponent == nullptr) return false;
  kString error;
  return m_pMessageComponent->processMessage(name, args, error);
}

void aRangedWeapon::onAnimationTag(const kToken&, const kToken& tag, float) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(tag);
  if (tag == ALLOW_FIRE_EVENT && m_firstPersonMode) {
    m_fireAllowed = true;
    if (m_pStateEngine != nullptr) m_pStateEngine->setVariable(ALLOW_FIRE_BOOL, true);
  }
}

void aRangedWeapon::onAnimationStart(const kToken& animation) {
  m_currentAnimationName = animation;
  if (m_firstPersonMode && rangedWeaponHasPrefix(animation, DEPLOY_FIRST_PERSON_WEAPON_ANIMATION) &&
      m_pFirstPersonProp != nullptr)
    m_pFirstPersonProp->submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
}

void aRangedWeapon::onAnimationEnd(const kToken& animation) {
  if (m_pStateEngine == nullptr) return;
  if (!m_firstPersonMode || rangedWeaponHasPrefix(animation, VIEW_MODEL_ANIMATION_PREFIX))
    m_pStateEngine->visualRepresentationFinished();
}
