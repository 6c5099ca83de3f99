#pragma once
// The jump, boss-fight, fountain and ambient-change zones: each tells the objects that enter,
// stay inside or leave it by message or by level event. Jump zones carry their jump height
// (DDF "jumpHeightInUnits"); a fountain stands as a prop with its own collision box and sends
// its archetype's two messages, the enter one with the level to refill to; an ambient-change
// zone starts its two level events with its archetype's zone type.
#include "engine/core/Math/kVectorF3.h"
#include "game/MiscZoneSystem/aZoneBase.h"

class kCollisionElement;
class kCollisionInstance;
class kPropElement;
class kPropInstance;
class aAmbientChangeZoneArchetype;
class aFountainZoneArchetype;

class aJumpZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_JUMP_HEIGHT;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // "message_enteredJumpZone"(zone id, jump height) and "message_exitedJumpZone"(zone id).
  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

 private:
  float m_jumpHeight = 0.0f;
};

class aBossZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    return aZoneBase::initialise(record, archetype, error);
  }
  // "message_inBossFight"(true) on entry and each frame inside, (false) on leaving.
  void onEnterTriggerZone(kGameObject& object) override;
  void onInsideTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;
  // The arena keeps who is inside across a return to the last checkpoint: a hero standing in
  // it stays in the fight, with no leaving message.
  void onLevelProgressionBackTrackInitialiseState() override { kGameObject::onLevelProgressionBackTrackInitialiseState(); }
  void onLevelProgressionBackTrackPostInitialiseState() override {
    kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  }
  void onLevelProgressionAdvance() override { kGameObject::onLevelProgressionAdvance(); }
};

class aFountainZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_PROP;
  static const char* const ERROR_PROP_COLLISION;
  ~aFountainZone() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The volume, the prop and its box at the prop offset (turned by the zone, not scaled),
  // then "fountainMaxGiveAmount".
  bool initialise(const kGameObjectRecord& record, const aFountainZoneArchetype& archetype, kString& error);
  // The on-enter message with the max give amount; the on-exit message with nothing.
  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

  kPropInstance* getProp() const { return m_pProp; }
  kCollisionInstance* getPropCollision() const { return m_pPropCollision; }
  float getMaxGiveAmount() const { return m_maxGiveAmount; }

 private:
  const aFountainZoneArchetype* m_pArchetype = nullptr;
  kPropInstance* m_pProp = nullptr;
  kCollisionInstance* m_pPropCollision = nullptr;
  float m_maxGiveAmount = 0.0f;
};

class aAmbientChangeZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken EVENT_ENTERED;
  static const kToken EVENT_EXITED;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  virtual bool initialise(const kGameObjectRecord& record, const aAmbientChangeZoneArchetype& archetype,
                          kString& error);
  // Each entry and each exit starts one more instance of its event; none is ended here.
  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

 private:
  void startEvent(const kToken& name);
  const aAmbientChangeZoneArchetype* m_pArchetype = nullptr;
};

class aJumpZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aJumpZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aJumpZone>(*this, record, error);
  }
};

class aBossZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBossZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aBossZone>(*this, record, error);
  }
};

class aFountainZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aFountainZoneArchetype, kGameObjectArchetype)
 public:
  // The base's items, then the two message names, "propOffset", "propXMLFile" (loaded),
  // "propCollisionExtents" and "propCollisionMask" (the box element).
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aFountainZone>(*this, record, error);
  }
  const kVectorF3& getPropOffset() const { return m_propOffset; }
  kPropElement* getPropElement() const { return m_pPropElement; }
  kCollisionElement* getPropCollisionElement() const { return m_pPropCollisionElement; }
  const kToken& getOnEnterMessage() const { return m_onEnterMessage; }
  const kToken& getOnExitMessage() const { return m_onExitMessage; }

 private:
  // Both elements belong to the world's components.
  kVectorF3 m_propOffset;
  kPropElement* m_pPropElement = nullptr;
  kCollisionElement* m_pPropCollisionElement = nullptr;
  kToken m_onEnterMessage;
  kToken m_onExitMessage;
};

class aAmbientChangeZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aAmbientChangeZoneArchetype, kGameObjectArchetype)
 public:
  // The base's items, then "ambientChangeZoneType".
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aAmbientChangeZone>(*this, record, error);
  }
  const kToken& getZoneType() const { return m_zoneType; }

 private:
  kToken m_zoneType;
};

K_DECLARE_REGISTER_FACTORY(aJumpZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aBossZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aFountainZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aAmbientChangeZoneArchetype);
