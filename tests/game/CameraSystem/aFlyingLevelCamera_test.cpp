#include "game/CameraSystem/aFlyingLevelCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"

namespace {

using camtest::expectNear;

// A rail of three nodes 100 units apart along a direction, all of one rotation.
struct tRail {
  kVectorF3 step;
  kQuatF4 rotation;
};

class FlyingLevelCamera : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    registerFactory_aRailSplineNodeArchetype();
    registerFactory_aRailSplineFollowerArchetype();
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
    manager.registerGameObjectSystem(*aRailSplineManager::get());
    camtest::LevelCameraFixture::SetUp();
    registerFactory_aFlyingLevelCamera();
    camera = create<aFlyingLevelCamera>("aFlyingLevelCamera", "PLAYER_MAIN", true);
    ASSERT_NE(camera, nullptr);
  }
  void TearDown() override {
    camtest::LevelCameraFixture::TearDown();
    aRailSplineManager::destroy();
  }
  void beforeLoad(std::vector<kGameObjectRecord*>& placed) override {
    owner.add("SplineNode",
              "inherits Thing;\noverride string typeName = \"aRailSplineNode\";\n"
              "override string[] objectMask = {\"SplineNode\"};\nfloat sequenceNumber = 0.0;\n");
    owner.add("SplineFollower", "inherits Thing;\noverride string typeName = \"aRailSplineFollower\";\n");
    for (s32 i = 0; i < 3; ++i) {
      kGameObjectRecord* node = place("SplineNode", ("node" + std::to_string(i)).c_str(), 10 + i,
                                      kTransform(railShape.step * static_cast<float>(i), railShape.rotation, 1.0f));
      setInstanceValue(node, "sequenceNumber", kDDFVariant(static_cast<float>(i + 1)));
      placed.push_back(node);
    }
  }
  // Starts the rail as the flying player does: the previous frame's transform is the start.
  void startRail() {
    aRailSplineManager& rail = *aRailSplineManager::get();
    rail.initialise(level);
    ASSERT_NE(rail.getFollower(), nullptr);
    rail.setSplineSpeed(10.0f);
    rail.initialiseSplineTransform();
    rail.setSplineIndex(0);
  }
  void railFrame(float dt) {
    aRailSplineManager& rail = *aRailSplineManager::get();
    rail.getFollower()->tick(dt);
    rail.tick(dt);
  }
  const kCameraParams& view() const { return camera->getTessericCamera()->getActualParams(); }

  tRail railShape = {kVectorF3(0.0f, -100.0f, 0.0f), kQuatF4()};
  aFlyingLevelCamera* camera = nullptr;
};

TEST_F(FlyingLevelCamera, IsAKindOfGameCamera) {
  EXPECT_STREQ(camera->typeinfo().name, "aFlyingLevelCamera");
  EXPECT_TRUE(camera->typeinfo().isKindOf(kiGameCamera::s_typeinfo));
  EXPECT_GE(camera->getThunk("kiGameObjectReferent"), 0);
  kiGameCameraTransition* transition = nullptr;
  ASSERT_TRUE(camera->createOnFocusTransition(transition));
  EXPECT_FLOAT_EQ(static_cast<kBasicGameCameraTransition*>(transition)->getDuration(), 1.0f);
  delete transition;
}

TEST_F(FlyingLevelCamera, RidesTheRailOfAnIdentityFrame) {
  startRail();
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), kVectorF3(0.0f, 150.0f, 10.0f));
  expectNear(view().getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, -270.0f, -10.0f).normalized());
  EXPECT_GT(view().getUp().getReinterpretedAsVectorF3().z, 0.99f);
  EXPECT_FLOAT_EQ(view().getFovVerticalRad(), 90.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(view().getFar(), 10000.0f);
  expectNear(camera->getFocusPoint(), kVectorF3(0.0f, -120.0f, 0.0f));
  // A reset with any transform leaves the view to the rail.
  camera->reset(kTransform(kVectorF3(500.0f, 0.0f, 0.0f), camtest::quarterTurnZ(), 1.0f));
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), kVectorF3(0.0f, 150.0f, 10.0f));
}

