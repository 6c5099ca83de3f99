#include "game/ControllerSystem/aControllerMapping.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlHandle.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "game/ControllerSystem/aInputTokens.h"
#include "platform/os/os.h"

aControllerMapping::kControllerMap::~kControllerMap() {
  for (tActions::iterator it = actions.begin(); it != actions.end(); ++it) delete it->data();
  actions.clear();
}

aResettableInputAction* aControllerMapping::kControllerMap::findAction(const kToken& name) const {
  const tActions::iterator it = actions.find(name);
  return it == actions.end() ? nullptr : it->data();
}

aControllerMapping::aControllerMapping(s32 port) : m_port(port), m_blocks(), m_pSelected(nullptr), m_missingDevices(0) {}

aControllerMapping::~aControllerMapping() {
  m_pSelected = nullptr;
  for (kControllerMap* block : m_blocks) delete block;
  m_blocks.clear();
}

kXmlElement* aControllerMapping::getFirstBlockElement(kXmlDocument& document) {
  return kXmlHandle(&document).FirstChildElement("Base").FirstChildElement("Mappings").FirstChildElement("Controller").Element();
}

kXmlElement* aControllerMapping::getFirstEntryElement(kXmlElement* block) {
  // A block whose first child is a comment (or text) has no entries.
  return block != nullptr ? kXmlHandle(block).FirstChild().Element() : nullptr;
}

u32 aControllerMapping::getInputDevicesFlags(kXmlElement* element) { return readDevices(element, nullptr); }

u32 aControllerMapping::readDevices(kXmlElement* element, kString* problem) {
  if (problem != nullptr) problem->empty();
  const char* devices = element != nullptr ? element->Attribute("devices") : nullptr;
  if (devices == nullptr || devices[0] == '\0') return 0;
  kLexer lexer;
  lexer.registerToken(0, kString("[\\w|_]+"));
  lexer.loadString(kString(devices));
  u32 flags = 0;
  while (lexer.checkToken(0)) {
    const kString word = lexer.getLastMatch();
    const u32 flag = aInputTokens::getDeviceFlag(kToken(word));
    if (flag == 0 && problem != nullptr && problem->isEmpty()) *problem = "names an unknown device " + word;
    flags |= flag;
  }
  // Reading stops at the first character no word holds, such as a comma.
  if (problem != nullptr && problem->isEmpty() && !lexer.isFinished())
    *problem = kString::format("has devices it cannot read, \"%s\"", devices);
  return flags;
}

void aControllerMapping::setReportFile(const char* file) {
  m_pReportFile = file;
  m_reportCount = 0;
}

void aControllerMapping::report(const kXmlElement& element, const kString& what) {
  if (m_pReportFile == nullptr) return;
  OSReport("ERROR: The file %s %s (line %d)\n", m_pReportFile, what.str(), static_cast<int>(element.Row() + 1));
  ++m_reportCount;
}

void aControllerMapping::reportRefusedEntry(const kXmlElement& entry, const char* action, const char* input,
                                            bool devicesKnown) {
  // The whole input is quoted when the name refused is only part of it.
  const kString where = kString(m_refusedName) == input ? kString() : kString::format(" in \"%s\"", input);
  switch (m_refusal) {
    case eRefusedUnknownInput:
      report(entry, kString::format("maps %s to an unknown input %s%s", action, m_refusedName.str(), where.str()));
      break;
    case eRefusedDevice:
      if (!devicesKnown) break;
      {
        const aInputTokens::tInput* known = aInputTokens::findInput(m_refusedName);
        const kToken* device = known != nullptr ? aInputTokens::getDeviceName(known->device) : nullptr;
        report(entry, kString::format("maps %s to %s%s, but its block does not list the %s", action, m_refusedName.str(),
                                      where.str(), device != nullptr ? device->str() : "device"));
      }
      break;
    case eRefusedUnreadable:
      report(entry, kString::format("maps %s to \"%s\", which does not parse", action, input));
      break;
    case eRefusedNothing:
      break;
  }
}

bool aControllerMapping::loadControllerMappings(kXmlDocument& document) {
  const kInputSystem* input = kInputSystem::get();
  const u32 supported = input != nullptr ? input->getPlatformSupportedFlags() : 0;

  s32 usable = 0;
  for (kXmlElement* element = getFirstBlockElement(document); element != nullptr;
       element = element->NextSiblingElement("Controller"))
    if ((getInputDevicesFlags(element) & ~supported) == 0) ++usable;
  m_blocks.reserve(m_blocks.getCount() + usable);

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  for (kXmlElement* element = getFirstBlockElement(document); element != nullptr;
       element = element->NextSiblingElement("Controller")) {
    kString problem;
    const u32 devices = readDevices(element, m_pReportFile != nullptr ? &problem : nullptr);
    if (!problem.isEmpty()) report(*element, problem);
    if ((devices & ~supported) != 0) continue;
    const char* priority = element->Attribute("priority");
    if (priority == nullptr || priority[0] == '\0') continue;
    ktAutoPtr<kControllerMap> block(new (heap) kControllerMap(kSystem::atoi32(priority), devices));
    if (!block) continue;
    initialiseControllerMapping(element, block);
    if (m_blocks.add(block.get()) != nullptr) block.release();
  }
  return true;
}

