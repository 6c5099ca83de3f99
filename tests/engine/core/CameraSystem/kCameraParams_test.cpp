#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kFrustum.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_camera_params_test {

constexpr float kRightAngle = 90.0f * kMath::K_DEG_TO_RAD;
using Type = kCameraParams::keProjectionType;

void expectNear(const kVectorF3& got, const kVectorF3& want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// At the origin looking along +Y, right +X, up +Z.
kCameraParams axisCamera(float fov, float aspect, Type type, float nearDistance = 1.0f, float farDistance = 100.0f) {
  return kCameraParams(kVectorF3(0, 0, 0), kVectorF3(0, 1, 0), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1),
                       nearDistance, farDistance, fov, aspect, kViewport::FULLSCREEN, type);
}

struct ScaledFar {
  explicit ScaledFar(float s) { kCameraParams::m_farScale = s; }
  ~ScaledFar() { kCameraParams::m_farScale = 1.0f; }
};

TEST(kCameraParams, DefaultLooksAlongYWithZUp) {
  const float saved = g_aspectRatio;
  g_aspectRatio = 1.6f;
  const kCameraParams p;
  g_aspectRatio = saved;
  EXPECT_EQ(p.getPosition(), kVectorF3(0, 0, 0));
  EXPECT_EQ(p.getDirection(), kUnitVectorF3(kVectorF3(0, 1, 0)));
  EXPECT_EQ(p.getStrafe(), kUnitVectorF3(kVectorF3(1, 0, 0)));
  EXPECT_EQ(p.getUp(), kUnitVectorF3(kVectorF3(0, 0, 1)));
  EXPECT_FLOAT_EQ(p.getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(p.getAspectRatio(), 1.6f);
  EXPECT_FLOAT_EQ(p.getInverseAspectRatio(), 1.0f / 1.6f);
  EXPECT_FLOAT_EQ(p.getNear(), 1.0f);
  EXPECT_FLOAT_EQ(p.getFar(), 100.0f);
  EXPECT_EQ(p.getProjectionType(), kCameraParams::PROJECTION_PERSPECTIVE);
  EXPECT_TRUE(p.getViewport() == kViewport::FULLSCREEN);
  // Parameters made earlier keep the aspect they were built with.
  EXPECT_FLOAT_EQ(kCameraParams().getAspectRatio(), saved);
}

TEST(kCameraParams, TenArgumentConstructorStoresVectorsUnchanged) {
  const kCameraParams p(kVectorF3(1, 2, 3), kVectorF3(0, 2, 0), kVectorF3(3, 0, 0), kVectorF3(0, 1, 1), 0.5f, 20.0f,
                        1.0f, 2.0f, kViewport::QUAD_TOP_RIGHT, kCameraParams::PROJECTION_ORTHOGRAPHIC);
  EXPECT_EQ(p.getDirection(), kUnitVectorF3(kVectorF3(0, 2, 0)));
  EXPECT_EQ(p.getStrafe(), kUnitVectorF3(kVectorF3(3, 0, 0)));
  EXPECT_EQ(p.getUp(), kUnitVectorF3(kVectorF3(0, 1, 1)));
  EXPECT_FLOAT_EQ(p.getInverseAspectRatio(), 0.5f);
  EXPECT_TRUE(p.getViewport() == kViewport::QUAD_TOP_RIGHT);
  EXPECT_EQ(p.getProjectionType(), kCameraParams::PROJECTION_ORTHOGRAPHIC);
}

TEST(kCameraParams, LookAtBuildsARightHandedOrthonormalBasis) {
  struct Case {
    const char* name;
    kVectorF3 position, target, upHint, view, right, up;
  };
  const float r = 1.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {"along +x", {0, 0, 0}, {5, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {"along -y", {1, 1, 1}, {1, -3, 1}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"tilted hint", {0, 0, 0}, {0, 2, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"down 45", {0, 0, 0}, {0, 1, -1}, {0, 0, 1}, {0, r, -r}, {1, 0, 0}, {0, r, r}},
  };
  for (const Case& c : cases) {
    const kCameraParams p(c.position, c.target, c.upHint, 1.0f, 10.0f, 1.0f, 1.5f, kViewport::FULLSCREEN,
                          kCameraParams::PROJECTION_PERSPECTIVE);
    expectNear(p.getPosition(), c.position, 0.0f, c.name);
    expectNear(p.getDirection(), c.view, 1e-6f, c.name);
    expectNear(p.getStrafe(), c.right, 1e-6f, c.name);
    expectNear(p.getUp(), c.up, 1e-6f, c.name);
    EXPECT_FLOAT_EQ(p.getInverseAspectRatio(), 1.0f / 1.5f) << c.name;
  }
}

TEST(kCameraParams, DegenerateOrientationKeepsThePreviousBasis) {
  // View along the up hint, and a target at the eye: the constructor keeps the default basis.
  const kCameraParams parallel(kVectorF3(1, 2, 3), kVectorF3(1, 2, 9), kVectorF3(0, 0, 1), 1.0f, 10.0f, 1.0f, 1.0f,
                               kViewport::FULLSCREEN, kCameraParams::PROJECTION_PERSPECTIVE);
  const kCameraParams atEye(kVectorF3(1, 2, 3), kVectorF3(1, 2, 3), kVectorF3(0, 0, 1), 1.0f, 10.0f, 1.0f, 1.0f,
                            kViewport::FULLSCREEN, kCameraParams::PROJECTION_PERSPECTIVE);
  for (const kCameraParams* p : {&parallel, &atEye}) {
    EXPECT_EQ(p->getPosition(), kVectorF3(1, 2, 3));
    EXPECT_EQ(p->getDirection(), kUnitVectorF3(kVectorF3(0, 1, 0)));
    EXPECT_EQ(p->getStrafe(), kUnitVectorF3(kVectorF3(1, 0, 0)));
    EXPECT_EQ(p->getUp(), kUnitVectorF3(kVectorF3(0, 0, 1)));
  }
  kCameraParams p;
  p.setViewDirection(kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  p.setViewDirection(kVectorF3(0, 0, -1), kVectorF3(0, 0, 1));
  expectNear(p.getDirection(), kVectorF3(1, 0, 0), 0.0f, "kept view");
  expectNear(p.getStrafe(), kVectorF3(0, -1, 0), 1e-6f, "kept right");
  p.lookAtWorldPoint(kVectorF3(4, 4, 4), kVectorF3(4, 4, 0), kVectorF3(0, 0, 1));
  EXPECT_EQ(p.getPosition(), kVectorF3(4, 4, 4));
  expectNear(p.getDirection(), kVectorF3(1, 0, 0), 0.0f, "kept view");
  for (float v : {p.getDirection().getX(), p.getStrafe().getY(), p.getUp().getZ()}) EXPECT_FALSE(std::isnan(v));
}

TEST(kCameraParams, LookAtWorldPointLeavesTheProjectionAlone) {
  kCameraParams p = axisCamera(0.7f, 2.0f, kCameraParams::PROJECTION_ORTHOGRAPHIC, 2.0f, 30.0f);
  p.lookAtWorldPoint(kVectorF3(0, 0, 0), kVectorF3(-3, 0, 0), kVectorF3(0, 0, 1));
  expectNear(p.getStrafe(), kVectorF3(0, 1, 0), 1e-6f, "right of -x");
  EXPECT_FLOAT_EQ(p.getFovVerticalRad(), 0.7f);
  EXPECT_FLOAT_EQ(p.getAspectRatio(), 2.0f);
  EXPECT_FLOAT_EQ(p.getNear(), 2.0f);
  EXPECT_FLOAT_EQ(p.getFar(), 30.0f);
  EXPECT_EQ(p.getProjectionType(), kCameraParams::PROJECTION_ORTHOGRAPHIC);
  p.setFovVerticalRad(1.25f);
  EXPECT_FLOAT_EQ(p.getFovVerticalRad(), 1.25f);
}

TEST(kCameraParams, WorldToScreenPerspective) {
  // 90 degrees: the half height equals the depth; aspect 2 doubles the half width.
  const kCameraParams p = axisCamera(kRightAngle, 2.0f, kCameraParams::PROJECTION_PERSPECTIVE);
  struct Case {
    kVectorF3 world;
    bool accepted;
    kVectorF3 screen;
  };
  const Case cases[] = {
      {{0, 1, 0}, true, {0, 0, 0}},            // exactly at near
      {{0, 100, 0}, true, {0, 0, 1}},          // exactly at far
      {{0, 50.5f, 0}, true, {0, 0, 0.5f}},     // halfway in depth
      {{2, 1, 1}, true, {1, 1, 0}},            // near top-right corner
      {{-10, 10, 5}, true, {-0.5f, 0.5f, 9.0f / 99.0f}},
      {{300, 100, -100}, true, {1.5f, -1, 1}},  // outside the sides is still mapped
      {{0, 0.999f, 0}, false, {}},             // just before near
      {{0, -5, 0}, false, {}},                 // behind the eye
      {{0, 100.01f, 0}, false, {}},            // past far
  };
  for (const Case& c : cases) {
    kVectorF3 screen(7, 7, 7);
    EXPECT_EQ(p.worldToScreen(c.world, screen), c.accepted) << c.world.x << "," << c.world.y << "," << c.world.z;
    expectNear(screen, c.accepted ? c.screen : kVectorF3(7, 7, 7), 1e-6f, "screen");
  }
}

TEST(kCameraParams, WorldToScreenDefaultCameraOnItsAxis) {
  const kCameraParams p;
  kVectorF3 screen;
  ASSERT_TRUE(p.worldToScreen(kVectorF3(0, 100, 0), screen));
  EXPECT_EQ(screen, kVectorF3(0, 0, 1));
  ASSERT_TRUE(p.worldToScreen(kVectorF3(0, 1, 0), screen));
  EXPECT_EQ(screen, kVectorF3(0, 0, 0));
}

TEST(kCameraParams, WorldToScreenOrthographicIgnoresDepth) {
  // Field of view 2 is a view volume 2 high; aspect 2 makes it 4 wide.
  const kCameraParams p = axisCamera(2.0f, 2.0f, kCameraParams::PROJECTION_ORTHOGRAPHIC, 1.0f, 11.0f);
  const float depths[] = {1.0f, 6.0f, 11.0f};
  const float expectedZ[] = {0.0f, 0.5f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    kVectorF3 screen;
    ASSERT_TRUE(p.worldToScreen(kVectorF3(1, depths[i], 1), screen)) << depths[i];
    expectNear(screen, kVectorF3(0.5f, 1.0f, expectedZ[i]), 1e-6f, "orthographic");
  }
  kVectorF3 screen;
  EXPECT_FALSE(p.worldToScreen(kVectorF3(1, 0.5f, 1), screen));
  EXPECT_FALSE(p.worldToScreen(kVectorF3(1, 11.5f, 1), screen));
}

TEST(kCameraParams, FarScaleStretchesTheScreenDepth) {
  const kCameraParams p = axisCamera(kRightAngle, 1.0f, kCameraParams::PROJECTION_PERSPECTIVE);
  const ScaledFar scaled(2.0f);
  kVectorF3 screen;
  ASSERT_TRUE(p.worldToScreen(kVectorF3(0, 200, 0), screen));
  EXPECT_FLOAT_EQ(screen.z, 1.0f);
  ASSERT_TRUE(p.worldToScreen(kVectorF3(0, 100.5f, 0), screen));
  EXPECT_FLOAT_EQ(screen.z, 0.5f);
  expectNear(p.screenToWorld(kVectorF3(0, 0, 1)), kVectorF3(0, 200, 0), 1e-4f, "far scaled");
  // The frustum keeps the unscaled far distance.
  kFrustum frustum;
  p.getFrustum(frustum);
  EXPECT_FLOAT_EQ(frustum.getFar(), 100.0f);
}

TEST(kCameraParams, ScreenToWorldInvertsWorldToScreen) {
  const kCameraParams cameras[] = {
      kCameraParams(kVectorF3(3, -4, 5), kVectorF3(10, 2, -1), kVectorF3(0, 0, 1), 0.5f, 250.0f, 1.1f, 16.0f / 9.0f,
                    kViewport::FULLSCREEN, kCameraParams::PROJECTION_PERSPECTIVE),
      kCameraParams(kVectorF3(-7, 1, 2), kVectorF3(-7, 9, -3), kVectorF3(0, 0, 1), 2.0f, 40.0f, 12.0f, 1.25f,
                    kViewport::HALF_VERTICAL_LEFT, kCameraParams::PROJECTION_ORTHOGRAPHIC),
  };
  const kVectorF3 offsets[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 2}, {3, -3, -1}, {0.25f, 8, -2.5f}};
  const float depths[] = {2.5f, 7.5f, 20.0f, 39.0f};
  for (const kCameraParams& p : cameras) {
    for (const float d : depths) {
      for (const kVectorF3& o : offsets) {
        const kVectorF3 world = p.getPosition() + static_cast<const kVectorF3&>(p.getDirection()) * d +
                                static_cast<const kVectorF3&>(p.getStrafe()) * o.x +
                                static_cast<const kVectorF3&>(p.getUp()) * o.y;
        kVectorF3 screen;
        ASSERT_TRUE(p.worldToScreen(world, screen));
        expectNear(p.screenToWorld(screen), world, 1e-4f * (1.0f + d), "round trip");
      }
    }
  }
}

TEST(kCameraParams, EyePointOfAZeroNearCameraHasNoScreenPosition) {
  const kCameraParams p = axisCamera(kRightAngle, 1.0f, kCameraParams::PROJECTION_PERSPECTIVE, 0.0f, 10.0f);
  kVectorF3 screen(3, 3, 3);
  EXPECT_FALSE(p.worldToScreen(kVectorF3(0, 0, 0), screen));
  EXPECT_EQ(screen, kVectorF3(3, 3, 3));
  ASSERT_TRUE(p.worldToScreen(kVectorF3(0, 5, 5), screen));
  expectNear(screen, kVectorF3(0, 1, 0.5f), 1e-6f, "zero near");
}

TEST(kCameraParams, FitFarWithinSphere) {
  struct Case {
    float fov, aspect, radius, expected;
  };
  const Case cases[] = {
      {0.0f, 1.5f, 10.0f, 10.0f},                                  // no opening: the radius itself
      {0.0f, 0.0f, 3.0f, 3.0f},
      {kRightAngle, 1.0f, 10.0f, 10.0f / std::sqrt(3.0f)},         // corners at (±f, ±f, f)
      {60.0f * kMath::K_DEG_TO_RAD, 1.0f, 3.0f, std::sqrt(5.4f)},  // s = 1 + 1/3 + 1/3
      // horizontal half angle 45 (aspect x 22.5), vertical tan(22.5) = 0.41421356
      {45.0f * kMath::K_DEG_TO_RAD, 2.0f, 8.0f, 8.0f / std::sqrt(2.0f + 0.41421356f * 0.41421356f)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(kCameraParams::fitFarWithinSphere(c.fov, c.aspect, c.radius), c.expected, 1e-5f)
        << c.fov << " " << c.aspect << " " << c.radius;
  }
}

TEST(kCameraParams, FrustumTakesTheProjectionAndPose) {
  kCameraParams p = axisCamera(2.0f, 1.5f, kCameraParams::PROJECTION_ORTHOGRAPHIC, 0.5f, 40.0f);
  p.setPosition(kVectorF3(1, 2, 3));
  p.setViewDirection(kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  kFrustum frustum;
  p.getFrustum(frustum);
  EXPECT_EQ(frustum.getViewPoint(), kVectorF3(1, 2, 3));
  expectNear(frustum.getViewDirection(), kVectorF3(1, 0, 0), 1e-6f, "frustum view");
  expectNear(frustum.getUpVector(), kVectorF3(0, 0, 1), 1e-6f, "frustum up");
  EXPECT_FLOAT_EQ(frustum.getNear(), 0.5f);
  EXPECT_FLOAT_EQ(frustum.getFar(), 40.0f);
  EXPECT_FLOAT_EQ(frustum.getAspect(), 1.5f);
  // Orthographic: the field of view is the view volume's height, the same near and far.
  EXPECT_FLOAT_EQ(frustum.getHalfHeightNear(), 1.0f);
  EXPECT_FLOAT_EQ(frustum.getHalfHeightFar(), 1.0f);
  p = axisCamera(kRightAngle, 1.5f, kCameraParams::PROJECTION_PERSPECTIVE, 2.0f, 40.0f);
  p.getFrustum(frustum);
  EXPECT_FLOAT_EQ(frustum.getFieldOfView(), kRightAngle);
  EXPECT_NEAR(frustum.getHalfHeightFar(), 40.0f, 1e-4f);
}

TEST(kCameraParams, ProjectionSettersReachTheScreenMappings) {
  // A point 10 ahead, 1 right and 2 up of an axis camera.
  const kVectorF3 point(1, 10, 2);
  struct Case {
    const char* what;
    void (*change)(kCameraParams&);
    kVectorF3 screen;
  } cases[] = {
      {"unchanged: 90 degrees, aspect 1", [](kCameraParams&) {}, kVectorF3(0.1f, 0.2f, 0.5f)},
      // The cached tangent follows the field of view: half-height at depth 10 becomes 5.
      {"field of view", [](kCameraParams& p) { p.setFovVerticalRad(2.0f * std::atan(0.5f)); },
       kVectorF3(0.2f, 0.4f, 0.5f)},
      {"aspect ratio", [](kCameraParams& p) { EXPECT_TRUE(p.setAspectRatio(2.0f)); }, kVectorF3(0.05f, 0.2f, 0.5f)},
      // Orthographic: the field of view is the view height (pi/2 here), whatever the depth.
      {"projection", [](kCameraParams& p) { p.setProjectionType(kCameraParams::PROJECTION_ORTHOGRAPHIC); },
       kVectorF3(1.0f / (kRightAngle * 0.5f), 2.0f / (kRightAngle * 0.5f), 0.5f)},
      {"near plane", [](kCameraParams& p) { p.setNear(5.0f); }, kVectorF3(0.1f, 0.2f, 5.0f / 15.0f)},
      {"far plane", [](kCameraParams& p) { p.setFar(19.0f); }, kVectorF3(0.1f, 0.2f, 10.0f / 19.0f)},
  };
  for (const Case& c : cases) {
    kCameraParams p = axisCamera(kRightAngle, 1.0f, kCameraParams::PROJECTION_PERSPECTIVE, 0.0f, 20.0f);
    c.change(p);
    kVectorF3 screen;
    ASSERT_TRUE(p.worldToScreen(point, screen)) << c.what;
    expectNear(screen, c.screen, 1e-5f, c.what);
    expectNear(p.screenToWorld(screen), point, 1e-4f, c.what);
  }
}

TEST(kCameraParams, AnAspectRatioWithoutInverseChangesNothing) {
  kCameraParams p = axisCamera(kRightAngle, 1.5f, kCameraParams::PROJECTION_PERSPECTIVE);
  EXPECT_TRUE(p.setAspectRatio(0.25f));
  EXPECT_FLOAT_EQ(p.getAspectRatio(), 0.25f);
  EXPECT_FLOAT_EQ(p.getInverseAspectRatio(), 4.0f);
  for (float bad : {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-39f}) {
    EXPECT_FALSE(p.setAspectRatio(bad)) << bad;
    EXPECT_FLOAT_EQ(p.getAspectRatio(), 0.25f) << bad;
    EXPECT_FLOAT_EQ(p.getInverseAspectRatio(), 4.0f) << bad;
  }
  // A negative ratio mirrors the view but is a ratio all the same.
  EXPECT_TRUE(p.setAspectRatio(-2.0f));
  EXPECT_FLOAT_EQ(p.getInverseAspectRatio(), -0.5f);
}

}  // namespace k_camera_params_test
