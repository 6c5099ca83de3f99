#pragma once
// The scene view through which a world's collision component sees its collision instances:
// every active, collision-enabled instance has its placed geom filed in a hash space, made
// when the first collision instance reaches the view. It answers the component's queries and
// runs the pairwise contact pass. Every query returns true when it could not be completed
// because a geom it met (or the query geom) has no shape yet, false when it ran to its end.
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kHashSpace.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kABCSceneView.h"

class kABCCollisionListener;
class kCollisionInstance;
class kWorld;

class kCollisionView : public kObject, public kABCSceneView {
 public:
  // How far a stopped or pushed-out shape is kept from what it met.
  static constexpr float SKIN = 0.01f;

  kCollisionView() : m_pWorld(nullptr), m_pSpace(nullptr) {}
  ~kCollisionView() override;
  kCollisionView(const kCollisionView&) = delete;
  kCollisionView& operator=(const kCollisionView&) = delete;

  bool initialise(kWorld& world, float width);
  void onTransaction(const kTransaction& transaction) override;

  // Null until the first collision instance reaches the view.
  kHashSpace* getHashSpace() const { return m_pSpace; }

  bool collideGeom(const kGeom& geom, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                   kABCCollisionListener* listener, ktArray<ktCollisionResult<kContactData>>& results);
  // From the geom's centre to the target position: the shapes met on the way (with their
  // times) and those already overlapped at the start.
  bool sweepGeom(const kGeom& geom, const kVectorF3& target, ktPrimitiveMask<u32> include,
                 ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener,
                 ktArray<ktCollisionResult<kSweepData>>& hits, ktArray<ktCollisionResult<kContactData>>& overlaps);
  // Every shape the segment hits, in the order the grid meets them.
  bool raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, ktPrimitiveMask<u32> include,
               ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener,
               ktArray<ktCollisionResult<kRaycastData>>& results);
  // The nearest hit (the first met on a tie); without one the instance is null and the data
  // stays. A query that could not complete leaves both as they were.
  bool raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, ktPrimitiveMask<u32> include,
               ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kRaycastData& data,
               kCollisionInstance*& instance);
  // One sweep toward the target: pushes out of initial overlaps, or stops SKIN off the first
  // hit and sets the target to the damped slide along it. The geom's centre holds the
  // resolved position.
  bool moveGeom(kGeom& geom, kVectorF3& target, const kVectorF3& motion, ktPrimitiveMask<u32> mask,
                const kVectorF3& damping, kABCCollisionListener* listener, bool& obstructed);

  void beginCollide() {}
  // Tells the listeners of every overlapping pair whose masks allow it; true when no contact
  // was found (or there is no hash space yet).
  bool collideWorld();
  void endCollide() {}

 private:
  kWorld* m_pWorld;
  kHashSpace* m_pSpace;
};
