#pragma once
// Zones that turn comings and goings into level events. An event zone drives four events
// with its own id: on-enter and on-exit (once, or at every crossing when reusable),
// while-entered (one running instance per object inside) and while-empty (running while
// nothing is inside). The three flying-level zones keep all of that except entry, where
// they broadcast a level message with fixed values instead.
#include "engine/framework/EventSystem/kEventWithStatus.h"
#include "game/MiscZoneSystem/aZoneBase.h"

class kEventManager;

class aEventZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const DDFVALUE_ON_ENTER_EVENT;
  static const char* const DDFVALUE_ON_ENTER_EVENT_REUSABLE;
  static const char* const DDFVALUE_ON_EXIT_EVENT;
  static const char* const DDFVALUE_ON_EXIT_EVENT_REUSABLE;
  static const char* const DDFVALUE_WHILE_ENTERED_EVENT;
  static const char* const DDFVALUE_WHILE_EMPTY_EVENT;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The object's items, the trigger volume's, then the six event items in order.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // Starts the while-empty event: a zone begins empty.
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float frameTime) override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

  const kEventWithStatus& getOnEnterEvent() const { return m_onEnter; }
  const kEventWithStatus& getOnExitEvent() const { return m_onExit; }
  const kEventWithStatus& getWhileEnteredEvent() const { return m_whileEntered; }
  const kEventWithStatus& getWhileEmptyEvent() const { return m_whileEmpty; }
  // The objects inside as the notices of the running tick have applied so far.
  s32 getInsideCount() const { return m_inside; }

 protected:
  // Counts an entry; true when the zone was empty before it.
  bool countEntry();
  // Counts an exit; true when it empties the zone. An exit outside the zone's tick (an
  // object destroyed inside) counts from the set of the last tick, which still holds it.
  bool countExit();
  kEventManager* events() const;

 private:
  // The four events, in the order the level-progression notices reach them.
  template <class Visit>
  void forEachEvent(Visit visit) {
    visit(m_onEnter);
    visit(m_onExit);
    visit(m_whileEntered);
    visit(m_whileEmpty);
  }

  kEventWithStatus m_onEnter;
  kEventWithStatus m_onExit;
  kEventWithStatus m_whileEntered;
  kEventWithStatus m_whileEmpty;
  s32 m_inside = 0;
  bool m_inTick = false;
};

// Entry broadcasts the record's "onEnterEvent" as a level message with the class's values.
class aFlyingMessageZone : public aEventZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void onEnterTriggerZone(kGameObject& object) override;

  const kToken& getMessageName() const { return m_messageName; }

 protected:
  virtual bool readValues(const kGameObjectRecord& record, kString& error) = 0;
  virtual void addArguments(kMessageVariantArray& arguments) const = 0;

 private:
  kToken m_messageName;
};

// Chooses the rail branch: (trigger node, destination node) as floats.
class aSplineEventZone : public aFlyingMessageZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

 protected:
  bool readValues(const kGameObjectRecord& record, kString& error) override;
  void addArguments(kMessageVariantArray& arguments) const override;

 private:
  float m_triggerNode = 0.0f;
  float m_destinationNode = 0.0f;
};

// Scales the rail's base speed: (modifier) as a float.
class aRailSpeedZone : public aFlyingMessageZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

 protected:
  bool readValues(const kGameObjectRecord& record, kString& error) override;
  void addArguments(kMessageVariantArray& arguments) const override;

 private:
  float m_speedModifier = 0.0f;
};

// Launches an enemy group: (pattern) as a long.
class aFlyingLevelEnemySpawnZone : public aFlyingMessageZone {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

 protected:
  bool readValues(const kGameObjectRecord& record, kString& error) override;
  void addArguments(kMessageVariantArray& arguments) const override;

 private:
  s32 m_enemyPattern = 0;
};

class aEventZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aEventZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aEventZone>(*this, record, error);
  }
};

class aSplineEventZoneArchetype : public aEventZoneArchetype {
  K_DECLARE_FACTORY(aSplineEventZoneArchetype, aEventZoneArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aSplineEventZone>(*this, record, error);
  }
};

class aRailSpeedZoneArchetype : public aEventZoneArchetype {
  K_DECLARE_FACTORY(aRailSpeedZoneArchetype, aEventZoneArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aRailSpeedZone>(*this, record, error);
  }
};

class aFlyingLevelEnemySpawnZoneArchetype : public aEventZoneArchetype {
  K_DECLARE_FACTORY(aFlyingLevelEnemySpawnZoneArchetype, aEventZoneArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aFlyingLevelEnemySpawnZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aEventZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aSplineEventZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aRailSpeedZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aFlyingLevelEnemySpawnZoneArchetype);
