#pragma once
// The switch used by hitting it: a hit box that follows the animated part of the prop, and
// "message_hit", which counts as a use when the hit carries a damage type the switch responds
// to and one of an attacker allowed to activate it.
#include "game/DamageSystem/aDamageMask.h"
#include "game/SwitchSystem/aBaseSwitch.h"

class kCollisionBox;
class kCollisionInstance;

// The hit settings: on the plain switch per object, on the archetype-driven one per archetype.
struct aHitSettings {
  aDamageMask respondToDamageMask;
  aDamageMask activatorDamageMask;
  kObjectMask colliderMask;
  kVectorF3 hittableBounds;
  bool respondsToRangedDamage = false;

  // The keys in order; "Could not get item: %s" for the first missing one.
  template <class R>
  bool read(const R& record, kString& error);
};

template <class Base>
class aHittableSwitchOf : public Base {
 public:
  ~aHittableSwitchOf() override;
  void tick(float dt) override;
  void onActivate() override;
  void message_hit(s32 attackerId, s32 damageTypes, const kVectorF3& direction, float amount, const kToken& bodyPart);

  kCollisionInstance* getHitBox() const { return m_pHitBox; }

 protected:
  // The box made from the element at the object's transform, leading to the switch.
  bool placeHitBox(kCollisionBox* element, kString& error);

  aDamageMask m_respondToDamageMask;
  aDamageMask m_activatorDamageMask;
  kCollisionInstance* m_pHitBox = nullptr;
};

class aHittableSwitchArchetype : public aBaseSwitchArchetype {
  K_DECLARE_FACTORY(aHittableSwitchArchetype, aBaseSwitchArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aHittableSwitch : public aHittableSwitchOf<aBaseSwitch> {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kGameObjectRecord& record, const aHittableSwitchArchetype& archetype, kString& error);
  const aDamageMask& getRespondToDamageMask() const { return m_respondToDamageMask; }
  const aDamageMask& getActivatorDamageMask() const { return m_activatorDamageMask; }
};

class aHittableSwitchNeoArchetype : public aBaseSwitchNeoArchetype {
  K_DECLARE_FACTORY(aHittableSwitchNeoArchetype, aBaseSwitchNeoArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const aHitSettings& getHitSettings() const { return m_hit; }
  kCollisionBox* getHitBoxElement() const { return m_pHitBoxElement; }

 private:
  aHitSettings m_hit;
  kCollisionBox* m_pHitBoxElement = nullptr;
};

class aHittableSwitchNeo : public aHittableSwitchOf<aBaseSwitchNeo> {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kGameObjectRecord& record, const aHittableSwitchNeoArchetype& archetype, kString& error);
};

K_DECLARE_REGISTER_FACTORY(aHittableSwitchArchetype);
K_DECLARE_REGISTER_FACTORY(aHittableSwitchNeoArchetype);
