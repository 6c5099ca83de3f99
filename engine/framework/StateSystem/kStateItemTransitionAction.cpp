#include "engine/framework/StateSystem/kStateItemTransitionAction.h"

#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kiStateEngine.h"
#include "engine/framework/StateSystem/kiStateEngineCommonData.h"

kStateItemAction* kStateItemTransitionAction::creator(kABCHeap& heap) { return new (heap) kStateItemTransitionAction(); }

kStateItemAction* kStateItemTransitionAction::clone() const {
  kStateItemTransitionAction* copy = new (kMemorySystem::whatHeap(this)) kStateItemTransitionAction();
  if (copy != nullptr) copy->m_target = m_target;
  return copy;
}

bool kStateItemTransitionAction::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData&,
                                               kRuleOfficer& officer) {
  m_target = kToken(attribute->Value());
  if (m_target.isEmpty()) {
    officer.addErrorOutput("A state name must be specified with the transitionTo attribute.");
    return false;
  }
  return true;
}

bool kStateItemTransitionAction::isValid(const kiStateEngineCommonData& data, kRuleOfficer& officer) const {
  if (data.stateExists(m_target)) return true;
  officer.addErrorOutput(kString("Invalid transition item - the name ") + m_target +
                         " is not mapped to any state in the state engine. All transitions must refer to real states.");
  return false;
}

bool kStateItemTransitionAction::doAction(kStateEngineWorkingData& wd) const {
  if (kiStateEngine* engine = wd.getStateEngine()) engine->changeState(m_target);
  return true;
}
