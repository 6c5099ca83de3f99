#pragma once
// An elevator platform: off and on rest states with one animation from off to on, played
// backwards to turn off.
#include "game/PropSystem/aTwoStateObject.h"

class aElevatorPlatform : public aTwoStateObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const aTwoStateNames NAMES;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aElevatorPlatformArchetype : public aTwoStateArchetype {
  K_DECLARE_FACTORY(aElevatorPlatformArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  aElevatorPlatformArchetype() : aTwoStateArchetype(aElevatorPlatform::NAMES) {}
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aElevatorPlatformArchetype);
