#pragma once
// Obstacle avoidance for computer characters: a sphere swept along the facing a few times a
// second finds walls; a detour point beside what it met (on a tangent past a sphere, past the
// nearer vertical edge of a box face) is kept for the owner, which steers to the newest one
// while avoiding. Planar in the horizontal plane; floors never obstruct.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "platform/types.h"

class kABCCollisionListener;
class kCollisionComponent;
class kCollisionInstance;
class kGeom;

class aiObstacleAvoider {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void onObstructionDetected() = 0;
  virtual void onAvoidanceFinished() = 0;

 protected:
  ~aiObstacleAvoider() = default;
};

class aAvoidanceComponent : public kObject {
 public:
  struct aAvoidanceData {
    kVectorF3 point;
    kVectorF3 direction;
    kVectorF3 anchor;
    long flags = FLAG_DETOUR;
  };

  struct tObstructionCollisionResult {
    kVectorF3 position;
    kVectorF3 contactPoint;
    kVectorF3 normal;
    kCollisionInstance* instance = nullptr;
    bool startedInside = false;
  };

  enum eBoxFace : s32 { eFacePosX = 0, eFacePosY, eFacePosZ, eFaceNegX, eFaceNegY, eFaceNegZ };
  enum eState : long { eWatching = 0, eAvoiding = 1 };
  enum eDetourProgress : long { eUnderWay = 0, eTimedOut = 1, eReached = 2 };

  static constexpr long FLAG_DETOUR = 1;
  static constexpr long FLAG_OTHER_SIDE_BLOCKED = 2;
  static constexpr long FLAG_OTHER_SIDE_TURNED_BACK = 4;
  static constexpr float CHECK_INTERVAL = 0.3f;
  static constexpr float MAX_DETOUR_TIME = 10.0f;
  static constexpr float WIDTH_MARGIN = 2.0f;
  static constexpr s32 MAX_DETOURS = 3;

  aAvoidanceComponent() = default;
  virtual ~aAvoidanceComponent() = default;

  // Sweeps collide with "Wall" and pass through "Hero".
  void initialise(aiObstacleAvoider* owner);
  void setObstaclesMask(const kObjectMask& mask) { obstaclesMask = mask; }
  void setIgnoresMask(const kObjectMask& mask) { ignoresMask = mask; }
  // Without a collision component no sweep ever meets anything.
  void onPostCreate(float radius, kCollisionComponent* collision, kABCCollisionListener& listener);
  void startAvoidance();
  void endAvoidance();
  void tick(float seconds, const kTransform& transform, const kVectorF3& target);

  float getLookaheadDistance() const { return lookaheadDistance; }
  // The newest detour, or null when none is stored.
  const aAvoidanceData* getCurrentDetour() const { return detours.getCount() > 0 ? &detours[0] : nullptr; }
  // Timed out also when no detour is stored: there is nothing to steer to.
  long isDetourFinished() const;
  void setObstructionDetour(const aAvoidanceData& detour);

  bool isAvoiding() const { return state == eAvoiding; }
  long getState() const { return state; }
  const ktArray<aAvoidanceData>& getDetours() const { return detours; }
  float getDetourTime() const { return detourTime; }
  float getCheckTimer() const { return checkTimer; }

  // The geometry, open to tests.
  bool sweepTest(const kVectorF3& from, const kVectorF3& direction, float length, float width,
                 tObstructionCollisionResult& result) const;
  bool chooseDetourToAvoidObstruction(const tObstructionCollisionResult& result, const kVectorF3& position,
                                      const kVectorF3& goal, float width, aAvoidanceData& detour) const;
  bool chooseDetourToAvoidSphere(const tObstructionCollisionResult& result, const kVectorF3& centre, float sphereRadius,
                                 const kVectorF3& position, const kVectorF3& goal, float width,
                                 aAvoidanceData& detour) const;
  bool chooseDetourToAvoidBox(const tObstructionCollisionResult& result, const kGeom& box, const kVectorF3& position,
                              const kVectorF3& goal, float width, aAvoidanceData& detour) const;
  // Circles as (centre x, centre y, radius); false when they do not meet or share a centre.
  static bool circleIntersection(const kVectorF3& a, const kVectorF3& b, kVectorF3 out[2]);
  // The faces (eBoxFace) whose surface the point lies on, within 0.01, in axis order.
  static void getBoxIntersectionFaces(const kGeom& box, const kVectorF3& point, ktArray<s32>& faces);
  static void getBoxFaceData(const kGeom& box, s32 face, kVectorF3& normal, kVectorF3 corners[4]);

 private:
  kVectorF3 facing() const;
  bool lookAheadSweep(tObstructionCollisionResult& result, float length, float width, kVectorF3& end) const;
  bool targetSweep(tObstructionCollisionResult& result, float length, float width, const kVectorF3& target) const;
  bool chooseDetourAhead(aAvoidanceData& detour) const;
  void onDetourReached(const kVectorF3& target);

  kTransform transform;
  aiObstacleAvoider* avoider = nullptr;
  kCollisionComponent* collisionComponent = nullptr;
  kABCCollisionListener* collisionListener = nullptr;
  ktArray<aAvoidanceData> detours;
  kObjectMask obstaclesMask;
  kObjectMask ignoresMask;
  float radius = 0.0f;
  float detourTime = 0.0f;
  float checkTimer = 0.0f;
  float lookaheadDistance = 0.0f;
  long state = eWatching;
};
