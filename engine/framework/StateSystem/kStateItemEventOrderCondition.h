#pragma once
// eventOrder: clauses "A < B" (A recorded, and before B or without B) and "A >= B" (both
// recorded, A not earlier), judged by the frame stamps of the current state.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/StateSystem/kStateItemCondition.h"

class kABCHeap;

class kStateItemEventOrderCondition : public kStateItemCondition {
 public:
  struct tCondition {
    kToken first;
    kToken second;
    bool lessThan;  // true for "<", false for ">="
  };

  static kStateItemCondition* creator(kABCHeap& heap);

  kStateItemCondition* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const override;

  const ktArray<tCondition>& getConditions() const { return m_conditions; }

 private:
  ktArray<tCondition> m_conditions;
};
