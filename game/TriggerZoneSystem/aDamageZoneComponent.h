#pragma once
// The hurting part of the damage zones: a trigger box whose entrants are hit (or killed) at
// once and, for a continuous zone, everything inside is hit again each time the zone's own
// timer completes a period. The holding zone is the instigator of every hit and switches the
// damage on and off through the box's collision.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"

class aDamageZoneComponent : public aiTriggerZoneComponentOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const DDFVALUE_DAMAGE_AMOUNT;
  static const char* const DDFVALUE_INSTANT_KILL;
  static const char* const DDFVALUE_CONTINUOUSLY_DAMAGING;
  static const char* const DDFVALUE_DAMAGE_PERIODICITY;
  static const char* const DDFVALUE_DAMAGE_MASK;
  static const char* const DDFVALUE_KNOCKBACK;
  // The reaction types "knockback" adds, strongest first.
  static const kToken KNOCKBACK_HIT3;
  static const kToken KNOCKBACK_HIT2;
  static const kToken KNOCKBACK_HIT1;
  static const kToken KNOCKBACK_SLIDEBACK;

  aDamageZoneComponent() = default;
  aDamageZoneComponent(const aDamageZoneComponent&) = delete;
  aDamageZoneComponent& operator=(const aDamageZoneComponent&) = delete;
  virtual ~aDamageZoneComponent() = default;

  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // The trigger box's items, then "damageAmount", "instantKill", "continuouslyDamaging" (not
  // for an instant kill), "damagePeriodicity", "damageMask" and "knockback"; false with the
  // first missing item named.
  bool initialise(const kGameObjectRecord& record, kGameObject& zoneObject, kiGameLevel& level,
                  const kTransform& transform, kString& error);
  // This frame's entrants are hit first, then, when the period completes, everything inside.
  virtual void tick(float dt);
  virtual void onLevelProgressionBackTrackInitialiseState();
  virtual void onLevelProgressionBackTrackPostInitialiseState();
  virtual void onLevelProgressionAdvance();
  // Takes effect when the box's collision change is applied.
  virtual void setDamageEnabled(bool enabled);
  virtual void onFinalizeTransform(const kTransform& transform);

  void onEnterTriggerZone(kGameObject& object) override;
  void onInsideTriggerZone(kGameObject&) override {}
  void onExitTriggerZone(kGameObject&) override {}

  // The reaction type of a "knockback" value; empty for 0.25 or less.
  static kToken reactionFor(float knockback);

  aTriggerZoneComponent& getTriggerZone() { return m_triggerZone; }
  const aDamageMask& getDamageMask() const { return m_damageMask; }
  float getDamageAmount() const { return m_damageAmount; }
  float getDamagePeriodicity() const { return m_damagePeriodicity; }
  float getDamageTimer() const { return m_damageTimer; }
  bool isInstantKill() const { return m_instantKill; }
  bool isContinuouslyDamaging() const { return m_continuouslyDamaging; }

 private:
  void hit(kGameObject& object) const;

  aTriggerZoneComponent m_triggerZone;
  // A hit's arguments never change: made once, so that hits take no memory.
  kMessageVariantArray m_hitArguments;
  aDamageMask m_damageMask;
  float m_damageAmount = 0.0f;
  float m_damagePeriodicity = 0.0f;
  float m_damageTimer = 0.0f;
  kGameObject* m_pZoneObject = nullptr;
  bool m_instantKill = false;
  bool m_continuouslyDamaging = false;
};
