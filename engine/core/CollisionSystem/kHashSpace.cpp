#include "engine/core/CollisionSystem/kHashSpace.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

constexpr float kHashSpaceInverseCell = 0.0125f;
constexpr float kHashSpaceEpsilon = 1.1920929e-7f;

s32 kHashSpaceCell(float v) {
  const float f = std::floor(kHashSpaceInverseCell * v);
  if (f <= -static_cast<float>(kGeom::MAX_CELL)) return -kGeom::MAX_CELL;
  if (f >= static_cast<float>(kGeom::MAX_CELL)) return kGeom::MAX_CELL;
  return static_cast<s32>(f);
}

}  // namespace

kHashSpace::kHashSpace() : m_stamp(0) {
  for (kCellLink*& head : m_buckets) head = nullptr;
}

kHashSpace::~kHashSpace() {
  // Geoms still filed outlive the space with their instances: they forget it and its links.
  ktArray<kPlacedGeom*> filed;
  for (kCellLink* head : m_buckets)
    for (kCellLink* link = head; link != nullptr; link = link->next)
      if (link->geom->m_pSpace == this) {
        link->geom->m_pSpace = nullptr;
        filed.add(link->geom);
      }
  for (kPlacedGeom* geom : filed) {
    kMemorySystem::free(geom->m_pLinks);
    geom->m_pLinks = nullptr;
    geom->m_linkCapacity = 0;
    geom->m_linksInUse = 0;
  }
}

s32 kHashSpace::getBucket(s32 x, s32 y) {
  // Wrapping arithmetic in unsigned form; read back as signed for the remainder's sign.
  const u32 h = static_cast<u32>(x) * 0x8DA6B343u + static_cast<u32>(y) * 0xD8163841u;
  s32 bucket = static_cast<s32>(h) % BUCKET_COUNT;
  if (bucket < 0) bucket += BUCKET_COUNT;
  return bucket;
}

s32 kHashSpace::linksFor(const kCellRectangle& rectangle, bool valid) {
  if (!valid) return 1;
  const s64 cells = rectangle.getCellCount();
  return cells > BUCKET_COUNT ? BUCKET_COUNT : static_cast<s32>(cells);
}

bool kHashSpace::ensureCapacity(kPlacedGeom& geom, s32 links) {
  if (links <= geom.m_linkCapacity) return true;
  kCellLink* grown = static_cast<kCellLink*>(kMemorySystem::malloc(static_cast<u32>(links) * sizeof(kCellLink), 64,
                                                                   kMemorySystem::whatHeap(this)));
  if (grown == nullptr) return false;
  if (geom.m_pLinks != nullptr) kMemorySystem::free(geom.m_pLinks);
  geom.m_pLinks = grown;
  geom.m_linkCapacity = links;
  return true;
}

void kHashSpace::insert(kPlacedGeom& geom) {
  geom.m_linksInUse = 0;
  geom.m_stamp = m_stamp - 1;
  geom.m_pSpace = this;
  kCellRectangle rectangle;
  const bool valid = geom.calculateCoverage(CELL_SIZE, rectangle);
  geom.m_coverage = valid ? rectangle : kCellRectangle{0, 0, -1, -1};
  // Sized from the rectangle itself, so that no covered cell is left without a link.
  if (!ensureCapacity(geom, linksFor(geom.m_coverage, valid))) {
    geom.m_pSpace = nullptr;
    return;
  }
  insertImpl(geom);
}

void kHashSpace::linkInto(kPlacedGeom& geom, s32 bucket) {
  for (kCellLink* link = m_buckets[bucket]; link != nullptr; link = link->next) {
    kPlacedGeom& other = *link->geom;
    if (other.m_stamp == m_stamp) continue;
    other.m_stamp = m_stamp;
    registerPotentialCollision(geom, other);
  }
  kCellLink& link = geom.m_pLinks[geom.m_linksInUse++];
  link.geom = &geom;
  link.next = m_buckets[bucket];
  link.prevNext = &m_buckets[bucket];
  if (link.next != nullptr) link.next->prevNext = &link.next;
  m_buckets[bucket] = &link;
}

