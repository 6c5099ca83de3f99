#include "game/ControllerSystem/aControllerSystem.h"

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "platform/os/os.h"

aControllerSystem::aControllerSystem() {
  if (kInputSystem* input = kInputSystem::get()) input->addConnectReceiver(this);
}

aControllerSystem::~aControllerSystem() {
  if (kInputSystem* input = kInputSystem::get()) input->removeConnectReceiver(this);
  m_activeControllers.clear();
  for (auto& entry : m_localControllers) delete entry.data();
  m_localControllers.clear();
  m_inputNameNumbers.clear();
  m_inputNames.clear();
}

bool aControllerSystem::initialize(const kString& mappingFile) {
  const kInputSystem* input = kInputSystem::get();
  const s32 slots = input != nullptr ? input->getNumControllerSlots() : 0;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  for (s32 slot = 0; slot < slots; ++slot) {
    if (m_localControllers.exists(slot)) continue;
    aLocalController* controller = new (heap) aLocalController(slot);
    if (controller != nullptr && m_localControllers.insert(slot, controller) == nullptr) delete controller;
  }
  return initialiseMapping(mappingFile);
}

bool aControllerSystem::initialiseMapping(const kString& mappingFile) {
  m_mappingFile = mappingFile;
  m_hasMapping = false;
  // The path is the data's: the file system keeps it inside the disc.
  kXmlDocument document;
  if (kXmlLoadReport::loadRoot(document, mappingFile.str()) == nullptr) return false;
  if (aControllerMapping::getFirstBlockElement(document) == nullptr) {
    OSReport("ERROR: The file %s has no Controller block in Base/Mappings\n", mappingFile.str());
    return false;
  }
  // Every slot reads the same blocks: the first says what it does not know in them.
  aLocalController* first = m_localControllers.getCount() > 0 ? m_localControllers.begin()->data() : nullptr;
  if (first != nullptr) first->getMapping().setReportFile(mappingFile.str());
  for (auto& entry : m_localControllers) {
    entry.data()->loadControllerMappings(document);
    if (entry.data()->getPlatformController() != nullptr) reportSelection(*entry.data());
  }
  m_hasMapping = true;
  if (first != nullptr) {
    aControllerMapping& mapping = first->getMapping();
    m_hasMapping = mapping.getReportCount() == 0;
    mapping.setReportFile(nullptr);
    // No block read (each needs a priority and only devices the console has): the game could be
    // neither started nor played.
    if (m_hasMapping && mapping.getBlockCount() == 0) {
      OSReport("ERROR: The file %s has no Controller block with a priority and devices this console has\n",
               mappingFile.str());
      m_hasMapping = false;
    }
  }
  return createInputNameMap(document) && m_hasMapping;
}

bool aControllerSystem::createInputNameMap(kXmlDocument& document) {
  for (kXmlElement* block = aControllerMapping::getFirstBlockElement(document); block != nullptr;
       block = block->NextSiblingElement("Controller")) {
    for (kXmlElement* entry = aControllerMapping::getFirstEntryElement(block); entry != nullptr;
         entry = entry->NextSiblingElement()) {
      const char* name = entry->Attribute("name");
      if (name == nullptr || name[0] == '\0') continue;
      const kToken token(name);
      if (m_inputNameNumbers.exists(token)) continue;
      const s32 numbered = m_inputNameNumbers.getCount();
      if (numbered >= MAX_INPUT_NAMES) return false;
      const u32 number = static_cast<u32>(numbered + 1);
      if (m_inputNameNumbers.insert(token, static_cast<u8>(number)) == m_inputNameNumbers.end()) return false;
      m_inputNames.insert(number, token);
    }
  }
  return true;
}

void aControllerSystem::tick(float timeStep) {
  for (auto& entry : m_localControllers) entry.data()->tick(timeStep);
}

void aControllerSystem::activateController(s32 slot) {
  const auto* entry = m_localControllers.find(slot);
  if (entry == m_localControllers.end()) return;
  aiController* controller = entry->data();
  if (m_activeControllers.find(controller) == m_activeControllers.end()) m_activeControllers.add(controller);
}

