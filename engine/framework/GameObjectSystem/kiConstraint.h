#pragma once
// Offered (through getThunk, "kiConstraint") by an object that keeps another inside its
// bounds.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"

class kGameObject;

class kiConstraint {
 public:
  // The object that carries the constraint.
  virtual kGameObject* getGameObject() const = 0;
  // Moves the transform back inside the bounds; true when it moved it.
  virtual bool repositionWithinConstraints(float radius, kTransform& transform) const = 0;
  virtual bool isPositionWithinConstraints(const kVectorF3& position) const = 0;

 protected:
  ~kiConstraint() = default;
};
