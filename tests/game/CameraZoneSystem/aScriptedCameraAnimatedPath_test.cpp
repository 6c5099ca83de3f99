#include "game/CameraZoneSystem/aScriptedCameraAnimatedPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/Math/kMath.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "tests/game/CameraZoneSystem/CameraZoneTestSupport.h"

namespace {

using camtest::expectNear;
using proptest::tPlays;

class Listener : public kiAnimationStateListener {};

// Clip keys are quantised: positions are good to about a thousandth.
void expectSameTransform(const kTransform& actual, const kTransform& expected) {
  expectNear(actual.getTranslate(), expected.getTranslate(), 1e-3f);
  EXPECT_NEAR(actual.getScale(), expected.getScale(), 1e-5f);
  // q and -q are the same turn.
  EXPECT_NEAR(std::fabs(actual.getRotate().dot(expected.getRotate())), 1.0f, 1e-5f);
}

const kTransform kPlaced(kVectorF3(10.0f, 0.0f, 0.0f), camtest::quarterTurnZ(), 2.0f);

class AnimatedPath : public camzonetest::CameraZoneFixture {};

TEST_F(AnimatedPath, TakesItsPropAndListensToIt) {
  aScriptedCameraAnimatedPath* path = makePath(kPlaced);
  ASSERT_NE(path, nullptr) << error;
  EXPECT_EQ(path->getPropInstance(), &prop);
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 1);
  ASSERT_EQ(prop.getListeners().getCount(), 1);
  EXPECT_EQ(prop.getListeners()[0], static_cast<kiAnimationStateListener*>(path));
  EXPECT_EQ(path->getAttachmentPointInstance(), &prop);
  EXPECT_EQ(path->getDefaultAttachmentBone(), kToken("AnimNode"));
  expectSameTransform(path->getInitialTransform(), kPlaced);
  EXPECT_GE(path->getThunk("kiAnimationStateListener"), 0);
  EXPECT_GE(path->getThunk("kiEventListener"), 0);
  EXPECT_EQ(path->getThunk("aiTriggerZoneComponentOwner"), -1);
  EXPECT_TRUE(path->typeinfo().isKindOf(kGameObject::s_typeinfo));
  EXPECT_EQ(path->getBoneIDFromName(kToken("AnimNode")), 1u);
  EXPECT_EQ(path->getBoneIDFromName(kToken("Nothing")), 255u);
  // Never started: finished, and nothing is played.
  EXPECT_TRUE(path->hasFinishedPath());
  EXPECT_TRUE(prop.take().empty());
}

TEST_F(AnimatedPath, APropItemThatIsMissingFailsAndOneThatNamesNoPropLeavesItWithout) {
  EXPECT_EQ(make<aScriptedCameraAnimatedPath>("Path", "missing"), nullptr);
  EXPECT_NE(error.find("Could not get item: propInstance"), std::string::npos) << error;
  aScriptedCameraAnimatedPath* bare = make<aScriptedCameraAnimatedPath>("Path", "bare", kPlaced, nullptr, true);
  ASSERT_NE(bare, nullptr) << error;
  EXPECT_EQ(bare->getPropInstance(), nullptr);
  EXPECT_EQ(bare->getBoneIDFromName(kToken("AnimNode")), 255u);
  // Nothing can end a fly-through on it: it never starts following.
  bare->startFollowinPath();
  EXPECT_TRUE(bare->hasFinishedPath());
  bare->tick(1.0f / 60.0f);
  bare->onLevelProgressionAdvance();
  expectSameTransform(bare->getTransform(), kPlaced);
}

