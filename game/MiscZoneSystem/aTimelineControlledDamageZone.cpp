#include "game/MiscZoneSystem/aTimelineControlledDamageZone.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ChildElementSystem/aArchetypeElements.h"

const char* const aTimelineControlledDamageZoneBase::DDFVALUE_WARNING_ELEMENTS = "warningElements";
const char* const aTimelineControlledDamageZoneBase::DDFVALUE_TURNED_ON_ELEMENTS = "turnedOnElements";
const char* const aTimelineControlledDamageZoneBase::ERROR_NO_PROP =
    "Time line controlled damage zone (%s) has no prop instance, meaning it was given no animation source in the "
    "level tool.";
const kFrameworkTypeInfo aTimelineControlledDamageZone::s_typeinfo = {"aTimelineControlledDamageZone",
                                                                      &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aTimelineControlledDamageZoneNeo::s_typeinfo = {"aTimelineControlledDamageZoneNeo",
                                                                         &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aTimelineControlledDamageZoneArchetype::s_typeinfo = {
    "aTimelineControlledDamageZoneArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aTimelineControlledDamageZoneNeoArchetype::s_typeinfo = {
    "aTimelineControlledDamageZoneNeoArchetype", &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aTimelineControlledDamageZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aTimelineControlledDamageZoneNeoArchetype)

namespace {
// Per state (hazardous, warning, safe): its sound state, damage and fade targets.
struct tStateEffects {
  const char* sound;
  bool damage;
  float warningTarget;
  float turnedOnTarget;
};
const tStateEffects STATE_EFFECTS[3] = {
    {"Hazardous", true, 0.0f, 1.0f}, {"Warning", false, 1.0f, 0.0f}, {"Safe", false, 0.0f, 0.0f}};

const aArchetypeElements::tCueSetKeys HAZARD_CUES[3] = {
    {"Safe", nullptr, "SOUND_safeLoop", nullptr},
    {"Warning", "SOUND_warningStart", "SOUND_warningLoop", "SOUND_warningFinish"},
    {"Hazardous", "SOUND_hazardousStart", "SOUND_hazardousLoop", "SOUND_hazardousFinish"},
};
}  // namespace

bool aTimelineFadeSpeeds::read(const kArchetypeRecord& record, kString& error) {
  return kRecordItems::readItem(record, kToken("warningFadeSpeedMultiplier"), warning, error) &&
         kRecordItems::readItem(record, kToken("turnedOnFadeSpeedMultiplier"), turnedOn, error);
}

aTimelineControlledDamageZoneBase::eTimelineControlledState aTimelineControlledDamageZoneBase::stateForScale(
    float scale, eTimelineControlledState current) {
  if (scale <= 0.3f) return STATE_SAFE;
  if (scale <= 0.95f) return STATE_WARNING;
  if (scale <= 1.0f) return STATE_HAZARDOUS;
  return current;
}

float aTimelineControlledDamageZoneBase::approach(float alpha, float target, float step) {
  if (alpha < target) return alpha + step < target ? alpha + step : target;
  if (alpha > target) return alpha - step > target ? alpha - step : target;
  return alpha;
}

bool aTimelineControlledDamageZoneBase::takeProp(const kGameObjectRecord& record, kString& error) {
  kPropInstance* prop = nullptr;
  if (!findPlacedProp(record, prop, error)) return false;
  if (prop == nullptr) {
    error = kString::format(ERROR_NO_PROP, getName().str());
    return false;
  }
  adoptProp(*prop, nullptr);
  return true;
}

bool aTimelineControlledDamageZoneBase::hangElements(const kGameObjectRecord& record,
                                                     aChildElementComponent& component,
                                                     const ktArray<kChildElement>& elements, float& radius,
                                                     kString& error) {
  if (elements.getCount() == 0) return true;
  if (!component.initialise(record, *getGameLevel(), m_pPropInstance, aChildElementComponent::ANIM_NODE, elements,
                            getTransform(), getObjectMask().toMask(), 0u, static_cast<kABCCollisionListener*>(this),
                            true, radius, error) ||
      !error.isEmpty())
    return false;
  component.setAlphaOfRenderableInstances(0.0f);
  m_hasChildElements = true;
  return true;
}

void aTimelineControlledDamageZoneBase::startSafe() {
  m_state = STATE_SAFE;
  m_damageZone.setDamageEnabled(STATE_EFFECTS[STATE_SAFE].damage);
}

void aTimelineControlledDamageZoneBase::applyState(eTimelineControlledState state) {
  const tStateEffects& effects = STATE_EFFECTS[state];
  m_damageZone.setDamageEnabled(effects.damage);
  m_warningTarget = effects.warningTarget;
  m_turnedOnTarget = effects.turnedOnTarget;
}

void aTimelineControlledDamageZoneBase::tick(float dt) {
  kGameObject::tick(dt);
  tickSound(dt);
  m_damageZone.tick(dt);
  kTransform composed = followBone();
  const eTimelineControlledState state = stateForScale(composed.getScale(), m_state);
  if (state != m_state) {
    m_state = state;
    enterState(state);
  }
  composed.setScale(1.0f);
  setTransform(composed);
  if (m_hasChildElements) {
    m_turnedOnElements.tick(dt, getTransform());
    m_warningElements.tick(dt, getTransform());
  }
  const float turnedOnSpeed = m_pFadeSpeeds != nullptr ? m_pFadeSpeeds->turnedOn : 0.0f;
  const float warningSpeed = m_pFadeSpeeds != nullptr ? m_pFadeSpeeds->warning : 0.0f;
  m_turnedOnAlpha = approach(m_turnedOnAlpha, m_turnedOnTarget, dt * turnedOnSpeed);
  m_warningAlpha = approach(m_warningAlpha, m_warningTarget, dt * warningSpeed);
  m_warningElements.setAlphaOfRenderableInstances(m_warningAlpha);
  m_turnedOnElements.setAlphaOfRenderableInstances(m_turnedOnAlpha);
}

void aTimelineControlledDamageZoneBase::alphaOut() {
  m_warningElements.getAlphaPropComponent().alphaOut();
  m_turnedOnElements.getAlphaPropComponent().alphaOut();
}

void aTimelineControlledDamageZoneBase::alphaIn() {
  m_turnedOnElements.getAlphaPropComponent().alphaIn();
  m_warningElements.getAlphaPropComponent().alphaIn();
}

aTimelineControlledDamageZone::~aTimelineControlledDamageZone() {
  if (m_pAudio == nullptr) return;
  if (m_pPropInstance != nullptr) m_pAudio->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
  if (aAudioSystem::created()) aAudioSystem::get()->releaseAudioComponent(*m_pAudio, true, 0.5f);
  m_pAudio = nullptr;
}

bool aTimelineControlledDamageZone::initialise(const kGameObjectRecord& record,
                                               const aTimelineControlledDamageZoneArchetype& archetype,
                                               kString& error) {
  m_pFadeSpeeds = &archetype.getFadeSpeeds();
  if (!initialiseDamage(record, archetype, error) || !takeProp(record, error)) return false;
  float radius = 0.0f;
  ktArray<kChildElement> elements;
  if (!kRecordItems::readItem(record, kToken(DDFVALUE_WARNING_ELEMENTS), elements, error) ||
      !hangElements(record, m_warningElements, elements, radius, error))
    return false;
  if (elements.getCount() > 0) widenActivationRadius(radius);
  if (!kRecordItems::readItem(record, kToken(DDFVALUE_TURNED_ON_ELEMENTS), elements, error) ||
      !hangElements(record, m_turnedOnElements, elements, radius, error))
    return false;
  if (elements.getCount() > 0) widenActivationRadius(radius);
  m_pAudio = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudio == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudio->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  m_pAudio->listenForAnimationTagSoundCues(*m_pPropInstance);
  m_baseTransform = record.getTransform();
  startSafe();
  return true;
}

void aTimelineControlledDamageZone::tickSound(float dt) {
  if (m_pAudio != nullptr) m_pAudio->tick(dt);
}

void aTimelineControlledDamageZone::onFinalizeTransform(const kTransform& transform) {
  aBoneDrivenZone::onFinalizeTransform(transform);
  if (m_pAudio != nullptr) m_pAudio->setTransform(transform);
}

bool aTimelineControlledDamageZoneNeo::initialise(const kGameObjectRecord& record,
                                                  const aTimelineControlledDamageZoneNeoArchetype& archetype,
                                                  kString& error) {
  m_pFadeSpeeds = &archetype.getFadeSpeeds();
  if (!initialiseDamage(record, archetype, error)) return false;
  if (!m_stateAudio.initialise(archetype.getAudioFoundation(), getTransform(), error)) return false;
  if (!takeProp(record, error)) return false;
  float radius = 0.0f;
  if (!hangElements(record, m_warningElements, archetype.getWarningElements(), radius, error) ||
      !hangElements(record, m_turnedOnElements, archetype.getTurnedOnElements(), radius, error))
    return false;
  widenActivationRadius(radius);
  m_baseTransform = record.getTransform();
  startSafe();
  return true;
}

void aTimelineControlledDamageZoneNeo::onActivate() {
  kGameObject::onActivate();
  m_stateAudio.onActivate();
}

void aTimelineControlledDamageZoneNeo::onDeactivate() {
  m_stateAudio.onDeactivate();
  kGameObject::onDeactivate();
}

void aTimelineControlledDamageZoneNeo::changeStateOfDamageZone(eTimelineControlledState state) {
  m_stateAudio.transitionToState(kToken(STATE_EFFECTS[state].sound));
  applyState(state);
}

bool aTimelineControlledDamageZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                        kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         m_audioFoundation.initialise(level, error) && m_fadeSpeeds.read(record, error);
}

kGameObject* aTimelineControlledDamageZoneArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                           kString& error) const {
  return aInstantiateDamageZone<aTimelineControlledDamageZone>(*this, record, error);
}

bool aTimelineControlledDamageZoneNeoArchetype::initialise(const kArchetypeRecord& record,
                                                           kGameObjectManager& manager, kiGameLevel& level,
                                                           kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         m_audioFoundation.initialise(level, error) &&
         aArchetypeElements::loadStateCueSets(record, HAZARD_CUES, 3, m_audioFoundation, error) &&
         m_fadeSpeeds.read(record, error) &&
         kRecordItems::readItem(record, kToken(aTimelineControlledDamageZoneBase::DDFVALUE_WARNING_ELEMENTS),
                                m_warningElements, error) &&
         kRecordItems::readItem(record, kToken(aTimelineControlledDamageZoneBase::DDFVALUE_TURNED_ON_ELEMENTS),
                                m_turnedOnElements, error);
}

kGameObject* aTimelineControlledDamageZoneNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                              kString& error) const {
  return aInstantiateDamageZone<aTimelineControlledDamageZoneNeo>(*this, record, error);
}
