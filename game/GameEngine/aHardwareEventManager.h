#pragma once
// The queue of controller events the game-state stack offers to its top state: a local
// controller unplugged (or lacking a device its mapping needs), a change of a slot's
// sign-in state, and a low battery. Events are kept sorted by type, most urgent first, and
// in arrival order within a type; each event's condition is checked again every frame.
// A port only counts as unplugged once it has been seen connected since it became active:
// a remote that was activated but never found (the development sequence's second remote)
// raises nothing.
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aHardwareEventManager {
 public:
  enum aeEventType : s32 {
    eEventNone = 0,
    eEventControllerDisconnected = 1,
    eEventSignInChanged = 2,
    eEventBatteryLow = 3,
  };
  struct aeEventData {
    s32 controller;
    aeEventType type;
  };
  static constexpr s32 SLOT_COUNT = 4;

  aHardwareEventManager();

  // Records the sign-in state of slots 0 to 3.
  bool initialise();
  void tick(float timeStep);

  bool hasEvents() const { return !m_events.isEmpty(); }
  // The first queued event, or controller -1 with eEventNone.
  aeEventData getHighestPriorityEvent() const;
  void clearHighestPriorityEvent();
  // Queues after every event of its own or a more urgent type; not queued when an event of
  // the same type waits for the same controller, or for any controller when unique.
  void addHardwareEvent(aeEventType type, s32 controller, bool unique);

  s32 getEventCount() const { return m_events.getCount(); }
  const aeEventData& getEvent(s32 index) const { return m_events[index]; }
  // True from the frame an active port that had been connected loses its mapping until the
  // frame it is valid again or stops playing.
  bool isControllerDisconnected(s32 port) const { return m_disconnectedPorts.find(port) != m_disconnectedPorts.end(); }

 private:
  void checkControllers(const ktArray<s32>& ports);
  void checkBatteries(const ktArray<s32>& ports);
  void removeEvents(aeEventType type, s32 controller);

  ktArray<aeEventData> m_events;
  ktArray<bool> m_signedIn;
  ktArray<s32> m_seenConnectedPorts;  // active ports found with a valid mapping
  ktArray<s32> m_disconnectedPorts;   // of those, the ports whose mapping is not valid now
};
