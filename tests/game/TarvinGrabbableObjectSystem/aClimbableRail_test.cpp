#include "game/TarvinGrabbableObjectSystem/aClimbableRail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "tests/game/TarvinGrabbableObjectSystem/ClimbableTestSupport.h"

namespace {

using climbtest::expectNear;

// Rails of an archetype that reads the sweep settings but loads no marker prop (the test
// world has no animated models).
class MarkerlessRailArchetype : public aClimbableRailArchetype {
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    return kGameObjectArchetype::initialise(record, manager, level, error) && readSweepSettings(record, level, error);
  }
};

kQuatF4 turnAbout(const kVectorF3& axis, float angle) {
  return kQuatF4(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2), axis.z * std::sin(angle / 2),
                 std::cos(angle / 2));
}

class ClimbableRailFixture : public climbtest::ClimbFixture {
 protected:
  void SetUp() override {
    climbtest::ClimbFixture::SetUp();
    owner.add("Rail",
              "inherits Thing;\noverride string typeName = \"aClimbableRail\";\n"
              "float playerSweepSphereRadius = 1.0;\nstring[] playerSweepSphereCollisionMask = {\"Wall\"};\n"
              "string mechanicEffectXML = \"rail/marker.xml\";\nchild element[] visualElements = {};\n"
              "vector railBounds = (1, 10, 1);\nfloat collisionWidth = 2.0;\n");
  }
  void TearDown() override {
    if (rail != nullptr) rail->del();
    delete archetype;
    climbtest::ClimbFixture::TearDown();
  }

  aClimbableRail* make(const kTransform& at = objtest::at(0.0f), const kVectorF3* bounds = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken("Rail"), errors);
    archetype = new (kMemorySystem::getDefaultHeap()) MarkerlessRailArchetype();
    if (!archetype->initialise(*record, manager, level, error)) return nullptr;
    kGameObjectRecord* placed = place("Rail", "rail", 1, at);
    if (bounds != nullptr) setInstanceValue(placed, "railBounds", kDDFVariant(*bounds));
    rail = static_cast<aClimbableRail*>(archetype->instantiateGameObject(*placed, error));
    return rail;
  }
  void remake() {
    if (rail != nullptr) rail->del();
    rail = nullptr;
    delete archetype;
    archetype = nullptr;
    error = "";
  }

  climbtest::GrabbingHero* touch(const kTransform& at, bool accepts = true) {
    kCollisionInstance* sphere = nullptr;
    climbtest::GrabbingHero* hero = touching<climbtest::GrabbingHero>(at, sphere);
    hero->accepts = accepts;
    rail->onCollide(*rail->getDetectionBox(), *sphere, hero, kContactData());
    return hero;
  }
  // A hero whose back (its -Y) points along the direction.
  climbtest::GrabbingHero* touchFacing(const kVectorF3& position, const kVectorF3& back, bool accepts = true) {
    return touch(kTransform(position, kQuatF4::aligned(kVectorF3(0, -1, 0), back), 1.0f), accepts);
  }

  aClimbableRailArchetype* archetype = nullptr;
  aClimbableRail* rail = nullptr;
  kString error;
};

TEST_F(ClimbableRailFixture, LevelRailsGetTheRotationThatTurnsDownYOntoTheBar) {
  struct tCase {
    float angle;  // placed turn about +Z
    kVectorF3 direction;
  };
  const tCase cases[] = {{0.0f, kVectorF3(0, 1, 0)},
                         {kMath::K_HALF_PI, kVectorF3(-1, 0, 0)},
                         {2.0f, kVectorF3(-std::sin(2.0f), std::cos(2.0f), 0)}};
  for (const tCase& c : cases) {
    remake();
    ASSERT_NE(make(kTransform(kVectorF3(5, 0, 3), turnAbout(kVectorF3(0, 0, 1), c.angle), 1.0f)), nullptr)
        << error.str();
    EXPECT_EQ(rail->getRailLength(), 20.0f);
    expectNear(rail->getRailDirection(), c.direction, "direction");
    expectNear(rail->getRailStart(), kVectorF3(5, 0, 3) - c.direction * 10.0f, "start");
    expectNear(rail->getRailEnd(), kVectorF3(5, 0, 3) + c.direction * 10.0f, "end");
    expectNear(rail->getRotation().rotated(kVectorF3(0, -1, 0)), c.direction, "rotation");
    expectNear(rail->getRotation().rotated(kVectorF3(0, 0, -1)), kVectorF3(0, 0, -1), "down stays down");
    kCollisionInstance* box = rail->getDetectionBox();
    ASSERT_NE(box, nullptr);
    expectNear(static_cast<const kCollisionBox*>(box->getElement())->getExtents(), kVectorF3(1, 10, 1), "extents");
    EXPECT_EQ(static_cast<u32>(box->getColliderMask()), 0u);
    EXPECT_EQ(static_cast<u32>(box->getCollidesWithMask()), kObjectMask::getMaskFromToken(kToken("Player")).toMask());
    EXPECT_EQ(box->getListener(), static_cast<kABCCollisionListener*>(rail));
  }
  EXPECT_GE(rail->getThunk("aiClimbableRail"), 0);
  EXPECT_GE(rail->getThunk("kABCCollisionListener"), 0);
  EXPECT_EQ(rail->getThunk("aiClimbablePole"), -1);
}

