#pragma once
// chance: each evaluation draws once from the program-wide generator and passes when the
// probability is at least the draw scaled to 0..1.
#include "engine/framework/StateSystem/kStateItemCondition.h"

class kABCHeap;

class kStateItemRandomCondition : public kStateItemCondition {
 public:
  static kStateItemCondition* creator(kABCHeap& heap);

  kStateItemCondition* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const override;

  float getProbability() const { return m_probability; }

 private:
  float m_probability = 0.0f;
};
