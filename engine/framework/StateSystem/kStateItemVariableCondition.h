#pragma once
// ifVariable: comparisons of declared variables with expressions, separated by ";"; all
// must hold.
#include "engine/framework/StateSystem/kCompareCondition.h"
#include "engine/framework/StateSystem/kStateItemCondition.h"
#include "engine/framework/StateSystem/ktVariableStatementList.h"

class kABCHeap;

class kStateItemVariableCondition : public kStateItemCondition {
 public:
  static kStateItemCondition* creator(kABCHeap& heap);
  // Fills kCompareCondition's table of comparisons by declared type.
  static void registerCreators();

  kStateItemCondition* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const override;

  s32 getComparisonCount() const { return m_comparisons.getCount(); }

 private:
  ktVariableStatementList<kCompareCondition> m_comparisons;
};
