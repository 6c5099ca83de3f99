#include "game/AvoidanceSystem/aAvoidanceComponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kAxisAngle.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

typedef aAvoidanceComponent::aAvoidanceData tDetour;
typedef aAvoidanceComponent::tObstructionCollisionResult tResult;

class tAvoider : public aiObstacleAvoider {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void onObstructionDetected() override { ++obstructions; }
  void onAvoidanceFinished() override { ++finishes; }
  int obstructions = 0;
  int finishes = 0;
};

void expectNear(const kVectorF3& a, const kVectorF3& b, const char* what, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A transform at the position facing along the horizontal direction.
kTransform facingAlong(const kVectorF3& position, const kVectorF3& direction) {
  return kTransform(position, kQuatF4::aligned(kVectorF3(0, -1, 0), direction.normalized()));
}

// An owner of radius 1 (width 3, look-ahead 2) in a world of walls.
class AvoidanceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    avoidance.initialise(&avoider);
    wall = kObjectMask::getMaskFromToken(kToken("Wall")).toMask();
    avoidance.onPostCreate(1.0f, &world.collision(), listener);
  }
  void TearDown() override { world.flushSceneDatabase(); }

  kCollisionInstance* box(const kVectorF3& centre, const kVectorF3& extents, const kQuatF4& rotation = kQuatF4()) {
    kCollisionBox* element = world.collision().loadCollisionBox(extents, wall, 0u);
    kCollisionInstance* instance = colltest::place(*element, kTransform(centre, rotation));
    world.flushSceneDatabase();
    return instance;
  }
  kCollisionInstance* sphere(const kVectorF3& centre, float radius) {
    kCollisionInstance* instance = colltest::placeSphere(world.collision(), centre, radius, wall);
    world.flushSceneDatabase();
    return instance;
  }

  colltest::tCollisionWorld world;
  colltest::tListener listener;
  tAvoider avoider;
  aAvoidanceComponent avoidance;
  u32 wall = 0u;
};

TEST(AvoidanceComponent, LooksAheadInProportionToTheRadiusWithinTwoAndTen) {
  const struct {
    float radius;
    float lookahead;
  } cases[] = {{1.0f, 2.0f}, {3.0f, 5.4f}, {10.0f, 10.0f}};
  colltest::tListener listener;
  for (const auto& c : cases) {
    aAvoidanceComponent avoidance;
    avoidance.onPostCreate(c.radius, nullptr, listener);
    EXPECT_FLOAT_EQ(avoidance.getLookaheadDistance(), c.lookahead) << c.radius;
  }
}

// A box whose face toward the owner slopes so that its normal rises to the given z.
TEST_F(AvoidanceFixture, SlopesSteeperThanFortyFiveDegreesObstructAndGentlerOnesAreFloors) {
  const struct {
    float normalZ;
    bool obstructs;
  } cases[] = {{0.8f, false}, {0.7f, true}};
  for (const auto& c : cases) {
    const float angle = std::asin(c.normalZ);
    kCollisionInstance* slope =
        box(kVectorF3(0, -6, 0), kVectorF3(5, 2, 5), kQuatF4(kAxisAngle<kMathRight>(1, 0, 0, angle)));
    tResult result;
    EXPECT_EQ(avoidance.sweepTest(kVectorF3(0, 0, 0), kVectorF3(0, -1, 0), 10.0f, 0.5f, result), c.obstructs)
        << c.normalZ;
    if (c.obstructs) {
      EXPECT_EQ(result.instance, slope);
      EXPECT_NEAR(result.normal.z, c.normalZ, 1e-3f);
      EXPECT_FALSE(result.startedInside);
    }
    slope->submitDestroyTransaction();
    world.flushSceneDatabase();
  }
}

