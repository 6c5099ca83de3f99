#pragma once
// transitionTo: asks the engine to change to the named state at its next state-change step.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/StateSystem/kStateItemAction.h"

class kABCHeap;

class kStateItemTransitionAction : public kStateItemAction {
 public:
  static kStateItemAction* creator(kABCHeap& heap);

  kStateItemAction* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  // False, with a report, when the target names no state of the definition or its parents.
  bool isValid(const kiStateEngineCommonData& data, kRuleOfficer& officer) const override;
  bool doAction(kStateEngineWorkingData& wd) const override;

  const kToken& getTarget() const { return m_target; }

 private:
  kToken m_target;
};
