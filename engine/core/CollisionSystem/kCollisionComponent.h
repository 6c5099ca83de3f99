#pragma once
// A world's collision shapes and the queries over them: overlaps, ray casts, sweeps and the
// collide-and-slide move of a sphere. Instances pass a query when their collider mask meets
// the include mask and not the exclude mask; instances owned by the listener handed to a
// query are not met by it. Queries return 0 when they ran; a shape the component cannot
// sweep or a position that is not finite fails the query (non-zero) and changes nothing.
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kABCCollisionListener;

class kCollisionComponent : public kObject {
 public:
  enum keQueryResult : s32 { eQueryRan = 0, eQueryUnsupportedGeom = 1, eQueryNotFinite = 2 };
  // How far a stopped or pushed-out shape is kept from what it met.
  static constexpr float SKIN = 0.01f;

  kCollisionComponent() : m_passCount(0), m_inPass(false) {}
  virtual ~kCollisionComponent();
  kCollisionComponent(const kCollisionComponent&) = delete;
  kCollisionComponent& operator=(const kCollisionComponent&) = delete;

  // An instance over a copy of the geometry, owned by the component; null when memory ran out.
  kCollisionInstance* createInstance(const kGeom& geom, u32 colliderMask, kABCCollisionListener* listener);
  // Deletes an instance made by createInstance, or forgets one added with addInstance.
  void releaseInstance(kCollisionInstance& instance);
  // Adds an instance the caller keeps.
  void addInstance(kCollisionInstance& instance);
  s32 getInstanceCount() const { return m_instances.getCount(); }
  kCollisionInstance* getInstance(s32 i) const { return m_instances[i]; }

  // One collision pass over the world.
  virtual void beginCollide();
  virtual void collideWorld();
  virtual void endCollide();
  s32 getCollidePassCount() const { return m_passCount; }

  // One result per instance whose shape touches the geometry.
  s32 collideGeom(const kGeom& geom, u32 includeMask, u32 excludeMask, const kABCCollisionListener* listener,
                  ktArray<ktCollisionResult<kContactData>>& results) const;
  // The nearest hit along the ray within the length; without one the instance is null and
  // the data is left untouched.
  s32 raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, u32 includeMask, u32 excludeMask,
              const kABCCollisionListener* listener, kRaycastData& data, kCollisionInstance*& instance) const;
  // Sweeps a sphere to the end point: the first overlap at the start (time 0) or else the
  // earliest hit; the instance is null without one.
  s32 sweepGeom(const kGeom& geom, const kVectorF3& end, u32 includeMask, u32 excludeMask,
                const kABCCollisionListener* listener, kSweepData& data, kCollisionInstance*& instance) const;
  // Moves a sphere toward the destination. Overlapping at the start, it is pushed out of
  // each contact and the destination stays. Otherwise it reaches the destination, or stops
  // SKIN off the first hit, the destination becoming the rest of the move slid along the
  // hit plane (damped along slideDamping), or the stop point when sliding would go against
  // the displacement.
  s32 moveGeom(kGeom& geom, kVectorF3& destination, const kVectorF3& displacement, u32 mask,
               const kVectorF3& slideDamping, const kABCCollisionListener* listener, bool& collided) const;

 private:
  bool passes(const kCollisionInstance& instance, u32 includeMask, u32 excludeMask,
              const kABCCollisionListener* listener) const;
  // The earliest hit of the sphere moving from start to end; false without one.
  bool sweepSphere(const kVectorF3& start, const kVectorF3& end, float radius, u32 includeMask, u32 excludeMask,
                   const kABCCollisionListener* listener, float& time, kVectorF3& normal,
                   kCollisionInstance*& instance) const;

  struct tOwned {
    kCollisionInstance* instance;
    kGeom* geom;
  };
  ktArray<kCollisionInstance*> m_instances;
  ktArray<tOwned> m_owned;
  s32 m_passCount;
  bool m_inPass;
};
