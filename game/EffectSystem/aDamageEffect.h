#pragma once
// An effect that also hurts: it keeps one collision sphere where it was made and sends
// "message_hit" (and, with a positive knock-back factor, "message_slideBack") to the owner of
// every shape that touches the sphere inside its damaging shell, once per shape per loop. The
// shell's radii follow the scale of one bone of the prop, an optional height band limits it
// along the effect's local z, and "CONTACTON"/"CONTACTOFF" tags can gate it.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/EffectSystem/aEffect.h"

class kCollisionElement;
class kCollisionInstance;

class aDamageEffectArchetype : public aEffectArchetype {
  K_DECLARE_FACTORY(aDamageEffectArchetype, aEffectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  float getDefaultRadius() const { return m_defaultRadius; }
  float getInnerRadius() const { return m_innerRadius; }
  float getHeight() const { return m_height; }
  u32 getImmuneMask() const { return m_immuneMask; }
  const aDamageMask& getDamageMask() const { return m_damageMask; }
  float getDamage() const { return m_damage; }
  float getProceduralKnockBackDurationFactor() const { return m_proceduralKnockBackDurationFactor; }
  float getProceduralKnockBackSpeedScale() const { return m_proceduralKnockBackSpeedScale; }
  const kToken& getScaleNodeName() const { return m_scaleNodeName; }
  kCollisionElement* getCollisionElement() const { return m_pCollisionElement; }
  bool usesAnimationContactTags() const { return m_usesAnimationContactTags; }

 private:
  float m_defaultRadius = 0.0f;
  float m_innerRadius = 0.0f;
  float m_height = 0.0f;
  u32 m_immuneMask = 0u;
  aDamageMask m_damageMask;
  float m_damage = 0.0f;
  float m_proceduralKnockBackDurationFactor = 0.0f;
  float m_proceduralKnockBackSpeedScale = 0.0f;
  kToken m_scaleNodeName;
  kCollisionElement* m_pCollisionElement = nullptr;
  bool m_usesAnimationContactTags = false;
};

class aDamageEffect : public aEffect, public kABCCollisionListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aDamageEffect() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  // The sphere's scale only: neither the object's nor the effect's frame work (no sound, no light).
  void tick(float dt) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) override;
  void onAnimationStart(const kToken& name) override;
  void onAnimationLoop(const kToken& name) override;
  void onAnimationTag(const kToken& name, const kToken& tag, float time) override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;

  bool shouldExitEarly(kCollisionInstance& other, const kGameObject* target) const;
  bool testAgainstHeight(kCollisionInstance& other, float distance) const;
  const aDamageEffectArchetype* getArchetype() const { return m_pArchetype; }

  kCollisionInstance* getCollisionInstance() const { return m_pCollisionInstance; }
  bool isContactActive() const { return m_contactActive; }
  float getCurrentScale() const { return m_currentScale; }
  u32 getScaleBone() const { return m_scaleBone; }
  s32 getHitCount() const { return m_hitInstances.getCount(); }

 private:
  typedef ktHashMap<kCollisionInstance*, u8, 0, 31, 32> tHitSet;

  const aDamageEffectArchetype* m_pArchetype = nullptr;
  kCollisionInstance* m_pCollisionInstance = nullptr;
  tHitSet m_hitInstances;
  bool m_contactActive = false;
  u32 m_scaleBone = NO_BONE;
  float m_currentScale = 1.0f;
};

K_DECLARE_REGISTER_FACTORY(aDamageEffectArchetype);
