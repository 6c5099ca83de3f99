#include "engine/framework/StateSystem/kStateEngine.h"

#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"

kStateEngine::kStateEngine(const kStateEngineCommonData& definition, kiStateEngineOwner& owner)
    : m_definition(definition), m_pWorkingData(nullptr) {
  m_pWorkingData = new (kMemorySystem::whatHeap(this)) kStateEngineWorkingData(owner);
  if (m_pWorkingData == nullptr) return;
  m_pWorkingData->setStateEngine(*this);
  m_definition.buildValueMaps(*m_pWorkingData);
  m_definition.setDefaultDataValues(*m_pWorkingData);
  if (const kState* start = m_definition.getDefaultState()) m_pWorkingData->reset(*start);
}

kStateEngine::~kStateEngine() { delete m_pWorkingData; }

void kStateEngine::processResetMessage() {
  if (m_pWorkingData == nullptr) return;
  m_definition.setDefaultDataValues(*m_pWorkingData);
  if (const kState* start = m_definition.getDefaultState()) m_pWorkingData->reset(*start);
}

void kStateEngine::tick(float seconds) {
  if (m_pWorkingData != nullptr) m_pWorkingData->tick(seconds);
}

void kStateEngine::setEvent(const kToken& name) {
  if (m_pWorkingData != nullptr) m_pWorkingData->recordEvent(name);
}

bool kStateEngine::setVariable(const kToken& name, s32 value) {
  return m_pWorkingData != nullptr && m_pWorkingData->setVariable(name, value, true);
}
bool kStateEngine::setVariable(const kToken& name, float value) {
  return m_pWorkingData != nullptr && m_pWorkingData->setVariable(name, value, true);
}
bool kStateEngine::setVariable(const kToken& name, const kToken& value) {
  return m_pWorkingData != nullptr && m_pWorkingData->setVariable(name, value, true);
}
bool kStateEngine::setVariable(const kToken& name, bool value) {
  return m_pWorkingData != nullptr && m_pWorkingData->setVariable(name, value, true);
}

bool kStateEngine::getVariable(const kToken& name, s32& out) const {
  return m_pWorkingData != nullptr && m_pWorkingData->getVariable(name, out, true);
}
bool kStateEngine::getVariable(const kToken& name, bool& out) const {
  return m_pWorkingData != nullptr && m_pWorkingData->getVariable(name, out, true);
}

bool kStateEngine::visualRepresentationFinished() {
  return m_pWorkingData == nullptr || m_pWorkingData->endState();
}

void kStateEngine::changeState(const kToken& name) {
  if (m_pWorkingData == nullptr) return;
  if (const kState* state = m_definition.getState(name)) m_pWorkingData->changeState(*state);
}
