#include "game/GrindableRailSystem/aGrindableRail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

typedef aiGrindableRail::eGrindingMoveDirection tDir;

// Rails made by their archetype in a level whose world has collision.
class GrindRailFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aGrindableRailArchetype();
    level.world = &world;
    owner.add("Rail", "inherits Thing;\noverride string typeName = \"aGrindableRail\";\n"
                      "override string[] objectMask = {\"Grindable\"};\n"
                      "vector[] grindRailPoints = {(0, 0, 0), (10, 0, 0), (10, 5, 0)};\n"
                      "float collisionWidth = 0.5;\n");
    owner.add("NoWidth", "inherits Thing;\noverride string typeName = \"aGrindableRail\";\n"
                         "vector[] grindRailPoints = {(0, 0, 0), (1, 0, 0)};\n");
    owner.add("NoPoints", "inherits Thing;\noverride string typeName = \"aGrindableRail\";\nfloat collisionWidth = 1.0;\n");
  }
  void TearDown() override {
    if (rail != nullptr) rail->del();
    if (archetype != nullptr) delete archetype;
    world.flushSceneDatabase();
    objtest::ObjectFixture::TearDown();
  }

  // The rail of the kind, with the points given as instance values when not empty; null
  // (error written) when it could not be made.
  aGrindableRail* make(const char* kind, const std::vector<kVectorF3>& points = {},
                       const kTransform& at = objtest::at(0.0f)) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(kind), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    archetype = new (kMemorySystem::getDefaultHeap()) aGrindableRailArchetype();
    if (!archetype->initialise(*record, manager, level, error)) return nullptr;
    kGameObjectRecord* placed = place(kind, "rail", 1, at);
    if (!points.empty()) {
      ktArray<kVectorF3> list;
      for (const kVectorF3& p : points) list.add(p);
      setInstanceValue(placed, "grindRailPoints", kDDFVariant(list));
    }
    rail = static_cast<aGrindableRail*>(archetype->instantiateGameObject(*placed, error));
    return rail;
  }

  colltest::tCollisionWorld world;
  aGrindableRailArchetype* archetype = nullptr;
  aGrindableRail* rail = nullptr;
  kString error;
};

void expectNear(const kVectorF3& a, const kVectorF3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(GrindRailFixture, LaysOneBoxOverEachSegment) {
  ASSERT_NE(make("Rail"), nullptr) << error.str();
  ASSERT_EQ(rail->getSegments().getCount(), 2);
  ASSERT_EQ(rail->getCollisionInstances().getCount(), 2);
  EXPECT_EQ(rail->getThunk("aiGrindableRail") >= 0, true);
  EXPECT_EQ(rail->getThunk("kABCCollisionListener") >= 0, true);
  EXPECT_EQ(rail->getThunk("aiActionable"), -1);
  struct tBox {
    kVectorF3 centre;
    float halfLength;
    kVectorF3 along;
  };
  const tBox boxes[] = {{kVectorF3(5, 0, 0), 5.5f, kVectorF3(1, 0, 0)}, {kVectorF3(10, 2.5f, 0), 3.0f, kVectorF3(0, 1, 0)}};
  for (int i = 0; i < 2; ++i) {
    kCollisionInstance* instance = rail->getCollisionInstances()[i];
    const kCollisionBox* box = static_cast<const kCollisionBox*>(instance->getElement());
    expectNear(box->getExtents(), kVectorF3(0.5f, boxes[i].halfLength, 0.5f), "extents");
    expectNear(instance->getPosition(), boxes[i].centre, "centre");
    // The box's long axis is its local Y, turned onto the segment (local -Y onto it).
    expectNear(instance->getTransform().getRotate().rotated(kVectorF3(0, -1, 0)), boxes[i].along, "orientation");
    EXPECT_EQ(instance->getListener(), static_cast<kABCCollisionListener*>(rail));
    EXPECT_EQ(static_cast<u32>(instance->getColliderMask()), rail->getObjectMask().toMask());
    EXPECT_EQ(static_cast<u32>(instance->getCollidesWithMask()), 0u);
  }
}

TEST_F(GrindRailFixture, TakesPointsIntoTheWorldOnce) {
  const kQuatF4 quarter = kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(0, 1, 0));
  ASSERT_NE(make("Rail", {}, kTransform(kVectorF3(100, 0, 0), quarter, 2.0f)), nullptr) << error.str();
  expectNear(rail->getPoints()[1], kVectorF3(100, 20, 0), "scaled and turned");
  rail->setPosition(kVectorF3(0, 0, 0));
  expectNear(rail->getPoints()[1], kVectorF3(100, 20, 0), "static afterwards");
}

