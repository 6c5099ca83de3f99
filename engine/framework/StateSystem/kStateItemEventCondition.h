#pragma once
// ifEvent: every listed event recorded in the current state more often than the item has
// been used there.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/StateSystem/kStateItemCondition.h"

class kABCHeap;

class kStateItemEventCondition : public kStateItemCondition {
 public:
  static kStateItemCondition* creator(kABCHeap& heap);

  kStateItemCondition* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const override;

  const ktArray<kToken>& getEvents() const { return m_events; }

 private:
  ktArray<kToken> m_events;  // no duplicates, in order of first appearance
};
