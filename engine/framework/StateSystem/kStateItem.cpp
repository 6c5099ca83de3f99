#include "engine/framework/StateSystem/kStateItem.h"

#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kStateItemCompositeAction.h"
#include "engine/framework/StateSystem/kStateItemCompositeCondition.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"

ktHashMap<kToken, kStateItem::tRuleSetter> kStateItem::s_stateItemRuleCreatorFunctionMap;

namespace {
typedef kStateSystemTokens kItemTokens;
typedef kRuleOfficer kItemRules;

const char* const kItemLoopInVisualState =
    "Animations can not loop in visual states as their lifetimes are tied together, and the state would either never "
    "finish or never loop";
const char* const kItemPlayInVisualState = "In a visual state, you can only set the animation to play in animation items";
const char* const kItemPlayInClassicState =
    "In a classic state, you can only use the 'play' action in onEnterActions and EventBasedActions";

bool kItemInVisualState(const kRuleOfficer& officer) {
  return officer.getInclusionRule(kItemTokens::VisualStateItemRules) == kItemRules::INCLUSION_REQUIRED;
}
bool kItemInClassicState(const kRuleOfficer& officer) {
  return officer.getInclusionRule(kItemTokens::ClassicStateItemRules) == kItemRules::INCLUSION_REQUIRED;
}
// play forbidden in visual and in classic states, each with its own text.
void kItemForbidPlayOutsideAnimationItems(kRuleOfficer& officer) {
  if (kItemInVisualState(officer))
    officer.addInclusionRule(kItemTokens::play, kItemRules::INCLUSION_FORBIDDEN, kItemPlayInVisualState);
  else if (kItemInClassicState(officer))
    officer.addInclusionRule(kItemTokens::play, kItemRules::INCLUSION_FORBIDDEN, kItemPlayInClassicState);
}
}  // namespace

kStateItem::kStateItem() : m_pConditions(nullptr), m_pActions(nullptr), m_complete(true) {}

kStateItem::kStateItem(const kStateItem& other)
    : kObject(), m_pConditions(nullptr), m_pActions(nullptr), m_complete(true) {
  if (other.m_pConditions != nullptr) {
    m_pConditions = other.m_pConditions->clone();
    if (m_pConditions == nullptr) m_complete = false;
  }
  if (other.m_pActions != nullptr) {
    m_pActions = other.m_pActions->clone();
    if (m_pActions == nullptr) m_complete = false;
  }
}

kStateItem::~kStateItem() {
  delete m_pConditions;
  delete m_pActions;
}

void kStateItem::registerCreators() {
  s_stateItemRuleCreatorFunctionMap.get(kItemTokens::AnimationOptions) = &setAnimationOptionsItemruleOfficer;
  s_stateItemRuleCreatorFunctionMap.get(kItemTokens::OnEnterActions) = &setOnEnterActionsItemruleOfficer;
  s_stateItemRuleCreatorFunctionMap.get(kItemTokens::EventBasedActions) = &setEventBasedActionsItemruleOfficer;
  s_stateItemRuleCreatorFunctionMap.get(kItemTokens::OnExitActions) = &setOnExitActionsItemruleOfficer;
  s_stateItemRuleCreatorFunctionMap.get(kItemTokens::StateTransitions) = &setStateTransitionsItemruleOfficer;
  s_stateItemRuleCreatorFunctionMap.get(kItemTokens::EndOfStateTransitions) = &setEndOfStateTransitionsItemruleOfficer;
}

bool kStateItem::createFromXML(kXmlElement* element, kRuleOfficer& officer, const kiStateEngineCommonData& data,
                               const kToken& section) {
  officer.pushState();
  auto setter = s_stateItemRuleCreatorFunctionMap.find(section);
  if (setter != s_stateItemRuleCreatorFunctionMap.end() && setter->data() != nullptr)
    setter->data()(officer);
  else
    officer.addErrorOutput("section has no ruleOfficer mapped for it");

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  kStateItemCompositeCondition* conditions = new (heap) kStateItemCompositeCondition();
  if (conditions == nullptr || !conditions->createFromXML(element, data, officer)) {
    if (conditions == nullptr) officer.addErrorOutput("Unable to allocate memory for a state item's conditions");
    delete conditions;
    officer.popState();
    return false;
  }
  if (conditions->conditionsCount() > 0) {
    m_pConditions = conditions;
  } else {
    delete conditions;
  }

  kStateItemCompositeAction* actions = new (heap) kStateItemCompositeAction();
  if (actions == nullptr || !actions->createFromXML(element, data, officer)) {
    if (actions == nullptr) officer.addErrorOutput("Unable to allocate memory for a state item's actions");
    delete actions;
    officer.popState();
    return false;
  }
  if (actions->actionsCount() > 0) {
    m_pActions = actions;
  } else {
    delete actions;
  }
  officer.popState();
  return true;
}

bool kStateItem::conditionTrue(kStateEngineWorkingData& wd) const {
  if (m_pConditions == nullptr) return true;
  return m_pConditions->isTrue(wd, wd.actionStateItemUsageCount(this));
}

bool kStateItem::action(kStateEngineWorkingData& wd) const {
  if (m_pActions == nullptr) return true;
  return m_pActions->doAction(wd);
}

