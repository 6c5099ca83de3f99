#include "game/CameraSystem/aFirstPersonCamera.h"

#include <gtest/gtest.h>

#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "tests/game/CameraSystem/CameraTestSupport.h"

namespace {

const float kFpHalfPi = kMath::K_PI / 2.0f;

class FirstPersonCamera : public camtest::OneCameraFixture<aFirstPersonCamera> {
 protected:
  FirstPersonCamera() : OneCameraFixture("FirstPerson") {}
  const kCameraParams& view() const { return camera->getTessericCamera()->getActualParams(); }
};

TEST_F(FirstPersonCamera, FollowsTheEyeAtOnceAndTheRotationOneTickLate) {
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);  // before any reset
  camera->setFocusTarget(*hero);
  hero->firstPersonPosition = kVectorF3(1, 2, 3);
  hero->firstPersonRotation = kVectorF3Spherical(1.0f, 0.0f, kFpHalfPi);  // looking along +x
  camera->tick(1.0f / 60.0f);
  EXPECT_EQ(view().getPosition().x, 1.0f);
  EXPECT_EQ(view().getPosition().z, 3.0f);
  // The first tick still shows the rotation stored at construction (+y).
  EXPECT_NEAR(view().getDirection().getReinterpretedAsVectorF3().y, 1.0f, 1e-5f);
  EXPECT_NEAR(view().getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD, 1e-6f);
  camera->tick(1.0f / 60.0f);
  EXPECT_NEAR(view().getDirection().getReinterpretedAsVectorF3().x, 1.0f, 1e-5f);
  // Released: the last view stays, the far plane and field of view are still written.
  camera->releaseFocusTarget();
  hero->firstPersonPosition = kVectorF3(9, 9, 9);
  camera->tick(1.0f / 60.0f);
  EXPECT_EQ(view().getPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(view().getFar(), camera->getFarDistance());
  camera->reset();
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);
}

TEST_F(FirstPersonCamera, TellsThePlayerWhenItsBlendsEnd) {
  camera->onFocusTransitionEnd();  // no target yet: nobody to tell
  camera->setFocusTarget(*hero);
  camera->onFocusTransitionStart(kCameraParams());
  EXPECT_EQ(hero->firstPersonReady, 0);
  camera->onFocusTransitionEnd();
  camera->onDefocusTransitionStart();
  EXPECT_EQ(hero->thirdPersonReady, 0);
  camera->onDefocusTransitionEnd();
  EXPECT_EQ(hero->firstPersonReady, 1);
  EXPECT_EQ(hero->thirdPersonReady, 1);
  kiGameCameraTransition* blend = nullptr;
  ASSERT_TRUE(camera->createOnFocusTransition(blend));
  ASSERT_TRUE(blend->typeinfo().isKindOf(kBasicGameCameraTransition::s_typeinfo));
  EXPECT_FLOAT_EQ(static_cast<kBasicGameCameraTransition*>(blend)->getDuration(), 0.3f);
  delete blend;
}

TEST_F(FirstPersonCamera, LetsGoOfARemovedTargetAndWithdrawsWhenItGoesFirst) {
  camera->setFocusTarget(*hero);
  ASSERT_NE(manager.getReferenceManager()->findReferents(*hero), nullptr);
  camera->del();
  camera = nullptr;
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*hero), nullptr);
  camera = camtest::makeCamera<aFirstPersonCamera>();
  camera->initialise(kToken("FirstPerson"), preferences);
  camera->setFocusTarget(*hero);
  manager.destroyGameObject(*hero);
  update({});
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  camera->tick(1.0f / 60.0f);  // no dangling player to ask
  hero = nullptr;
}

class DebugFlyCamera : public camtest::OneCameraFixture<aDebugFlyCamera> {
 protected:
  DebugFlyCamera() : OneCameraFixture("DebugFlyCamera") {}
};

TEST_F(DebugFlyCamera, PlacesItselfOnceBesideTheTargetAndKeepsNoTarget) {
  placeHero(kVectorF3(10, 0, 2));
  camera->setFocusTarget(*hero);
  const kCameraParams& params = camera->getTessericCamera()->getActualParams();
  EXPECT_NEAR(params.getPosition().y, 5.0f, 1e-6f);
  EXPECT_NEAR(params.getDirection().getReinterpretedAsVectorF3().y, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(params.getFar(), 1000.0f);
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*hero), nullptr);
}

TEST_F(DebugFlyCamera, SteersOnlyWhileShown) {
  EXPECT_FALSE(camera->isControllerActive());
  camera->onFocusTransitionStart(kCameraParams());
  EXPECT_FALSE(camera->isControllerActive());  // the cut has not ended yet
  camera->onFocusTransitionEnd();
  EXPECT_TRUE(camera->isControllerActive());
  camera->onDefocusTransitionStart();
  EXPECT_FALSE(camera->isControllerActive());
  kiGameCameraTransition* cut = nullptr;
  ASSERT_TRUE(camera->createOnFocusTransition(cut));
  EXPECT_TRUE(cut->typeinfo().isKindOf(kInstantGameCameraTransition::s_typeinfo));
  delete cut;
}

}  // namespace
