#include "game/GameEngine/aHardwareEventManager.h"

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"

namespace {
bool hardwareUserSignedIn(s32 slot) {
  const kSaveSystem* saves = ktSingleton<kSaveSystem>::get();
  return saves != nullptr && saves->isUserSignedIn(static_cast<u32>(slot), false);
}
}  // namespace

aHardwareEventManager::aHardwareEventManager()
    : m_events(), m_signedIn(), m_seenConnectedPorts(), m_disconnectedPorts() {
  for (s32 slot = 0; slot < SLOT_COUNT; ++slot) m_signedIn.add(false);
}

bool aHardwareEventManager::initialise() {
  for (s32 slot = 0; slot < SLOT_COUNT; ++slot) m_signedIn[slot] = hardwareUserSignedIn(slot);
  return true;
}

aHardwareEventManager::aeEventData aHardwareEventManager::getHighestPriorityEvent() const {
  if (m_events.isEmpty()) return aeEventData{-1, eEventNone};
  return m_events[0];
}

void aHardwareEventManager::clearHighestPriorityEvent() {
  if (!m_events.isEmpty()) m_events.removeAt(0);
}

void aHardwareEventManager::addHardwareEvent(aeEventType type, s32 controller, bool unique) {
  s32 at = 0;
  for (; at < m_events.getCount(); ++at) {
    const aeEventData& queued = m_events[at];
    if (queued.type > type) break;
    if (queued.type == type && (unique || queued.controller == controller)) return;
  }
  m_events.insertAt(at, aeEventData{controller, type});
}

void aHardwareEventManager::removeEvents(aeEventType type, s32 controller) {
  for (s32 i = m_events.getCount() - 1; i >= 0; --i)
    if (m_events[i].type == type && m_events[i].controller == controller) m_events.removeAt(i);
}

void aHardwareEventManager::tick(float) {
  ktArray<s32> ports;
  if (const aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
  checkControllers(ports);
  for (s32 slot = 0; slot < SLOT_COUNT; ++slot) {
    const bool signedIn = hardwareUserSignedIn(slot);
    // At most one sign-in event waits at a time.
    if (ports.find(slot) != ports.end() && signedIn != m_signedIn[slot]) addHardwareEvent(eEventSignInChanged, slot, true);
    m_signedIn[slot] = signedIn;
  }
  checkBatteries(ports);
}

namespace {
void hardwareKeepActivePorts(ktArray<s32>& kept, const ktArray<s32>& active) {
  for (s32 i = kept.getCount() - 1; i >= 0; --i)
    if (active.find(kept[i]) == active.end()) kept.removeAt(i);
}
void hardwareAddPort(ktArray<s32>& ports, s32 port) {
  if (ports.find(port) == ports.end()) ports.add(port);
}
void hardwareRemovePort(ktArray<s32>& ports, s32 port) {
  for (s32 i = ports.getCount() - 1; i >= 0; --i)
    if (ports[i] == port) ports.removeAt(i);
}
}  // namespace

void aHardwareEventManager::checkControllers(const ktArray<s32>& ports) {
  // A port activated again has to be found afresh.
  hardwareKeepActivePorts(m_seenConnectedPorts, ports);
  hardwareKeepActivePorts(m_disconnectedPorts, ports);
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers != nullptr) {
    ktArray<s32> ids;
    controllers->getLocalActiveControllerIds(ids);
    for (s32 i = 0; i < ids.getCount(); ++i) {
      const aiController* controller = controllers->getActiveController(ids[i]);
      if (controller == nullptr) continue;
      const s32 port = controller->getControllerPort();
      u32 missing = 0;
      if (controller->isConnectedProperty(missing)) {
        removeEvents(eEventControllerDisconnected, port);
        hardwareAddPort(m_seenConnectedPorts, port);
        hardwareRemovePort(m_disconnectedPorts, port);
      } else if (m_seenConnectedPorts.find(port) != m_seenConnectedPorts.end()) {
        addHardwareEvent(eEventControllerDisconnected, port, false);
        hardwareAddPort(m_disconnectedPorts, port);
      }
    }
  }
  // Events of controllers that no longer play go at once.
  for (s32 i = m_events.getCount() - 1; i >= 0; --i)
    if (ports.find(m_events[i].controller) == ports.end()) m_events.removeAt(i);
}

void aHardwareEventManager::checkBatteries(const ktArray<s32>& ports) {
  kInputSystem* input = kInputSystem::get();
  for (s32 i = 0; i < ports.getCount(); ++i) {
    const kInputController* controller = input != nullptr ? input->getController(ports[i]) : nullptr;
    if (controller == nullptr) return;
    if (controller->getBatteryLevel() < controller->getBatteryMinThresholdLevel()) {
      addHardwareEvent(eEventBatteryLow, ports[i], false);
    } else {
      removeEvents(eEventBatteryLow, ports[i]);
    }
  }
}