TEST_F(ClimbableRailFixture, BoundsFlatnessAndOrientationAreChecked) {
  struct tCase {
    kVectorF3 bounds;
    kQuatF4 rotation;
    const char* error;  // null: made
  };
  const kVectorF3 usual(1, 10, 1);
  // A tilt about X lifts one end by 20 sin(angle) over the other.
  const tCase cases[] = {
      {kVectorF3(1, 1, 1), kQuatF4(), nullptr},
      {kVectorF3(1, 0.5f, 1), kQuatF4(),
       "The y-bound on this rail (rail) is not the largest, check the railBounds value.\n"},
      {kVectorF3(1, 1, 2), kQuatF4(),
       "The y-bound on this rail (rail) is not the largest, check the railBounds value.\n"},
      {usual, turnAbout(kVectorF3(1, 0, 0), std::asin(0.0004f)), nullptr},
      {usual, turnAbout(kVectorF3(1, 0, 0), std::asin(0.001f)), "This rail (rail) is not flat.\n"},
      // A level rail placed upside down is accepted: its placed rotation is discarded.
      {usual, turnAbout(kVectorF3(0, 1, 0), kMath::K_PI), nullptr},
  };
  for (const tCase& c : cases) {
    remake();
    aClimbableRail* made = make(kTransform(kVectorF3(0, 0, 0), c.rotation, 1.0f), &c.bounds);
    if (c.error == nullptr) {
      EXPECT_NE(made, nullptr) << error.str();
    } else {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(std::string(error.str()), c.error);
    }
  }
}

TEST_F(ClimbableRailFixture, ArchetypeFailuresNameWhatIsMissing) {
  kString errors;
  kArchetypeRecord* record = records->loadArchetype(kToken("Rail"), errors);
  aClimbableRailArchetype real;
  // The test world has no animated models, so the marker prop cannot load.
  EXPECT_FALSE(real.initialise(*record, manager, level, error));
  EXPECT_NE(std::string(error.str()).find("Rail"), std::string::npos) << error.str();
  EXPECT_NE(std::string(error.str()).find("rail/marker.xml"), std::string::npos) << error.str();
  level.world = nullptr;
  aClimbableRailArchetype worldless;
  error = "";
  EXPECT_FALSE(worldless.initialise(*record, manager, level, error));
  EXPECT_EQ(std::string(error.str()), "Failed to obtain handle to collision component.");
}

TEST_F(ClimbableRailFixture, GrabsHangTheHeroAcrossTheBarFacingWhereItCameFrom) {
  ASSERT_NE(make(), nullptr) << error.str();
  // The bar runs along +Y; across it is -X.
  struct tCase {
    kVectorF3 back;
    kVectorF3 localFacing;
    kVectorF3 worldFacing;
  };
  const tCase cases[] = {{kVectorF3(-1, 0, 0), kVectorF3(1, 0, 0), kVectorF3(-1, 0, 0)},
                         {kVectorF3(1, 0, 0), kVectorF3(-1, 0, 0), kVectorF3(1, 0, 0)}};
  for (const tCase& c : cases) {
    climbtest::GrabbingHero* hero = touchFacing(kVectorF3(3, 4, -2), c.back);
    ASSERT_EQ(hero->grabs.size(), 1u);
    EXPECT_TRUE(rail->isSwinging());
    expectNear(rail->getPlayerLocalFacing(), c.localFacing, "local facing");
    expectNear(rail->getPlayerWorldFacingVector(), c.worldFacing, "world facing");
    // In the rail's (half-turned) space the hero stands at (-3, -4, -2).
    expectNear(rail->getPlayerLocalTransform().getTranslate(), kVectorF3(-3, -4, -2), "local");
    expectNear(rail->getPlayerWorldTransform().getTranslate(), kVectorF3(3, 4, -2), "world");
  }
  // Beyond the end of the bar the hold starts exactly at that end.
  touchFacing(kVectorF3(0, 25, 0), kVectorF3(-1, 0, 0));
  EXPECT_EQ(rail->getPlayerLocalTransform().getTranslate().y, -10.0f);
  expectNear(rail->getPlayerWorldTransform().getTranslate(), rail->getRailEnd(), "at the end");
}

