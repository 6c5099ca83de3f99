#include "engine/framework/DynamicsSystem/kDynamicsBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DynamicsSystem/kDynamicsSystem.h"
#include "engine/framework/DynamicsSystem/kiGroundObjectListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

constexpr u32 kWallBit = 1u;
constexpr u32 kMovingBit = 2u;
constexpr u32 kFloorBit = 4u;
constexpr u32 kPlatformBit = 8u;

class tGroundOwner : public kABCCollisionListener {
 public:
  s32 getThunk(const char*) const override { return 0; }
};

class tGroundLog : public kiGroundObjectListener {
 public:
  void onGroundObjectChange(kABCCollisionListener* object) override {
    log += object == nullptr ? "object:none " : "object:set ";
  }
  void onGroundContactStatusChange(bool contact) override { log += contact ? "contact:on " : "contact:off "; }
  std::string log;
};

// A world with a floor whose top is z = 0 (x below 20) and a wall whose face is x = 10 (y
// above 5); a system with the level's masks.
class Dynamics : public ::testing::Test {
 protected:
  void SetUp() override {
    collision = &world.collision();
    colltest::placeBox(*collision, kVectorF3(-40, 0, -5), kVectorF3(60, 100, 5), kFloorBit, 0u, &floorOwner);
    colltest::placeBox(*collision, kVectorF3(11, 52.5f, 20), kVectorF3(1, 47.5f, 30), kWallBit);
    world.flushSceneDatabase();
    system.initialise(&world);
    system.setWallMask(kWallBit);
    system.setMovingSolidMask(kMovingBit);
    system.setFloorMask(kFloorBit | kPlatformBit);
  }
  kDynamicsBody& make(const kVectorF3& position) {
    kDynamicsBody* body = system.createBody(object, position);
    EXPECT_NE(body, nullptr);
    return *body;
  }

  tGroundOwner floorOwner;
  colltest::tCollisionWorld world;
  kCollisionComponent* collision = nullptr;
  kDynamicsSystem system;
  kGameObject object;
};