TEST_F(AnimatedPath, PlaysActiveOnceAndIdlesWhenItEnds) {
  aScriptedCameraAnimatedPath* path = makePath();
  ASSERT_NE(path, nullptr) << error;
  path->startFollowinPath();
  path->startFollowinPath();
  EXPECT_EQ(prop.take(), tPlays{"Active +"});
  EXPECT_FLOAT_EQ(prop.lastParams.m_playSpeed, 1.0f);
  EXPECT_FLOAT_EQ(prop.lastParams.m_blendTime, 0.1f);
  EXPECT_FALSE(prop.lastParams.m_loop);
  EXPECT_FALSE(path->hasFinishedPath());
  // Ends of other clips, "Inactive" among them, change nothing.
  for (const char* other : {"Inactive", "Idle", ""}) {
    path->onAnimationEnd(kToken(other));
    EXPECT_FALSE(path->hasFinishedPath()) << other;
  }
  EXPECT_TRUE(prop.take().empty());
  prop.finishAll();
  EXPECT_TRUE(path->hasFinishedPath());
  EXPECT_EQ(prop.take(), tPlays{"Inactive + loop"});
  EXPECT_FLOAT_EQ(prop.lastParams.m_playSpeed, 0.001f);
  EXPECT_FLOAT_EQ(prop.lastParams.m_blendTime, 0.1f);
  // Ready to play again.
  path->startFollowinPath();
  EXPECT_EQ(prop.take(), tPlays{"Active +"});
}

TEST_F(AnimatedPath, EveryCheckpointHandlerEndsFollowing) {
  aScriptedCameraAnimatedPath* path = makePath();
  ASSERT_NE(path, nullptr) << error;
  void (aScriptedCameraAnimatedPath::*handlers[])() = {
      &aScriptedCameraAnimatedPath::onLevelProgressionAdvance,
      &aScriptedCameraAnimatedPath::onLevelProgressionBackTrackInitialiseState,
      &aScriptedCameraAnimatedPath::onLevelProgressionBackTrackPostInitialiseState};
  for (auto handler : handlers) {
    path->startFollowinPath();
    prop.take();
    (path->*handler)();
    EXPECT_TRUE(path->hasFinishedPath());
    EXPECT_EQ(prop.take(), tPlays{"Inactive + loop"});
  }
}

TEST_F(AnimatedPath, FollowsTheBoneComposedWithItsPlacement) {
  aScriptedCameraAnimatedPath* path = makePath(kPlaced);
  ASSERT_NE(path, nullptr) << error;
  path->startFollowinPath();
  // At the clip's start the bone is at the model's origin, unturned: the path stays placed.
  poseAt(0.0f);
  path->tick(1.0f / 60.0f);
  expectSameTransform(path->getTransform(), kPlaced);
  // Half way the bone is at (5, 0, 0), turned an eighth: scaled by 2 and turned a quarter
  // with the placement, then moved to it.
  poseAt(1.0f);
  path->tick(1.0f / 60.0f);
  const kQuatF4 eighth = camtest::turnZ(kMath::K_PI * 0.25f);
  expectSameTransform(path->getTransform(),
                      kTransform(kVectorF3(10.0f, 10.0f, 0.0f), camtest::quarterTurnZ() * eighth, 2.0f));
  // Composed with the placement again, never with where it stands now.
  path->tick(1.0f / 60.0f);
  expectNear(path->getPosition(), kVectorF3(10.0f, 10.0f, 0.0f), 1e-3f);
}

TEST_F(AnimatedPath, AnInactiveOrRestingPropLeavesThePathWhereItIs) {
  aScriptedCameraAnimatedPath* path = makePath(kPlaced);
  ASSERT_NE(path, nullptr) << error;
  path->startFollowinPath();
  poseAt(1.0f);
  path->tick(1.0f / 60.0f);
  const kVectorF3 reached = path->getPosition();
  poseAt(2.0f);
  prop.setActive(false);
  path->tick(1.0f / 60.0f);
  expectNear(path->getPosition(), reached);
  prop.setActive(true);
  prop.setPropertyMask(0u);
  path->tick(1.0f / 60.0f);
  expectNear(path->getPosition(), reached);
  prop.setPropertyMask(kInstance::ePropertyAnimating);
  path->tick(1.0f / 60.0f);
  expectNear(path->getPosition(), kVectorF3(10.0f, 20.0f, 0.0f), 1e-3f);
}

