#pragma once
// Invisible placed objects that turn the running counts of level events into one level event
// of their own. Each condition is written "Name op N"; whenever one of the named events starts
// or ends, the proxy evaluates its conditions (all of them for AND, any for OR, none at all
// for the plain base) and starts its own event when they hold, ending it again when they stop
// holding if the event toggles.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/framework/EventSystem/kEventWithStatus.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kEventManager;

class aEventProxyCondition {
 public:
  enum aeEventProxyConditionComparisonOperator : s32 {
    eGreaterThan = 0,
    eGreaterThanOrEqual = 1,
    eLessThan = 2,
    eLessThanOrEqual = 3,
    eEqual = 4,
    eNotEqual = 5,
    eNoOperator = 6,
  };
  // (threshold, running count).
  typedef ktFunctor<bool, s32, s32> tComparison;

  static bool compareGreaterThan(s32 threshold, s32 count) { return count > threshold; }
  static bool compareGreaterThanOrEqual(s32 threshold, s32 count) { return count >= threshold; }
  static bool compareLessThan(s32 threshold, s32 count) { return count < threshold; }
  static bool compareLessThanOrEqual(s32 threshold, s32 count) { return count <= threshold; }
  static bool compareEqual(s32 threshold, s32 count) { return count == threshold; }
  static bool compareNotEqual(s32 threshold, s32 count) { return count != threshold; }

  aEventProxyCondition() = default;
  // An operator outside 0 to 5 leaves the condition without comparison: it never holds.
  aEventProxyCondition(const kToken& eventName, const aeEventProxyConditionComparisonOperator& op, s32 threshold);
  virtual ~aEventProxyCondition() = default;
  aEventProxyCondition(const aEventProxyCondition&) = default;
  aEventProxyCondition& operator=(const aEventProxyCondition&) = default;

  // The comparison of the threshold with the event's running count (0 when it never ran).
  virtual bool evaluate(const kEventManager& events) const;

  const kToken& getEventName() const { return m_eventName; }
  s32 getThreshold() const { return m_threshold; }
  bool hasComparison() const { return !m_comparison.isEmpty(); }

 private:
  kToken m_eventName;
  s32 m_threshold = 0;
  tComparison m_comparison;
};

class aBaseEventProxyArchetype;

class aBaseEventProxy : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_PARSE;

  aBaseEventProxy() = default;
  ~aBaseEventProxy() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aBaseEventProxyArchetype& archetype, kString& error);
  // Appends a condition per text; false with ERROR_PARSE at the first that does not parse,
  // the conditions of the texts before it kept.
  bool parseCondition(const ktArray<kToken>& texts, kString& error);
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;
  virtual bool conditionIsTrue() const { return true; }

  // Every start and end of every condition event.
  void event_eventChange(s32 instance, s32 count);

  const kEventWithStatus& getProxyEvent() const { return m_proxyEvent; }
  const ktArray<aEventProxyCondition>& getConditions() const { return m_conditions; }
  bool isRaised() const { return m_isRaised; }
  bool isSavedRaised() const { return m_savedIsRaised; }

 protected:
  const kEventManager* eventManager() const;

 private:
  void react();

  kEventWithStatus m_proxyEvent;
  ktArray<aEventProxyCondition> m_conditions;
  bool m_isRaised = false;
  bool m_savedIsRaised = false;
  // A proxy whose own event is among its conditions (directly or through other proxies)
  // hears its own start or end: that notice is held back and looked at once more after the
  // start or end returns, instead of recursing.
  bool m_changingOwnEvent = false;
  bool m_changeHeardMeanwhile = false;
};

class aEventProxyAND : public aBaseEventProxy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool conditionIsTrue() const override;
};

class aEventProxyOR : public aBaseEventProxy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool conditionIsTrue() const override;
};

class aBaseEventProxyArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBaseEventProxyArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aEventProxyANDArchetype : public aBaseEventProxyArchetype {
  K_DECLARE_FACTORY(aEventProxyANDArchetype, aBaseEventProxyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aEventProxyORArchetype : public aBaseEventProxyArchetype {
  K_DECLARE_FACTORY(aEventProxyORArchetype, aBaseEventProxyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aBaseEventProxyArchetype);
K_DECLARE_REGISTER_FACTORY(aEventProxyANDArchetype);
K_DECLARE_REGISTER_FACTORY(aEventProxyORArchetype);