TEST_F(AvoidanceFixture, ASweepStopsShortOfTheWallItMeetsOrReportsTheOverlapItStartsIn) {
  kCollisionInstance* ahead = box(kVectorF3(0, -6, 0), kVectorF3(3, 1, 3));
  tResult result;
  ASSERT_TRUE(avoidance.sweepTest(kVectorF3(0, 0, 0), kVectorF3(0, -1, 0), 10.0f, 1.0f, result));
  EXPECT_EQ(result.instance, ahead);
  expectNear(result.normal, kVectorF3(0, 1, 0), "normal");
  expectNear(result.position, kVectorF3(0, -4.0f + 0.011f, 0), "stop");
  expectNear(result.contactPoint, kVectorF3(0, -5, 0), "contact");

  // Already overlapping: pushed out along the normal, contact on the surface.
  ASSERT_TRUE(avoidance.sweepTest(kVectorF3(0, -4.5f, 0), kVectorF3(0, -1, 0), 2.0f, 1.0f, result));
  EXPECT_TRUE(result.startedInside);
  EXPECT_EQ(result.instance, ahead);
  expectNear(result.contactPoint, kVectorF3(0, -5, 0), "contact inside");

  // Short of it, and a floor underfoot, meet nothing.
  box(kVectorF3(0, 0, -2), kVectorF3(10, 10, 1.5f));
  EXPECT_FALSE(avoidance.sweepTest(kVectorF3(0, 0, 0), kVectorF3(0, -1, 0), 2.0f, 1.0f, result));
  EXPECT_EQ(result.instance, nullptr);
  expectNear(result.position, kVectorF3(0, 0, 0), "unmoved");
}

TEST_F(AvoidanceFixture, ASphereIsPassedOnTheTangentNearerTheWayAndOnTheSecondOnATie) {
  // Obstacle circle radius 1 + 2 = 3 around (0, -10); tangent points at (+-2.862, -9.1).
  const float h = std::sqrt(9.0f - 0.81f);
  const struct {
    float goalX;
    float tangentX;
  } cases[] = {{1.0f, h}, {-1.0f, -h}, {0.0f, h}};
  for (const auto& c : cases) {
    tResult result;
    result.normal = kVectorF3(0, 1, 0);
    result.contactPoint = kVectorF3(0, -9, 0);
    tDetour detour;
    ASSERT_TRUE(avoidance.chooseDetourToAvoidSphere(result, kVectorF3(0, -10, 0), 1.0f, kVectorF3(0, 0, 0),
                                                    kVectorF3(c.goalX, -20, 0), 2.0f, detour));
    const kVectorF3 tangent(c.tangentX, -9.1f, 0.0f);
    expectNear(detour.point, tangent + tangent.normalized() * 2.25f, "point");
    expectNear(detour.direction, result.normal, "direction");
    expectNear(detour.anchor, result.contactPoint, "anchor");
    EXPECT_EQ(detour.flags, 1);
  }
}

TEST_F(AvoidanceFixture, InsideTheInflatedCircleTheDetoursLieAsideEvenRightAboveTheCentre) {
  tResult result;
  tDetour detour;
  // Centre 2 ahead, R 3: candidates (3, 0) and (-3, 0); a tie takes the second.
  ASSERT_TRUE(avoidance.chooseDetourToAvoidSphere(result, kVectorF3(0, -2, 0), 1.0f, kVectorF3(0, 0, 0),
                                                  kVectorF3(0, -10, 0), 2.0f, detour));
  expectNear(detour.point, kVectorF3(-3.0f - 2.25f, 0, 0), "beside");
  ASSERT_TRUE(avoidance.chooseDetourToAvoidSphere(result, kVectorF3(0, -2, 0), 1.0f, kVectorF3(0, 0, 0),
                                                  kVectorF3(1, -10, 0), 2.0f, detour));
  expectNear(detour.point, kVectorF3(3.0f + 2.25f, 0, 0), "the side of the goal");
  // Right above the centre: the facing (-y) gives the sides, never a zero offset.
  avoidance.tick(0.0f, facingAlong(kVectorF3(0, 0, 5), kVectorF3(0, -1, 0)), kVectorF3(0, 0, 5));
  ASSERT_TRUE(avoidance.chooseDetourToAvoidSphere(result, kVectorF3(0, 0, 0), 1.0f, kVectorF3(0, 0, 5),
                                                  kVectorF3(0, -10, 5), 2.0f, detour));
  EXPECT_TRUE(std::isfinite(detour.point.x) && std::isfinite(detour.point.y));
  EXPECT_NEAR(std::fabs(detour.point.x), 5.25f, 1e-3f);
  EXPECT_NEAR(detour.point.z, 5.0f, 1e-6f);
}

