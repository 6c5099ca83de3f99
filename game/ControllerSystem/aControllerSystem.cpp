#include "game/ControllerSystem/aControllerSystem.h"

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Xml/kXmlDocument.h"

namespace {
struct aControllerActionRow {
  const char* action;
  keDigitalButton button;
};

// The front end's menu actions on the remote, until the controller mapping is read.
constexpr aControllerActionRow kControllerActionTable[] = {
    {"MENU_START", eButtonRemotePlus},
    {"START", eButtonRemotePlus},
    {"MENU_SELECT", eButtonRemoteA},
    {"MENUSKIP", eButtonRemoteA},
    {"MENUBACK", eButtonRemoteB},
    {"MENUOPTION", eButtonRemoteMinus},
    {"MENU_LEFT_DPAD", eButtonRemoteDPadLeft},
    {"MENU_RIGHT_DPAD", eButtonRemoteDPadRight},
    {"MENU_UP_DPAD", eButtonRemoteDPadUp},
    {"MENU_DOWN_DPAD", eButtonRemoteDPadDown},
    {"MENU_CHEAT_CODE_MODE", eButtonRemote2},
    {"MENU_CHEAT_CODE_UP", eButtonRemoteDPadUp},
    {"MENU_CHEAT_CODE_DOWN", eButtonRemoteDPadDown},
    {"MENU_CHEAT_CODE_LEFT", eButtonRemoteDPadLeft},
    {"MENU_CHEAT_CODE_RIGHT", eButtonRemoteDPadRight},
    {"MENU_CHEAT_SHOW_BOOT_MENU", eButtonRemote1},
};
constexpr s32 kControllerActionCount = static_cast<s32>(sizeof(kControllerActionTable) / sizeof(kControllerActionTable[0]));
static_assert(kControllerActionCount <= 32, "one bit per action row");

bool controllerPortInRange(s32 port) { return port >= 0 && port < aControllerSystem::MAX_PORTS; }

// The table's action names as tokens, interned once.
const kToken& controllerActionName(s32 row) {
  static const struct Names {
    kToken tokens[kControllerActionCount];
    Names() {
      for (s32 i = 0; i < kControllerActionCount; ++i) tokens[i] = kToken(kControllerActionTable[i].action);
    }
  } names;
  return names.tokens[row];
}
}  // namespace

aControllerSystem::aControllerSystem()
    : m_triggered(), m_active(), m_released(), m_devices(), m_controllers(), m_activePorts() {
  for (s32 port = 0; port < MAX_PORTS; ++port) m_controllers[port].bind(*this, port);
}

bool aControllerSystem::initialize(const kString& mappingFile) {
  kXmlDocument document;
  return document.LoadFile(mappingFile.str(), kXML_ENCODING_UNKNOWN) && document.FirstChildElement() != nullptr;
}

void aControllerSystem::tick(float) {
  kInputSystem* input = kInputSystem::get();
  for (s32 port = 0; port < MAX_PORTS; ++port) {
    m_triggered[port] = m_active[port] = m_released[port] = m_devices[port] = 0;
    kInputController* controller = input != nullptr ? input->getController(port) : nullptr;
    if (controller == nullptr) continue;
    m_devices[port] = controller->getControllerFlags();
    for (s32 row = 0; row < kControllerActionCount; ++row) {
      const keDigitalButton button = kControllerActionTable[row].button;
      const u32 bit = 1u << row;
      if (controller->isButtonPressed(button)) m_triggered[port] |= bit;
      if (controller->isButtonDown(button)) m_active[port] |= bit;
      if (controller->isButtonReleased(button)) m_released[port] |= bit;
    }
  }
}

bool aControllerSystem::testActionOnPort(s32 row, keActionState state, s32 port) const {
  const u32* bits = state == eActionTriggered ? m_triggered : state == eActionActive ? m_active : m_released;
  return (bits[port] & (1u << row)) != 0;
}

bool aControllerSystem::testAction(const kToken& action, keActionState state, s32* port) const {
  bool found = false;
  for (s32 row = 0; row < kControllerActionCount && !found; ++row) {
    if (!(action == controllerActionName(row))) continue;
    for (s32 p = 0; p < MAX_PORTS; ++p) {
      if (!testActionOnPort(row, state, p)) continue;
      if (port != nullptr) *port = p;
      found = true;
      break;
    }
  }
  return found;
}

bool aControllerSystem::isInputTriggered(const kToken& action) const { return testAction(action, eActionTriggered, nullptr); }
bool aControllerSystem::isInputTriggered(const kToken& action, s32& port) const { return testAction(action, eActionTriggered, &port); }
bool aControllerSystem::isInputActive(const kToken& action) const { return testAction(action, eActionActive, nullptr); }
bool aControllerSystem::isInputActive(const kToken& action, s32& port) const { return testAction(action, eActionActive, &port); }
bool aControllerSystem::isInputReleased(const kToken& action) const { return testAction(action, eActionReleased, nullptr); }

bool aControllerSystem::isInputTriggeredOnPort(const kToken& action, s32 port) const {
  if (!controllerPortInRange(port)) return false;
  for (s32 row = 0; row < kControllerActionCount; ++row)
    if (action == controllerActionName(row) && testActionOnPort(row, eActionTriggered, port)) return true;
  return false;
}

u32 aControllerSystem::getPortDevices(s32 port) const { return controllerPortInRange(port) ? m_devices[port] : 0; }

void aControllerSystem::activateController(s32 port) {
  if (!controllerPortInRange(port) || m_activePorts.find(port) != m_activePorts.end()) return;
  m_activePorts.add(port);
}

void aControllerSystem::deactivateControllers() { m_activePorts.clear(); }

aiController* aControllerSystem::getActiveController(s32 index) const {
  if (index < 0 || index >= m_activePorts.getCount()) return nullptr;
  return &m_controllers[m_activePorts[index]];
}

s32 aControllerSystem::getActiveControllerPort(s32 n) const {
  return n >= 0 && n < m_activePorts.getCount() ? m_activePorts[n] : -1;
}

void aControllerSystem::getLocalActiveControllerIds(ktArray<s32>& ids) const {
  ids.clear();
  for (s32 i = 0; i < m_activePorts.getCount(); ++i) ids.add(i);
}

void aControllerSystem::getLocalActiveControllerPorts(ktArray<s32>& ports) const {
  ports.clear();
  for (s32 i = 0; i < m_activePorts.getCount(); ++i) ports.add(m_activePorts[i]);
}

bool aLocalController::isInputTriggered(kToken action) const {
  return m_pSystem != nullptr && m_pSystem->isInputTriggeredOnPort(action, m_port);
}

bool aLocalController::isConnectedProperty(u32& missingDevices) const {
  // The fixed table needs the remote alone.
  constexpr u32 kRemote = 0x10;
  const u32 devices = m_pSystem != nullptr ? m_pSystem->getPortDevices(m_port) : 0;
  missingDevices = kRemote & ~devices;
  return missingDevices == 0;
}
