#pragma once
// One state of a definition: six sections of items in execution order, its name, its type
// word and its debug flag. States are built once while their definition loads and are then
// read only; everything an owner changes lives in its working data.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/StateSystem/ktPointerArray.h"

class kRuleOfficer;
class kStateItem;
class kStateEngineWorkingData;
class kXmlElement;
class kiStateEngineCommonData;

class kState : public kObject {
 public:
  static const char* const DEBUG_OUTPUT_SECTION_PREFIX;
  static const char* const DEBUG_OUTPUT_ITEM_PREFIX;

  typedef ktPointerArray<kStateItem> tItemList;

  kState();
  // A deep copy: every item copied into the heap that holds its source item.
  kState(const kState& other);
  ~kState();
  kState& operator=(const kState&) = delete;

  bool createFromXML(kXmlElement* element, const kiStateEngineCommonData& data, kRuleOfficer& officer);
  bool processStateTagAttributes(kXmlElement* element, kRuleOfficer& officer);
  bool processStateSectionTags(const kToken& section, const kToken& itemTag, kXmlElement* element,
                               const kiStateEngineCommonData& data, kRuleOfficer& officer);

  const kToken& getName() const { return m_name; }
  void setName(const kToken& name) { m_name = name; }
  const kToken& getType() const { return m_type; }
  bool getDebug() const { return m_debug; }

  // The section's item list, null for a name that is not a section.
  const tItemList* getSection(const kToken& section) const;

  // False when a copy could not allocate every item (the copy is then incomplete).
  bool isComplete() const { return m_complete; }

  // Run time, for one owner's working data.
  void enterState(kStateEngineWorkingData& wd) const;
  void update(kStateEngineWorkingData& wd) const;
  void exitState(kStateEngineWorkingData& wd) const;
  bool endState(kStateEngineWorkingData& wd) const;

 private:
  void buildSectionTable();
  tItemList* sectionList(const kToken& section);
  void runEventBasedActions(kStateEngineWorkingData& wd) const;

  tItemList m_animationOptions;
  tItemList m_onEnterActions;
  tItemList m_onExitActions;
  tItemList m_eventBasedActions;
  tItemList m_stateTransitions;
  tItemList m_endOfStateTransitions;
  ktHashMap<kToken, tItemList*> m_sections;
  kToken m_name;
  kToken m_type;
  bool m_debug;
  bool m_complete;
};