TEST_F(Dynamics, SystemConstantsAndMasks) {
  EXPECT_FLOAT_EQ(system.getGravityDirection().getZ(), -1.0f);
  EXPECT_FLOAT_EQ(system.getGravityAcceleration(), 98.2f);
  EXPECT_FLOAT_EQ(system.getHoverHeight(), 4.0f);
  EXPECT_FLOAT_EQ(system.getSnapDistance(), 2.0f);
  EXPECT_FLOAT_EQ(system.getGroundProbeLength(), 50.0f);
  EXPECT_EQ(static_cast<u32>(system.getAllSolidsMask()), kWallBit + kMovingBit);
  EXPECT_EQ(static_cast<u32>(system.getFloorMask()), kFloorBit | kPlatformBit);
  EXPECT_EQ(system.getCollisionComponent(), collision);

  const kDynamicsBody& body = make(kVectorF3(1, 2, 3));
  EXPECT_EQ(body.getGameObject(), &object);
  EXPECT_FLOAT_EQ(body.getSphereRadius(), 3.0f);
  EXPECT_FLOAT_EQ(body.getSphereOffset(), 0.0f);
  EXPECT_FLOAT_EQ(body.getGroundProbeRadius(), 0.0f);
  EXPECT_EQ(body.getSweepIterations(), 3);
  EXPECT_TRUE(body.tracksGround());
  EXPECT_TRUE(body.isAffectedByGravity());
  EXPECT_FALSE(body.hasGroundContact());
  EXPECT_TRUE(body.isFalling());
  EXPECT_EQ(body.getGroundDistance(), kMath::K_FLOAT_MAX);
  EXPECT_EQ(body.getFallSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(body.getHoverHeight(), 4.0f);
}

TEST_F(Dynamics, TeleportSnapsToTheHoverHeightWithinReach) {
  struct tCase {
    float height;
    bool contact;
    float z;
  };
  const tCase cases[] = {{5.0f, true, 4.0f}, {3.0f, true, 4.0f}, {5.9f, true, 4.0f}, {7.0f, false, 7.0f}};
  for (const tCase& c : cases) {
    kDynamicsBody& body = make(kVectorF3());
    ASSERT_EQ(body.teleport(kVectorF3(0, 0, c.height)), 0);
    EXPECT_EQ(body.hasGroundContact(), c.contact) << c.height;
    EXPECT_NEAR(body.getPosition().z, c.z, 1e-4f) << c.height;
    if (c.contact) {
      EXPECT_NEAR(body.getGroundDistance(), 4.0f, 1e-4f);
    }
    system.releaseBody(body);
  }
}

// The ground's pull (hover height 4 above the floor, snap distance 2) by how the body moves:
// a rising move leaves the ground, unless it keeps to the slope the body stands on or gravity
// holds the body and the move rises no more steeply than walkable ground; a carried
// body off the ground stays off it, and so does one holding itself up without gravity until it
// moves down; otherwise the ground takes a body within reach. Slope rows start on a ramp rising
// toward +x at that angle and make their steps along it (each step's x plus the ramp's rise);
// contact is checked after every step and the height is measured above the ground at the end.
// Crest rows cross the top of such a ramp, which ends at x = 0 in flat ground: each step is the
// move's length along its x, tilted up or down as a character's lagging tilt would take it,
// turning at the lag's rate toward the slope of the ground the body stands on.
TEST_F(Dynamics, TheGroundPullsABodyThatDoesNotRiseOrHoldItself) {
  struct tCase {
    const char* what;
    bool standing;  // teleported onto the ground first, else airborne at 5.5
    bool gravity;
    bool carried;
    kVectorF3 move;
    bool contact;
    float height;
    float slope = 0.0f;  // degrees
    int steps = 1;
    float lag = 0.0f;  // degrees a second; non-zero for crest rows
  };
  const tCase cases[] = {
      {"standing, rising", true, true, false, {0, 0, 0.5f}, false, 4.5f},
      {"standing without gravity, rising", true, false, false, {0, 0, 0.5f}, false, 4.5f},
      {"standing, walking", true, true, false, {1, 0, 0}, true, 4.0f},
      {"standing without gravity, walking", true, false, false, {1, 0, 0}, true, 4.0f},
      // Off the ground, a body lands only where its move takes it to the hover height.
      {"airborne, holding", false, true, false, {1, 0, 0}, false, 5.5f},
      {"airborne, falling", false, true, false, {0, 0, -0.1f}, false, 5.4f},
      {"airborne, falling past the hover height", false, true, false, {0, 0, -1.6f}, true, 4.0f},
      {"airborne without gravity, holding", false, false, false, {1, 0, 0}, false, 5.5f},
      {"airborne without gravity, rising", false, false, false, {0, 0, 0.3f}, false, 5.8f},
      {"airborne without gravity, moving down", false, false, false, {0, 0, -0.1f}, false, 5.4f},
      {"airborne without gravity, below the hover height", false, false, false, {0, 0, -2.0f}, true, 4.0f},
      {"airborne, carried down", false, true, true, {0, 0, -0.1f}, false, 5.4f},
      {"standing, carried", true, true, true, {1, 0, 0}, true, 4.0f},
      {"standing, up a 5 degree ramp", true, true, false, {0.1f, 0, 0}, true, 4.0f, 5.0f, 60},
      {"standing, down a 5 degree ramp", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 5.0f, 60},
      {"standing, up a 15 degree ramp", true, true, false, {0.1f, 0, 0}, true, 4.0f, 15.0f, 60},
      {"standing, down a 15 degree ramp", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 15.0f, 60},
      {"standing, up a 30 degree ramp", true, true, false, {0.1f, 0, 0}, true, 4.0f, 30.0f, 60},
      {"standing, down a 30 degree ramp", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 30.0f, 60},
      {"standing without gravity, up a 30 degree ramp", true, false, false, {0.1f, 0, 0}, true, 4.0f, 30.0f, 60},
      // A standing body accepts any slope, however steep.
      {"standing, up a ramp steeper than walkable", true, true, false, {0.1f, 0, 0}, true, 4.0f, 68.0f, 60},
      {"standing, down a ramp steeper than walkable", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 68.0f, 60},
      // Rising off the ramp, straight up or steeper than it, leaves it.
      {"standing on a ramp, rising", true, true, false, {0, 0, 0.5f}, false, 4.5f, 30.0f},
      {"standing on a ramp, rising off it", true, true, false, {0.1f, 0, 0.5f}, false, 4.5f, 30.0f},
      // A running jump's rise, held up without gravity, leaves flat ground however shallow.
      {"standing without gravity, rising forward", true, false, false, {0.1f, 0, 0.05f}, false, 4.05f},
      {"standing, rising forward steeper than walkable", true, true, false, {0.1f, 0, 0.3f}, false, 4.3f},
      // Over a ramp's top with a tilt that lags: the rise off the flat ground beyond keeps it.
      {"standing, up over a 15 degree ramp's top", true, true, false, {0.1f, 0, 0}, true, 4.0f, 15.0f, 60, 90.0f},
      {"standing, down over a 15 degree ramp's top", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 15.0f, 60, 90.0f},
      {"standing, up over a 30 degree ramp's top", true, true, false, {0.1f, 0, 0}, true, 4.0f, 30.0f, 60, 90.0f},
      {"standing, down over a 30 degree ramp's top", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 30.0f, 60, 90.0f},
      {"standing, up over a 45 degree ramp's top", true, true, false, {0.1f, 0, 0}, true, 4.0f, 45.0f, 60, 90.0f},
      {"standing, down over a 45 degree ramp's top", true, true, false, {-0.1f, 0, 0}, true, 4.0f, 45.0f, 60, 90.0f},
      {"standing, fast up over a 45 degree ramp's top", true, true, false, {0.4f, 0, 0}, true, 4.0f, 45.0f, 60, 45.0f},
  };
  float rampY = 300.0f;
  for (const tCase& c : cases) {
    // The ramp's top face passes through (0, rampY, 0); each ramp has its own place.
    kVectorF3 start(0, 0, 0);
    float rise = 0.0f;  // of the ramp per unit of x
    const bool crest = c.lag != 0.0f;
    if (c.slope != 0.0f) {
      const float angle = c.slope * kMath::K_PI / 180.0f;
      rise = std::tan(angle);
      const kVectorF3 normal(-std::sin(angle), 0.0f, std::cos(angle));
      kCollisionBox* ramp = collision->loadCollisionBox(kVectorF3(60.0f, 20.0f, 5.0f), kFloorBit, 0u);
      ASSERT_NE(ramp, nullptr);
      const kVectorF3 crestPoint(0, rampY, 0);
      // A crest ramp's top face ends at the crest; the flat ground goes on from there.
      const kVectorF3 along(std::cos(angle), 0, std::sin(angle));
      const kVectorF3 faceCentre = crest ? crestPoint - along * 60.0f : crestPoint;
      const kQuatF4 tilt(0, -std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
      ASSERT_NE(colltest::place(*ramp, kTransform(faceCentre - normal * 5.0f, tilt, 1.0f)), nullptr);
      if (crest) colltest::placeBox(*collision, crestPoint + kVectorF3(20, 0, -5), kVectorF3(20, 20, 5), kFloorBit);
      world.flushSceneDatabase();
      // Crest rows start three units short of the top, on the ramp going up, on the flat going down.
      start = crest ? crestPoint + kVectorF3(c.move.x > 0.0f ? -3.0f : 3.0f, 0, 0) : crestPoint;
      if (crest && c.move.x > 0.0f) start.z -= 3.0f * rise;
      rampY += 100.0f;
    }
    const auto groundAt = [&](float x) {
      if (!crest) return start.z + x * rise;
      return x < 0.0f ? x * rise : 0.0f;
    };
    kDynamicsBody& body = make(start + kVectorF3(0, 0, 5.5f));
    if (c.standing) {
      // Onto the floor first: only a standing body takes a ramp steeper than walkable.
      ASSERT_EQ(body.teleport(kVectorF3(0, 0, 4)), 0);
      ASSERT_EQ(body.teleport(start + kVectorF3(0, 0, 4)), 0);
      ASSERT_TRUE(body.hasGroundContact()) << c.what;
    }
    body.setAffectedByGravity(c.gravity);
    body.setCarried(c.carried);
    // The slope of the ground along the move, up positive, as the tilt would follow it.
    const float heading = c.move.x < 0.0f ? -1.0f : 1.0f;
    const auto groundPitch = [&body, heading]() {
      const kUnitVectorF3& normal = body.getGroundNormal();
      return std::atan2(-normal.getX() * heading, normal.getZ());
    };
    float pitch = groundPitch();
    const float turn = c.lag * kMath::K_PI / 180.0f / 60.0f;
    const float length = std::fabs(c.move.x);
    for (int i = 0; i < c.steps; ++i) {
      kVectorF3 step = c.move + kVectorF3(0, 0, c.move.x * rise);
      if (crest) {
        const float wanted = groundPitch();
        pitch += std::fmax(-turn, std::fmin(turn, wanted - pitch));
        step = kVectorF3(heading * length * std::cos(pitch), 0, length * std::sin(pitch));
      }
      bool stillHitting = false;
      ASSERT_EQ(body.sweepTo(body.getPosition() + step, stillHitting), 0) << c.what;
      EXPECT_EQ(body.hasGroundContact(), c.contact) << c.what << ", step " << i;
    }
    if (crest) {
      EXPECT_GT(body.getPosition().x * heading, 0.5f) << c.what << ": the body crossed the top";
    }
    const float ground = groundAt(body.getPosition().x);
    EXPECT_NEAR(body.getPosition().z - ground, c.height, 1e-3f) << c.what;
    system.releaseBody(body);
  }
  // A teleport puts a body held up without gravity, or just let go by what carried it, where it
  // is asked (it falls from there); otherwise the ground takes it.
  const struct {
    bool gravity;
    bool released;
  } placings[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& p : placings) {
    kDynamicsBody& body = make(kVectorF3(0, 0, 30));
    body.setAffectedByGravity(p.gravity);
    if (p.released) {
      body.setCarried(true);
      body.setCarried(false);
    }
    ASSERT_EQ(body.teleport(kVectorF3(0, 0, 5.5f)), 0);
    const bool lands = p.gravity && !p.released;
    EXPECT_EQ(body.hasGroundContact(), lands) << p.gravity << p.released;
    EXPECT_NEAR(body.getPosition().z, lands ? 4.0f : 5.5f, 1e-4f) << p.gravity << p.released;
    system.releaseBody(body);
  }
}

TEST_F(Dynamics, GravityAcceleratesAFallingBodyTowardItsTerminalSpeed) {
  kDynamicsBody& body = make(kVectorF3(0, 0, 100));
  kVectorF3 move;
  ASSERT_TRUE(body.applyGravity(0.1f, move));
  EXPECT_EQ(move.squaredLength(), 0.0f);
  EXPECT_FLOAT_EQ(body.getFallSpeed(), 9.82f);
  ASSERT_TRUE(body.applyGravity(0.1f, move));
  EXPECT_FLOAT_EQ(move.z, -0.982f);
  EXPECT_FLOAT_EQ(move.x, 0.0f);
  for (int i = 0; i < 2000; ++i) body.applyGravity(0.1f, move);
  EXPECT_NEAR(body.getFallSpeed(), 982.0f, 0.5f);

  // Standing or not affected: no fall, the speed drops to 0.
  body.setAffectedByGravity(false);
  EXPECT_FALSE(body.applyGravity(0.1f, move));
  EXPECT_EQ(body.getFallSpeed(), 0.0f);
  body.setAffectedByGravity(true);
  ASSERT_EQ(body.teleport(kVectorF3(0, 0, 5)), 0);
  body.setFallSpeed(50.0f);
  EXPECT_FALSE(body.applyGravity(0.1f, move));
  EXPECT_EQ(body.getFallSpeed(), 0.0f);

  // Carried off the ground (hanging from a vine): what carries it holds it up, so it is let go
  // without speed rather than with all it would have gathered meanwhile.
  kDynamicsBody& hanging = make(kVectorF3(0, 0, 100));
  hanging.setCarried(true);
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(hanging.applyGravity(0.1f, move));
  EXPECT_EQ(hanging.getFallSpeed(), 0.0f);
  hanging.setCarried(false);
  ASSERT_TRUE(hanging.applyGravity(0.1f, move));
  EXPECT_EQ(move.squaredLength(), 0.0f);
}

TEST_F(Dynamics, AFallingBodyLandsAtTheHoverHeight) {
  kDynamicsBody& body = make(kVectorF3(0, 0, 30));
  tGroundLog ground;
  body.setGroundListener(&ground);
  kVectorF3 position = body.getPosition();
  for (int frame = 0; frame < 100 && body.isFalling(); ++frame) {
    kVectorF3 move;
    if (body.applyGravity(1.0f / 30.0f, move)) position = position + move;
    bool stillHitting = false;
    const float before = body.getPosition().z;
    ASSERT_EQ(body.sweepTo(position, stillHitting), 0);
    // No frame drops further than gravity carries it, the landing's either.
    EXPECT_LE(before - body.getPosition().z, -move.z + 1e-4f) << frame;
    position = body.getPosition();
  }
  EXPECT_TRUE(body.hasGroundContact());
  EXPECT_NEAR(body.getPosition().z, 4.0f, 1e-3f);
  EXPECT_EQ(body.getGroundObject(), &floorOwner);
  EXPECT_EQ(ground.log, "object:set contact:on ");
  // Walking off the floor's edge ends the contact.
  bool stillHitting = false;
  ASSERT_EQ(body.sweepTo(kVectorF3(25, 0, 4), stillHitting), 0);
  EXPECT_FALSE(body.hasGroundContact());
  EXPECT_EQ(body.getGroundObject(), nullptr);
  EXPECT_EQ(ground.log, "object:set contact:on object:none contact:off ");
}

// Counts its slide steps and placements.
class tCountingBody : public kDynamicsBody {
 public:
  void sweepToInner(kVectorF3& p, kVectorF3& q, const kVectorF3& displacement, bool& flag) override {
    ++steps;
    kDynamicsBody::sweepToInner(p, q, displacement, flag);
  }
  void setPosition(const kVectorF3& position) override {
    ++placements;
    kDynamicsBody::setPosition(position);
  }
  int steps = 0;
  int placements = 0;
};

// A body of the sample hero's size (hover height 0.1, a sphere of radius 0.5 whose centre is 0.5
// above its origin: a step of 0.6), walking or standing at 60 frames a second under gravity, with
// a ray probe and with a sphere probe. It keeps only ground that continues: a step down within
// the step, or a slope's fall over its move; off a higher edge, or when the ground under it goes
// or drops, it falls under gravity over frames, no frame dropping further than gravity carries
// it, and lands. Ground that moves into it within a step lifts it onto its top; a moving solid
// taller than that pushes it aside. Each row has its own place along y; the floor's top is z = 0.
TEST_F(Dynamics, AStandingBodyKeepsOnlyGroundThatContinues) {
  enum eChange { eNothing, eGroundGoes, eGroundComesUnder, eSolidComesBeside, eLowSolidComesBeside };
  struct tCase {
    const char* what;
    kVectorF3 ground;   // a box's half extents under the start (none when zero), its top at its z * 2
    float slope;        // degrees the box's top falls toward +x
    float walk;         // per frame along +x
    int frames;
    eChange change;     // at frame 10
    bool falls;         // some frame off the ground
    int fallFrames;     // at least this many in the air when it falls
    float height;       // of the body's origin above the floor at the end
  };
  const tCase cases[] = {
      {"off a 1 unit edge", {2, 2, 0.5f}, 0, 0.1f, 60, eNothing, true, 6, 0.1f},
      {"down a 0.4 step", {2, 2, 0.2f}, 0, 0.1f, 40, eNothing, false, 0, 0.1f},
      {"fast down a 30 degree ramp", {8, 2, 0.5f}, 30, 1.2f, 4, eNothing, false, 0, 0.0f},
      {"standing, the ground goes", {2, 2, 0.5f}, 0, 0.0f, 60, eGroundGoes, true, 6, 0.1f},
      {"standing, low ground goes", {2, 2, 0.1f}, 0, 0.0f, 60, eGroundGoes, true, 2, 0.1f},
      {"standing, ground comes under within a step", {}, 0, 0.0f, 20, eGroundComesUnder, false, 0, 0.6f},
      {"standing, a tall moving solid comes beside", {}, 0, 0.0f, 20, eSolidComesBeside, false, 0, 0.1f},
      {"standing, a low moving solid comes beside", {}, 0, 0.0f, 20, eLowSolidComesBeside, false, 0, 0.1f},
  };
  const float dt = 1.0f / 60.0f;
  float y = 96.0f;
  for (const float probeRadius : {0.0f, 0.1f}) {
    for (const tCase& c : cases) {
      y -= 12.0f;
      const std::string what = std::string(c.what) + (probeRadius > 0.0f ? ", sphere probe" : ", ray probe");
      // The start stands 0.5 short of the box's +x edge, or over the middle of a ramp whose top
      // passes 5 above the floor there.
      const kVectorF3 start(0.0f, y, c.slope != 0.0f ? 5.0f : 0.0f);
      kCollisionInstance* box = nullptr;
      float startZ = 0.0f;
      if (c.ground.x > 0.0f) {
        const float angle = c.slope * kMath::K_PI / 180.0f;
        const kQuatF4 tilt(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
        const kVectorF3 centre = c.slope != 0.0f ? start + kVectorF3(0, 0, -c.ground.z / std::cos(angle))
                                                 : start + kVectorF3(0.5f - c.ground.x, 0, c.ground.z);
        kCollisionBox* shape = collision->loadCollisionBox(c.ground, kFloorBit | kMovingBit, 0u);
        ASSERT_NE(shape, nullptr);
        box = colltest::place(*shape, kTransform(centre, tilt, 1.0f), &floorOwner);
        ASSERT_NE(box, nullptr);
        startZ = c.slope != 0.0f ? 0.0f : c.ground.z * 2.0f;
      }
      world.flushSceneDatabase();
      tCountingBody body;
      system.initializeDerivedBody(body, object, start + kVectorF3(0, 0, startZ + 0.3f));
      body.setHoverHeight(0.1f);
      body.setGeometrySphere(0.5f, 0.5f);
      body.setGroundProbeRadius(probeRadius);
      ASSERT_EQ(body.teleport(start + kVectorF3(0, 0, startZ + 0.1f)), 0) << what;
      ASSERT_TRUE(body.hasGroundContact()) << what;
      EXPECT_NEAR(body.getPosition().z, start.z + startZ + 0.1f, 1e-3f) << what;
      bool fell = false;
      int fallFrames = 0;
      for (int frame = 0; frame < c.frames; ++frame) {
        if (frame == 10 && c.change == eGroundGoes) {
          box->setEnabled(false);
          world.flushSceneDatabase();
        } else if (frame == 10 && c.change == eGroundComesUnder) {
          colltest::placeBox(*collision, start + kVectorF3(0.5f, 0, 0.25f), kVectorF3(1, 1, 0.25f),
                             kMovingBit | kPlatformBit, 0u, &floorOwner);
          world.flushSceneDatabase();
        } else if (frame == 10 && (c.change == eSolidComesBeside || c.change == eLowSolidComesBeside)) {
          const float half = c.change == eSolidComesBeside ? 1.0f : 0.25f;
          colltest::placeBox(*collision, start + kVectorF3(1.3f, 0, half), kVectorF3(1, 1, half),
                             kMovingBit | kPlatformBit);
          world.flushSceneDatabase();
        }
        kVectorF3 target = body.getPosition() + kVectorF3(c.walk, 0, 0);
        kVectorF3 fall;
        if (body.applyGravity(dt, fall)) target = target + fall;
        const float before = body.getPosition().z;
        bool stillHitting = false;
        ASSERT_EQ(body.sweepTo(target, stillHitting), 0) << what;
        if (!body.hasGroundContact()) {
          fell = true;
          ++fallFrames;
          // Off the ground no frame drops further than gravity carries the body.
          EXPECT_LE(before - body.getPosition().z, -fall.z + 1e-3f) << what << ", frame " << frame;
        }
      }
      EXPECT_EQ(fell, c.falls) << what;
      EXPECT_GE(fallFrames, c.fallFrames) << what;
      EXPECT_TRUE(body.hasGroundContact()) << what;
      if (c.slope != 0.0f) {
        // At the hover height along gravity, the sphere probe's touching the slope a little higher.
        const float angle = c.slope * kMath::K_PI / 180.0f;
        const float above = 0.1f - probeRadius + probeRadius / std::cos(angle);
        EXPECT_NEAR(body.getPosition().z, 5.0f - body.getPosition().x * std::tan(angle) + above, 2e-3f) << what;
      } else {
        EXPECT_NEAR(body.getPosition().z, c.height, 2e-3f) << what;
      }
      if (c.change == eSolidComesBeside || c.change == eLowSolidComesBeside) {
        // Pushed along the floor clear of the solid's face at x 0.3 (the low one's top edge, 0.1
        // below the sphere's centre, a little less far), never off the floor.
        EXPECT_LE(body.getPosition().x, 0.3f - 0.48f) << what;
      }
      system.releaseBody(body);
    }
  }
}

TEST_F(Dynamics, SteepGroundTakesOnlyAStandingBody) {
  // A slope falling away from x = 0 whose normal has an up component of 0.38.
  const float up = 0.38f;
  const float across = std::sqrt(1.0f - up * up);
  const float drop = across / up;  // fall per unit of x
  // A slab turned about y whose top face is the slope from x = 0 to x = 50.
  const float half = std::acos(up) * 0.5f;
  const kVectorF3 normal(across, 0.0f, up);
  const kVectorF3 top(25.0f, 0.0f, -25.0f * drop);
  kCollisionBox* slab = collision->loadCollisionBox(kVectorF3(25.0f / up, 50.0f, 5.0f), kFloorBit, 0u);
  ASSERT_NE(slab, nullptr);
  ASSERT_NE(colltest::place(*slab, kTransform(top - normal * 5.0f, kQuatF4(0, std::sin(half), 0, std::cos(half)), 1.0f)),
            nullptr);
  world.flushSceneDatabase();
  // Over the slope (x = 30, beyond the floor) the probe meets it 5.8 below.
  const float x = 30.0f;
  const float surface = -x * drop;

  kDynamicsBody& airborne = make(kVectorF3());
  ASSERT_EQ(airborne.teleport(kVectorF3(x, 0, surface + 5.0f)), 0);
  EXPECT_FALSE(airborne.hasGroundContact());

  kDynamicsBody& standing = make(kVectorF3());
  ASSERT_EQ(standing.teleport(kVectorF3(0, -20, 4.5f)), 0);
  ASSERT_TRUE(standing.hasGroundContact());
  ASSERT_EQ(standing.teleport(kVectorF3(x, 0, surface + 5.0f)), 0);
  EXPECT_TRUE(standing.hasGroundContact());
  EXPECT_NEAR(standing.getPosition().z, surface + 4.0f, 1e-2f);
}

TEST_F(Dynamics, ABodyThatDoesNotTrackGroundKeepsFalling) {
  kDynamicsBody& body = make(kVectorF3());
  body.setTracksGround(false);
  ASSERT_EQ(body.teleport(kVectorF3(0, 0, 5)), 0);
  EXPECT_FALSE(body.hasGroundContact());
  EXPECT_TRUE(body.isFalling());
  EXPECT_NEAR(body.getGroundDistance(), 5.0f, 1e-4f);  // the ground is seen, never stood on
  kVectorF3 move;
  body.applyGravity(0.1f, move);
  EXPECT_TRUE(body.applyGravity(0.1f, move));
}

TEST_F(Dynamics, MovesSlideAlongWallsAndReportCollisionsOnce) {
  kDynamicsBody& body = make(kVectorF3());
  ASSERT_EQ(body.teleport(kVectorF3(0, 10, 4)), 0);
  bool stillHitting = true;
  // Straight into the wall (face x = 10): stops the sphere's radius and the skin off it.
  ASSERT_EQ(body.sweepTo(kVectorF3(15, 10, 4), stillHitting), 0);
  EXPECT_NEAR(body.getPosition().x, 7.0f - kCollisionComponent::SKIN, 1e-3f);
  EXPECT_NEAR(body.getPosition().y, 10.0f, 1e-3f);
  EXPECT_TRUE(body.getCollideEvent());
  EXPECT_FALSE(body.getCollideEvent());

  // At an angle: slides along it.
  ASSERT_EQ(body.teleport(kVectorF3(0, 10, 4)), 0);
  ASSERT_EQ(body.sweepTo(kVectorF3(12, 22, 4), stillHitting), 0);
  EXPECT_FALSE(stillHitting);
  EXPECT_NEAR(body.getPosition().x, 7.0f - kCollisionComponent::SKIN, 1e-3f);
  EXPECT_NEAR(body.getPosition().y, 22.0f, 1e-3f);
  EXPECT_TRUE(body.hasGroundContact());
  EXPECT_TRUE(body.getCollideEvent());
}

// A short move (a slow walk of a small body) is swept and made; no move needs no sweep.
TEST_F(Dynamics, AShortMoveIsMadeAndNoMoveNeedsNoSweep) {
  tCountingBody body;
  system.initializeDerivedBody(body, object, kVectorF3(0, 0, 4));
  body.setAffectedByGravity(false);
  ASSERT_EQ(body.teleport(kVectorF3(0, 0, 4)), 0);
  body.placements = 0;
  bool stillHitting = true;
  ASSERT_EQ(body.sweepTo(kVectorF3(0, 0, 4), stillHitting), 0);
  EXPECT_EQ(body.steps, 0);
  EXPECT_EQ(body.placements, 1);
  EXPECT_FALSE(stillHitting);
  ASSERT_EQ(body.sweepTo(kVectorF3(0.02f, 0.02f, 4), stillHitting), 0);
  EXPECT_EQ(body.steps, 1);
  EXPECT_NEAR(body.getPosition().x, 0.02f, 1e-5f);
  EXPECT_NEAR(body.getPosition().y, 0.02f, 1e-5f);
  // A body its caller made is never taken by the pool.
  system.releaseBody(body);
  EXPECT_EQ(system.getBodyCount(), 0);
}

TEST_F(Dynamics, AFailedQueryLeavesTheBodyWhereItWas) {
  kDynamicsBody& body = make(kVectorF3());
  ASSERT_EQ(body.teleport(kVectorF3(0, 0, 4)), 0);
  const float nan = std::nanf("");
  bool stillHitting = false;
  EXPECT_NE(body.sweepTo(kVectorF3(nan, 0, 4), stillHitting), 0);
  EXPECT_NE(body.teleport(kVectorF3(0, nan, 4)), 0);
  EXPECT_EQ(body.getPosition(), kVectorF3(0, 0, 4));
  EXPECT_TRUE(body.hasGroundContact());
}

TEST_F(Dynamics, SphereProbeFindsTheGroundLikeTheRay) {
  kDynamicsBody& body = make(kVectorF3());
  body.setGroundProbeRadius(1.0f);
  ASSERT_EQ(body.teleport(kVectorF3(0, 0, 5.5f)), 0);
  EXPECT_TRUE(body.hasGroundContact());
  EXPECT_NEAR(body.getPosition().z, 4.0f, 1e-3f);
}

TEST_F(Dynamics, PoolReusesBodiesInBlocksOf32) {
  kDynamicsBody* bodies[40];
  for (kDynamicsBody*& body : bodies) body = system.createBody(object, kVectorF3());
  EXPECT_EQ(system.getBodyCount(), 40);
  // The used list starts with the body taken last.
  EXPECT_EQ(system.getFirstBody(), bodies[39]);
  EXPECT_EQ(kDynamicsSystem::getNextBody(*bodies[39]), bodies[38]);
  system.releaseBody(*bodies[39]);
  system.releaseBody(*bodies[39]);  // given back once only
  EXPECT_EQ(system.getBodyCount(), 39);
  EXPECT_EQ(system.getFirstBody(), bodies[38]);
  EXPECT_EQ(system.createBody(object, kVectorF3()), bodies[39]);
  s32 walked = 0;
  for (kDynamicsBody* body = system.getFirstBody(); body != nullptr; body = kDynamicsSystem::getNextBody(*body)) ++walked;
  EXPECT_EQ(walked, 40);
}

TEST(kDynamicsBody, ABodyOutsideASystemMovesWithoutQueries) {
  kGameObject object;
  kDynamicsBody body;
  body.initialise(object, kVectorF3(1, 1, 1));
  bool stillHitting = true;
  ASSERT_EQ(body.sweepTo(kVectorF3(5, 1, 1), stillHitting), 0);
  EXPECT_EQ(body.getPosition(), kVectorF3(5, 1, 1));
  EXPECT_FALSE(stillHitting);
  EXPECT_FALSE(body.hasGroundContact());
  ASSERT_EQ(body.teleport(kVectorF3(2, 2, 2)), 0);
  EXPECT_EQ(body.getPosition(), kVectorF3(2, 2, 2));
}

}  // namespace
