#pragma once
// The condition attributes of one state item, in attribute order; all must hold.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/StateSystem/kStateItemCondition.h"
#include "engine/framework/StateSystem/ktFactory.h"
#include "engine/framework/StateSystem/ktPointerArray.h"

class kXmlElement;

class kStateItemCompositeCondition : public kObject {
 public:
  kStateItemCompositeCondition() = default;
  virtual ~kStateItemCompositeCondition() = default;
  kStateItemCompositeCondition(const kStateItemCompositeCondition&) = delete;
  kStateItemCompositeCondition& operator=(const kStateItemCompositeCondition&) = delete;

  static void registerCreators();

  // Walks the element's attributes in order and stops at the first that fails.
  bool createFromXML(const kXmlElement* element, const kiStateEngineCommonData& data, kRuleOfficer& officer);
  bool extractCondition(const kXmlAttribute* attribute, const kiStateEngineCommonData& data, kRuleOfficer& officer);
  virtual bool isValid(const kiStateEngineCommonData& data, kRuleOfficer& officer) const;
  // False at the first false condition; later ones are not evaluated.
  bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const;
  s32 conditionsCount() const { return m_conditions.getCount(); }
  const kStateItemCondition* getCondition(s32 index) const { return m_conditions[index]; }
  // A deep copy on the heap that holds this composite; null when memory ran out.
  kStateItemCompositeCondition* clone() const;

  static ktFactory<kToken, kStateItemCondition> s_stateItemConditionFactory;
  static ktHashMap<kToken, kEmptyType> s_conditionIgnoreList;

 private:
  ktPointerArray<kStateItemCondition> m_conditions;
};
