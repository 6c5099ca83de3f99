#include "engine/framework/StateSystem/kStateItemNumberOfUsesCondition.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"

kStateItemCondition* kStateItemNumberOfUsesCondition::creator(kABCHeap& heap) {
  return new (heap) kStateItemNumberOfUsesCondition();
}

kStateItemCondition* kStateItemNumberOfUsesCondition::clone() const {
  kStateItemNumberOfUsesCondition* copy = new (kMemorySystem::whatHeap(this)) kStateItemNumberOfUsesCondition();
  if (copy != nullptr) copy->m_limit = m_limit;
  return copy;
}

bool kStateItemNumberOfUsesCondition::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData&,
                                                    kRuleOfficer& officer) {
  s32 value = 0;
  if (attribute->QueryIntValue(&value) != kXmlAttribute::kXML_SUCCESS) {
    officer.addErrorOutput(
        "Error reading numberOfUses condition - int value expected. Valid int values are whole numbers with an "
        "optional minus sign.");
    return false;
  }
  if (value <= 0) {
    officer.addErrorOutput(kString("Error reading numberOfUses condition - the value ") +
                           kStringConverter::toString<s32>(value) +
                           " is out of range. Value must be greater than 0 because any number lower makes the "
                           "condition is impossible.");
    return false;
  }
  m_limit = value;
  return true;
}

bool kStateItemNumberOfUsesCondition::isTrue(const kStateEngineWorkingData&, s32 uses) const { return uses < m_limit; }
