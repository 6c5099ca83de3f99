#include "engine/framework/StateSystem/kStateItemRandomCondition.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"

kStateItemCondition* kStateItemRandomCondition::creator(kABCHeap& heap) { return new (heap) kStateItemRandomCondition(); }

kStateItemCondition* kStateItemRandomCondition::clone() const {
  kStateItemRandomCondition* copy = new (kMemorySystem::whatHeap(this)) kStateItemRandomCondition();
  if (copy != nullptr) copy->m_probability = m_probability;
  return copy;
}

bool kStateItemRandomCondition::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData&,
                                              kRuleOfficer& officer) {
  double value = 0.0;
  if (attribute->QueryDoubleValue(&value) != kXmlAttribute::kXML_SUCCESS) {
    officer.addErrorOutput(
        "Error reading random condition - Float probability value expected. Valid floats are numbers with one "
        "decimal point and an optional minus sign.");
    return false;
  }
  // Checked before narrowing, so a huge value cannot overflow the float (NaN fails too).
  if (!(value >= 0.0 && value <= 1.0)) {
    officer.addErrorOutput(
        "Error reading random condition - the probability value is out of range. Value must be between 0.0 and 1.0 "
        "inclusive.");
    return false;
  }
  m_probability = static_cast<float>(value);
  return true;
}

bool kStateItemRandomCondition::isTrue(const kStateEngineWorkingData&, s32) const {
  const float draw = static_cast<float>(kSystem::rand()) / 32767.0f;
  return m_probability >= draw;
}
