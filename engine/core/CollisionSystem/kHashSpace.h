#pragma once
// The broadphase of a world's collision view: a uniform grid of 80-unit square cells over
// the x-y plane, hashed into 1031 buckets. Every placed geom is linked into the bucket of
// each cell it covers; geoms that shared a bucket when the later was linked, and whose masks
// let either react to the other, are kept as a potential pair until either is unlinked.
// Searches offer each geom once (a visit stamp, not a visited set). A geom or a search
// spanning more cells than there are buckets uses every bucket once instead, so huge or
// far-flung shapes cost at most one pass over the buckets.
#include "engine/core/CollisionSystem/kPlacedGeom.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktPair.h"

class kABCCollisionListener;

// The visitor of a search: called once per geom the search offers.
class kABCGeomAction {
 public:
  virtual ~kABCGeomAction() = default;
  virtual void operator()(kPlacedGeom& geom) = 0;
};

class kHashSpace : public kObject {
 public:
  static constexpr float CELL_SIZE = 80.0f;
  static constexpr s32 BUCKET_COUNT = 1031;

  struct tPair {
    kPlacedGeom* first;
    kPlacedGeom* second;
  };

  kHashSpace();
  virtual ~kHashSpace();
  kHashSpace(const kHashSpace&) = delete;
  kHashSpace& operator=(const kHashSpace&) = delete;

  static s32 getBucket(s32 x, s32 y);

  void insert(kPlacedGeom& geom);
  void remove(kPlacedGeom& geom);
  // Files the geom again when its cells changed; its pairs stay when they did not.
  void reinsert(kPlacedGeom& geom);

  void queryGeom(const kGeom& geom, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                 kABCCollisionListener* listener, kABCGeomAction& action);
  void queryRectangle(float x, float y, float halfWidth, float halfHeight, ktPrimitiveMask<u32> include,
                      ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kABCGeomAction& action);
  // The cells the segment crosses, in order along it; nothing for input that is not finite.
  void raycast(float x0, float y0, float x1, float y1, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
               kABCCollisionListener* listener, kABCGeomAction& action);
  void visitCell(s32 x, s32 y, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                 kABCCollisionListener* listener, kABCGeomAction& action);

  const ktArray<tPair>& getPairs() const { return m_pairs; }

 private:
  void insertImpl(kPlacedGeom& geom);
  void removeImpl(kPlacedGeom& geom);
  void registerPotentialCollision(kPlacedGeom& a, kPlacedGeom& b);
  // Links the geom at the head of a bucket, first registering the pairs it makes there.
  void linkInto(kPlacedGeom& geom, s32 bucket);
  void visitBucket(s32 bucket, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                   kABCCollisionListener* listener, kABCGeomAction& action);
  void visitRectangle(const kCellRectangle& rectangle, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                      kABCCollisionListener* listener, kABCGeomAction& action);
  // The links a rectangle needs: its cells, or every bucket once when it has more.
  static s32 linksFor(const kCellRectangle& rectangle, bool valid);
  bool ensureCapacity(kPlacedGeom& geom, s32 links);

  kCellLink* m_buckets[BUCKET_COUNT];
  s32 m_stamp;
  ktArray<tPair> m_pairs;
};
