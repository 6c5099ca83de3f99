#pragma once
// The sample doors. The scripted door: while it stands open the level event "doorOpen" runs, instigated by the
// door, so event-triggered scripts hear it open. Scripts open and close it by message
// ("open", "close"); a door placed open (the item "open") starts its event once made.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aSampleDoor : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_OPEN;
  static const kToken EVENT_OPEN;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;

  // Reads the door's own items after kGameObject::initialise; false with error set.
  bool readItems(const kGameObjectRecord& record, kString& error);
  void open();
  void close();
  bool isOpen() const { return m_open; }

 private:
  bool m_open = false;
};

class aSampleDoorArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleDoorArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleDoorArchetype);

class kGameLevel;

// The two-state doors (aDoor) of the level: each one's rest state and toggle event reported
// at the level start, then every change of its state machine's state and every fade its
// alpha-prop keys make while the camera's ray is blocked.
void sampleDoorsLevelStarted(kGameLevel& level);
void sampleDoorsLevelTicked(kGameLevel& level);
void sampleDoorsLevelUnloading(kGameLevel& level);
