#pragma once
// The base of the action attributes of a state item.
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kRuleOfficer;
class kStateEngineWorkingData;
class kXmlAttribute;
class kiStateEngineCommonData;

class kStateItemAction : public kObject {
 public:
  virtual ~kStateItemAction() {}
  // A deep copy on the heap that holds this action; null when that heap is exhausted.
  virtual kStateItemAction* clone() const = 0;
  virtual bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                             kRuleOfficer& officer) = 0;
  virtual bool isValid(const kiStateEngineCommonData&, kRuleOfficer&) const { return true; }
  virtual bool doAction(kStateEngineWorkingData& wd) const = 0;
};
