#include "engine/framework/StateSystem/kStateItemCompositeCondition.h"

#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateItemEventCondition.h"
#include "engine/framework/StateSystem/kStateItemEventOrderCondition.h"
#include "engine/framework/StateSystem/kStateItemNumberOfUsesCondition.h"
#include "engine/framework/StateSystem/kStateItemRandomCondition.h"
#include "engine/framework/StateSystem/kStateItemVariableCondition.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"

ktFactory<kToken, kStateItemCondition> kStateItemCompositeCondition::s_stateItemConditionFactory;
ktHashMap<kToken, kEmptyType> kStateItemCompositeCondition::s_conditionIgnoreList;

void kStateItemCompositeCondition::registerCreators() {
  typedef kStateSystemTokens S;
  s_stateItemConditionFactory.reg(S::ifVariable, &kStateItemVariableCondition::creator);
  s_stateItemConditionFactory.reg(S::chance, &kStateItemRandomCondition::creator);
  s_stateItemConditionFactory.reg(S::ifEvent, &kStateItemEventCondition::creator);
  s_stateItemConditionFactory.reg(S::numberOfUses, &kStateItemNumberOfUsesCondition::creator);
  s_stateItemConditionFactory.reg(S::eventOrder, &kStateItemEventOrderCondition::creator);
  s_conditionIgnoreList.insert(S::setVariable, kEmptyType());
  s_conditionIgnoreList.insert(S::sendMessage, kEmptyType());
  s_conditionIgnoreList.insert(S::play, kEmptyType());
  s_conditionIgnoreList.insert(S::transitionTo, kEmptyType());
}

bool kStateItemCompositeCondition::createFromXML(const kXmlElement* element, const kiStateEngineCommonData& data,
                                                 kRuleOfficer& officer) {
  for (const kXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr; attribute = attribute->Next())
    if (!extractCondition(attribute, data, officer)) return false;
  return true;
}

bool kStateItemCompositeCondition::extractCondition(const kXmlAttribute* attribute,
                                                    const kiStateEngineCommonData& data, kRuleOfficer& officer) {
  const kToken name(attribute->Name());
  if (officer.getInclusionRule(name) == kRuleOfficer::INCLUSION_FORBIDDEN) {
    const char* text = officer.getInclusionRuleViolationOutput(name);
    officer.addErrorOutput(kString(text != nullptr ? text : ""));
    return false;
  }
  if (s_stateItemConditionFactory.exists(name)) {
    kStateItemCondition* condition = s_stateItemConditionFactory.create(name, kMemorySystem::whatHeap(this));
    if (condition == nullptr) {
      officer.addErrorOutput("Unable to allocate memory for a condition");
      return false;
    }
    if (!condition->createFromXML(attribute, data, officer)) {
      officer.addErrorOutput(kString("- Attribute: ") + name);
      delete condition;
      return false;
    }
    if (m_conditions.add(condition) == nullptr) {
      delete condition;
      officer.addErrorOutput("Unable to allocate memory for a condition");
      return false;
    }
    return true;
  }
  if (s_conditionIgnoreList.exists(name)) return true;
  officer.addErrorOutput(kString("Invalid attribute '") + name +
                         "' - the state engine doesn't recognise it. Please check your spelling.");
  return false;
}

bool kStateItemCompositeCondition::isValid(const kiStateEngineCommonData& data, kRuleOfficer& officer) const {
  for (const kStateItemCondition* condition : m_conditions)
    if (!condition->isValid(data, officer)) return false;
  return true;
}

bool kStateItemCompositeCondition::isTrue(const kStateEngineWorkingData& wd, s32 uses) const {
  for (const kStateItemCondition* condition : m_conditions)
    if (!condition->isTrue(wd, uses)) return false;
  return true;
}

kStateItemCompositeCondition* kStateItemCompositeCondition::clone() const {
  kStateItemCompositeCondition* copy = new (kMemorySystem::whatHeap(this)) kStateItemCompositeCondition();
  if (copy == nullptr) return nullptr;
  for (const kStateItemCondition* condition : m_conditions) {
    kStateItemCondition* cloned = condition->clone();
    if (cloned == nullptr || copy->m_conditions.add(cloned) == nullptr) {
      delete cloned;
      delete copy;
      return nullptr;
    }
  }
  return copy;
}