TEST(AvoidanceComponent, CirclesMeetAtTwoPointsOrNotAtAll) {
  kVectorF3 out[2];
  ASSERT_TRUE(aAvoidanceComponent::circleIntersection(kVectorF3(0, 0, 3), kVectorF3(4, 0, 3), out));
  expectNear(out[0], kVectorF3(2, std::sqrt(5.0f), 0), "first");
  expectNear(out[1], kVectorF3(2, -std::sqrt(5.0f), 0), "second");
  const struct {
    kVectorF3 a, b;
    const char* what;
  } none[] = {{kVectorF3(0, 0, 1), kVectorF3(5, 0, 1), "apart"},
              {kVectorF3(0, 0, 5), kVectorF3(1, 0, 1), "one inside the other"},
              {kVectorF3(2, 2, 3), kVectorF3(2, 2, 3), "same centre"},
              {kVectorF3(2, 2, 3), kVectorF3(2.0005f, 2, 3), "centres a hair apart"}};
  for (const auto& c : none) EXPECT_FALSE(aAvoidanceComponent::circleIntersection(c.a, c.b, out)) << c.what;
}

TEST(AvoidanceComponent, ABoxPointLiesOnTheFacesItTouchesInAxisOrder) {
  kGeom box;
  box.m_type = kGeom::eBox;
  box.m_centre = kVectorF3(10, 0, 0);
  box.m_extents = kVectorF3(2, 1, 1);
  const struct {
    kVectorF3 point;
    int faces[3];
    int count;
  } cases[] = {{kVectorF3(12, 0, 0), {0}, 1},         {kVectorF3(8, 0.5f, 0), {3}, 1},
               {kVectorF3(12.005f, -1, 0), {0, 4}, 2}, {kVectorF3(11, 0, 1), {2}, 1},
               {kVectorF3(8, 1, -1), {3, 1, 5}, 3},    {kVectorF3(10, 0, 0), {}, 0}};
  for (const auto& c : cases) {
    ktArray<s32> faces;
    aAvoidanceComponent::getBoxIntersectionFaces(box, c.point, faces);
    ASSERT_EQ(faces.getCount(), c.count) << c.point.x << "," << c.point.y << "," << c.point.z;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(faces[i], c.faces[i]);
  }
  kVectorF3 normal;
  kVectorF3 corners[4];
  aAvoidanceComponent::getBoxFaceData(box, aAvoidanceComponent::eFaceNegY, normal, corners);
  expectNear(normal, kVectorF3(0, -1, 0), "normal");
  for (const kVectorF3& corner : corners) {
    EXPECT_NEAR(corner.y, -1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(corner.x - 10.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(corner.z), 1.0f, 1e-6f);
  }
}

// The box spans x -2..2, y -7..-5; the owner at (0.5, 0) heads for (0.5, -10); with width 2
// the candidates are (-5, -2) past the left edge and (5, -2) past the right one.
class BoxDetourFixture : public AvoidanceFixture {
 protected:
  void SetUp() override {
    AvoidanceFixture::SetUp();
    obstacle = box(kVectorF3(0, -6, 0), kVectorF3(2, 1, 1));
    avoidance.tick(0.0f, facingAlong(owner, kVectorF3(0, -1, 0)), goal);
    result.instance = obstacle;
    result.contactPoint = kVectorF3(0.5f, -5, 0);
    result.normal = kVectorF3(0, 1, 0);
  }
  bool choose(tDetour& detour) {
    return avoidance.chooseDetourToAvoidObstruction(result, owner, goal, 2.0f, detour);
  }

  const kVectorF3 owner{0.5f, 0.0f, 0.0f};
  const kVectorF3 goal{0.5f, -10.0f, 0.0f};
  kCollisionInstance* obstacle = nullptr;
  tResult result;
};

TEST_F(BoxDetourFixture, ABoxIsPassedBeyondTheEdgeNearerTheWay) {
  tDetour detour;
  ASSERT_TRUE(choose(detour));
  expectNear(detour.point, kVectorF3(5, -2, 0), "point");
  expectNear(detour.anchor, kVectorF3(2, -5, 0), "anchor");
  expectNear(detour.direction, kVectorF3(0, 1, 0), "direction");
  EXPECT_EQ(detour.flags, 1);
}

TEST_F(BoxDetourFixture, OnAnEdgeTheFaceWhoseNormalLiesClosestToTheWayIsPassed) {
  // Contact on the edge of the +y and +x faces. Heading along -x the +y face (dot 0) beats the
  // +x face (dot -1); heading along -y the +x face (dot 0) beats the +y face (dot -1).
  result.contactPoint = kVectorF3(2, -5, 0);
  const struct {
    kVectorF3 from, to, normal;
  } cases[] = {{kVectorF3(6, -6, 0), kVectorF3(-6, -6, 0), kVectorF3(0, 1, 0)},
               {kVectorF3(3, 0, 0), kVectorF3(3, -12, 0), kVectorF3(1, 0, 0)}};
  for (const auto& c : cases) {
    tDetour detour;
    ASSERT_TRUE(avoidance.chooseDetourToAvoidObstruction(result, c.from, c.to, 2.0f, detour));
    expectNear(detour.direction, c.normal, "face passed");
  }
}

TEST_F(BoxDetourFixture, TopAndBottomFacesGiveNoDetour) {
  result.contactPoint = kVectorF3(0.5f, -6, 1);
  tDetour detour;
  EXPECT_FALSE(choose(detour));
}

TEST_F(BoxDetourFixture, ThePickThatTurnsBackOrIsBlockedGivesWayToTheOtherSide) {
  // Flag 4: the recent heading (oldest to newest stored point) runs against the way to (5, -2).
  tDetour old;
  old.point = kVectorF3(0.5f + 9.14f, -4.06f, 0);
  avoidance.setObstructionDetour(old);
  old.point = owner;
  avoidance.setObstructionDetour(old);
  tDetour detour;
  ASSERT_TRUE(choose(detour));
  expectNear(detour.point, kVectorF3(-5, -2, 0), "turned");
  expectNear(detour.anchor, kVectorF3(-2, -5, 0), "left edge");
  EXPECT_EQ(detour.flags, 1 | 4);

  // Flag 2: a post on the way to (5, -2), with the heading the facing again.
  aAvoidanceComponent fresh;
  fresh.initialise(&avoider);
  fresh.onPostCreate(1.0f, &world.collision(), listener);
  fresh.tick(0.0f, facingAlong(owner, kVectorF3(0, -1, 0)), goal);
  box(kVectorF3(3, -1.1f, 0), kVectorF3(0.3f, 0.3f, 1));
  ASSERT_TRUE(fresh.chooseDetourToAvoidObstruction(result, owner, goal, 2.0f, detour));
  expectNear(detour.point, kVectorF3(-5, -2, 0), "blocked");
  EXPECT_EQ(detour.flags, 1 | 2);
}

TEST_F(AvoidanceFixture, ShapesOtherThanSpheresAndBoxesGiveNoDetour) {
  kCollisionInstance* hull = sphere(kVectorF3(0, -5, 0), 1.0f);
  ASSERT_NE(hull->getGeom(), nullptr);
  const s32 kept = hull->getGeom()->m_type;
  hull->getGeom()->m_type = kGeom::eConvexHull;
  tResult result;
  result.instance = hull;
  tDetour detour;
  EXPECT_FALSE(avoidance.chooseDetourToAvoidObstruction(result, kVectorF3(), kVectorF3(0, -10, 0), 3.0f, detour));
  hull->getGeom()->m_type = kept;
  EXPECT_TRUE(avoidance.chooseDetourToAvoidObstruction(result, kVectorF3(), kVectorF3(0, -10, 0), 3.0f, detour));
}

TEST_F(AvoidanceFixture, WatchingFindsAnObstructionOnTheFirstTickAndThenEveryPointThreeSeconds) {
  const kTransform standing = facingAlong(kVectorF3(0, 0, 0), kVectorF3(0, -1, 0));
  avoidance.tick(0.016f, standing, kVectorF3(0, -20, 0));
  EXPECT_EQ(avoider.obstructions, 0);
  EXPECT_FLOAT_EQ(avoidance.getCheckTimer(), 0.3f);
  sphere(kVectorF3(0.5f, -4, 0), 1.0f);
  avoidance.tick(0.2f, standing, kVectorF3(0, -20, 0));
  EXPECT_EQ(avoider.obstructions, 0);
  avoidance.tick(0.2f, standing, kVectorF3(0, -20, 0));
  EXPECT_EQ(avoider.obstructions, 1);
  ASSERT_NE(avoidance.getCurrentDetour(), nullptr);
  EXPECT_LT(avoidance.getCurrentDetour()->point.x, 0.0f) << "around the far side of the off-centre pillar";
  EXPECT_FALSE(avoidance.isAvoiding());
}

TEST_F(AvoidanceFixture, AFourthDetourPushesOutTheOldest) {
  for (int i = 1; i <= 4; ++i) {
    tDetour detour;
    detour.point = kVectorF3(static_cast<float>(i), 0, 0);
    avoidance.setObstructionDetour(detour);
  }
  ASSERT_EQ(avoidance.getDetours().getCount(), 3);
  EXPECT_EQ(avoidance.getDetours()[0].point.x, 4.0f);
  EXPECT_EQ(avoidance.getDetours()[2].point.x, 2.0f);
}

TEST_F(AvoidanceFixture, AvoidanceEndsWhenItsDetourIsStaleReachedWithTheWayClearOrMissing) {
  // Facing +x stays clear while a wall stands toward the target in -y.
  box(kVectorF3(0, -4, 0), kVectorF3(3, 0.5f, 2));
  const kTransform standing = facingAlong(kVectorF3(0, 0, 0), kVectorF3(1, 0, 0));
  const kVectorF3 target(0, -20, 0);
  tDetour far;
  far.point = kVectorF3(30, 30, 0);
  avoidance.setObstructionDetour(far);
  avoidance.startAvoidance();
  for (int i = 0; i < 99; ++i) avoidance.tick(0.1f, standing, target);
  EXPECT_TRUE(avoidance.isAvoiding()) << "9.9 s on one detour";
  // The hundredth tick lands a hair either side of 10 s; the hundred-and-first is past it.
  avoidance.tick(0.1f, standing, target);
  if (avoidance.isAvoiding()) avoidance.tick(0.1f, standing, target);
  EXPECT_FALSE(avoidance.isAvoiding()) << "10.1 s on one detour";
  EXPECT_EQ(avoider.finishes, 1);
  EXPECT_EQ(avoidance.getDetours().getCount(), 0);
  EXPECT_FLOAT_EQ(avoidance.getCheckTimer(), 0.3f);

  // Reached with the way clear: a target off to +x.
  tDetour near;
  near.point = kVectorF3(0.5f, 0.5f, 3);
  avoidance.setObstructionDetour(near);
  avoidance.startAvoidance();
  EXPECT_EQ(avoidance.isDetourFinished(), 2);
  avoidance.tick(0.016f, standing, kVectorF3(20, 0, 0));
  EXPECT_FALSE(avoidance.isAvoiding());
  EXPECT_EQ(avoider.finishes, 2);

  // Started with nothing stored: nothing to steer to, so it ends at once.
  avoidance.startAvoidance();
  EXPECT_EQ(avoidance.getCurrentDetour(), nullptr);
  EXPECT_EQ(avoidance.isDetourFinished(), 1);
  avoidance.tick(0.016f, standing, target);
  EXPECT_FALSE(avoidance.isAvoiding());
  EXPECT_EQ(avoider.finishes, 3);
}

TEST_F(AvoidanceFixture, AReachedSecondChoiceDetourContinuesAlongTheObstacle) {
  box(kVectorF3(0, -4, 0), kVectorF3(3, 0.5f, 2));
  const kTransform standing = facingAlong(kVectorF3(0, 0, 0), kVectorF3(1, 0, 0));
  tDetour taken;
  taken.point = kVectorF3(0.5f, 0, 0);
  taken.anchor = kVectorF3(3, -3.5f, 0);
  taken.direction = kVectorF3(0, 1, 0);
  taken.flags = 1 | 2;
  avoidance.setObstructionDetour(taken);
  avoidance.startAvoidance();
  avoidance.tick(0.016f, standing, kVectorF3(0, -20, 0));
  ASSERT_TRUE(avoidance.isAvoiding());
  ASSERT_EQ(avoidance.getDetours().getCount(), 2);
  const tDetour& next = *avoidance.getCurrentDetour();
  expectNear(next.point, kVectorF3(0, -2, 0), "back off the face by the look-ahead");
  expectNear(next.anchor, taken.anchor, "anchor");
  // up x (0, 1, 0) is (-1, 0, 0), on the side of point - anchor (-2.5, 3.5): kept.
  expectNear(next.direction, kVectorF3(-1, 0, 0), "along the face");
  EXPECT_EQ(next.flags, 1);
  EXPECT_FLOAT_EQ(avoidance.getDetourTime(), 0.0f);
}

}  // namespace
