#include "engine/core/CollisionSystem/kHashSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

// Collects what a search offers.
struct tCollect : kABCGeomAction {
  void operator()(kPlacedGeom& geom) override { met.push_back(&geom); }
  std::vector<kPlacedGeom*> met;
};

// Placed geoms need an owner only for its listener.
struct tGeoms {
  kCollisionInstance owner;
  std::vector<kPlacedGeom> geoms;
  kPlacedGeom& add(const kVectorF3& centre, float radius, u32 collider = 1u, u32 collidesWith = 1u) {
    kPlacedGeom geom(owner, collider, collidesWith);
    geom.m_centre = centre;
    geom.m_radius = radius;
    geom.m_scale = 1.0f;
    geoms.push_back(geom);
    return geoms.back();
  }
};

TEST(HashSpace, BucketsWrapNegativeCellsIntoRange) {
  for (s32 x : {-2147483647 - 1, -1031, -1, 0, 1, 2147483647})
    for (s32 y : {-2147483647 - 1, -5, 0, 7, 2147483647}) {
      const s32 bucket = kHashSpace::getBucket(x, y);
      EXPECT_GE(bucket, 0);
      EXPECT_LT(bucket, kHashSpace::BUCKET_COUNT);
    }
  // The multipliers read as signed: cell (1, 0) hashes to -1918454973.
  EXPECT_EQ(kHashSpace::getBucket(1, 0), -1918454973 % 1031 + 1031);
}

TEST(HashSpace, NoGeomIsMissingFromAnyCellItCovers) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
  std::uniform_real_distribution<float> size(0.0f, 300.0f);
  kHashSpace space;
  tGeoms set;
  set.geoms.reserve(200);
  for (int i = 0; i < 200; ++i) space.insert(set.add(kVectorF3(position(random), position(random), 0), size(random)));
  // Then move half of them, growing some well past the links they were given.
  for (int i = 0; i < 200; i += 2) {
    set.geoms[i].m_centre = kVectorF3(position(random), position(random), 0);
    set.geoms[i].m_radius = size(random) * 2.0f;
    space.reinsert(set.geoms[i]);
  }
  for (kPlacedGeom& geom : set.geoms) {
    kCellRectangle r;
    ASSERT_TRUE(geom.calculateCoverage(kHashSpace::CELL_SIZE, r));
    EXPECT_EQ(geom.getLinksInUse(), static_cast<s32>(r.getCellCount() > 1031 ? 1031 : r.getCellCount()));
    for (s32 x = r.minX; x <= r.maxX; ++x)
      for (s32 y = r.minY; y <= r.maxY; ++y) {
        tCollect fresh;
        space.queryRectangle((static_cast<float>(x) + 0.5f) * 80.0f, (static_cast<float>(y) + 0.5f) * 80.0f, 1.0f, 1.0f,
                             ~0u, 0u, nullptr, fresh);
        ASSERT_NE(std::find(fresh.met.begin(), fresh.met.end(), &geom), fresh.met.end()) << x << "," << y;
      }
  }
  for (kPlacedGeom& geom : set.geoms) space.remove(geom);
  EXPECT_EQ(space.getPairs().getCount(), 0);
}

TEST(HashSpace, HugeAndNonFiniteGeomsStayBoundedAndRemovable) {
  kHashSpace space;
  tGeoms set;
  set.geoms.reserve(3);
  kPlacedGeom& huge = set.add(kVectorF3(), 1e30f);
  kPlacedGeom& lost = set.add(kVectorF3(NAN, 0, 0), 1.0f);
  kPlacedGeom& small = set.add(kVectorF3(5, 5, 0), 1.0f);
  space.insert(huge);
  space.insert(lost);
  space.insert(small);
  EXPECT_EQ(huge.getLinkCapacity(), kHashSpace::BUCKET_COUNT);
  EXPECT_EQ(lost.getLinksInUse(), 1);
  // A search anywhere meets the huge geom once.
  tCollect collect;
  space.queryRectangle(1e6f, -1e6f, 1.0f, 1.0f, ~0u, 0u, nullptr, collect);
  EXPECT_EQ(std::count(collect.met.begin(), collect.met.end(), &huge), 1);
  // Rays with non-finite or far ends end; far ones visit each bucket at most once.
  tCollect ray;
  space.raycast(0, 0, NAN, 0, ~0u, 0u, nullptr, ray);
  EXPECT_TRUE(ray.met.empty());
  space.raycast(-3e38f, 0, 3e38f, 1e30f, ~0u, 0u, nullptr, ray);
  EXPECT_EQ(std::count(ray.met.begin(), ray.met.end(), &huge), 1);
  space.remove(huge);
  space.remove(lost);
  space.remove(small);
}

TEST(HashSpace, RaysWalkTheirCellsInOrder) {
  kHashSpace space;
  tGeoms set;
  set.geoms.reserve(4);
  kPlacedGeom& a = set.add(kVectorF3(40, 40, 0), 1.0f);
  kPlacedGeom& b = set.add(kVectorF3(200, 40, 0), 1.0f);
  kPlacedGeom& c = set.add(kVectorF3(40, 200, 0), 1.0f);
  for (kPlacedGeom* g : {&a, &b, &c}) space.insert(*g);
  tCollect along;
  space.raycast(10, 40, 230, 40, ~0u, 0u, nullptr, along);
  ASSERT_EQ(along.met.size(), 2u);
  EXPECT_EQ(along.met[0], &a);
  EXPECT_EQ(along.met[1], &b);
  tCollect column;
  space.raycast(40, 10, 40, 230, ~0u, 0u, nullptr, column);
  ASSERT_EQ(column.met.size(), 2u);
  EXPECT_EQ(column.met[1], &c);
  tCollect one;
  space.raycast(20, 20, 60, 60, ~0u, 0u, nullptr, one);
  ASSERT_EQ(one.met.size(), 1u);
  for (kPlacedGeom* g : {&a, &b, &c}) space.remove(*g);
}

TEST(HashSpace, PairsFollowTheMasksAndTheCells) {
  kHashSpace space;
  tGeoms set;
  set.geoms.reserve(3);
  kPlacedGeom& a = set.add(kVectorF3(10, 10, 0), 1.0f, 1u, 2u);
  kPlacedGeom& b = set.add(kVectorF3(12, 10, 0), 1.0f, 2u, 0u);
  kPlacedGeom& c = set.add(kVectorF3(14, 10, 0), 1.0f, 4u, 0u);
  for (kPlacedGeom* g : {&a, &b, &c}) space.insert(*g);
  // Either direction is enough; c meets nobody's masks.
  ASSERT_EQ(space.getPairs().getCount(), 1);
  // A move within the same cells keeps the pair; one into other cells makes it anew, the
  // mover first.
  a.m_centre = kVectorF3(11, 10, 0);
  space.reinsert(a);
  ASSERT_EQ(space.getPairs().getCount(), 1);
  EXPECT_EQ(space.getPairs()[0].first, &b);
  b.m_centre = kVectorF3(500, 500, 0);
  space.reinsert(b);
  EXPECT_EQ(space.getPairs().getCount(), 0);
  b.m_centre = kVectorF3(12, 10, 0);
  space.reinsert(b);
  ASSERT_EQ(space.getPairs().getCount(), 1);
  EXPECT_EQ(space.getPairs()[0].first, &b);
  for (kPlacedGeom* g : {&a, &b, &c}) space.remove(*g);
}

}  // namespace
