#include "engine/framework/EventSystem/kEventWithStatus.h"

#include "engine/framework/EventSystem/kEventManager.h"

const kMessageVariantArray kEventWithStatus::EMPTY_PARAMS;

bool kEventWithStatus::initialise(const kToken& name, const aeEventUsageRule& rule, kString&) {
  m_name = name;
  m_rule = name.length() == 0 ? eEventUsageNone : rule;
  m_startedCount = 0;
  m_checkpointCount = 0;
  return true;
}

void kEventWithStatus::tryToStartEvent(kEventManager& manager, s32 instigatorId, const kMessageVariantArray& args) {
  bool allowed = false;
  switch (m_rule) {
    case eEventUsageOnce:
    case eEventUsageToggle:
      allowed = m_startedCount == 0;
      break;
    case eEventUsageReusable:
    case eEventUsageCounted:
      allowed = true;
      break;
    case eEventUsageNone:
      break;
  }
  if (!allowed) return;
  ++m_startedCount;
  manager.startEvent(instigatorId, m_name, args);
}

void kEventWithStatus::tryToEndEvent(kEventManager& manager, s32 instigatorId) {
  if (m_startedCount <= 0) return;
  if (m_rule != eEventUsageToggle && m_rule != eEventUsageCounted) return;
  --m_startedCount;
  manager.endEvent(instigatorId, m_name);
}

void kEventWithStatus::clearCurrentState(kEventManager& manager, s32 instigatorId) {
  const s32 running = m_startedCount;
  m_startedCount = 0;
  for (s32 i = 0; i < running; ++i) manager.endEvent(instigatorId, m_name);
}

void kEventWithStatus::setLevelProgressionBackTrackState(kEventManager& manager, s32 instigatorId) {
  for (s32 i = 0; i < m_checkpointCount; ++i) {
    ++m_startedCount;
    manager.startEvent(instigatorId, m_name, EMPTY_PARAMS);
  }
}
