#pragma once
// A placed, invisible box that keeps the objects bound to it inside. The box is the
// object's own transform (centre and axes; its scale is not used) with half-sizes from the
// data.
#include "engine/core/Math/kColour.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiConstraint.h"

class aPhysicalConstraint : public kGameObject, public kiConstraint {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_EXTENTS;
  // Debug display of every constraint box; nothing in the game sets it.
  static bool s_drawConstraints;

  aPhysicalConstraint() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;

  // Reads the extents; false with the reason in error.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

  kGameObject* getGameObject() const override { return const_cast<aPhysicalConstraint*>(this); }
  // Moves the position to the nearest point of the box shrunk by the margin on each axis;
  // false, leaving the transform alone, for a move shorter than float noise.
  bool repositionWithinConstraints(float margin, kTransform& transform) const override;
  // Strictly inside: a point on a face is outside.
  bool isPositionWithinConstraints(const kVectorF3& position) const override;

  const kVectorF3& getExtents() const { return m_extents; }
  const kColour& getDebugColour() const { return m_debugColour; }

 private:
  kVectorF3 toLocal(const kVectorF3& position) const;

  kVectorF3 m_extents;
  kColour m_debugColour;
};

class aPhysicalConstraintArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPhysicalConstraintArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aPhysicalConstraintArchetype);
