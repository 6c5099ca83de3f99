#pragma once
// The plain placed prop: an animated model that can be actioned, hit, broken, knocked into
// falling, stacked and scripted, wiring the actionable and prop components to a game object;
// and the item-activated prop, whose action needs enough of one item in the level's
// inventory.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/PropSystem/aPropComponent.h"

class kPropElement;
class kPropInstance;

class aPropArchetype : public kGameObjectArchetype, public aiPropArchetypeComponent {
  K_DECLARE_FACTORY(aPropArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  aPropArchetype() = default;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;
  bool addPrerequisite(const kToken& name) override { return kGameObjectArchetype::addPrerequisite(name); }

  kPropElement* getPropElement() const { return m_pPropElement; }
  const aActionableArchetypeComponent& getActionableArchetypeComponent() const { return m_actionable; }
  const aPropArchetypeComponent& getPropArchetypeComponent() const { return m_prop; }

 private:
  kPropElement* m_pPropElement = nullptr;
  aActionableArchetypeComponent m_actionable;
  aPropArchetypeComponent m_prop;
};

class aProp : public kGameObject, public aiActionable, public kABCCollisionListener, public aiStackableProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken FUNCNAME_MESSAGE_HIT;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  aProp() = default;
  ~aProp() override;

  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override {
    kGameObject::onPostCreate(record, error);
  }
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // aiActionable
  void onAction(kGameObject& actor) override { m_prop.onAction(actor); }
  bool shouldAllowAction(kGameObject&) const override { return true; }
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { m_actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return m_actionable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  // Contacts of the prop's own box are not used.
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}

  // aiStackableProp
  bool isFalling() const override { return m_prop.isFalling(); }
  void supportedPropAdded(aiStackableProp& prop) override { m_prop.supportedPropAdded(prop); }
  void supportedPropRemoved(aiStackableProp& prop) override { m_prop.supportedPropRemoved(prop); }
  void supportingPropRemoved() override { m_prop.supportingPropRemoved(); }

  virtual void sufferDamage(s32 attackerId, const aDamageMask& damage, const kVectorF3& direction, float amount,
                            const kToken& bodyPart);
  virtual void message_onHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float amount,
                             const kToken& bodyPart);

  bool initialise(const kGameObjectRecord& record, const aPropArchetype& archetype, kString& error);

  aPropComponent& getPropComponent() { return m_prop; }
  const aPropComponent& getPropComponent() const { return m_prop; }
  aActionableComponent& getActionableComponent() { return m_actionable; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }

 private:
  // Message-table forms of the component's handlers.
  void disableCollisions() { m_prop.disableCollisions(); }
  void enableCollisions() { m_prop.enableCollisions(); }
  void disable() { m_prop.disable(); }
  void enable() { m_prop.enable(); }
  void playAnimation(const kToken& name, bool loop, float speed) { m_prop.playAnimation(name, loop, speed); }

  aActionableComponent m_actionable;
  aPropComponent m_prop;
  // The component owns the instance and submits its destroy; this is a view of it.
  kPropInstance* m_pPropInstance = nullptr;
};

class aItemActivatedPropArchetype : public aPropArchetype {
  K_DECLARE_FACTORY(aItemActivatedPropArchetype, aPropArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aItemActivatedProp : public aProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken MESSAGE_ON_NOT_ENOUGH_ITEMS;
  static const char* const ERROR_EMPTY_ITEM_NAME;
  static const char* const ERROR_NEGATIVE_ITEM_COUNT;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  void onAction(kGameObject& actor) override;
  bool initialise(const kGameObjectRecord& record, const aPropArchetype& archetype, kString& error);

  const kToken& getRequiredItemName() const { return m_requiredItemName; }
  s32 getRequiredItemCount() const { return m_requiredItemCount; }
  bool getUseConsumesItems() const { return m_useConsumesItems; }

 private:
  kToken m_requiredItemName;
  s32 m_requiredItemCount = 0;
  bool m_useConsumesItems = false;
};

K_DECLARE_REGISTER_FACTORY(aPropArchetype);
K_DECLARE_REGISTER_FACTORY(aItemActivatedPropArchetype);
