#pragma once
// The waits of a command list run tick by tick (tutorial events, conversation responses): for a
// level event to start again, for any player's input action, or for a time. A list waits on one
// at a time; it goes on once that wait is over.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class kEventManager;
class kiGameLevel;

class aCommandWaits {
 public:
  // Waits until the event's running count rises above what it is now.
  void waitForEvent(const kToken& name, const kEventManager* events);
  void waitForInput(const kToken& action);
  void waitForTime(float seconds);
  void clear();

  // Ends the waits that are over; true when it was the input wait that ended.
  bool update(const kiGameLevel& level, float timeStep);

  bool isWaiting() const { return m_forEvent || m_forInput || m_forTime; }
  bool isWaitingForEvent() const { return m_forEvent; }
  bool isWaitingForInput() const { return m_forInput; }
  bool isWaitingForTime() const { return m_forTime; }
  float getRemainingTime() const { return m_time; }

 private:
  kToken m_event;
  kToken m_input;
  s32 m_eventCount = 0;
  float m_time = 0.0f;
  bool m_forEvent = false;
  bool m_forInput = false;
  bool m_forTime = false;
};