void kHashSpace::insertImpl(kPlacedGeom& geom) {
  ++m_stamp;
  geom.m_stamp = m_stamp;
  geom.m_linksInUse = 0;
  const kCellRectangle& r = geom.m_coverage;
  if (r.maxX < r.minX || r.maxY < r.minY) {
    // A geom with no finite place stays filed (in one bucket) so that it can be removed.
    if (geom.m_linkCapacity > 0) linkInto(geom, 0);
    return;
  }
  if (r.getCellCount() > BUCKET_COUNT) {
    if (geom.m_linkCapacity < BUCKET_COUNT) return;
    for (s32 bucket = 0; bucket < BUCKET_COUNT; ++bucket) linkInto(geom, bucket);
    return;
  }
  for (s32 x = r.minX; x <= r.maxX; ++x)
    for (s32 y = r.minY; y <= r.maxY; ++y) {
      if (geom.m_linksInUse >= geom.m_linkCapacity) return;
      linkInto(geom, getBucket(x, y));
    }
}

void kHashSpace::registerPotentialCollision(kPlacedGeom& a, kPlacedGeom& b) {
  if ((static_cast<u32>(a.m_collidesWithMask) & static_cast<u32>(b.m_colliderMask)) == 0u &&
      (static_cast<u32>(a.m_colliderMask) & static_cast<u32>(b.m_collidesWithMask)) == 0u)
    return;
  m_pairs.add(tPair{&a, &b});
}

void kHashSpace::removeImpl(kPlacedGeom& geom) {
  for (s32 i = 0; i < geom.m_linksInUse; ++i) {
    kCellLink& link = geom.m_pLinks[i];
    *link.prevNext = link.next;
    if (link.next != nullptr) link.next->prevNext = link.prevNext;
    link.next = nullptr;
    link.prevNext = nullptr;
  }
  s32 kept = 0;
  for (s32 i = 0; i < m_pairs.getCount(); ++i) {
    const tPair pair = m_pairs[i];
    if (pair.first == &geom || pair.second == &geom) continue;
    m_pairs[kept++] = pair;
  }
  while (m_pairs.getCount() > kept) m_pairs.removeAt(m_pairs.getCount() - 1);
}

void kHashSpace::remove(kPlacedGeom& geom) {
  if (geom.m_pSpace != this) return;
  removeImpl(geom);
  if (geom.m_pLinks != nullptr) kMemorySystem::free(geom.m_pLinks);
  geom.m_pLinks = nullptr;
  geom.m_linkCapacity = 0;
  geom.m_linksInUse = 0;
  geom.m_pSpace = nullptr;
}

void kHashSpace::reinsert(kPlacedGeom& geom) {
  if (geom.m_pSpace != this) return;
  kCellRectangle rectangle;
  const bool valid = geom.calculateCoverage(CELL_SIZE, rectangle);
  if (!valid) rectangle = kCellRectangle{0, 0, -1, -1};
  if (rectangle == geom.m_coverage) return;
  removeImpl(geom);
  geom.m_coverage = rectangle;
  // A geom that grew needs more links than it was given; without them it keeps one.
  if (!ensureCapacity(geom, linksFor(rectangle, valid))) geom.m_coverage = kCellRectangle{0, 0, -1, -1};
  insertImpl(geom);
}

void kHashSpace::visitBucket(s32 bucket, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                             kABCCollisionListener* listener, kABCGeomAction& action) {
  for (kCellLink* link = m_buckets[bucket]; link != nullptr;) {
    // The action may not unlink geoms, but read the next link first all the same.
    kCellLink* next = link->next;
    kPlacedGeom& geom = *link->geom;
    link = next;
    if (geom.m_stamp == m_stamp) continue;
    geom.m_stamp = m_stamp;
    const u32 collider = geom.m_colliderMask;
    if ((collider & static_cast<u32>(include)) == 0u || (collider & static_cast<u32>(exclude)) != 0u) continue;
    if (listener != nullptr && geom.m_pOwner->getListener() == listener) continue;
    action(geom);
  }
}

