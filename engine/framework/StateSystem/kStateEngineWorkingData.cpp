#include "engine/framework/StateSystem/kStateEngineWorkingData.h"

#include "engine/core/Foundation/kString.h"
#include "engine/framework/StateSystem/kState.h"

kStateEngineWorkingData::kStateEngineWorkingData(kiStateEngineOwner& owner)
    : m_owner(owner), m_pStateEngine(nullptr), m_pCurrentState(nullptr), m_pPendingState(nullptr), m_frameCounter(0),
      m_intValues(), m_floatValues(), m_stringValues(), m_boolValues(), m_eventRecords(), m_itemUseCounts(),
      m_usesInState(0), m_dirty(false) {}

kStateEngineWorkingData::~kStateEngineWorkingData() = default;

template <>
kStateEngineWorkingData::tTable<s32>& kStateEngineWorkingData::table<s32>() {
  return m_intValues;
}
template <>
kStateEngineWorkingData::tTable<float>& kStateEngineWorkingData::table<float>() {
  return m_floatValues;
}
template <>
kStateEngineWorkingData::tTable<kToken>& kStateEngineWorkingData::table<kToken>() {
  return m_stringValues;
}
template <>
kStateEngineWorkingData::tTable<bool>& kStateEngineWorkingData::table<bool>() {
  return m_boolValues;
}

template <class T>
void kStateEngineWorkingData::createValue(const kToken& name, keDataPermissionType internal,
                                          keDataPermissionType external, const T& value) {
  kTValueWithPemissions<T> record{value, static_cast<u8>(internal), static_cast<u8>(external)};
  // A variable that cannot be stored would read as missing everywhere: stop instead.
  if (table<T>().insert(name, record) == nullptr) kContainerOutOfMemory("kStateEngineWorkingData::createValue");
}

template <class T>
bool kStateEngineWorkingData::storeValue(const kToken& name, const T& value, bool markDirty) {
  auto* pair = table<T>().find(name);
  if (pair == table<T>().end()) return false;
  pair->data().value = value;
  if (markDirty) m_dirty = true;
  return true;
}

template <class T>
bool kStateEngineWorkingData::readValue(const kToken& name, T& out) const {
  const auto* pair = table<T>().find(name);
  if (pair == table<T>().end()) return false;
  out = pair->data().value;
  return true;
}

void kStateEngineWorkingData::createIntValue(const kToken& name, keDataPermissionType internal,
                                             keDataPermissionType external, s32 value) {
  createValue<s32>(name, internal, external, value);
}
void kStateEngineWorkingData::createFloatValue(const kToken& name, keDataPermissionType internal,
                                               keDataPermissionType external, float value) {
  createValue<float>(name, internal, external, value);
}
void kStateEngineWorkingData::createStringValue(const kToken& name, keDataPermissionType internal,
                                                keDataPermissionType external, const kString& value) {
  createValue<kToken>(name, internal, external, kToken(value));
}
void kStateEngineWorkingData::createBoolValue(const kToken& name, keDataPermissionType internal,
                                              keDataPermissionType external, bool value) {
  createValue<bool>(name, internal, external, value);
}

bool kStateEngineWorkingData::setDefaultVariableValue(const kToken& name, s32 value) {
  return storeValue<s32>(name, value, false);
}
bool kStateEngineWorkingData::setDefaultVariableValue(const kToken& name, float value) {
  return storeValue<float>(name, value, false);
}
bool kStateEngineWorkingData::setDefaultVariableValue(const kToken& name, const kToken& value) {
  return storeValue<kToken>(name, value, false);
}
bool kStateEngineWorkingData::setDefaultVariableValue(const kToken& name, bool value) {
  return storeValue<bool>(name, value, false);
}

bool kStateEngineWorkingData::setVariable(const kToken& name, s32 value, bool) {
  return storeValue<s32>(name, value, true);
}
bool kStateEngineWorkingData::setVariable(const kToken& name, float value, bool) {
  return storeValue<float>(name, value, true);
}
bool kStateEngineWorkingData::setVariable(const kToken& name, const kToken& value, bool) {
  return storeValue<kToken>(name, value, true);
}
bool kStateEngineWorkingData::setVariable(const kToken& name, bool value, bool) {
  return storeValue<bool>(name, value, true);
}

