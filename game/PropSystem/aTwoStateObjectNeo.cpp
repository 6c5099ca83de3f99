#include "game/PropSystem/aTwoStateObjectNeo.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PlatformSystem/aElevatorPlatform.h"
#include "game/PropSystem/aDoor.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aDoorNeo::s_typeinfo = {"aDoorNeo", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aDoorNeoArchetype::s_typeinfo = {"aDoorNeoArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aElevatorPlatformNeo::s_typeinfo = {"aElevatorPlatformNeo", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aElevatorPlatformNeoArchetype::s_typeinfo = {"aElevatorPlatformNeoArchetype",
                                                                      &kGameObjectArchetype::s_typeinfo};

const aTwoStateNeoNames aDoorNeo::NEO_NAMES = {
    {"SOUND_STATE_CLOSED", "SOUND_STATE_OPENING", "SOUND_STATE_OPEN", "SOUND_STATE_CLOSING"},
    {{nullptr, "SOUND_openingLoop", nullptr},
     {"SOUND_openingFinish", "SOUND_openLoop", "SOUND_closingStart"},
     {nullptr, "SOUND_closingLoop", nullptr},
     {"SOUND_closingFinish", "SOUND_closedLoop", "SOUND_openingStart"}},
    "Failed to create the prop instance that animates the elements from its archetype.",
    false};

const aTwoStateNeoNames aElevatorPlatformNeo::NEO_NAMES = {
    {"SOUND_STATE_OFF", "SOUND_STATE_TURNING_ON", "SOUND_STATE_ON", "SOUND_STATE_TURNING_OFF"},
    {{nullptr, "SOUND_turningOnLoop", nullptr},
     {"SOUND_turningOnFinish", "SOUND_turnedOnLoop", "SOUND_turningOffStart"},
     {nullptr, "SOUND_turningOffLoop", nullptr},
     {"SOUND_turningOffFinish", "SOUND_turnedOffLoop", "SOUND_turningOnStart"}},
    "Failed to create the prop instance that animates the elements. Its either not present or its not a prop "
    "instance.",
    true};

K_IMPLEMENT_REGISTER_FACTORY(aDoorNeoArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aElevatorPlatformNeoArchetype)


aDoorNeoArchetype::aDoorNeoArchetype() : aTwoStateNeoArchetype(aDoor::NAMES, aDoorNeo::NEO_NAMES) {}
aElevatorPlatformNeoArchetype::aElevatorPlatformNeoArchetype()
    : aTwoStateNeoArchetype(aElevatorPlatform::NAMES, aElevatorPlatformNeo::NEO_NAMES) {}

kGameObject* aDoorNeoArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aDoorNeo>(*this, record, error);
}

kGameObject* aElevatorPlatformNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                  kString& error) const {
  return aStateMachineObjects::instantiate<aElevatorPlatformNeo>(*this, record, error);
}

bool aTwoStateNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                       kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!aArchetypeElements::loadVisualAndAnimationElement(record, m_pVisualElement, m_animationBoneName, error))
    return false;
  if (!aArchetypeElements::loadCollisionElements(record, m_collisionElements, error)) return false;
  if (!loadStateEngine(record, error)) return false;
  if (!m_stateAudioFoundation.initialise(level, error)) return false;
  // The foundation's order: to B, rest B, to A, rest A.
  const s32 order[4] = {1, 2, 3, 0};
  aArchetypeElements::tCueSetKeys states[4];
  for (s32 i = 0; i < 4; ++i) {
    const s32 s = order[i];
    states[i] = {m_neoNames.soundStates[s], m_neoNames.cueKeys[i][0], m_neoNames.cueKeys[i][1],
                 m_neoNames.cueKeys[i][2]};
  }
  if (!aArchetypeElements::loadStateCueSets(record, states, 4, m_stateAudioFoundation, error)) return false;
  return loadAnimations(record, error);
}

bool aTwoStateNeoObject::initialise(const kGameObjectRecord& record, const aTwoStateNeoArchetype& archetype,
                                    kString& error) {
  m_pTwoStateArchetype = &archetype;
  m_pNeoArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  const bool bodyFirst = archetype.getNeoNames().bodyFirst;
  if (bodyFirst && !makeBody(record, archetype, error)) return false;
  if (!makeStateEngine(error)) return false;
  if (!m_stateAudio.initialise(archetype.getStateAudioFoundation(), getTransform(), error)) return false;
  if (!bodyFirst && !makeBody(record, archetype, error)) return false;
  return readToggle(record, error);
}

bool aTwoStateNeoObject::makeBody(const kGameObjectRecord& record, const aTwoStateNeoArchetype& archetype,
                                  kString& error) {
  kInstance* body =
      archetype.getVisualElement() != nullptr ? archetype.getVisualElement()->createInstance(getTransform()) : nullptr;
  if (body == nullptr || !body->isKindOf(kPropInstance::s_typeinfo)) {
    if (body != nullptr) body->submitDestroyTransaction();
    error = archetype.getNeoNames().bodyFailure;
    return false;
  }
  adoptPropInstance(static_cast<kPropInstance*>(body));
  return hangElements(record, archetype.getAnimationBoneName(), archetype.getCollisionElements(), error);
}

void aTwoStateNeoObject::tick(float dt) {
  aTwoStateObject::tick(dt);
  m_stateAudio.tick(dt);
}

void aTwoStateNeoObject::onDeactivate() {
  m_stateAudio.onDeactivate();
  aTwoStateObject::onDeactivate();
}

void aTwoStateNeoObject::enterSoundState(s32 state) {
  m_stateAudio.transitionToState(kToken(m_pNeoArchetype->getNeoNames().soundStates[state]));
}