TEST_F(ClimbableRailFixture, RefusedGrabsChangeNothingAndBlockedOnesKeepTheirPlace) {
  ASSERT_NE(make(), nullptr) << error.str();
  climbtest::GrabbingHero* refusing = touchFacing(kVectorF3(0, 4, 0), kVectorF3(-1, 0, 0), false);
  EXPECT_TRUE(refusing->grabs.empty());
  EXPECT_FALSE(rail->isSwinging());
  expectNear(rail->getPlayerLocalFacing(), kVectorF3(0, 0, 0), "facing");

  wall(kVectorF3(0, 4, 0), kVectorF3(0.5f, 0.5f, 0.5f));
  climbtest::GrabbingHero* blocked = touchFacing(kVectorF3(0, 4, -1), kVectorF3(-1, 0, 0));
  EXPECT_TRUE(blocked->grabs.empty());
  EXPECT_TRUE(rail->isSwinging());
  expectNear(rail->getPlayerLocalFacing(), kVectorF3(1, 0, 0), "facing kept");
  expectNear(rail->getPlayerWorldTransform().getTranslate(), kVectorF3(0, 4, -1), "place kept");
}

TEST_F(ClimbableRailFixture, MovesFollowTheFacingAndStopAtTheEnds) {
  ASSERT_NE(make(), nullptr) << error.str();
  touchFacing(kVectorF3(0, 25, 0), kVectorF3(-1, 0, 0));
  // Across the bar a positive distance moves toward local +Y, the start.
  struct tStep {
    bool swinging;
    kVectorF3 facing;  // world direction given to changePlayerDirectionOfFacing
    float distance;
    bool moved;
    float y;
  };
  const tStep steps[] = {
      {true, kVectorF3(-1, 0, 0), -1.0f, false, -10.0f}, {true, kVectorF3(-1, 0, 0), 1.0f, true, -9.0f},
      {true, kVectorF3(0, 1, 0), 2.0f, true, -7.0f},    // along the bar: the facing stays across
      {false, kVectorF3(0, 1, 0), 5.0f, true, -10.0f},  // facing the end: positive runs to it
      {false, kVectorF3(0, 1, 0), 1.0f, false, -10.0f},  {false, kVectorF3(0, -1, 0), 50.0f, true, 10.0f},
      {false, kVectorF3(0, -1, 0), 0.5f, false, 10.0f},
  };
  for (const tStep& s : steps) {
    rail->setPlayerSwingingState(s.swinging);
    rail->changePlayerDirectionOfFacing(s.facing);
    EXPECT_EQ(rail->movePlayerAlongFacing(s.distance), s.moved) << s.distance;
    EXPECT_EQ(rail->getPlayerLocalTransform().getTranslate().y, s.y) << s.distance;
  }
  expectNear(rail->getPlayerLocalFacing(), kVectorF3(0, 1, 0), "facing the start");
  expectNear(rail->getPlayerWorldFacingVector(), kVectorF3(0, -1, 0), "world facing");
  // A wall on the way stops the move and changes nothing.
  wall(kVectorF3(0, 0, 0), kVectorF3(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(rail->movePlayerAlongFacing(-15.0f));
  EXPECT_EQ(rail->getPlayerLocalTransform().getTranslate().y, 10.0f);
}

TEST_F(ClimbableRailFixture, TicksPullThePlayerUnderTheBar) {
  ASSERT_NE(make(), nullptr) << error.str();
  touchFacing(kVectorF3(2, 4, -2), kVectorF3(-1, 0, 0));
  rail->tick(0.025f);
  expectNear(rail->getPlayerLocalTransform().getTranslate(), kVectorF3(-1, -4, -1), "half way");
  rail->tick(0.05f);
  expectNear(rail->getPlayerLocalTransform().getTranslate(), kVectorF3(0, -4, 0), "under the bar");
  expectNear(rail->getPlayerWorldTransform().getTranslate(), kVectorF3(0, 4, 0), "world");
}

}  // namespace
