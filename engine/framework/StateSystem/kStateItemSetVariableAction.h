#pragma once
// setVariable: assignments separated by ";", run left to right; later ones see the values
// stored by earlier ones.
#include "engine/framework/StateSystem/kStateItemAction.h"
#include "engine/framework/StateSystem/kVariableAssignment.h"
#include "engine/framework/StateSystem/ktVariableStatementList.h"

class kABCHeap;

class kStateItemSetVariableAction : public kStateItemAction {
 public:
  static kStateItemAction* creator(kABCHeap& heap);
  // Fills kVariableAssignment's table of assignments by declared type.
  static void registerCreators();

  kStateItemAction* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool doAction(kStateEngineWorkingData& wd) const override;

  s32 getAssignmentCount() const { return m_assignments.getCount(); }

 private:
  ktVariableStatementList<kVariableAssignment> m_assignments;
};
