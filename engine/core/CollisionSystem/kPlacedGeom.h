#pragma once
// The world-space shape of one active, collision-enabled instance, with what the hash space
// keeps of it: its cell rectangle, its visit stamp and its links into the grid's buckets.
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kCollisionInstance;
class kHashSpace;
class kPlacedGeom;

// One entry of a bucket's list.
struct kCellLink {
  kCellLink* next;
  kCellLink** prevNext;
  kPlacedGeom* geom;
};

class kPlacedGeom : public kGeom {
 public:
  // No shape yet (scale 0).
  kPlacedGeom(kCollisionInstance& owner, ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask)
      : m_stamp(0),
        m_linksInUse(0),
        m_linkCapacity(0),
        m_pLinks(nullptr),
        m_pSpace(nullptr),
        m_pOwner(&owner),
        m_colliderMask(colliderMask),
        m_collidesWithMask(collidesWithMask) {
    m_scale = 0.0f;
  }

  void initialiseCollisionMasks(ktPrimitiveMask<u32> colliderMask, ktPrimitiveMask<u32> collidesWithMask) {
    m_colliderMask = colliderMask;
    m_collidesWithMask = collidesWithMask;
  }
  ktPrimitiveMask<u32> getColliderMask() const { return m_colliderMask; }
  ktPrimitiveMask<u32> getCollidesWithMask() const { return m_collidesWithMask; }
  kCollisionInstance& getOwner() const { return *m_pOwner; }
  // The hash space the geom is filed in, or null.
  kHashSpace* getSpace() const { return m_pSpace; }
  const kCellRectangle& getCoverage() const { return m_coverage; }
  s32 getLinksInUse() const { return m_linksInUse; }
  s32 getLinkCapacity() const { return m_linkCapacity; }

 private:
  friend class kHashSpace;

  kCellRectangle m_coverage;
  s32 m_stamp;
  s32 m_linksInUse;
  s32 m_linkCapacity;
  kCellLink* m_pLinks;
  kHashSpace* m_pSpace;
  kCollisionInstance* m_pOwner;
  ktPrimitiveMask<u32> m_colliderMask;
  ktPrimitiveMask<u32> m_collidesWithMask;
};