void kStateItem::setAnimationOptionsItemruleOfficer(kRuleOfficer& officer) {
  officer.addInclusionRule(kItemTokens::play, kItemRules::INCLUSION_REQUIRED, "You must specify an animation to play with the play attribute");
  officer.addInclusionRule(
      kItemTokens::ifEvent, kItemRules::INCLUSION_FORBIDDEN,
      "You can not use event conditionals for animations - no events will be reached when this test is made");
  officer.addInclusionRule(kItemTokens::chance, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(kItemTokens::transitionTo, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify state transitions in animation options");
  officer.addInclusionRule(kItemTokens::numberOfUses, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify a numberOfUses for AnimationOptions items - these items are only ever "
                           "fired once so the condition makes little sense.");
  if (kItemInVisualState(officer))
    officer.addInclusionRule(kItemTokens::LoopAnimations, kItemRules::INCLUSION_FORBIDDEN, kItemLoopInVisualState);
}

void kStateItem::setOnEnterActionsItemruleOfficer(kRuleOfficer& officer) {
  if (kItemInVisualState(officer)) officer.addInclusionRule(kItemTokens::play, kItemRules::INCLUSION_FORBIDDEN, kItemPlayInVisualState);
  officer.addInclusionRule(
      kItemTokens::ifEvent, kItemRules::INCLUSION_FORBIDDEN,
      "You can not use event conditionals for OnEnterActions - no events will be reached when this test is made");
  officer.addInclusionRule(kItemTokens::chance, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(kItemTokens::transitionTo, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify state transitions in OnEnterActions");
  officer.addInclusionRule(kItemTokens::numberOfUses, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify a numberOfUses for OnEnterActions items - these items are only ever "
                           "fired once so the condition makes little sense.");
  if (kItemInVisualState(officer))
    officer.addInclusionRule(kItemTokens::LoopAnimations, kItemRules::INCLUSION_FORBIDDEN, kItemLoopInVisualState);
}

void kStateItem::setEventBasedActionsItemruleOfficer(kRuleOfficer& officer) {
  if (kItemInVisualState(officer)) officer.addInclusionRule(kItemTokens::play, kItemRules::INCLUSION_FORBIDDEN, kItemPlayInVisualState);
  officer.addInclusionRule(kItemTokens::ifEvent, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(
      kItemTokens::ifEvent, kItemRules::INCLUSION_REQUIRED,
      "You must specify an ifEvent for EventBasedActions. This is a limitation enforced so that firing actions only "
      "needs to be done when an event is received. Otherwise all items with true chance condition would have to be "
      "executed each tick, and this is not only slow and overkill but also means the code is then frame rate "
      "dependent. If you don't want to have to pass an event in to execute this condition (and it only needs to fire "
      "once), use the special system event '_STATE_BEGUN' which is created when a state enters. If you need an "
      "action fired every tick, have the state engine owner pass the event in every tick.");
  officer.addInclusionRule(
      kItemTokens::chance, kItemRules::INCLUSION_FORBIDDEN,
      "You can not specify chance conditions in EventBasedActions. This is a limitation enforced so that checking "
      "actions only needs to be done when a property or variable changes, or an event is received. Otherwise all "
      "items with chance condition would have to be evaluated each tick.");
  officer.addInclusionRule(
      kItemTokens::transitionTo, kItemRules::INCLUSION_FORBIDDEN,
      "You can not specify state transitions in EventBasedActions, use the StateTransitions sections for specifying "
      "state transitions.");
  officer.addInclusionRule(kItemTokens::numberOfUses, kItemRules::INCLUSION_ALLOWED, nullptr);
  if (kItemInVisualState(officer))
    officer.addInclusionRule(kItemTokens::LoopAnimations, kItemRules::INCLUSION_FORBIDDEN, kItemLoopInVisualState);
}

void kStateItem::setOnExitActionsItemruleOfficer(kRuleOfficer& officer) {
  kItemForbidPlayOutsideAnimationItems(officer);
  officer.addInclusionRule(kItemTokens::ifEvent, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(kItemTokens::chance, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(
      kItemTokens::transitionTo, kItemRules::INCLUSION_FORBIDDEN,
      "You can not specify state transitions in OnExitActions, the state transition has already been selected by this "
      "stage");
  officer.addInclusionRule(kItemTokens::numberOfUses, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify a numberOfUses for OnExitActions items - these items are only ever "
                           "fired once so the condition makes little sense.");
}

void kStateItem::setStateTransitionsItemruleOfficer(kRuleOfficer& officer) {
  kItemForbidPlayOutsideAnimationItems(officer);
  officer.addInclusionRule(kItemTokens::ifEvent, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(
      kItemTokens::chance, kItemRules::INCLUSION_FORBIDDEN,
      "You can not specify chance conditions in ImmediateStateTransitions. This is a limitation enforced so that "
      "checking state transitions only needs to be done when a property or variable changes, or an event is received. "
      "Otherwise all items with chance condition would have to be evaluated each tick.");
  officer.addInclusionRule(kItemTokens::transitionTo, kItemRules::INCLUSION_REQUIRED,
                           "You must specify a state transition with the transitionTo attribute");
  officer.addInclusionRule(kItemTokens::numberOfUses, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify a numberOfUses for StateTransitions items - these items are only ever "
                           "fired once so the condition makes little sense.");
}

void kStateItem::setEndOfStateTransitionsItemruleOfficer(kRuleOfficer& officer) {
  kItemForbidPlayOutsideAnimationItems(officer);
  officer.addInclusionRule(kItemTokens::ifEvent, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(kItemTokens::chance, kItemRules::INCLUSION_ALLOWED, nullptr);
  officer.addInclusionRule(kItemTokens::transitionTo, kItemRules::INCLUSION_REQUIRED,
                           "You must specify a state transition with the transitionTo attribute");
  officer.addInclusionRule(kItemTokens::numberOfUses, kItemRules::INCLUSION_FORBIDDEN,
                           "You can not specify a numberOfUses for EndOfStateTransitions items - these items are only "
                           "ever fired once so the condition makes little sense.");
}
