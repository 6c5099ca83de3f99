#pragma once
// The projectile component's view of its owner: impacts, landings and time-outs. Others use
// it too (a bomb detonated by a sphere query asks its owner to time out).
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class kCollisionInstance;

class aiProjectileComponent {
 public:
  virtual ~aiProjectileComponent() = default;
  // instance, point, normal
  virtual void onProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) {}
  // point, normal
  virtual void onProjectileLand(const kVectorF3&, const kVectorF3&) {}
  virtual void doProjectileTimeOut() {}
  virtual const kObjectMask& getCollidesWithWorldMask() const = 0;
};