TEST_F(GrindRailFixture, FailuresLeaveNoObject) {
  struct tCase {
    const char* kind;
    const char* error;
  };
  const tCase cases[] = {{"NoPoints", "Could not get item: grindRailPoints"}, {"NoWidth", "Could not get item: collisionWidth"}};
  for (const tCase& c : cases) {
    error = "";
    EXPECT_EQ(make(c.kind), nullptr) << c.kind;
    EXPECT_EQ(std::string(error.str()), c.error);
    delete archetype;
    archetype = nullptr;
  }
}

TEST_F(GrindRailFixture, ArchetypeNeedsACollisionWorld) {
  level.world = nullptr;
  EXPECT_EQ(make("Rail"), nullptr);
  EXPECT_EQ(std::string(error.str()), "Failed to get a collision component from the world.");
}

TEST_F(GrindRailFixture, ShortRailsHaveNoSegmentsAndAnswerZero) {
  ASSERT_NE(make("Rail", {kVectorF3(1, 2, 3)}), nullptr) << error.str();
  EXPECT_EQ(rail->getSegments().getCount(), 0);
  EXPECT_EQ(rail->getCollisionInstances().getCount(), 0);
  s32 segment = 7;
  float along = 1.0f;
  kVectorF3 direction(9, 9, 9);
  bool end = false;
  expectNear(rail->advancePositionAlongRail(tDir::eMoveAlongPoints, segment, along, direction, end, 1.0f), kVectorF3(),
             "advance");
  EXPECT_EQ(segment, 7);
  EXPECT_EQ(along, 1.0f);
  expectNear(direction, kVectorF3(9, 9, 9), "untouched");
  expectNear(rail->getPlayerFacingDirection(tDir::eMoveAlongPoints, 0), kVectorF3(), "facing");
  kVectorF3 position;
  float toEnd = -1.0f;
  tDir moving = tDir::eMoveAgainstPoints;
  rail->getStartingGrindRailData(kVectorF3(1, 1, 1), kVectorF3(), segment, position, along, moving, toEnd);
  EXPECT_EQ(segment, -1);
}

TEST_F(GrindRailFixture, StartDataProjectsOntoTheNearestSegment) {
  ASSERT_NE(make("Rail"), nullptr) << error.str();
  struct tCase {
    kVectorF3 touch;
    s32 segment;
    kVectorF3 position;
    float along;
    float toEnd;
  };
  const tCase cases[] = {
      {kVectorF3(3, 0.4f, 1), 0, kVectorF3(3, 0, 0), 3.0f, 12.0f},
      // Before the first segment's start (t < 0): on the extended line, along positive.
      {kVectorF3(-0.4f, 0.1f, 0), 0, kVectorF3(-0.4f, 0, 0), 0.4f, 14.6f},
      {kVectorF3(10.3f, 4, 0), 1, kVectorF3(10, 4, 0), 4.0f, 1.0f},
      // Equally near both segments (the shared corner): the earlier wins.
      {kVectorF3(11, -1, 0), 0, kVectorF3(11, 0, 0), 11.0f, 4.0f},
  };
  for (const tCase& c : cases) {
    s32 segment = 99;
    kVectorF3 position;
    float along = -1.0f, toEnd = -1.0f;
    tDir direction = tDir::eMoveAgainstPoints;
    rail->getStartingGrindRailData(c.touch, kVectorF3(5, 5, 5), segment, position, along, direction, toEnd);
    EXPECT_EQ(segment, c.segment);
    expectNear(position, c.position, "position");
    EXPECT_NEAR(along, c.along, 1e-4f);
    EXPECT_NEAR(toEnd, c.toEnd, 1e-4f);
    EXPECT_EQ(direction, tDir::eMoveAlongPoints);
  }
}

