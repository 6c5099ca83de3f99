#pragma once
// One item of a state's section: an Animation, Action or StateTransition element whose
// attributes are conditions (whether it fires) and actions (what it does). Built once when
// its definition loads; evaluated for one owner's working data at a time.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kRuleOfficer;
class kStateEngineWorkingData;
class kStateItemCompositeAction;
class kStateItemCompositeCondition;
class kXmlElement;
class kiStateEngineCommonData;

class kStateItem : public kObject {
 public:
  typedef void (*tRuleSetter)(kRuleOfficer& officer);

  kStateItem();
  // A deep copy: each composite cloned with its elements.
  kStateItem(const kStateItem& other);
  ~kStateItem();
  kStateItem& operator=(const kStateItem&) = delete;

  static void registerCreators();

  bool createFromXML(kXmlElement* element, kRuleOfficer& officer, const kiStateEngineCommonData& data,
                     const kToken& section);

  bool hasConditions() const { return m_pConditions != nullptr; }
  bool hasActions() const { return m_pActions != nullptr; }
  const kStateItemCompositeCondition* getConditions() const { return m_pConditions; }
  const kStateItemCompositeAction* getActions() const { return m_pActions; }

  // True without conditions; otherwise all conditions, given this item's uses in the state.
  bool conditionTrue(kStateEngineWorkingData& wd) const;
  // True without actions; otherwise whether every action succeeded.
  bool action(kStateEngineWorkingData& wd) const;

  // False when a copy could not allocate a composite.
  bool isComplete() const { return m_complete; }

  // The attribute rules of each section.
  static void setAnimationOptionsItemruleOfficer(kRuleOfficer& officer);
  static void setOnEnterActionsItemruleOfficer(kRuleOfficer& officer);
  static void setEventBasedActionsItemruleOfficer(kRuleOfficer& officer);
  static void setOnExitActionsItemruleOfficer(kRuleOfficer& officer);
  static void setStateTransitionsItemruleOfficer(kRuleOfficer& officer);
  static void setEndOfStateTransitionsItemruleOfficer(kRuleOfficer& officer);

  static ktHashMap<kToken, tRuleSetter> s_stateItemRuleCreatorFunctionMap;

 private:
  kStateItemCompositeCondition* m_pConditions;
  kStateItemCompositeAction* m_pActions;
  bool m_complete;
};
