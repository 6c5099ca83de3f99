#pragma once
// The action attributes of one state item, run in attribute order.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/StateSystem/kStateItemAction.h"
#include "engine/framework/StateSystem/ktFactory.h"
#include "engine/framework/StateSystem/ktPointerArray.h"

class kXmlElement;

class kStateItemCompositeAction : public kObject {
 public:
  kStateItemCompositeAction() = default;
  virtual ~kStateItemCompositeAction() = default;
  kStateItemCompositeAction(const kStateItemCompositeAction&) = delete;
  kStateItemCompositeAction& operator=(const kStateItemCompositeAction&) = delete;

  static void registerCreators();

  bool createFromXML(const kXmlElement* element, const kiStateEngineCommonData& data, kRuleOfficer& officer);
  bool extractAction(const kXmlAttribute* attribute, const kiStateEngineCommonData& data, kRuleOfficer& officer);
  virtual bool isValid(const kiStateEngineCommonData& data, kRuleOfficer& officer) const;
  // False at the first action that fails.
  bool doAction(kStateEngineWorkingData& wd) const;
  s32 actionsCount() const { return m_actions.getCount(); }
  const kStateItemAction* getAction(s32 index) const { return m_actions[index]; }
  kStateItemCompositeAction* clone() const;

  static ktFactory<kToken, kStateItemAction> s_stateItemActionFactory;
  static ktHashMap<kToken, kEmptyType> s_actionIgnoreList;

 private:
  ktPointerArray<kStateItemAction> m_actions;
};
