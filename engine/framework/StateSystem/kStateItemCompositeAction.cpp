#include "engine/framework/StateSystem/kStateItemCompositeAction.h"

#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateItemAnimationAction.h"
#include "engine/framework/StateSystem/kStateItemMessageAction.h"
#include "engine/framework/StateSystem/kStateItemSetVariableAction.h"
#include "engine/framework/StateSystem/kStateItemTransitionAction.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"

ktFactory<kToken, kStateItemAction> kStateItemCompositeAction::s_stateItemActionFactory;
ktHashMap<kToken, kEmptyType> kStateItemCompositeAction::s_actionIgnoreList;

void kStateItemCompositeAction::registerCreators() {
  typedef kStateSystemTokens S;
  s_stateItemActionFactory.reg(S::sendMessage, &kStateItemMessageAction::creator);
  s_stateItemActionFactory.reg(S::play, &kStateItemAnimationAction::creator);
  s_stateItemActionFactory.reg(S::transitionTo, &kStateItemTransitionAction::creator);
  s_stateItemActionFactory.reg(S::setVariable, &kStateItemSetVariableAction::creator);
  s_actionIgnoreList.insert(S::ifVariable, kEmptyType());
  s_actionIgnoreList.insert(S::chance, kEmptyType());
  s_actionIgnoreList.insert(S::ifEvent, kEmptyType());
  s_actionIgnoreList.insert(S::numberOfUses, kEmptyType());
  s_actionIgnoreList.insert(S::eventOrder, kEmptyType());
}

bool kStateItemCompositeAction::createFromXML(const kXmlElement* element, const kiStateEngineCommonData& data,
                                              kRuleOfficer& officer) {
  for (const kXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr; attribute = attribute->Next())
    if (!extractAction(attribute, data, officer)) return false;
  return true;
}

bool kStateItemCompositeAction::extractAction(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                                              kRuleOfficer& officer) {
  const kToken name(attribute->Name());
  if (officer.getInclusionRule(name) == kRuleOfficer::INCLUSION_FORBIDDEN) {
    const char* text = officer.getInclusionRuleViolationOutput(name);
    officer.addErrorOutput(kString(text != nullptr ? text : ""));
    return false;
  }
  if (s_stateItemActionFactory.exists(name)) {
    kStateItemAction* action = s_stateItemActionFactory.create(name, kMemorySystem::whatHeap(this));
    if (action == nullptr) {
      officer.addErrorOutput("Unable to allocate memory for an action");
      return false;
    }
    if (!action->createFromXML(attribute, data, officer)) {
      officer.addErrorOutput(kString("- Attribute: ") + name);
      delete action;
      return false;
    }
    if (m_actions.add(action) == nullptr) {
      delete action;
      officer.addErrorOutput("Unable to allocate memory for an action");
      return false;
    }
    return true;
  }
  if (s_actionIgnoreList.exists(name)) return true;
  officer.addErrorOutput(kString("Invalid attribute '") + name +
                         "' - the state engine doesn't recognise it. Please check your spelling.");
  return false;
}

bool kStateItemCompositeAction::isValid(const kiStateEngineCommonData& data, kRuleOfficer& officer) const {
  for (const kStateItemAction* action : m_actions)
    if (!action->isValid(data, officer)) return false;
  return true;
}

bool kStateItemCompositeAction::doAction(kStateEngineWorkingData& wd) const {
  for (const kStateItemAction* action : m_actions)
    if (!action->doAction(wd)) return false;
  return true;
}

kStateItemCompositeAction* kStateItemCompositeAction::clone() const {
  kStateItemCompositeAction* copy = new (kMemorySystem::whatHeap(this)) kStateItemCompositeAction();
  if (copy == nullptr) return nullptr;
  for (const kStateItemAction* action : m_actions) {
    kStateItemAction* cloned = action->clone();
    if (cloned == nullptr || copy->m_actions.add(cloned) == nullptr) {
      delete cloned;
      delete copy;
      return nullptr;
    }
  }
  return copy;
}
