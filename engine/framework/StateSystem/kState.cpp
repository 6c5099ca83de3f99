#include "engine/framework/StateSystem/kState.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kStateItem.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"

const char* const kState::DEBUG_OUTPUT_SECTION_PREFIX = "- Section: ";
const char* const kState::DEBUG_OUTPUT_ITEM_PREFIX = "- Item Number: ";

namespace {
typedef kStateSystemTokens kStateTokens;
typedef kRuleOfficer kStateRules;

// Rules of a state's type, given inside the state's own rule scope.
void kStateClassicRules(kRuleOfficer& officer) {
  officer.addInclusionRule(kStateTokens::AnimationOptions, kStateRules::INCLUSION_FORBIDDEN,
                           "AnimationOptions can not be specified for classic type states, as classic types are not "
                           "linked to an animation");
  officer.addInclusionRule(kStateTokens::StateTransitions, kStateRules::INCLUSION_REQUIRED,
                           "StateTransitions must be specified for classic type states, otherwise this state would be "
                           "a dead end");
  officer.addQuantityRule(kStateTokens::StateTransitions, kStateRules::QUANTITY_AT_LEAST_ONE_TOTAL,
                          "You must specify at least one StateTransition for classic type states, otherwise this state "
                          "would be a dead end");
  officer.addInclusionRule(kStateTokens::EndOfStateTransitions, kStateRules::INCLUSION_FORBIDDEN,
                           "EndOfStateTransitions can not be specified for classic type states, as classic types are "
                           "not linked to an animation and they don't guarantee a state end");
  officer.addInclusionRule(kStateTokens::ClassicStateItemRules, kStateRules::INCLUSION_REQUIRED, nullptr);
}

void kStateVisualRules(kRuleOfficer& officer) {
  officer.addInclusionRule(kStateTokens::AnimationOptions, kStateRules::INCLUSION_REQUIRED,
                           "AnimationOptions must be specified for visual states");
  officer.addQuantityRule(kStateTokens::AnimationOptions, kStateRules::QUANTITY_AT_LEAST_ONE_TOTAL,
                          "You must specify at least one Animation in the AnimationOptions section for visual states");
  officer.addDefaultRule(kStateTokens::AnimationOptions, kStateRules::DEFAULT_ONE_WITHOUT_CONDITIONS,
                         "Of the Animations listed in AnimationOptions, there must be at least one without conditions");
  officer.addInclusionRule(kStateTokens::EndOfStateTransitions, kStateRules::INCLUSION_REQUIRED,
                           "EndOfStateTransitions must be specified for visual states");
  officer.addQuantityRule(kStateTokens::EndOfStateTransitions, kStateRules::QUANTITY_AT_LEAST_ONE_TOTAL,
                          "You must specify at least one StateTransition in the EndOfStateTransitions section for "
                          "visual states");
  officer.addDefaultRule(kStateTokens::EndOfStateTransitions, kStateRules::DEFAULT_ONE_WITHOUT_CONDITIONS,
                         "Of the StateTransitions listed in EndOfStateTransitions, there must be at least one without "
                         "conditions");
  officer.addInclusionRule(kStateTokens::VisualStateItemRules, kStateRules::INCLUSION_REQUIRED, nullptr);
}

void kStateTransitionalRules(kRuleOfficer& officer) {
  officer.addInclusionRule(kStateTokens::AnimationOptions, kStateRules::INCLUSION_FORBIDDEN,
                           "AnimationOptions can not be specified for transitional type states, as transitional types "
                           "are not linked to an animation and end immediately");
  officer.addInclusionRule(kStateTokens::StateTransitions, kStateRules::INCLUSION_FORBIDDEN,
                           "StateTransitions can not be specified for transitional type states, as transitional types "
                           "are ended immediately. Use EndOfStateTransitions instead for state transition items "
                           "instead.");
  officer.addInclusionRule(kStateTokens::EndOfStateTransitions, kStateRules::INCLUSION_REQUIRED,
                           "EndOfStateTransitions must be specified for transitional type states, as transitional types "
                           "guarantee an immediate state end and are supposed to wholly executed and transitioned from "
                           "in a single tick.");
  officer.addQuantityRule(kStateTokens::EndOfStateTransitions, kStateRules::QUANTITY_AT_LEAST_ONE_TOTAL,
                          "You must specify at least one StateTransition in the EndOfStateTransitions section for "
                          "transitional states");
  officer.addDefaultRule(kStateTokens::EndOfStateTransitions, kStateRules::DEFAULT_ONE_WITHOUT_CONDITIONS,
                         "Of the StateTransitions listed in EndOfStateTransitions, there must be at least one without "
                         "conditions");
  officer.addInclusionRule(kStateTokens::TransitionalStateItemRules, kStateRules::INCLUSION_REQUIRED, nullptr);
}

kString kStateRuleText(const char* text) { return kString(text != nullptr ? text : ""); }

}  // namespace

