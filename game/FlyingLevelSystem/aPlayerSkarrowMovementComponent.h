#pragma once
// Places the flying player in the world. The rail supplies a moving frame (X to the left, Y
// along the rail with -Y ahead, Z up); the player steers the reticule inside it, the creature
// chases a point at 35 % of the reticule's offset inside a fixed box and leans into its
// motion, and each frame its local transform carried by the rail frame becomes the object's
// world transform. It also starts the rail and owns the reticule.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowReticule.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrowReticuleOwner.h"

class kGameObject;

class aPlayerSkarrowMovementComponentFoundation {
 public:
  virtual ~aPlayerSkarrowMovementComponentFoundation() = default;
  // The reticule's items, then the component's, in their fixed order; false with "Could not
  // get item: %s" at the first missing or mistyped one.
  bool initialise(const kArchetypeRecord& record, kString& error);

  float getMovementSpeed() const { return movementSpeed; }
  bool getisLockedToFrustrum() const { return boundToFrustrum; }
  const aPlayerSkarrowReticuleFoundation& getReticuleFoundation() const { return reticuleFoundation; }

  aPlayerSkarrowReticuleFoundation reticuleFoundation;
  float baseRailSpeed = 0.0f;
  s32 splineStartIndex = 0;
  float movementSpeed = 0.0f;
  float acceleration = 0.0f;
  bool boundToFrustrum = false;
};

class aPlayerSkarrowMovementComponent : public kObject, public aiPlayerSkarrowReticuleOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // Fraction of the reticule's offset that the creature chases.
  static constexpr float CHASE_FRACTION = 0.35f;
  // The chase speed per unit of distance left.
  static constexpr float CHASE_RATE = 5.0f;
  static constexpr float BOX_X = 175.0f;
  static constexpr float BOX_Z = 125.0f;

  aPlayerSkarrowMovementComponent() = default;
  virtual ~aPlayerSkarrowMovementComponent();
  aPlayerSkarrowMovementComponent(const aPlayerSkarrowMovementComponent&) = delete;
  aPlayerSkarrowMovementComponent& operator=(const aPlayerSkarrowMovementComponent&) = delete;

  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  kiGameLevel* getGameLevel() const override;

  // Starts the rail (speed, frame, start node) and makes the reticule; false when the
  // reticule cannot be made.
  bool initialise(const aPlayerSkarrowMovementComponentFoundation& foundation, kGameObject& owner);
  void tick(float dt);
  // Root motion of the animation moves the aim point.
  void updateAnimationDriveDelta(const kTransform& delta);
  // stick: (horizontal, vertical) of the pad; ignored while hidden.
  void controller_setForce(const kVectorF3& stick);
  void setVisible(bool value) { visible = value; }
  bool getVisible() const { return visible; }
  void setControlsEnabled(bool value);
  bool getControlsEnabled() const { return controlsEnabled; }
  void setBashMovement(bool on);
  void setBashDirection(const kVectorF3& direction) { bashDirection = direction; }
  void bounceBack();
  // Moves the creature by a world offset (out of a solid it has run into) and places it there
  // at once; the chase then brings it back to the rail frame's plane.
  void pushOut(const kVectorF3& worldOffset);
  // At (x, 0, 0) with no lean, the reticule too; the reticule keeps its velocity.
  void resetLocalTransform(float x);
  void collidedWithAvatar(const kVectorF3&, s32) {}

  kVectorF3 getReticuleVelocity() const;
  kVectorF3 getLocalReticulePosition() const;
  kTransform getReticuleTransform() const;
  aPlayerSkarrowReticule* getReticule() const { return reticule; }
  const kTransform& getLocalTransform() const { return localTransform; }
  const kVectorF3& getLocalVelocity() const { return localVelocity; }
  const kVectorF3& getTilt() const { return tilt; }
  const kVectorF3& getInputForce() const { return inputForce; }
  float getCurrentSpeed() const { return currentSpeed; }

 private:
  kGameObject* owner = nullptr;
  const aPlayerSkarrowMovementComponentFoundation* foundation = nullptr;
  aPlayerSkarrowReticule* reticule = nullptr;
  kVectorF3 localVelocity;
  kVectorF3 tilt;
  kTransform localTransform;
  kVectorF3 inputForce;
  kVectorF3 bashDirection;
  float currentSpeed = 0.0f;
  bool visible = true;
  bool controlsEnabled = true;
};