TEST_F(GrindRailFixture, RepeatedPointGivesAFiniteStart) {
  ASSERT_NE(make("Rail", {kVectorF3(2, 0, 0), kVectorF3(2, 0, 0)}), nullptr) << error.str();
  s32 segment = -5;
  kVectorF3 position;
  float along = -1.0f, toEnd = -1.0f;
  tDir direction = tDir::eMoveAgainstPoints;
  rail->getStartingGrindRailData(kVectorF3(3, 1, 0), kVectorF3(), segment, position, along, direction, toEnd);
  EXPECT_EQ(segment, 0);
  expectNear(position, kVectorF3(2, 0, 0), "start of the empty segment");
  EXPECT_EQ(along, 0.0f);
  EXPECT_EQ(toEnd, 0.0f);
}

TEST_F(GrindRailFixture, AdvancesAcrossJointsAndStopsPastEitherEnd) {
  ASSERT_NE(make("Rail"), nullptr) << error.str();
  struct tCase {
    const char* name;
    tDir direction;
    s32 segment;
    float along;
    float distance;
    kVectorF3 position;
    s32 segmentAfter;
    float alongAfter;
    bool end;
  };
  const tCase cases[] = {
      {"within", tDir::eMoveAlongPoints, 0, 2.0f, 3.0f, kVectorF3(5, 0, 0), 0, 5.0f, false},
      {"across the joint", tDir::eMoveAlongPoints, 0, 8.0f, 4.0f, kVectorF3(10, 2, 0), 1, 2.0f, false},
      {"backwards across", tDir::eMoveAgainstPoints, 1, 1.0f, 3.0f, kVectorF3(8, 0, 0), 0, 8.0f, false},
      {"past the last point", tDir::eMoveAlongPoints, 1, 4.0f, 2.0f, kVectorF3(), 1, 6.0f, true},
      {"past the first point", tDir::eMoveAgainstPoints, 0, 1.0f, 2.0f, kVectorF3(), 0, -1.0f, true},
      {"from segment 1 past the first", tDir::eMoveAgainstPoints, 1, 1.0f, 20.0f, kVectorF3(), 0, -9.0f, true},
  };
  for (const tCase& c : cases) {
    s32 segment = c.segment;
    float along = c.along;
    kVectorF3 direction;
    bool end = !c.end;
    const kVectorF3 at = rail->advancePositionAlongRail(c.direction, segment, along, direction, end, c.distance);
    expectNear(at, c.position, c.name);
    EXPECT_EQ(segment, c.segmentAfter) << c.name;
    EXPECT_NEAR(along, c.alongAfter, 1e-4f) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
  s32 outside = 2;
  float along = 0.0f;
  kVectorF3 direction;
  bool end = false;
  expectNear(rail->advancePositionAlongRail(tDir::eMoveAlongPoints, outside, along, direction, end, 1.0f), kVectorF3(),
             "outside");
  EXPECT_FALSE(end);
  expectNear(rail->getPlayerFacingDirection(tDir::eMoveAgainstPoints, 1), kVectorF3(0, -1, 0), "facing against");
  expectNear(rail->getPlayerFacingDirection(tDir::eMoveAlongPoints, 0), kVectorF3(1, 0, 0), "facing along");
}

}  // namespace
