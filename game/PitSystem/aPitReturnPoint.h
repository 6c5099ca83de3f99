#pragma once
// A placed marker where a fallen character may be put back: it keeps its placed position and
// turns so that its forward (local -y) axis points along "directionToFaceIn", given in its
// placed frame, with scale 1.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aPitReturnPointArchetype;

class aPitReturnPoint : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_DIRECTION_TO_FACE_IN;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aPitReturnPointArchetype& archetype, kString& error);
  // The rotation that turns -y onto the direction (placed frame), identity for a zero one.
  static kQuatF4 facing(const kQuatF4& placed, const kVectorF3& direction);
};

class aPitReturnPointArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPitReturnPointArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aPitReturnPointArchetype);
