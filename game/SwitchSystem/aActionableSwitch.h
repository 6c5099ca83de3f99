#pragma once
// The switch a hero uses with the action button: every accepted action is one use. A hero
// carrying a throwable is not offered it.
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/SwitchSystem/aBaseSwitch.h"

// The actionable part over either twin of the base switch.
template <class Base>
class aActionableSwitchOf : public Base, public aiActionable {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
    return Base::getThunk(name);
  }
  void onAction(kGameObject&) override { this->tryToUseSwitch(); }
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { m_actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return m_actionable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  void tick(float dt) override {
    Base::tick(dt);
    m_actionable.tick(dt);
  }
  void onFinalizeTransform(const kTransform& transform) override {
    Base::onFinalizeTransform(transform);
    m_actionable.onFinalizeTransform(transform);
  }
  void onLevelProgressionBackTrackInitialiseState() override {
    Base::onLevelProgressionBackTrackInitialiseState();
    m_actionable.clearCurrentState();
  }
  void onLevelProgressionBackTrackPostInitialiseState() override {
    Base::onLevelProgressionBackTrackPostInitialiseState();
    m_actionable.setLevelProgressionBackTrackState();
  }
  void onLevelProgressionAdvance() override {
    Base::onLevelProgressionAdvance();
    m_actionable.recordLevelProgressionAdvanceState();
  }

  // The base switch made, then the actionable part; the mechanic effects hide as soon as a
  // turn-on starts.
  template <class A>
  bool initialise(const kGameObjectRecord& record, const A& archetype, kString& error) {
    if (!Base::initialise(record, archetype, error)) return false;
    if (!m_actionable.initialise(*this, record, this->getTransform(), *archetype.getGameLevel(),
                                 archetype.getActionableFoundation(), error))
      return false;
    this->setMechanicEffectFlags(false, false, false);
    return true;
  }

  aActionableComponent& getActionable() { return m_actionable; }

 protected:
  aActionableComponent m_actionable;
};

class aActionableSwitch : public aActionableSwitchOf<aBaseSwitch> {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aActionableSwitchNeo : public aActionableSwitchOf<aBaseSwitchNeo> {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aActionableSwitchArchetype : public aBaseSwitchArchetype {
  K_DECLARE_FACTORY(aActionableSwitchArchetype, aBaseSwitchArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const aActionableArchetypeComponent& getActionableFoundation() const { return m_actionableFoundation; }

 private:
  aActionableArchetypeComponent m_actionableFoundation;
};

class aActionableSwitchNeoArchetype : public aBaseSwitchNeoArchetype {
  K_DECLARE_FACTORY(aActionableSwitchNeoArchetype, aBaseSwitchNeoArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const aActionableArchetypeComponent& getActionableFoundation() const { return m_actionableFoundation; }

 private:
  aActionableArchetypeComponent m_actionableFoundation;
};

K_DECLARE_REGISTER_FACTORY(aActionableSwitchArchetype);
K_DECLARE_REGISTER_FACTORY(aActionableSwitchNeoArchetype);