bool aControllerMapping::initialiseControllerMapping(kXmlElement* element, ktAutoPtr<kControllerMap>& block) {
  if (element == nullptr || !block) return true;
  const char* name = element->Attribute("name");
  const kString blockName(name != nullptr ? name : "");
  kString devicesProblem;
  const u32 devices = readDevices(element, &devicesProblem);
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  const s32 saidBefore = m_reportCount;

  for (kXmlElement* entry = getFirstEntryElement(element); entry != nullptr; entry = entry->NextSiblingElement()) {
    const char* actionName = entry->Attribute("name");
    const char* input = entry->Attribute("input");
    if (actionName == nullptr || actionName[0] == '\0' || input == nullptr || input[0] == '\0') {
      report(*entry, kString("has an entry with no action name or no input"));
      continue;
    }
    ktAutoPtr<aInputAction> tree;
    if (!createInputAction(tree, kString(input), devices, blockName)) {
      reportRefusedEntry(*entry, actionName, input, devicesProblem.isEmpty());
      continue;
    }
    ktAutoPtr<aResettableInputAction> action(new (heap) aResettableInputAction(tree));
    if (!action) continue;
    // The first entry of a name wins.
    const kToken key(actionName);
    if (block->actions.exists(key)) continue;
    if (block->actions.insert(key, action.get()) != block->actions.end()) action.release();
  }
  // A block left with no action makes every control dead while it is in use; unless its entries
  // or its devices were said to be at fault, that is said of the block.
  if (block->actions.getCount() == 0 && m_reportCount == saidBefore && devicesProblem.isEmpty()) {
    if (getFirstEntryElement(element) == nullptr && element->FirstChildElement() != nullptr)
      report(*element, kString("has a Controller block that does not open with an entry, so none of its entries is read"));
    else
      report(*element, kString("has a Controller block with no action"));
  }
  return true;
}

kInputController* aControllerMapping::getPlatformController() const {
  kInputSystem* input = kInputSystem::get();
  return input != nullptr ? input->getController(m_port) : nullptr;
}

void aControllerMapping::selectControllerMapping() {
  if (m_pSelected != nullptr) {
    for (kControllerMap::tActions::iterator it = m_pSelected->actions.begin(); it != m_pSelected->actions.end(); ++it)
      it->data()->initialiseToDefaultState();
    m_pSelected = nullptr;
  }
  m_missingDevices = 0;

  const kInputController* controller = getPlatformController();
  const u32 connected = controller != nullptr ? controller->getControllerFlags() : 0;
  if (connected == 0) return;

  s32 best = 2147483647;
  for (kControllerMap* block : m_blocks) {
    if ((block->devices & ~connected) == 0 && block->priority < best) {
      m_pSelected = block;
      best = block->priority;
    }
  }
  if (m_pSelected != nullptr) return;

  // Nothing fits: report what the most preferred block lacks.
  best = 2147483647;
  for (const kControllerMap* block : m_blocks) {
    if (block->priority < best) {
      best = block->priority;
      m_missingDevices = block->devices & ~connected;
    }
  }
}

bool aControllerMapping::hasValidControllerMapping(u32& missingDevices) const {
  if (m_pSelected != nullptr) return true;
  missingDevices = m_missingDevices;
  return false;
}

void aControllerMapping::tick(float) {
  if (m_pSelected == nullptr) return;
  kInputController* controller = getPlatformController();
  if (controller == nullptr) return;
  for (kControllerMap::tActions::iterator it = m_pSelected->actions.begin(); it != m_pSelected->actions.end(); ++it)
    it->data()->tick(*controller);
}

const aResettableInputAction* aControllerMapping::findSelectedAction(const kToken& name) const {
  return m_pSelected != nullptr ? m_pSelected->findAction(name) : nullptr;
}

bool aControllerMapping::isInputTriggered(const kToken& action) const {
  const aResettableInputAction* found = findSelectedAction(action);
  return found != nullptr && found->isInputTriggered();
}

bool aControllerMapping::isInputActive(const kToken& action) const {
  const aResettableInputAction* found = findSelectedAction(action);
  return found != nullptr && found->isInputActive();
}

bool aControllerMapping::isInputReleased(const kToken& action) const {
  const aResettableInputAction* found = findSelectedAction(action);
  return found != nullptr && found->isInputReleased();
}

float aControllerMapping::getInputValue(const kToken& action) const {
  const aResettableInputAction* found = findSelectedAction(action);
  return found != nullptr ? found->getInputValue() : 0.0f;
}

void aControllerMapping::reset() {
  if (m_pSelected == nullptr) return;
  for (kControllerMap::tActions::iterator it = m_pSelected->actions.begin(); it != m_pSelected->actions.end(); ++it)
    it->data()->reset();
}
