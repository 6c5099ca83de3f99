// The sample practice dummy fires only while its muzzle is in the view the player sees: the
// hero's narrow lens from far out loses a dummy a dozen units aside, the placed player's wide
// view keeps it; what counts is the muzzle above its feet, not the feet.
#include <gtest/gtest.h>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kMath.h"
#include "main/aSampleFlight.h"
#include "main/aSamplePracticeDummy.h"

namespace sample_practice_dummy_test {

// A view from the eye to the point looked at, with the sample's 4:3 frame.
kFrustum view(const kVectorF3& eye, const kVectorF3& lookAt, float fovDegrees) {
  kCameraParams camera;
  camera.lookAtWorldPoint(eye, lookAt, kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)));
  camera.setFovVerticalRad(fovDegrees * kMath::K_DEG_TO_RAD);
  camera.setAspectRatio(4.0f / 3.0f);
  camera.setNear(1.0f);
  camera.setFar(500.0f);
  kFrustum frustum;
  camera.getFrustum(frustum);
  return frustum;
}

TEST(SamplePracticeDummyView, FiresOnlyWhileItsMuzzleIsInTheView) {
  // The hero's camera: 60 units south of the hero, a 10-degree lens on the figure's middle, so
  // the frame is some 14 units wide and 10.5 high about (hero.x, hero.y, 0.7).
  const kVectorF3 hero(-5.4f, -2.0f, 0.0f);
  const kFrustum heroView = view(hero + kVectorF3(0.0f, -60.0f, 0.7f), hero + kVectorF3(0.0f, 0.0f, 0.7f), 10.0f);
  // The placed player's wide view, looking north from 10 units behind and above it.
  const kVectorF3 player(-10.0f, -6.0f, 3.0f);
  const kFrustum wideView = view(player + kVectorF3(0.0f, -10.0f, 4.0f), player, 45.0f);
  struct {
    const char* name;
    const kFrustum& frustum;
    kVectorF3 feet;
    bool fires;
  } const cases[] = {
      {"beside the hero", heroView, kVectorF3(-2.0f, 0.0f, 0.61f), true},
      {"a dozen units east of the hero", heroView, hero + kVectorF3(12.0f, 0.0f, 0.0f), false},
      {"a dozen units west of the hero", heroView, hero + kVectorF3(-12.0f, 0.0f, 0.0f), false},
      {"behind the hero's camera", heroView, hero + kVectorF3(0.0f, -70.0f, 0.0f), false},
      {"beyond the far plane", heroView, hero + kVectorF3(0.0f, 500.0f, 0.0f), false},
      // The frame's bottom edge is some 4.6 below the ground: feet under it, muzzle above it.
      {"feet below the frame, muzzle in it", heroView, hero + kVectorF3(0.0f, 0.0f, -5.0f), true},
      // Its top edge is some 6 above the ground: feet under it, muzzle above it.
      {"feet in the frame, muzzle above it", heroView, hero + kVectorF3(0.0f, 0.0f, 5.5f), false},
      {"ten units from the placed player", wideView, kVectorF3(-2.0f, 0.0f, 0.61f), true},
      {"behind the placed player's camera", wideView, player + kVectorF3(0.0f, -20.0f, 0.0f), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aSamplePracticeDummy::mayFireInto(c.frustum, c.feet), c.fires) << c.name;
}

TEST(SamplePracticeDummyView, ASphereMeetsTheViewWhileAnyOfItIsInside) {
  const kFrustum frustum = view(kVectorF3(0.0f, -60.0f, 0.0f), kVectorF3(0.0f, 0.0f, 0.0f), 10.0f);
  // The frame's right edge is 60 x tan(5 degrees) x 4/3, some 7 units, east of the centre.
  const float edge = 60.0f * std::tan(5.0f * kMath::K_DEG_TO_RAD) * 4.0f / 3.0f;
  struct {
    const char* name;
    float x;
    float radius;
    bool in;
  } const cases[] = {
      {"centre", 0.0f, 0.0f, true},
      {"a point inside the edge", edge - 0.1f, 0.0f, true},
      {"a point outside the edge", edge + 0.1f, 0.0f, false},
      {"a sphere reaching back over the edge", edge + 0.5f, 1.0f, true},
      {"a sphere wholly outside", edge + 1.5f, 1.0f, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sampleSphereInView(frustum, kVectorF3(c.x, 0.0f, 0.0f), c.radius), c.in) << c.name;
}

}  // namespace sample_practice_dummy_test
