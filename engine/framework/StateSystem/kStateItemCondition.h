#pragma once
// The base of the condition attributes of a state item.
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kRuleOfficer;
class kStateEngineWorkingData;
class kXmlAttribute;
class kiStateEngineCommonData;

class kStateItemCondition : public kObject {
 public:
  virtual ~kStateItemCondition() {}
  // A deep copy on the heap that holds this condition; null when that heap is exhausted.
  virtual kStateItemCondition* clone() const = 0;
  virtual bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                             kRuleOfficer& officer) = 0;
  virtual bool isValid(const kiStateEngineCommonData&, kRuleOfficer&) const { return true; }
  // uses: how often the item's actions were recorded as used in the current state.
  virtual bool isTrue(const kStateEngineWorkingData& wd, s32 uses) const = 0;
};
