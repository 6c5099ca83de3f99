#pragma once
// An object's handle on one level event it drives: applies a usage rule to the object's
// starts and ends, and restores the event's instances when the player goes back to the
// last checkpoint.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "platform/types.h"

class kEventManager;

class kEventWithStatus {
 public:
  enum aeEventUsageRule : s32 {
    eEventUsageOnce = 0,      // starts only while none of its own runs; never ended by the holder
    eEventUsageToggle = 1,    // starts only while none of its own runs; ended one per end
    eEventUsageReusable = 2,  // always starts; never ended by the holder
    eEventUsageCounted = 3,   // always starts; ended one per end
    eEventUsageNone = 4,      // never starts or ends
  };

  static const kMessageVariantArray EMPTY_PARAMS;

  kEventWithStatus() : m_rule(eEventUsageCounted), m_startedCount(0), m_checkpointCount(0) {}
  // Copies the name and the rule; the copy has started nothing.
  kEventWithStatus(const kEventWithStatus& other)
      : m_name(other.m_name), m_rule(other.m_rule), m_startedCount(0), m_checkpointCount(0) {}
  kEventWithStatus& operator=(const kEventWithStatus& other) = default;

  // An empty name gives the rule eEventUsageNone; both counts become 0. Always true.
  bool initialise(const kToken& name, const aeEventUsageRule& rule, kString& error);
  void tryToStartEvent(kEventManager& manager, s32 instigatorId, const kMessageVariantArray& args);
  void tryToEndEvent(kEventManager& manager, s32 instigatorId);
  // Ends every instance this holder started, whatever the rule.
  void clearCurrentState(kEventManager& manager, s32 instigatorId);
  void recordLevelProgressionAdvanceState() { m_checkpointCount = m_startedCount; }
  // Starts the event as often as at the last advance, with empty arguments, ignoring the rule.
  void setLevelProgressionBackTrackState(kEventManager& manager, s32 instigatorId);

  const kToken& getEventName() const { return m_name; }
  aeEventUsageRule getUsageRule() const { return m_rule; }
  s32 getStartedCount() const { return m_startedCount; }
  s32 getCheckpointCount() const { return m_checkpointCount; }

 private:
  kToken m_name;
  aeEventUsageRule m_rule;
  s32 m_startedCount;
  s32 m_checkpointCount;
};