void kHashSpace::visitCell(s32 x, s32 y, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                           kABCCollisionListener* listener, kABCGeomAction& action) {
  visitBucket(getBucket(x, y), include, exclude, listener, action);
}

void kHashSpace::visitRectangle(const kCellRectangle& r, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                                kABCCollisionListener* listener, kABCGeomAction& action) {
  ++m_stamp;
  if (r.getCellCount() > BUCKET_COUNT) {
    for (s32 bucket = 0; bucket < BUCKET_COUNT; ++bucket) visitBucket(bucket, include, exclude, listener, action);
    return;
  }
  for (s32 x = r.minX; x <= r.maxX; ++x)
    for (s32 y = r.minY; y <= r.maxY; ++y) visitCell(x, y, include, exclude, listener, action);
}

void kHashSpace::queryGeom(const kGeom& geom, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                           kABCCollisionListener* listener, kABCGeomAction& action) {
  kCellRectangle rectangle;
  if (!geom.calculateCoverage(CELL_SIZE, rectangle)) return;
  visitRectangle(rectangle, include, exclude, listener, action);
}

void kHashSpace::queryRectangle(float x, float y, float halfWidth, float halfHeight, ktPrimitiveMask<u32> include,
                                ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kABCGeomAction& action) {
  kCellRectangle rectangle;
  if (!kGeom::getRectangleCoverage(x, y, halfWidth, halfHeight, CELL_SIZE, rectangle)) return;
  visitRectangle(rectangle, include, exclude, listener, action);
}

void kHashSpace::raycast(float x0, float y0, float x1, float y1, ktPrimitiveMask<u32> include,
                         ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener, kABCGeomAction& action) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  s32 cx = kHashSpaceCell(x0), cy = kHashSpaceCell(y0);
  const s32 ex = kHashSpaceCell(x1), ey = kHashSpaceCell(y1);
  // A walk longer than the buckets would meet every bucket anyway.
  const s64 steps = (ex > cx ? static_cast<s64>(ex) - cx : static_cast<s64>(cx) - ex) +
                    (ey > cy ? static_cast<s64>(ey) - cy : static_cast<s64>(cy) - ey) + 1;
  if (steps > BUCKET_COUNT) {
    visitRectangle(kCellRectangle{0, 0, BUCKET_COUNT, BUCKET_COUNT}, include, exclude, listener, action);
    return;
  }
  ++m_stamp;
  const s32 stepX = x0 < x1 ? 1 : (x0 > x1 ? -1 : 0);
  const s32 stepY = y0 < y1 ? 1 : (y0 > y1 ? -1 : 0);
  const float dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
  float tMaxX = kMath::K_FLOAT_MAX, tDeltaX = kMath::K_FLOAT_MAX;
  float tMaxY = kMath::K_FLOAT_MAX, tDeltaY = kMath::K_FLOAT_MAX;
  if (dx > kHashSpaceEpsilon) {
    const float base = CELL_SIZE * std::floor(kHashSpaceInverseCell * x0);
    tMaxX = (x0 < x1 ? (base + CELL_SIZE) - x0 : x0 - base) / dx;
    tDeltaX = CELL_SIZE / dx;
  }
  if (dy > kHashSpaceEpsilon) {
    const float base = CELL_SIZE * std::floor(kHashSpaceInverseCell * y0);
    tMaxY = (y0 < y1 ? (base + CELL_SIZE) - y0 : y0 - base) / dy;
    tDeltaY = CELL_SIZE / dy;
  }
  // Bounded: rounding can leave the walk beside the end cell, so it never takes more steps
  // than the straight count.
  for (s64 visited = 0; visited < steps; ++visited) {
    visitCell(cx, cy, include, exclude, listener, action);
    if (tMaxX <= tMaxY) {
      if (cx == ex || stepX == 0) break;
      tMaxX += tDeltaX;
      cx += stepX;
    } else {
      if (cy == ey || stepY == 0) break;
      tMaxY += tDeltaY;
      cy += stepY;
    }
  }
}
