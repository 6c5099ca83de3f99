#pragma once
// Obstacle avoidance for computer characters. For now it never finds an obstruction: it
// keeps its owner and answers "not avoiding", so owners run their normal steering.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"

class kABCCollisionListener;
class kCollisionComponent;

class aiObstacleAvoider {
 public:
  virtual void onObstructionDetected() = 0;
  virtual void onAvoidanceFinished() = 0;

 protected:
  ~aiObstacleAvoider() = default;
};

class aAvoidanceComponent : public kObject {
 public:
  aAvoidanceComponent() = default;
  virtual ~aAvoidanceComponent() = default;

  void initialise(aiObstacleAvoider* owner) { avoider = owner; }
  void onPostCreate(float, kCollisionComponent*, kABCCollisionListener&) {}
  void startAvoidance() {}
  void endAvoidance() { avoiding = false; }
  void tick(float, const kTransform&, const kVectorF3& goal) { steerPoint = goal; }
  bool isAvoiding() const { return avoiding; }
  // The point the owner steers to while avoiding.
  const kVectorF3& getCurrentSteerPoint() const { return steerPoint; }

 private:
  aiObstacleAvoider* avoider = nullptr;
  kVectorF3 steerPoint;
  bool avoiding = false;
};
