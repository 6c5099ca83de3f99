#include <gtest/gtest.h>

#include "game/SenseSystem/aSenseSystem.h"
#include "game/SenseSystem/aSensorCollectors.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/SenseSystem/SenseTestSupport.h"


namespace {

using sensetest::SenseThing;

aSenseParams senseParams(float range, float fovH, float fovV, const char* detected = "Player") {
  aSenseParams p;
  p.range = range;
  p.fovH = fovH;
  p.fovV = fovV;
  p.objectTypesDetected = kObjectMask::getMaskFromToken(kToken(detected)).toMask();
  return p;
}

// Looks along +Y from the origin.
const kTransform kSenseOrigin = objtest::at(0.0f);

TEST(aSensorCollector, InsideTestsAtTheirEdges) {
  struct tCase {
    const char* what;
    const char* shape;
    float fovH, fovV;
    kVectorF3 point;
    bool inside;
  };
  const tCase cases[] = {
      {"sphere surface", "sphere", 0, 0, kVectorF3(0, 0, 10), true},
      {"beyond the sphere", "sphere", 0, 0, kVectorF3(0, 0, 10.001f), false},
      {"wedge at its range", "segment", 90, 30, kVectorF3(0, 10, 0), true},
      {"wedge beyond its range", "segment", 90, 30, kVectorF3(0, 10.001f, 0), false},
      {"wedge inside both angles", "segment", 90, 30, kVectorF3(3, 8, 1), true},
      {"wedge outside the vertical angle", "segment", 90, 30, kVectorF3(0, 5, 3), false},
      {"wedge behind", "segment", 90, 30, kVectorF3(0, -5, 0), false},
      // A zero angle: straight ahead lies exactly on the edge, which is outside.
      {"wedge angle edge", "segment", 0, 30, kVectorF3(0, 5, 0), false},
      {"cone angle edge", "segment", 0, 0, kVectorF3(0, 5, 0), false},
      {"cone inside", "segment", 60, 60, kVectorF3(1, 5, 1), true},
      {"cone outside", "segment", 60, 60, kVectorF3(4, 5, 0), false},
      {"cone at its own position", "segment", 60, 60, kVectorF3(0, 0, 0), false},
      {"frustum ahead", "frustum", 90, 60, kVectorF3(2, 5, 1), true},
      {"frustum behind", "frustum", 90, 60, kVectorF3(0, -5, 0), false},
      {"frustum beyond far", "frustum", 90, 60, kVectorF3(0, 10.5f, 0), false},
      {"frustum wide but not tall", "frustum", 90, 60, kVectorF3(4, 5, 0), true},
      {"frustum above", "frustum", 90, 60, kVectorF3(0, 5, 4), false},
      // fovH / fovV has no value for fovV 0: such a frustum sees nothing.
      {"frustum of no height", "frustum", 90, 0, kVectorF3(0, 5, 0), false},
  };
  for (const tCase& c : cases) {
    aSensor sensor(kToken(c.shape), senseParams(10.0f, c.fovH, c.fovV), kToken("s"));
    ASSERT_NE(sensor.getCollector(), nullptr) << c.what;
    sensor.getCollector()->onParamsChanged(sensor.getParams());
    sensor.getCollector()->onTransformChanged(kSenseOrigin);
    EXPECT_EQ(sensor.getCollector()->isInside(c.point), c.inside) << c.what;
  }
}

TEST(aSensorCollector, FrustumAspectIsTheRatioOfTheAngles) {
  for (float fovH : {45.0f, 90.0f}) {
    aFrustumSensorCollector frustum;
    frustum.onParamsChanged(senseParams(10.0f, fovH, 45.0f));
    EXPECT_FLOAT_EQ(frustum.getFrustum().getAspect(), fovH / 45.0f);
  }
}

TEST(aSensor, UpdatesOnlyOnChange) {
  aSensor sensor(kToken("sphere"), aSenseParams(), kToken("s"));
  // All-zero params are no change.
  EXPECT_EQ(sensor.getChangeFlags(), 0u);
  sensor.setParams(aSenseParams());
  EXPECT_EQ(sensor.getChangeFlags(), 0u);
  sensor.setParams(senseParams(5.0f, 0, 0));
  EXPECT_EQ(sensor.getChangeFlags(), u32(aSensor::PARAMS_CHANGED));

  struct tCase {
    const char* what;
    kTransform transform;
    bool changed;
  };
  const kTransform base(kVectorF3(100.0f, 0.0f, 0.0f), kQuatF4(), 1.0f);
  const tCase cases[] = {
      {"the same place", base, false},
      {"float noise at 100", kTransform(kVectorF3(100.0f + 100.0f * kMath::K_EPSILON * 0.5f, 0, 0), kQuatF4(), 1.0f), false},
      {"scale alone", kTransform(kVectorF3(100.0f, 0, 0), kQuatF4(), 3.0f), false},
      {"a real move", kTransform(kVectorF3(100.01f, 0, 0), kQuatF4(), 1.0f), true},
      {"a turn", kTransform(kVectorF3(100.0f, 0, 0), kQuatF4(0, 0, 0.7071068f, 0.7071068f), 1.0f), true},
  };
  for (const tCase& c : cases) {
    aSensor s(kToken("sphere"), aSenseParams(), kToken("s"));
    s.setTransform(base);
    EXPECT_EQ(s.getChangeFlags(), u32(aSensor::TRANSFORM_CHANGED | aSensor::TRANSFORM_SET)) << c.what;
    ktArray<aSenseRecord> out;
    objtest::TestLevel level;
    s.sense(out, level);  // clears the change flags
    s.setTransform(c.transform);
    EXPECT_EQ((s.getChangeFlags() & aSensor::TRANSFORM_CHANGED) != 0, c.changed) << c.what;
    EXPECT_NE(s.getChangeFlags() & aSensor::TRANSFORM_SET, 0u) << c.what;
  }
}

class SenseComponentTest : public sensetest::SenseFixture {
 protected:
  void SetUp() override {
    sensetest::SenseFixture::SetUp();
    level.world = &world;
    component.onPostCreate(level, &world.collision());
  }
  kGameObjectRecord* put(const char* kind, const char* name, const kVectorF3& at) {
    return place(kind, name, nextId++, kTransform(at, kQuatF4(), 1.0f));
  }
  void senseFrom(const kTransform& transform) {
    component.tick(1.0f / 60.0f, transform);
    component.sense();
  }

