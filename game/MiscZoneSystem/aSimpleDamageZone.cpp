#include "game/MiscZoneSystem/aSimpleDamageZone.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"

const char* const aSimpleDamageZoneBase::DDFVALUE_ELEMENTS = "elements";
const kFrameworkTypeInfo aSimpleDamageZone::s_typeinfo = {"aSimpleDamageZone", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aSimpleDamageZoneNeo::s_typeinfo = {"aSimpleDamageZoneNeo", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aSimpleDamageZoneArchetype::s_typeinfo = {"aSimpleDamageZoneArchetype",
                                                                   &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aSimpleDamageZoneNeoArchetype::s_typeinfo = {"aSimpleDamageZoneNeoArchetype",
                                                                      &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSimpleDamageZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSimpleDamageZoneNeoArchetype)

namespace {
const aArchetypeElements::tCueSetKeys MOVEMENT_CUES[4] = {
    {"Movement1", "SOUND_movement1Start", "SOUND_movement1Loop", "SOUND_movement1Finish"},
    {"Stationary1", nullptr, "SOUND_stationary1OnLoop", nullptr},
    {"Movement2", "SOUND_movement2Start", "SOUND_movement2Loop", "SOUND_movement2Finish"},
    {"Stationary2", nullptr, "SOUND_stationary2OffLoop", nullptr},
};
}  // namespace

bool aSimpleDamageZoneBase::takeProp(const kGameObjectRecord& record, kiAnimationStateListener* listener,
                                     kString& error) {
  kPropInstance* prop = nullptr;
  if (!findPlacedProp(record, prop, error)) return false;
  if (prop != nullptr) adoptProp(*prop, listener);
  return true;
}

bool aSimpleDamageZoneBase::hangElements(const kGameObjectRecord& record, const ktArray<kChildElement>& elements,
                                         kString& error) {
  if (elements.getCount() == 0) return true;
  kObjectMask solid;
  solid += kToken("MovingSolid");
  solid += kToken("Platform");
  float radius = 0.0f;
  if (!m_childElements.initialise(record, *getGameLevel(), m_pPropInstance, aChildElementComponent::ANIM_NODE,
                                  elements, getTransform(), solid.toMask(), 0u,
                                  static_cast<kABCCollisionListener*>(this), true, radius, error) ||
      !error.isEmpty())
    return false;
  widenActivationRadius(radius);
  m_hasChildElements = true;
  return true;
}

void aSimpleDamageZoneBase::tick(float dt) {
  kGameObject::tick(dt);
  m_damageZone.tick(dt);
  tickSound(dt);
  if (m_pPropInstance != nullptr) setTransform(followBone());
  if (m_hasChildElements) m_childElements.tick(dt, getTransform());
}

void aSimpleDamageZoneBase::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_damageZone.onLevelProgressionBackTrackInitialiseState();
  resetSound();
}

void aSimpleDamageZoneBase::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_damageZone.onLevelProgressionBackTrackPostInitialiseState();
}

void aSimpleDamageZoneBase::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_damageZone.onLevelProgressionAdvance();
}

aSimpleDamageZone::~aSimpleDamageZone() {
  if (m_pAudio == nullptr) return;
  if (m_pPropInstance != nullptr) m_pAudio->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
  if (aAudioSystem::created()) aAudioSystem::get()->releaseAudioComponent(*m_pAudio, true, 0.5f);
  m_pAudio = nullptr;
}

bool aSimpleDamageZone::initialise(const kGameObjectRecord& record, const aSimpleDamageZoneArchetype& archetype,
                                   kString& error) {
  if (!initialiseDamage(record, archetype, error) || !takeProp(record, nullptr, error)) return false;
  ktArray<kChildElement> elements;
  if (!kRecordItems::readItem(record, kToken(DDFVALUE_ELEMENTS), elements, error)) return false;
  if (!hangElements(record, elements, error)) return false;
  m_pAudio = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudio == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudio->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  if (m_pPropInstance != nullptr) m_pAudio->listenForAnimationTagSoundCues(*m_pPropInstance);
  m_baseTransform = record.getTransform();
  return true;
}

void aSimpleDamageZone::tickSound(float dt) {
  if (m_pAudio != nullptr) m_pAudio->tick(dt);
}

void aSimpleDamageZone::onFinalizeTransform(const kTransform& transform) {
  aBoneDrivenZone::onFinalizeTransform(transform);
  if (m_pAudio != nullptr) m_pAudio->setTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
}

s32 aSimpleDamageZoneNeo::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kiAnimationStateListener"))
    return aInterfaceThunk<kiAnimationStateListener>(*this);
  return aSimpleDamageZoneBase::getThunk(name);
}

bool aSimpleDamageZoneNeo::initialise(const kGameObjectRecord& record, const aSimpleDamageZoneNeoArchetype& archetype,
                                      kString& error) {
  if (!initialiseDamage(record, archetype, error)) return false;
  if (!m_stateAudio.initialise(archetype.getAudioFoundation(), getTransform(), error)) return false;
  if (!takeProp(record, this, error) || !hangElements(record, archetype.getElements(), error)) return false;
  m_baseTransform = record.getTransform();
  return true;
}

void aSimpleDamageZoneNeo::onFinalizeTransform(const kTransform& transform) {
  aBoneDrivenZone::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
}

void aSimpleDamageZoneNeo::onActivate() {
  kGameObject::onActivate();
  m_stateAudio.onActivate();
}

void aSimpleDamageZoneNeo::onDeactivate() {
  m_stateAudio.onDeactivate();
  kGameObject::onDeactivate();
}

void aSimpleDamageZoneNeo::onAnimationTag(const kToken&, const kToken& tag, float) {
  for (const aArchetypeElements::tCueSetKeys& state : MOVEMENT_CUES)
    if (tag == kToken(state.state)) {
      m_stateAudio.transitionToState(tag);
      return;
    }
}

bool aSimpleDamageZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                            kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && m_audioFoundation.initialise(level, error);
}

kGameObject* aSimpleDamageZoneArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aInstantiateDamageZone<aSimpleDamageZone>(*this, record, error);
}

bool aSimpleDamageZoneNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                               kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && m_audioFoundation.initialise(level, error) &&
         aArchetypeElements::loadStateCueSets(record, MOVEMENT_CUES, 4, m_audioFoundation, error) &&
         kRecordItems::readItem(record, kToken("visualAndCollisionElements"), m_elements, error);
}

kGameObject* aSimpleDamageZoneNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                  kString& error) const {
  return aInstantiateDamageZone<aSimpleDamageZoneNeo>(*this, record, error);
}
