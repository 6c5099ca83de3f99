#include "main/aSampleLampArchetype.h"

#include "engine/core/Foundation/kTokenPath.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "main/aSampleLamp.h"
#include "main/aSampleObjectArchetype.h"

const kToken aSampleLampArchetype::DDFVALUE_STATE_MACHINE("stateMachine");
const char* const aSampleLampArchetype::ACTOR_TEMPLATE = "GAMEDATA/ACTORS/Lamp.xml";

K_IMPLEMENT_REGISTER_FACTORY(aSampleLampArchetype)

aSampleLampArchetype::~aSampleLampArchetype() {
  if (m_pStateMachine != nullptr) {
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->unloadStateEngine(*m_pStateMachine);
  }
}

bool aSampleLampArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                      kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error) || !m_actionable.initialise(record, error) ||
      !m_audio.initialise(level, error))
    return false;
  const kToken& path = getValueFromRecord<kToken>(record, DDFVALUE_STATE_MACHINE, error);
  if (!error.isEmpty()) return false;
  kStateEngineSystem* states = kStateEngineSystem::get();
  if (states == nullptr) {
    error = "no state-engine system for the lamp's state machine";
    return false;
  }
  kString report;
  m_pStateMachine = states->loadStateEngine(kTokenPath(kString(path.str())), report);
  if (m_pStateMachine == nullptr) {
    error = kString::format("lamp state machine '%s' did not load: %s", path.str(), report.str());
    return false;
  }
  return true;
}

kGameObject* aSampleLampArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aSampleLamp* lamp = aSampleInstantiate<aSampleLamp>(*this, record, error);
  if (lamp != nullptr && !lamp->initialiseActionable(record, error)) {
    lamp->del();
    return nullptr;
  }
  return lamp;
}
