#pragma once
// An object a hero picks up, carries and throws or sets down; thrown, it flies as a
// projectile, so it hears its projectile part through the same interface.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"

class kCollisionInstance;
class aiThrowableObjectHandler;

class aiThrowableObject : public aiActionable, public aiProjectileComponent {
 public:
  // The object learns its holder.
  virtual void hasBeenPickedUp(aiThrowableObjectHandler& holder) = 0;
  // Glides into the holder's attachment over the seconds.
  virtual void moveToAttachmentPoint(float seconds) = 0;
  // Released with a world-space velocity; the zero vector sets it down where it is.
  virtual void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) = 0;
  // Set down by its holder, who lets go of it itself.
  virtual void hasBeenDropped() {}
  virtual kTransform getRigidAttachmentOffset() const = 0;
  // Where a two-handed holder at the position, of the radius, must stand.
  virtual kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, const float& holderRadius) const = 0;
  virtual bool requiresTwoHands() const = 0;
  // Local-frame drop velocity; the zero vector leaves it to the holder's default.
  virtual kVectorF3 getLightDropVelocity() const = 0;
  virtual kCollisionInstance* getCollisionInstance() const = 0;

 protected:
  ~aiThrowableObject() = default;
};