class FlyingLevelCameraTurned : public FlyingLevelCamera {
 protected:
  void SetUp() override {
    railShape = {kVectorF3(100.0f, 0.0f, 0.0f), camtest::quarterTurnZ()};
    FlyingLevelCamera::SetUp();
  }
};

TEST_F(FlyingLevelCameraTurned, TurnsWithTheRail) {
  startRail();
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), kVectorF3(-150.0f, 0.0f, 10.0f));
  expectNear(camera->getFocusPoint(), kVectorF3(120.0f, 0.0f, 0.0f));
  expectNear(view().getDirection().getReinterpretedAsVectorF3(), kVectorF3(270.0f, 0.0f, -10.0f).normalized());
}

class FlyingLevelCameraBanked : public FlyingLevelCamera {
 protected:
  void SetUp() override {
    // Rolled about the frame's Y, along which the rail runs.
    railShape = {kVectorF3(0.0f, -100.0f, 0.0f), kQuatF4(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f))};
    FlyingLevelCamera::SetUp();
  }
};

TEST_F(FlyingLevelCameraBanked, RollsWithTheRail) {
  startRail();
  // Two frames on: the previous frame's transform carries the nodes' roll.
  railFrame(1.0f / 60.0f);
  railFrame(1.0f / 60.0f);
  const kTransform& rail = aRailSplineManager::get()->getOldSplineTransform();
  const kVectorF3 frameUp = rail.getRotate().rotated(kVectorF3(0.0f, 0.0f, 1.0f));
  ASSERT_NEAR(frameUp.x, std::sin(0.5f), 1e-3f);
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), rail.getTranslate() + rail.getRotate().rotated(kVectorF3(0.0f, 150.0f, 10.0f)));
  // The frame's up is the hint: the view's right lies across it and its up leans with it.
  EXPECT_NEAR(view().getStrafe().getReinterpretedAsVectorF3().dot(frameUp), 0.0f, 1e-4f);
  EXPECT_GT(view().getUp().getReinterpretedAsVectorF3().dot(frameUp), 0.99f);
  EXPECT_NEAR(view().getUp().getReinterpretedAsVectorF3().x, std::sin(0.5f), 1e-2f);
}

TEST_F(FlyingLevelCamera, FollowsTheRailWithOrWithoutATarget) {
  startRail();
  camera->setFocusTarget(*target);
  EXPECT_TRUE(referenced(*target));
  camera->releaseFocusTarget();
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  EXPECT_FALSE(referenced(*target));
  railFrame(1.0f / 60.0f);
  railFrame(1.0f / 60.0f);
  camera->tick(1.0f / 60.0f);
  const kTransform& rail = aRailSplineManager::get()->getOldSplineTransform();
  expectNear(view().getPosition(), rail.getTranslate() + kVectorF3(0.0f, 150.0f, 10.0f));
  // A destroyed target is let go; a destroyed camera is never told.
  camera->setFocusTarget(*target);
  destroy(*target);
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  camera->setFocusTarget(*other);
  cameras.destroyCamera(*camera);
  cameras.tick(1.0f / 60.0f);
  cameras.tick(1.0f / 60.0f);
  EXPECT_FALSE(referenced(*other));
  destroy(*other);
}

TEST_F(FlyingLevelCamera, WithoutARailTheLastViewStaysAndTheCameraStillTicks) {
  startRail();
  camera->tick(1.0f / 60.0f);
  aRailSplineManager* rail = aRailSplineManager::get();
  aRailSplineManager::set(nullptr);
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), kVectorF3(0.0f, 150.0f, 10.0f));
  expectNear(camera->getFocusPoint(),
             kVectorF3(0.0f, 150.0f, 10.0f) + view().getDirection().getReinterpretedAsVectorF3() * 120.0f);
  // The engine camera is still ticked: its output follows its input.
  camera->getTessericCamera()->getActualParams().setPosition(kVectorF3(1.0f, 2.0f, 3.0f));
  camera->tick(1.0f / 60.0f);
  expectNear(camera->getTessericCamera()->getOutputParams().getPosition(), kVectorF3(1.0f, 2.0f, 3.0f));
  aRailSplineManager::set(rail);
}

}  // namespace