kState::kState()
    : m_animationOptions(), m_onEnterActions(), m_onExitActions(), m_eventBasedActions(), m_stateTransitions(),
      m_endOfStateTransitions(), m_sections(), m_name(), m_type(), m_debug(false), m_complete(true) {
  buildSectionTable();
}

kState::kState(const kState& other)
    : kObject(), m_animationOptions(), m_onEnterActions(), m_onExitActions(), m_eventBasedActions(),
      m_stateTransitions(), m_endOfStateTransitions(), m_sections(), m_name(other.m_name), m_type(other.m_type),
      m_debug(other.m_debug), m_complete(true) {
  buildSectionTable();
  const tItemList* sources[] = {&other.m_animationOptions, &other.m_onEnterActions,   &other.m_onExitActions,
                                &other.m_eventBasedActions, &other.m_stateTransitions, &other.m_endOfStateTransitions};
  tItemList* targets[] = {&m_animationOptions,  &m_onEnterActions,   &m_onExitActions,
                          &m_eventBasedActions, &m_stateTransitions, &m_endOfStateTransitions};
  for (int list = 0; list < 6; ++list) {
    for (const kStateItem* item : *sources[list]) {
      kStateItem* copy = new (kMemorySystem::whatHeap(item)) kStateItem(*item);
      if (copy == nullptr || !copy->isComplete() || targets[list]->add(copy) == nullptr) {
        delete copy;
        m_complete = false;
      }
    }
  }
}

kState::~kState() = default;

void kState::buildSectionTable() {
  m_sections.clear();
  m_sections.insert(kStateTokens::AnimationOptions, &m_animationOptions);
  m_sections.insert(kStateTokens::OnEnterActions, &m_onEnterActions);
  m_sections.insert(kStateTokens::OnExitActions, &m_onExitActions);
  m_sections.insert(kStateTokens::EventBasedActions, &m_eventBasedActions);
  m_sections.insert(kStateTokens::StateTransitions, &m_stateTransitions);
  m_sections.insert(kStateTokens::EndOfStateTransitions, &m_endOfStateTransitions);
  if (m_sections.getCount() != 6) kContainerOutOfMemory("kState::buildSectionTable");
}

kState::tItemList* kState::sectionList(const kToken& section) {
  auto it = m_sections.find(section);
  return it != m_sections.end() ? it->data() : nullptr;
}

const kState::tItemList* kState::getSection(const kToken& section) const {
  return const_cast<kState*>(this)->sectionList(section);
}

bool kState::createFromXML(kXmlElement* element, const kiStateEngineCommonData& data, kRuleOfficer& officer) {
  officer.pushState();
  bool ok = processStateTagAttributes(element, officer);
  if (ok) {
    const kToken sections[][2] = {
        {kStateTokens::AnimationOptions, kStateTokens::Animation},
        {kStateTokens::OnEnterActions, kStateTokens::Action},
        {kStateTokens::OnExitActions, kStateTokens::Action},
        {kStateTokens::EventBasedActions, kStateTokens::Action},
        {kStateTokens::StateTransitions, kStateTokens::StateTransition},
        {kStateTokens::EndOfStateTransitions, kStateTokens::StateTransition},
    };
    for (const auto& section : sections) {
      if (!processStateSectionTags(section[0], section[1], element, data, officer)) {
        officer.addErrorOutput(kString(DEBUG_OUTPUT_SECTION_PREFIX) + section[0]);
        ok = false;
        break;
      }
    }
  }
  officer.popState();
  return ok;
}

bool kState::processStateTagAttributes(kXmlElement* element, kRuleOfficer& officer) {
  const kToken& typeName = kStateTokens::type;
  const char* typeText = element->Attribute(typeName.str());
  if (typeText != nullptr) {
    if (officer.getInclusionRule(typeName) == kRuleOfficer::INCLUSION_FORBIDDEN) {
      officer.addErrorOutput(kStateRuleText(officer.getInclusionRuleViolationOutput(typeName)));
      return false;
    }
    kString lower(typeText);
    lower.lowercase();
    m_type = kToken(lower);
  } else if (officer.getInclusionRule(typeName) == kRuleOfficer::INCLUSION_REQUIRED) {
    officer.addErrorOutput(kStateRuleText(officer.getInclusionRuleViolationOutput(typeName)));
    return false;
  }
  if (m_type == kStateTokens::classic) {
    kStateClassicRules(officer);
  } else if (m_type == kStateTokens::visual) {
    kStateVisualRules(officer);
  } else if (m_type == kStateTokens::transitional) {
    kStateTransitionalRules(officer);
  } else {
    officer.addErrorOutput(kString("Error - State named ") + m_name + " uses unrecognised type " + m_type +
                           ". Valid types are classic (non-visual and can last forever), visual (linked to an "
                           "animations lifespan) and transitional (non-visual and ends immediately)");
    return false;
  }
  kXMLUtil::parseXMLBool(*element, kStateTokens::debug.str(), m_debug, false);
  return true;
}