TEST_F(AnimatedPath, WithoutTheBoneItNeverMovesAndStillFinishes) {
  aScriptedCameraAnimatedPath* path = makePath(
      kPlaced, "bone root -1 0 0 0\nbone Other 0 0 0 0\nclip Active 2\npos Other 0 0 0 0\npos Other 2 10 0 0\n");
  ASSERT_NE(path, nullptr) << error;
  path->startFollowinPath();
  poseAt(1.0f);
  path->tick(1.0f / 60.0f);
  expectSameTransform(path->getTransform(), kPlaced);
  prop.finishAll();
  EXPECT_TRUE(path->hasFinishedPath());
}

TEST_F(AnimatedPath, APropWithoutTheActiveClipIsNeverFollowedAndSaysSo) {
  aScriptedCameraAnimatedPath* path = makePath(kPlaced, camzonetest::kPathModel, "Elsewhere");
  ASSERT_NE(path, nullptr) << error;
  testing::internal::CaptureStderr();
  path->startFollowinPath();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(path->hasFinishedPath());
  EXPECT_TRUE(prop.take().empty()) << "nothing to play";
  EXPECT_NE(said.find("path: its prop has no \"Active\" animation"), std::string::npos) << said;
  // A model that comes only after the start is checked once it is there.
  prop.lend(nullptr);
  path->startFollowinPath();
  EXPECT_FALSE(path->hasFinishedPath()) << "nothing to tell yet";
  EXPECT_EQ(prop.take(), tPlays{"Active +"});
  prop.lend(playing.model.get());
  testing::internal::CaptureStderr();
  path->tick(1.0f / 60.0f);
  said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(path->hasFinishedPath());
  EXPECT_NE(said.find("no \"Active\" animation"), std::string::npos) << said;
}

// A prop of an element still loading, which has no model yet.
class AnimatedPathOverALoadingProp : public AnimatedPath {
 protected:
  camzonetest::LoadingPropElement element;
  proptest::FakeProp loading{element};
};

// A model still to come is waited for; once the prop's element has failed to load, the next
// tick ends the fly-through and says why, and asking again is refused at once.
TEST_F(AnimatedPathOverALoadingProp, APropWhoseModelCannotBeMadeEndsTheFlyThroughAndSaysSo) {
  loading.setActive(true);
  aScriptedCameraAnimatedPath* path = make<aScriptedCameraAnimatedPath>("Path", "slow", kPlaced, &loading, true);
  ASSERT_NE(path, nullptr) << error;
  path->startFollowinPath();
  path->tick(1.0f / 60.0f);
  EXPECT_FALSE(path->hasFinishedPath()) << "the model may still come";
  EXPECT_EQ(loading.take(), tPlays{"Active +"});
  element.fail();
  testing::internal::CaptureStderr();
  path->tick(1.0f / 60.0f);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(path->hasFinishedPath());
  EXPECT_NE(said.find("slow: its prop's model cannot be made"), std::string::npos) << said;
  EXPECT_EQ(loading.take(), tPlays{"Inactive + loop"});
  expectSameTransform(path->getTransform(), kPlaced);
  testing::internal::CaptureStderr();
  path->startFollowinPath();
  said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(path->hasFinishedPath());
  EXPECT_TRUE(loading.take().empty()) << "nothing to play";
  EXPECT_NE(said.find("its prop's model cannot be made"), std::string::npos) << said;
}

TEST_F(AnimatedPath, DestructionStopsListeningAndRemovesTheProp) {
  Listener before;
  Listener after;
  prop.registerListener(before);
  aScriptedCameraAnimatedPath* path = makePath();
  ASSERT_NE(path, nullptr) << error;
  prop.registerListener(after);
  ASSERT_EQ(prop.getListeners().getCount(), 3);
  destroy(*path);
  ASSERT_EQ(prop.getListeners().getCount(), 2);
  EXPECT_EQ(prop.getListeners()[0], &before);
  EXPECT_EQ(prop.getListeners()[1], &after);
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  prop.unregisterListener(before);
  prop.unregisterListener(after);
}

}  // namespace
