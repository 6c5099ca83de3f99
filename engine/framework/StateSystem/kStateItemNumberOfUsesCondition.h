#pragma once
// numberOfUses: true while the item has been used fewer times than the limit in this state.
#include "engine/framework/StateSystem/kStateItemCondition.h"

class kABCHeap;

class kStateItemNumberOfUsesCondition : public kStateItemCondition {
 public:
  static kStateItemCondition* creator(kABCHeap& heap);

  kStateItemCondition* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const override;

  s32 getLimit() const { return m_limit; }

 private:
  s32 m_limit = 0;
};
