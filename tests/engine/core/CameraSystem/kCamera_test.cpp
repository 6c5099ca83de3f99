#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kCameraSystem.h"
#include "engine/core/CameraSystem/kFlyController.h"
#include "engine/core/CameraSystem/kShakeEffect.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/InputSystem/kInputController.h"

namespace {

void expectNear(const kVectorF3& got, const kVectorF3& want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Records its tag when ticked and moves the position by its tag along x.
class TagEffect : public kABCCameraEffect {
 public:
  TagEffect(int tag, std::vector<int>& log) : m_tag(tag), m_log(log) {}
  void tick(float, kCameraParams& params) override {
    m_log.push_back(m_tag);
    params.getPosition() += kVectorF3(static_cast<float>(m_tag), 0, 0);
  }

 private:
  int m_tag;
  std::vector<int>& m_log;
};

class StepController : public kABCCameraController {
 public:
  void tick(float dt, kCameraParams& params) override { params.getPosition() += kVectorF3(0, dt, 0); }
};

TEST(kCamera, EffectsTickInPriorityOrder) {
  std::vector<int> log;
  TagEffect e5(5, log), auto0(100, log), e2(2, log), auto1(101, log), twinA(7, log), twinB(8, log);
  kCamera camera;
  EXPECT_EQ(camera.getName(), kToken("Uninitialized"));
  camera.addCameraEffect(&e5, 5);
  camera.addCameraEffect(&auto0, -1);  // takes 0
  camera.addCameraEffect(&e2, 2);
  camera.addCameraEffect(&auto1);      // takes 1
  camera.addCameraEffect(&twinA, 3);
  camera.addCameraEffect(&twinB, 3);   // same priority: after twinA
  camera.tick(0.1f);
  EXPECT_EQ(log, (std::vector<int>{100, 101, 2, 7, 8, 5}));
  EXPECT_FLOAT_EQ(camera.getOutputParams().getPosition().x, 223.0f);
  EXPECT_FLOAT_EQ(camera.getActualParams().getPosition().x, 0.0f);
}

TEST(kCamera, RemovingAnEffectAddedTwiceRemovesBoth) {
  std::vector<int> log;
  TagEffect a(1, log), b(2, log);
  kCamera camera;
  camera.addCameraEffect(&a, 4);
  camera.addCameraEffect(&b, 1);
  camera.addCameraEffect(&a, 0);
  camera.removeCameraEffect(&a);
  ASSERT_EQ(camera.getCameraEffects().getCount(), 1);
  camera.tick(0.0f);
  EXPECT_EQ(log, (std::vector<int>{2}));
}

TEST(kCamera, WithoutEffectsOutputFollowsTheController) {
  kCamera camera;
  const kCameraParams start(kVectorF3(1, 2, 3), kVectorF3(4, 2, 3), kVectorF3(0, 0, 1), 0.5f, 50.0f, 1.0f, 1.5f,
                            kViewport::HALF_VERTICAL_RIGHT, kCameraParams::PROJECTION_PERSPECTIVE);
  ASSERT_TRUE(camera.initialise("Main", start));
  EXPECT_EQ(camera.getName(), kToken("Main"));
  StepController controller;
  camera.setController(&controller);
  for (int i = 0; i < 3; ++i) {
    camera.tick(0.5f);
    const kCameraParams& a = camera.getActualParams();
    const kCameraParams& o = camera.getOutputParams();
    EXPECT_EQ(o.getPosition(), a.getPosition());
    EXPECT_EQ(o.getDirection(), a.getDirection());
    EXPECT_EQ(o.getUp(), a.getUp());
    EXPECT_EQ(o.getFar(), a.getFar());
    EXPECT_TRUE(o.getViewport() == a.getViewport());
  }
  EXPECT_FLOAT_EQ(camera.getActualParams().getPosition().y, 3.5f);
}

TEST(kCamera, ViewportRay) {
  kCamera camera;
  // 90 degrees and aspect 2: the near plane at 2 is 4 high and 8 wide; an orthographic
  // camera still casts perspective rays.
  camera.initialise("Ray", kCameraParams(kVectorF3(1, 1, 1), kVectorF3(0, 1, 0), kVectorF3(1, 0, 0),
                                         kVectorF3(0, 0, 1), 2.0f, 100.0f, 90.0f * kMath::K_DEG_TO_RAD, 2.0f,
                                         kViewport::FULLSCREEN, kCameraParams::PROJECTION_ORTHOGRAPHIC));
  struct Case {
    float x, y;
    kVectorF3 nearPoint;  // relative to the eye
  };
  const Case cases[] = {
      {0.5f, 0.5f, {0, 2, 0}},   // the view direction
      {1.0f, 0.5f, {4, 2, 0}},   // right edge of the near plane
      {0.0f, 0.0f, {-4, 2, 2}},  // top-left corner
      {0.5f, 1.0f, {0, 2, -2}},  // bottom edge
  };
  for (const Case& c : cases) {
    const kRay ray = camera.getViewportRay(c.x, c.y);
    EXPECT_EQ(ray.getOrigin(), kVectorF3(1, 1, 1));
    expectNear(ray.getDirection(), c.nearPoint.normalized(), 1e-5f, "ray direction");
    EXPECT_EQ(ray.getLength(), kMath::K_FLOAT_MAX);
  }
}

TEST(kShakeEffect, AmplitudeFallsToZeroOverTheLifetime) {
  kSystem::srand(1234);
  kShakeEffect shake(40.0f, 2.0f);
  struct Case {
    float dt, bound;
  };
  // Elapsed 0, 0.5, 1, 2, 3: amplitude 40, 30, 20, 0, 0; each offset is within half of it.
  const Case cases[] = {{0.0f, 20.0f}, {0.5f, 15.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};
  bool finishedAtTwo = true;
  float largest = 0.0f;
  for (const Case& c : cases) {
    for (int repeat = 0; repeat < 50; ++repeat) {
      kShakeEffect probe = shake;
      kCameraParams params;
      params.setPosition(kVectorF3(10, 20, 30));
      probe.tick(c.dt, params);
      const kVectorF3 moved = params.getPosition() - kVectorF3(10, 20, 30);
      for (float v : {moved.x, moved.y, moved.z}) {
        EXPECT_LE(std::fabs(v), c.bound + 1e-4f) << probe.getElapsed();
        largest = std::fmax(largest, std::fabs(v));
      }
      EXPECT_EQ(params.getDirection(), kCameraParams().getDirection());
    }
    kCameraParams params;
    shake.tick(c.dt, params);
    if (std::fabs(shake.getElapsed() - 2.0f) < 1e-6f) finishedAtTwo = shake.isFinished();
  }
  EXPECT_FALSE(finishedAtTwo);
  EXPECT_TRUE(shake.isFinished());
  EXPECT_GT(largest, 10.0f);  // the early shakes do move
}

class FakePad : public kInputController {
 public:
  u32 flags = eControllerFlagRemote | eControllerFlagNunchuk;
  float axes[eAnalogAxisCount] = {};
  bool plusPressed = false;
  bool dpad[4] = {};  // left, right, up, down

  u32 getControllerFlags() const override { return flags; }
  bool isButtonPressed(keDigitalButton button) const override { return button == eButtonRemotePlus && plusPressed; }
  bool isButtonDown(keDigitalButton button) const override {
    switch (button) {
      case eButtonRemoteDPadLeft: return dpad[0];
      case eButtonRemoteDPadRight: return dpad[1];
      case eButtonRemoteDPadUp: return dpad[2];
      case eButtonRemoteDPadDown: return dpad[3];
      default: return false;
    }
  }
  bool isButtonReleased(keDigitalButton) const override { return false; }
  float getAnalogButtonValue(keDigitalButton) const override { return 0.0f; }
  float getAnalogAxisValue(keAnalogAxis axis) const override { return axes[axis]; }
  void enableRumble() override {}
  void disableRumble() override {}
  void rumble(float, float) override {}
  void stopRumble() override {}
};

TEST(kFlyController, MovesAlongItsBasis) {
  FakePad pad;
  kFlyController fly(0, 10.0f, 1.0f);
  kCameraParams params;
  struct Step {
    const char* name;
    bool dpad[4];
    float stickX, stickY;
    bool plus;
    kVectorF3 position;  // after the step, dt 0.5
  };
  // Turning happens before moving: the first step turns 0.5 rad towards +x and pitch stays 0.
  const float s = std::sin(0.5f), c = std::cos(0.5f);
  const Step steps[] = {
      {"forward while turning", {false, false, true, false}, 1.0f, 0.0f, false, {5 * s, 5 * c, 0}},
      {"strafe right", {false, true, false, false}, 0.0f, 0.0f, false, {5 * s + 5 * c, 5 * c - 5 * s, 0}},
      {"boosted back", {false, false, false, true}, 0.0f, 0.0f, true, {5 * s + 5 * c - 500 * s, 5 * c - 5 * s - 500 * c, 0}},
  };
  for (const Step& st : steps) {
    for (int i = 0; i < 4; ++i) pad.dpad[i] = st.dpad[i];
    pad.axes[eAxisNunchukX] = st.stickX;
    pad.axes[eAxisNunchukY] = st.stickY;
    pad.plusPressed = st.plus;
    fly.tick(0.5f, params, &pad);
    expectNear(params.getPosition(), st.position, 1e-3f, st.name);
  }
  expectNear(params.getDirection(), kVectorF3(s, c, 0), 1e-5f, "view");
  expectNear(params.getStrafe(), kVectorF3(c, -s, 0), 1e-5f, "right");
  expectNear(params.getUp(), kVectorF3(0, 0, 1), 1e-5f, "up");
}

TEST(kFlyController, PitchStaysWithinAQuarterTurn) {
  FakePad pad;
  kFlyController fly;
  kCameraParams params;
  pad.axes[eAxisNunchukY] = 1.0f;
  for (int i = 0; i < 200; ++i) fly.tick(0.1f, params, &pad);
  EXPECT_FLOAT_EQ(fly.getPitch(), kMath::K_HALF_PI);
  // Looking straight down: forward is -z, up is +y.
  expectNear(params.getDirection(), kVectorF3(0, 0, -1), 1e-5f, "down");
  pad.axes[eAxisNunchukY] = -1.0f;
  for (int i = 0; i < 400; ++i) fly.tick(0.1f, params, &pad);
  EXPECT_FLOAT_EQ(fly.getPitch(), -kMath::K_HALF_PI);
  for (float v : {params.getDirection().getX(), params.getStrafe().getX(), params.getUp().getZ()})
    EXPECT_FALSE(std::isnan(v));
}

TEST(kFlyController, WithoutAControllerRewritesTheOrientation) {
  FakePad pad;
  kFlyController fly(3);
  kCameraParams params;
  pad.axes[eAxisNunchukX] = 1.0f;
  fly.tick(0.25f, params, &pad);
  params.setViewDirection(kVectorF3(0, -1, 0), kVectorF3(0, 0, 1));
  params.setPosition(kVectorF3(7, 8, 9));
  fly.tick(1.0f, params);  // no input system controller at index 3
  expectNear(params.getDirection(), kVectorF3(std::sin(0.25f), std::cos(0.25f), 0), 1e-5f, "kept yaw");
  EXPECT_EQ(params.getPosition(), kVectorF3(7, 8, 9));
}

TEST(kCameraSystem, TicksTheCamerasItOwnsWhileTickable) {
  kCameraSystem system;
  kCamera* camera = system.createCamera("Fly", kCameraParams());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(system.createCamera("Fly", kCameraParams()), nullptr);
  EXPECT_EQ(system.getCamera("Fly"), camera);
  EXPECT_EQ(system.getCamera("Other"), nullptr);
  StepController controller;
  camera->setController(&controller);
  EXPECT_FALSE(system.tick(1.0f));
  system.setTickable(false);
  EXPECT_FALSE(system.tick(1.0f));
  EXPECT_FLOAT_EQ(camera->getOutputParams().getPosition().y, 1.0f);
  const float saved = g_aspectRatio;
  EXPECT_TRUE(system.initialise(1.75f));
  EXPECT_FLOAT_EQ(kCameraParams().getAspectRatio(), 1.75f);
  g_aspectRatio = saved;
}

}  // namespace
