#pragma once
// A door: closed and open rest states with one opening animation, played backwards to close.
#include "game/PropSystem/aTwoStateObject.h"

class aDoor : public aTwoStateObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const aTwoStateNames NAMES;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aDoorArchetype : public aTwoStateArchetype {
  K_DECLARE_FACTORY(aDoorArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  aDoorArchetype() : aTwoStateArchetype(aDoor::NAMES) {}
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aDoorArchetype);
