#include "game/CameraSystem/aScriptedCamera.h"

#include <gtest/gtest.h>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"
#include "tests/support/GameCameraProbe.h"

namespace {

using camtest::expectNear;

class ScriptedCamera : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    camtest::LevelCameraFixture::SetUp();
    registerFactory_aScriptedCamera();
    tGameCameraProbe::registerClass();
    camera = create<aScriptedCamera>("aScriptedCamera", "SCRIPTED_SEQUENCE");
    ASSERT_NE(camera, nullptr);
  }
  const kCameraParams& view() const { return camera->getTessericCamera()->getActualParams(); }
  aScriptedCamera* camera = nullptr;
};

TEST_F(ScriptedCamera, IsMadeByNameWithItsDefaults) {
  EXPECT_STREQ(camera->typeinfo().name, "aScriptedCamera");
  EXPECT_EQ(camera->typeinfo().parent, nullptr);
  EXPECT_EQ(camera->getThunk("kiGameCamera"), 0);
  EXPECT_EQ(camera->getThunk("kiGameObjectReferent"), -1);
  EXPECT_EQ(camera->getThunk(nullptr), -1);
  EXPECT_EQ(camera->getTessericCamera()->getName(), kToken("aScriptedCamera"));
  expectNear(camera->getPosition(), kVectorF3());
  expectNear(camera->getViewDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);
  EXPECT_FLOAT_EQ(view().getNear(), 1.0f);
}

TEST_F(ScriptedCamera, ShowsTheGivenPoseFromTheNextTick) {
  camera->tick(1.0f / 60.0f);
  camera->setPositionAndOrientation(kVectorF3(1.0f, 2.0f, 3.0f), kVectorF3(1.0f, 0.0f, 0.0f), 250.0f);
  // Stored, not yet shown.
  expectNear(view().getPosition(), kVectorF3());
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), kVectorF3(1.0f, 2.0f, 3.0f));
  expectNear(view().getDirection().getReinterpretedAsVectorF3(), kVectorF3(1.0f, 0.0f, 0.0f));
  expectNear(view().getUp().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(view().getFar(), 250.0f);
  // A second tick without a new pose changes nothing.
  const kCameraParams before = view();
  camera->tick(1.0f / 60.0f);
  expectNear(view().getPosition(), before.getPosition());
  expectNear(view().getDirection().getReinterpretedAsVectorF3(), before.getDirection().getReinterpretedAsVectorF3());
  EXPECT_FLOAT_EQ(view().getFar(), before.getFar());
  EXPECT_FLOAT_EQ(view().getFovVerticalRad(), before.getFovVerticalRad());
}

TEST_F(ScriptedCamera, TheFieldOfViewReturnsToFortyFiveDegreesEachTick) {
  camera->setPositionAndOrientation(kVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f), 100.0f);
  camera->getTessericCamera()->getActualParams().setFovVerticalRad(1.2f);
  camera->tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(view().getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
}

TEST_F(ScriptedCamera, TheFocusPointIsAHundredUnitsAheadAndTargetsAreIgnored) {
  camera->setPositionAndOrientation(kVectorF3(1.0f, 2.0f, 3.0f), kVectorF3(0.0f, 1.0f, 0.0f), 100.0f);
  expectNear(camera->getFocusPoint(), kVectorF3(1.0f, 102.0f, 3.0f));
  camera->setFocusTarget(*target);
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  camera->releaseFocusTarget();
  camera->reset(kTransform(kVectorF3(9.0f, 9.0f, 9.0f), kQuatF4(), 1.0f));
  expectNear(camera->getFocusPoint(), kVectorF3(1.0f, 102.0f, 3.0f));
}

TEST_F(ScriptedCamera, CutsInAndOut) {
  for (bool focus : {true, false}) {
    SCOPED_TRACE(focus);
    kiGameCameraTransition* transition = nullptr;
    ASSERT_TRUE(focus ? camera->createOnFocusTransition(transition) : camera->createOnDefocusTransition(transition));
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->typeinfo().isKindOf(kInstantGameCameraTransition::s_typeinfo));
    // No cut time and no hold: over before it starts.
    EXPECT_TRUE(transition->hasFinished());
    delete transition;
  }
  // Through the manager: shown over a level camera at once, and left at once.
  tGameCameraProbe* level = static_cast<tGameCameraProbe*>(cameras.createCamera(
      kToken(tGameCameraProbe::className()), kToken("level"), kToken("LEVEL_SPECIAL"), 0, true));
  ASSERT_NE(level, nullptr);
  level->m_view.setPosition(kVectorF3(50.0f, 0.0f, 0.0f));
  cameras.tick(1.0f / 60.0f);
  camera->setPositionAndOrientation(kVectorF3(-5.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), 100.0f);
  cameras.setCameraEnabled(*camera, true);
  cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getTransition(), nullptr);
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("SCRIPTED_SEQUENCE"));
  ASSERT_NE(cameras.getCurrentCamera(), nullptr);
  expectNear(cameras.getCurrentCamera()->getOutputParams().getPosition(), kVectorF3(-5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(camera->getAlphaPropHandler().isEnabled());
  cameras.setCameraEnabled(*camera, false);
  cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getTransition(), nullptr);
  EXPECT_FALSE(camera->getAlphaPropHandler().isEnabled());
  expectNear(cameras.getCurrentCamera()->getOutputParams().getPosition(), kVectorF3(50.0f, 0.0f, 0.0f));
}

}  // namespace