void aControllerSystem::deactivateControllers() { m_activeControllers.clear(); }

aiController* aControllerSystem::getActiveController(s32 index) const {
  return index >= 0 && index < m_activeControllers.getCount() ? m_activeControllers[index] : nullptr;
}

const aLocalController* aControllerSystem::asLocalController(const aiController* controller) const {
  if (controller == nullptr || controller->getThunk("aiController") < 0) return nullptr;
  return dynamic_cast<const aLocalController*>(controller);
}

s32 aControllerSystem::getActiveControllerPort(s32 index) const {
  const aLocalController* local = asLocalController(getActiveController(index));
  return local != nullptr ? local->getControllerPort() : -1;
}

void aControllerSystem::getLocalActiveControllerIds(ktArray<s32>& ids) const {
  ids.clear();
  for (s32 i = 0; i < m_activeControllers.getCount(); ++i) ids.add(i);
}

void aControllerSystem::getLocalActiveControllerPorts(ktArray<s32>& ports) const {
  ports.clear();
  for (const aiController* controller : m_activeControllers)
    if (const aLocalController* local = asLocalController(controller)) ports.add(local->getControllerPort());
}

bool aControllerSystem::isInputTriggeredHelper(const kToken& action, s32* port) const {
  bool any = false;
  // Every slot is asked, even after one has answered.
  for (const auto& entry : m_localControllers) {
    if (!entry.data()->isInputTriggered(action)) continue;
    if (!any && port != nullptr) *port = entry.key();
    any = true;
  }
  return any;
}

bool aControllerSystem::isInputActiveHelper(const kToken& action, s32* port) const {
  bool any = false;
  for (const auto& entry : m_localControllers) {
    if (!entry.data()->isInputActive(action)) continue;
    if (!any && port != nullptr) *port = entry.key();
    any = true;
  }
  return any;
}

bool aControllerSystem::isInputTriggered(const kToken& action) const { return isInputTriggeredHelper(action, nullptr); }
bool aControllerSystem::isInputTriggered(const kToken& action, s32& port) const { return isInputTriggeredHelper(action, &port); }
bool aControllerSystem::isInputActive(const kToken& action) const { return isInputActiveHelper(action, nullptr); }
bool aControllerSystem::isInputActive(const kToken& action, s32& port) const { return isInputActiveHelper(action, &port); }

bool aControllerSystem::isInputReleased(const kToken& action) const {
  bool any = false;
  for (const auto& entry : m_localControllers) any |= entry.data()->isInputReleased(action);
  return any;
}

namespace {
aControllerSystem::tSelectionHook s_selectionHook = nullptr;
void* s_selectionHookContext = nullptr;
}  // namespace

void aControllerSystem::setSelectionHook(tSelectionHook hook, void* context) {
  s_selectionHook = hook;
  s_selectionHookContext = context;
}

void aControllerSystem::reselect(s32 slot) {
  if (m_mappingFile.isEmpty()) return;
  aLocalController* controller = getLocalController(slot);
  if (controller == nullptr) return;
  controller->selectControllerMapping();
  reportSelection(*controller);
}

void aControllerSystem::reportSelection(const aLocalController& controller) {
  if (s_selectionHook == nullptr) return;
  const aControllerMapping::kControllerMap* block = controller.getMapping().getSelectedBlock();
  s_selectionHook(controller.getControllerPort(), block != nullptr, block != nullptr ? block->devices : 0,
                  s_selectionHookContext);
}

void aControllerSystem::onConnect(s32 port, s32) { reselect(port); }

void aControllerSystem::onDisconnect(s32 port, s32) { reselect(port); }

aLocalController* aControllerSystem::getLocalController(s32 slot) const {
  const auto* entry = m_localControllers.find(slot);
  return entry != m_localControllers.end() ? entry->data() : nullptr;
}

u32 aControllerSystem::getInputNameNumber(const kToken& name) const {
  const auto it = m_inputNameNumbers.find(name);
  return it != m_inputNameNumbers.end() ? it->data() : 0;
}

kToken aControllerSystem::getInputName(u32 number) const {
  const auto it = m_inputNames.find(number);
  return it != m_inputNames.end() ? it->data() : kToken();
}
