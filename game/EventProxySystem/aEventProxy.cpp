#include "game/EventProxySystem/aEventProxy.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aBaseEventProxy::s_typeinfo = {"aBaseEventProxy", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aEventProxyAND::s_typeinfo = {"aEventProxyAND", &aBaseEventProxy::s_typeinfo};
const kFrameworkTypeInfo aEventProxyOR::s_typeinfo = {"aEventProxyOR", &aBaseEventProxy::s_typeinfo};
const kFrameworkTypeInfo aBaseEventProxyArchetype::s_typeinfo = {"aBaseEventProxyArchetype",
                                                                 &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aEventProxyANDArchetype::s_typeinfo = {"aEventProxyANDArchetype",
                                                                &aBaseEventProxyArchetype::s_typeinfo};
const kFrameworkTypeInfo aEventProxyORArchetype::s_typeinfo = {"aEventProxyORArchetype",
                                                               &aBaseEventProxyArchetype::s_typeinfo};
const char* const aBaseEventProxy::ERROR_PARSE =
    "Failed to parse - each condition must take the form \"[STRING EVENT_NAME] [> >= < <= == !=] [INTEGER "
    "EVENT_COUNT]\". Example: EnemyDeath >= 5";

K_IMPLEMENT_REGISTER_FACTORY(aBaseEventProxyArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aEventProxyANDArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aEventProxyORArchetype)

namespace {

typedef bool (*tCompare)(s32, s32);

class ComparisonImpl : public ktFunctorImpl<bool, s32, s32> {
 public:
  explicit ComparisonImpl(tCompare compare) : m_compare(compare) {}
  ComparisonImpl* clone() const override {
    return new (kMemorySystem::whatHeap(this)) ComparisonImpl(m_compare);
  }
  bool operator()(s32 threshold, s32 count) override { return m_compare(threshold, count); }

 private:
  tCompare m_compare;
};

const tCompare kComparisons[] = {
    &aEventProxyCondition::compareGreaterThan, &aEventProxyCondition::compareGreaterThanOrEqual,
    &aEventProxyCondition::compareLessThan,    &aEventProxyCondition::compareLessThanOrEqual,
    &aEventProxyCondition::compareEqual,       &aEventProxyCondition::compareNotEqual};
const char* const kOperatorTexts[] = {">", ">=", "<", "<=", "==", "!="};

enum { TOKEN_NAME = 1, TOKEN_OPERATOR = 2, TOKEN_COUNT = 3 };


}  // namespace

// ---- conditions ---------------------------------------------------------------------------------

aEventProxyCondition::aEventProxyCondition(const kToken& eventName,
                                           const aeEventProxyConditionComparisonOperator& op, s32 threshold)
    : m_eventName(eventName), m_threshold(threshold) {
  if (op >= eGreaterThan && op <= eNotEqual)
    m_comparison = tComparison(new (kMemorySystem::whatHeap(this)) ComparisonImpl(kComparisons[op]));
}

bool aEventProxyCondition::evaluate(const kEventManager& events) const {
  if (m_comparison.isEmpty()) return false;
  return m_comparison(m_threshold, events.getCurrentEventCount(m_eventName));
}

// ---- archetypes ---------------------------------------------------------------------------------

kGameObject* aBaseEventProxyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aBaseEventProxy>(*this, record, error);
}

kGameObject* aEventProxyANDArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aEventProxyAND>(*this, record, error);
}

kGameObject* aEventProxyORArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aEventProxyOR>(*this, record, error);
}

// ---- the proxy ----------------------------------------------------------------------------------

bool aBaseEventProxy::initialise(const kGameObjectRecord& record, const aBaseEventProxyArchetype& archetype,
                                 kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kToken event;
  bool toggles = false;
  if (!kRecordItems::readItem(record, kToken("event"), event, error)) return false;
  if (!kRecordItems::readItem(record, kToken("eventTogglesOnAndOff"), toggles, error)) return false;
  const kEventWithStatus::aeEventUsageRule rule =
      toggles ? kEventWithStatus::eEventUsageToggle : kEventWithStatus::eEventUsageOnce;
  if (!m_proxyEvent.initialise(event, rule, error)) return false;
  ktArray<kToken> texts;
  if (!kRecordItems::readItem(record, kToken("conditions"), texts, error)) return false;
  if (!parseCondition(texts, error)) return false;
  m_isRaised = false;
  m_savedIsRaised = false;
  return true;
}