bool kState::processStateSectionTags(const kToken& section, const kToken& itemTag, kXmlElement* element,
                                     const kiStateEngineCommonData& data, kRuleOfficer& officer) {
  tItemList* list = sectionList(section);
  if (list == nullptr) return false;
  kXmlElement* sectionElement = element->FirstChildElement(section.str());
  const kRuleOfficer::keInclusionRule inclusion = officer.getInclusionRule(section);
  if (sectionElement == nullptr) {
    if (inclusion == kRuleOfficer::INCLUSION_REQUIRED && list->isEmpty()) {
      officer.addErrorOutput(kStateRuleText(officer.getInclusionRuleViolationOutput(section)));
      return false;
    }
    return true;
  }
  if (inclusion == kRuleOfficer::INCLUSION_FORBIDDEN) {
    officer.addErrorOutput(kStateRuleText(officer.getInclusionRuleViolationOutput(section)));
    return false;
  }
  const kRuleOfficer::keQuantityRule quantity = officer.getQuantityRule(section);
  const bool hasItem = sectionElement->FirstChildElement(itemTag.str()) != nullptr;
  if (hasItem && quantity == kRuleOfficer::QUANTITY_NONE) {
    officer.addErrorOutput(kStateRuleText(officer.getQuantityRuleViolationOutput(section)));
    return false;
  }
  if (!hasItem && list->isEmpty() &&
      (quantity == kRuleOfficer::QUANTITY_AT_LEAST_ONE || quantity == kRuleOfficer::QUANTITY_AT_LEAST_ONE_TOTAL)) {
    officer.addErrorOutput(kStateRuleText(officer.getQuantityRuleViolationOutput(section)));
    return false;
  }
  const kToken& directive = kStateTokens::InheritParentSectionItems;
  // Without the directive the section's own items replace what it inherited.
  if (sectionElement->FirstChildElement(directive.str()) == nullptr) list->deleteAll();

  s32 insertAt = 0;
  s32 itemNumber = 1;
  for (kXmlElement* child = sectionElement->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement(), ++itemNumber) {
    if (itemTag == kString(child->Value())) {
      kStateItem* item = new (kMemorySystem::whatHeap(this)) kStateItem();
      if (item == nullptr) {
        officer.addErrorOutput("Unable to allocate enough memory for a new state item");
        return false;
      }
      if (!item->createFromXML(child, officer, data, section)) {
        officer.addErrorOutput(kString(DEBUG_OUTPUT_ITEM_PREFIX) + kStringConverter::toString<s32>(itemNumber));
        delete item;
        return false;
      }
      if (list->insertAt(insertAt, item) == nullptr) {
        delete item;
        officer.addErrorOutput("Unable to allocate enough memory for a new state item");
        return false;
      }
      ++insertAt;
    } else if (directive == kString(child->Value())) {
      insertAt = list->getCount();
    }
  }

  if (officer.getDefaultRule(section) == kRuleOfficer::DEFAULT_ONE_WITHOUT_CONDITIONS) {
    bool unconditional = false;
    for (const kStateItem* item : *list)
      if (!item->hasConditions()) unconditional = true;
    if (!unconditional) {
      officer.addErrorOutput(kStateRuleText(officer.getDefaultRuleViolationOutput(section)));
      return false;
    }
  }
  if (sectionElement->NextSiblingElement(section.str()) != nullptr) {
    officer.addErrorOutput("Each section may only be specified once per state");
    return false;
  }
  return true;
}

void kState::runEventBasedActions(kStateEngineWorkingData& wd) const {
  for (const kStateItem* item : m_eventBasedActions)
    if (item->conditionTrue(wd) && item->action(wd)) wd.recordActionStateItemUsed(item);
}

void kState::enterState(kStateEngineWorkingData& wd) const {
  wd.recordEvent(kStateTokens::_STATE_ENTERED);
  for (const kStateItem* item : m_onEnterActions)
    if (item->conditionTrue(wd)) item->action(wd);
  if (m_type == kStateTokens::visual) {
    for (const kStateItem* item : m_animationOptions) {
      if (item->conditionTrue(wd)) {
        item->action(wd);
        break;
      }
    }
  } else if (m_type == kStateTokens::transitional) {
    endState(wd);
  }
  wd.recordEvent(kStateTokens::_FIRST_TICK);
}

void kState::update(kStateEngineWorkingData& wd) const {
  runEventBasedActions(wd);
  for (const kStateItem* item : m_stateTransitions) {
    if (item->conditionTrue(wd)) {
      item->action(wd);
      break;
    }
  }
}

void kState::exitState(kStateEngineWorkingData& wd) const {
  wd.recordEvent(kStateTokens::_STATE_EXITED);
  runEventBasedActions(wd);
  for (const kStateItem* item : m_onExitActions)
    if (item->conditionTrue(wd)) item->action(wd);
}

bool kState::endState(kStateEngineWorkingData& wd) const {
  if (m_type == kStateTokens::classic) return false;
  if (m_type == kStateTokens::visual) wd.recordEvent(kStateTokens::_VISUAL_STATE_FINISHED);
  for (const kStateItem* item : m_endOfStateTransitions)
    if (item->conditionTrue(wd) && item->action(wd)) return true;
  return false;
}