bool kStateEngineWorkingData::getVariable(const kToken& name, s32& out, bool) const {
  return readValue<s32>(name, out);
}
bool kStateEngineWorkingData::getVariable(const kToken& name, float& out, bool) const {
  return readValue<float>(name, out);
}
bool kStateEngineWorkingData::getVariable(const kToken& name, kToken& out, bool) const {
  return readValue<kToken>(name, out);
}
bool kStateEngineWorkingData::getVariable(const kToken& name, bool& out, bool) const {
  return readValue<bool>(name, out);
}

void kStateEngineWorkingData::recordEvent(const kToken& name) {
  auto it = m_eventRecords.insert(name, tEventRecord{0, 0});
  if (it == m_eventRecords.end()) kContainerOutOfMemory("kStateEngineWorkingData::recordEvent");
  it->data().count += 1;
  it->data().frameStamp = m_frameCounter;
  m_dirty = true;
}

s32 kStateEngineWorkingData::eventOccurranceCount(const kToken& name) const {
  auto it = m_eventRecords.find(name);
  return it != m_eventRecords.end() ? it->data().count : 0;
}

s32 kStateEngineWorkingData::getFrameStamp(const kToken& name) const {
  auto it = m_eventRecords.find(name);
  return it != m_eventRecords.end() && it->data().count > 0 ? it->data().frameStamp : -1;
}

void kStateEngineWorkingData::recordActionStateItemUsed(const kStateItem* item) {
  auto it = m_itemUseCounts.insert(item, 0);
  if (it == m_itemUseCounts.end()) kContainerOutOfMemory("kStateEngineWorkingData::recordActionStateItemUsed");
  it->data() += 1;
  ++m_usesInState;
}

s32 kStateEngineWorkingData::actionStateItemUsageCount(const kStateItem* item) const {
  if (m_usesInState == 0) return 0;
  auto it = m_itemUseCounts.find(item);
  return it != m_itemUseCounts.end() ? it->data() : 0;
}

void kStateEngineWorkingData::changeState(const kState& state) {
  m_pPendingState = &state;
  m_dirty = true;
}

bool kStateEngineWorkingData::endState() {
  if (m_pCurrentState == nullptr) return true;
  return m_pCurrentState->endState(*this);
}

void kStateEngineWorkingData::clearRecords() {
  if (m_eventRecords.getCount() > RECORDS_KEPT_ON_CHANGE) {
    m_eventRecords.clear();
  } else {
    for (auto it = m_eventRecords.begin(); it != m_eventRecords.end(); ++it) it->data() = tEventRecord{0, 0};
  }
  if (m_itemUseCounts.getCount() > RECORDS_KEPT_ON_CHANGE) {
    m_itemUseCounts.clear();
  } else {
    for (auto it = m_itemUseCounts.begin(); it != m_itemUseCounts.end(); ++it) it->data() = 0;
  }
  m_usesInState = 0;
}

void kStateEngineWorkingData::reset(const kState& start) {
  m_pCurrentState = nullptr;
  m_pPendingState = &start;
  clearRecords();
  m_dirty = true;
  m_frameCounter = 0;
}

void kStateEngineWorkingData::tick(float) {
  if (!m_dirty) return;
  m_dirty = false;
  ++m_frameCounter;
  if (m_pCurrentState != nullptr) m_pCurrentState->update(*this);
  for (s32 change = 0; change < MAX_STATE_CHANGES_PER_TICK && m_pPendingState != nullptr; ++change) {
    if (m_pCurrentState != nullptr) m_pCurrentState->exitState(*this);
    clearRecords();
    m_dirty = true;
    m_frameCounter = 0;
    m_pCurrentState = m_pPendingState;
    m_pPendingState = nullptr;
    m_pCurrentState->enterState(*this);
  }
}