bool aBaseEventProxy::parseCondition(const ktArray<kToken>& texts, kString& error) {
  kLexer lexer;
  lexer.registerToken(TOKEN_NAME, kString("[\\w|\\S]*"));
  lexer.registerToken(TOKEN_OPERATOR, kString("[\\<|\\>|\\=|\\!]*"));
  lexer.registerToken(TOKEN_COUNT, kString("[0-9]+"));
  for (s32 i = 0; i < texts.getCount(); ++i) {
    lexer.loadString(kString(texts[i].str()));
    kToken name;
    s32 op = aEventProxyCondition::eNoOperator;
    s32 count = 0;
    bool parsed = false;
    if (lexer.checkToken(TOKEN_NAME)) {
      name = kToken(lexer.getLastMatch().str());
      if (lexer.checkToken(TOKEN_OPERATOR)) {
        const kString text = lexer.getLastMatch();
        for (s32 o = 0; o < 6 && op == aEventProxyCondition::eNoOperator; ++o)
          if (text == kString(kOperatorTexts[o])) op = o;
        if (op != aEventProxyCondition::eNoOperator && lexer.checkToken(TOKEN_COUNT)) {
          count = kSystem::atoi32(lexer.getLastMatch().str());
          parsed = true;
        }
      }
    }
    if (!parsed) {
      error = ERROR_PARSE;
      return false;
    }
    m_conditions.add(aEventProxyCondition(
        name, static_cast<aEventProxyCondition::aeEventProxyConditionComparisonOperator>(op), count));
  }
  return true;
}

void aBaseEventProxy::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  for (s32 i = 0; i < m_conditions.getCount(); ++i) {
    const kToken& name = m_conditions[i].getEventName();
    listenForEvent(name, eEventStatusStart, ktMessageFunc(*this, &aBaseEventProxy::event_eventChange));
    listenForEvent(name, eEventStatusEnd, ktMessageFunc(*this, &aBaseEventProxy::event_eventChange));
  }
}

const kEventManager* aBaseEventProxy::eventManager() const {
  kiGameLevel* level = getGameLevel();
  return level != nullptr ? level->getEventManager() : nullptr;
}

void aBaseEventProxy::event_eventChange(s32, s32) {
  if (m_changingOwnEvent) {
    m_changeHeardMeanwhile = true;
    return;
  }
  m_changeHeardMeanwhile = false;
  react();
  // One more look for what was heard during the start or end; whatever that one raises in
  // turn is not followed, which bounds a cycle of proxies.
  if (m_changeHeardMeanwhile) {
    m_changeHeardMeanwhile = false;
    react();
    m_changeHeardMeanwhile = false;
  }
}

void aBaseEventProxy::react() {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  const bool holds = conditionIsTrue();
  if (holds == m_isRaised) return;
  m_changingOwnEvent = true;
  if (holds)
    m_proxyEvent.tryToStartEvent(*events, getID(), kEventWithStatus::EMPTY_PARAMS);
  else
    m_proxyEvent.tryToEndEvent(*events, getID());
  m_changingOwnEvent = false;
  m_isRaised = holds;
}

void aBaseEventProxy::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_savedIsRaised = m_isRaised;
  m_proxyEvent.recordLevelProgressionAdvanceState();
}

void aBaseEventProxy::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_isRaised = false;
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  m_changingOwnEvent = true;
  m_proxyEvent.clearCurrentState(*events, getID());
  m_changingOwnEvent = false;
}

void aBaseEventProxy::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_isRaised = m_savedIsRaised;
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  m_changingOwnEvent = true;
  m_proxyEvent.setLevelProgressionBackTrackState(*events, getID());
  m_changingOwnEvent = false;
}

bool aEventProxyAND::conditionIsTrue() const {
  if (!aBaseEventProxy::conditionIsTrue()) return false;
  const kEventManager* events = eventManager();
  const ktArray<aEventProxyCondition>& conditions = getConditions();
  for (s32 i = 0; i < conditions.getCount(); ++i)
    if (events == nullptr || !conditions[i].evaluate(*events)) return false;
  return true;
}

bool aEventProxyOR::conditionIsTrue() const {
  if (!aBaseEventProxy::conditionIsTrue()) return false;
  const kEventManager* events = eventManager();
  const ktArray<aEventProxyCondition>& conditions = getConditions();
  for (s32 i = 0; i < conditions.getCount(); ++i)
    if (events != nullptr && conditions[i].evaluate(*events)) return true;
  return false;
}
