#pragma once
// The flying player's aiming point. It sits a fixed distance ahead of the rail point in the
// rail frame (X to the left, -Y ahead, Z up), drifts under the stick with an acceleration and
// a top speed, or is thrown sideways during a bash, stays inside a fixed window, and carries a
// collision sphere whose contacts push it away from what it touches.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"

class aiPlayerSkarrowReticuleOwner;
class kArchetypeRecord;
class kCollisionInstance;
class kString;

class aPlayerSkarrowReticuleFoundation {
 public:
  virtual ~aPlayerSkarrowReticuleFoundation() = default;
  // The reticule's items in their fixed order; false with "Could not get item: %s" at the
  // first missing or mistyped one.
  bool initialise(const kArchetypeRecord& record, kString& error);

  kObjectMask reticuleObjectMask;
  kObjectMask reticuleCollidesWithMask;
  float acceleration = 0.0f;
  float movementSpeed = 0.0f;
  bool boundToFrustrum = false;
  float reticuleDistance1 = 0.0f;
  float reticuleDistance2 = 0.0f;
  float reticuleRadius = 0.0f;
  float bashSpeed = 0.0f;
};

class aPlayerSkarrowReticule : public kObject, public kABCCollisionListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr float LIMIT_X = 735.0f;
  static constexpr float LIMIT_Z = 340.0f;

  aPlayerSkarrowReticule() = default;
  ~aPlayerSkarrowReticule() override;
  aPlayerSkarrowReticule(const aPlayerSkarrowReticule&) = delete;
  aPlayerSkarrowReticule& operator=(const aPlayerSkarrowReticule&) = delete;

  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // Keeps both and places the collision sphere in the owner's level's world; without a world
  // to collide in the reticule still aims, it just never touches anything. Always true.
  bool initialise(const aPlayerSkarrowReticuleFoundation& foundation, aiPlayerSkarrowReticuleOwner& owner);
  // force: rail-frame steering of at most unit length per axis (or the bash direction).
  virtual void tick(float dt, const kVectorF3& force);
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  virtual void setControlsEnabled(bool enabled) { controlsEnabled = enabled; }
  bool getControlsEnabled() const { return controlsEnabled; }
  void setBashMovement(bool on) { bashMovement = on; }
  bool getBashMovement() const { return bashMovement; }
  void setVelocity(const kVectorF3& v) { velocity = v; }
  const kVectorF3& getVelocity() const { return velocity; }
  void addToPosition(const kVectorF3& delta) { position += delta; }
  // Back to (x, 0, 0); the velocity and the push-out are kept.
  void resetLocalTransform(float x) { position = kVectorF3(x, 0.0f, 0.0f); }
  kVectorF3 getRelativeToSplinePos() const { return position + collisionOffset; }
  const kVectorF3& getPosition() const { return position; }
  const kVectorF3& getCollisionOffset() const { return collisionOffset; }
  const kTransform& getWorldTransform() const { return worldTransform; }
  kCollisionInstance* getCollisionInstance() const { return collisionInstance; }

 private:
  aiPlayerSkarrowReticuleOwner* owner = nullptr;
  const aPlayerSkarrowReticuleFoundation* foundation = nullptr;
  kCollisionInstance* collisionInstance = nullptr;
  kVectorF3 position;
  kTransform worldTransform;
  kVectorF3 collisionOffset;
  kVectorF3 velocity;
  bool bashMovement = false;
  bool controlsEnabled = true;
};