  colltest::tCollisionWorld world;
  aSenseComponent component;
};

TEST_F(SenseComponentTest, OneRecordPerInsidePointWithTheObjectsDistance) {
  populate({put("Hero", "hero", kVectorF3(0, 6, 0)), put("Rock", "rock", kVectorF3(0, 3, 0)),
            put("Crate", "crate", kVectorF3(0, 2, 0))});
  thing("hero")->offsets = {kVectorF3(0, 0, 0), kVectorF3(0, 0, 1), kVectorF3(0, 50, 0)};
  ASSERT_TRUE(component.createSensor(kToken("eyes"), kToken("sphere"), senseParams(10, 0, 0)));
  // No merging here: the raw collection of one sensor.
  ktArray<aSenseRecord> raw;
  component.tick(0.0f, kSenseOrigin);
  component.getSensor(kToken("eyes"))->sense(raw, level);
  ASSERT_EQ(raw.getCount(), 2);  // the far point is outside; rock has no sense points; crate is no player
  for (const aSenseRecord& r : raw) {
    EXPECT_FLOAT_EQ(r.distance, 6.0f);
    EXPECT_EQ(r.objectId, thing("hero")->getID());
    EXPECT_EQ(r.sensorName, kToken("eyes"));
    EXPECT_EQ(r.player, static_cast<aiPlayer*>(thing("hero")));
  }
  EXPECT_FLOAT_EQ(raw[1].point.z, 1.0f);
  // The pass merges repeats: one record per object and sensor, the first point.
  senseFrom(kSenseOrigin);
  ASSERT_EQ(component.getRecords().getCount(), 1);
  EXPECT_FLOAT_EQ(component.getRecords()[0].point.z, 0.0f);
}

TEST_F(SenseComponentTest, AnObjectSeenByTwoSensorsGivesOneRecordEach) {
  populate({put("Hero", "hero", kVectorF3(0, 4, 0))});
  component.createSensor(kToken("a"), kToken("sphere"), senseParams(10, 0, 0));
  component.createSensor(kToken("b"), kToken("segment"), senseParams(10, 90, 90));
  senseFrom(kSenseOrigin);
  ASSERT_EQ(component.getRecords().getCount(), 2);
  EXPECT_EQ(component.getRecords()[0].sensorName, kToken("a"));
  EXPECT_EQ(component.getRecords()[1].sensorName, kToken("b"));
  // Disabled sensors neither place nor sense.
  EXPECT_TRUE(component.setSenseEnabled(kToken("b"), false));
  senseFrom(kSenseOrigin);
  EXPECT_EQ(component.getRecords().getCount(), 1);
}

TEST_F(SenseComponentTest, BadSensorNamesAndShapes) {
  const kToken nobody("nobody");
  EXPECT_FALSE(component.setSenseRange(nobody, 1.0f));
  EXPECT_FALSE(component.setSenseFOV(nobody, 1.0f, 1.0f));
  EXPECT_FALSE(component.setSenseMask(nobody, kObjectMask()));
  EXPECT_FALSE(component.setObstructionMask(nobody, kObjectMask()));
  EXPECT_FALSE(component.setObstructionIgnoreMask(nobody, kObjectMask()));
  EXPECT_FALSE(component.setSenseOffset(nobody, kVectorF3()));
  EXPECT_FALSE(component.setSenseEnabled(nobody, true));
  EXPECT_FALSE(component.setRecordFilterFunc(nobody, tSenseRecordFilter()));
  // An unknown shape is reported; the sensor stays but never senses.
  populate({put("Hero", "hero", kVectorF3(0, 4, 0))});
  for (const char* shape : {"none", "cube", ""}) {
    EXPECT_FALSE(component.createSensor(kToken("odd"), kToken(shape), senseParams(10, 90, 90))) << shape;
    ASSERT_NE(component.getSensor(kToken("odd")), nullptr);
    EXPECT_EQ(component.getSensor(kToken("odd"))->getShape(), kToken::EMPTY);
    EXPECT_TRUE(component.setSenseRange(kToken("odd"), 20.0f));
    senseFrom(kSenseOrigin);
    EXPECT_EQ(component.getRecords().getCount(), 0) << shape;
  }
  // Replacing keeps one sensor of the name.
  EXPECT_TRUE(component.createSensor(kToken("odd"), kToken("sphere"), senseParams(10, 0, 0)));
  EXPECT_EQ(component.getSensorCount(), 1);
  senseFrom(kSenseOrigin);
  EXPECT_EQ(component.getRecords().getCount(), 1);
  // An empty filter drops every record.
  component.setRecordFilterFunc(kToken("odd"), tSenseRecordFilter());
  senseFrom(kSenseOrigin);
  EXPECT_EQ(component.getRecords().getCount(), 0);
}

TEST_F(SenseComponentTest, ObstructionMergingAndTheClosestPlayer) {
  const u32 wall = kObjectMask::getMaskFromToken(kToken("SenseWall")).toMask();
  populate({put("Hero", "near", kVectorF3(0, 3, 0)), put("Hero", "mid", kVectorF3(0, 5, 0)),
            put("Hero", "far", kVectorF3(0, 7, 0)), put("Hero", "behind", kVectorF3(0, -8, 0))});
  // A wall across x > 0.5 at y 6..6.5 hides "far"'s main point only.
  colltest::placeBox(world.collision(), kVectorF3(0, 6.2f, 0), kVectorF3(0.4f, 0.2f, 5), wall);
  world.flushSceneDatabase();
  thing("far")->offsets = {kVectorF3(0, 0, 0), kVectorF3(3, 0, 0)};  // one hidden, one clear
  thing("behind")->offsets = {kVectorF3(0, 0, 0)};
  aSenseParams p = senseParams(20, 0, 0);
  p.obstructionMask = wall;
  component.createSensor(kToken("eyes"), kToken("sphere"), p);
  senseFrom(kSenseOrigin);
  ASSERT_EQ(component.getRecords().getCount(), 4);
  for (const aSenseRecord& r : component.getRecords()) EXPECT_FALSE(r.obstructed);

  struct tCase {
    const char* what;
    std::function<void()> change;
    const char* closest;
  };
  const tCase cases[] = {
      {"the nearest", [] {}, "near"},
      {"dead passed over", [&] { thing("near")->dead = true; }, "mid"},
      {"invisible passed over", [&] { thing("mid")->visible = false; }, "far"},
      {"all of far hidden", [&] { thing("far")->offsets = {kVectorF3(0, 0, 0)}; }, "behind"},
      {"no player interface", [&] { thing("behind")->isPlayer = false; }, nullptr},
  };
  for (const tCase& c : cases) {
    c.change();
    senseFrom(kSenseOrigin);
    const aSenseRecord* best = component.getClosestPlayer(kToken::EMPTY);
    if (c.closest == nullptr) {
      EXPECT_EQ(best, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(best, nullptr) << c.what;
    EXPECT_EQ(best->objectId, thing(c.closest)->getID()) << c.what;
    EXPECT_EQ(component.getClosestPlayer(kToken("other")), nullptr) << c.what;
  }
  EXPECT_TRUE(component.getRecords()[2].obstructed);  // far, every point hidden
}

TEST_F(SenseComponentTest, TheLastObstructingSensorInNameOrderDecides) {
  const u32 wall = kObjectMask::getMaskFromToken(kToken("SenseWall")).toMask();
  populate({put("Hero", "hero", kVectorF3(0, 5, 0))});
  colltest::placeBox(world.collision(), kVectorF3(0, 3, 0), kVectorF3(2, 0.2f, 2), wall);
  world.flushSceneDatabase();
  aSenseParams blocked = senseParams(20, 0, 0);
  blocked.obstructionMask = wall;
  aSenseParams ignoring = blocked;
  ignoring.obstructionMask = kObjectMask::getMaskFromToken(kToken("SenseGlass")).toMask();
  struct tCase {
    aSenseParams a, b;
    bool obstructed;
  };
  const tCase cases[] = {{blocked, ignoring, false}, {ignoring, blocked, true}};
  for (const tCase& c : cases) {
    component.createSensor(kToken("a"), kToken("sphere"), c.a);
    component.createSensor(kToken("b"), kToken("sphere"), c.b);
    senseFrom(kSenseOrigin);
    ASSERT_EQ(component.getRecords().getCount(), 2);
    for (const aSenseRecord& r : component.getRecords()) EXPECT_EQ(r.obstructed, c.obstructed);
  }
}

TEST_F(SenseComponentTest, OffsetsScaleWithTheOwner) {
  component.createSensor(kToken("eyes"), kToken("sphere"), senseParams(1, 0, 0));
  ASSERT_TRUE(component.setSenseOffset(kToken("eyes"), kVectorF3(1, 0, 0)));
  // A quarter turn about z takes +x to +y.
  const kTransform owner(kVectorF3(10, 0, 0), kQuatF4(0, 0, 0.70710678f, 0.70710678f), 2.0f);
  component.tick(0.0f, owner);
  const kTransform& placed = component.getSensor(kToken("eyes"))->getTransform();
  EXPECT_NEAR(placed.getTranslate().x, 10.0f, 1e-5f);
  EXPECT_NEAR(placed.getTranslate().y, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(placed.getScale(), 2.0f);
}

TEST(aSenseSystem, TicksComponentsAndReleasesThem) {
  aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
  aSenseComponent* a = aSenseSystem::get()->createSenseComponent();
  aSenseComponent* b = aSenseSystem::get()->createSenseComponent();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(aSenseSystem::get()->getComponentCount(), 2);
  aSenseSystem::get()->tick(0.1f);  // components without a level sense nothing
  aSenseSystem::get()->releaseSenseComponent(*a);
  EXPECT_EQ(aSenseSystem::get()->getComponentCount(), 1);
  aSenseSystem::get()->releaseSenseComponent(*b);
  aSenseSystem::destroy();
}

}  // namespace
