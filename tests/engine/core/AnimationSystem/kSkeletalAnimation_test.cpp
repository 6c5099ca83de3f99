#include "engine/core/AnimationSystem/kAnimationDrive.h"
#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/AnimationSystem/kSkeletalAnimation.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"

namespace {

using namespace qvtest;

// A root that walks 4 units along x in 2 seconds, an arm that slides from 1 to 3 and a hand
// that no clip animates; "still" holds the arm at 1.
const char* const kSkeleton = R"(
bone root -1 0 0 0
bone arm 0 1 0 0
bone hand 1 0 1 0
clip walk 2
pos root 0 0 0 0
pos root 2 4 0 0
pos arm 0 1 0 0
pos arm 2 3 0 0
clip still 2
pos arm 0 1 0 0
pos arm 2 1.0001 0 0
)";

class Skeletal : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    qvtools::AnimationSet set;
    std::string error;
    ASSERT_TRUE(qvtools::parseAnimationText(kSkeleton, set, error)) << error;
    // Two bones both claim the walk's arm track: more bones than the still clip has tracks.
    qvtools::Clip greedy = set.clips[1];
    greedy.boneMap = {255, 0, 0};
    start({{"m.kmf", qvtools::buildModelData(set.model)},
           {"walk.kaf", clipFile(set.clips[0])},
           {"still.kaf", clipFile(set.clips[1])},
           {"greedy.kaf", clipFile(greedy)}});
    model_.reset(new (kMemorySystem::getDefaultHeap()) kAnimationModelData(path("m.kmf")));
    model_->load(true);
    ASSERT_TRUE(model_->isLoaded());
    for (const char* name : {"walk.kaf", "still.kaf", "greedy.kaf"}) {
      kAnimationData& clip = loadClip(name);
      ASSERT_TRUE(clip.isLoaded()) << name;
      clip.incRefCount();
    }
  }
  void TearDown() override {
    for (auto& clip : clips_) clip->decRefCount();
    model_.reset();
    ClipFixture::TearDown();
  }
  kAnimationData& walk() { return *clips_[0]; }
  kAnimationData& still() { return *clips_[1]; }
  kAnimationData& greedy() { return *clips_[2]; }

  std::unique_ptr<kAnimationModelData> model_;
  kSkeletalAnimation::tPose local_, model_pose_, noOffsets_;
  kSkeletalAnimation::tOverrides none_;
};

void expectNear(const kVectorF3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-3f);
  EXPECT_NEAR(v.y, y, 1e-3f);
  EXPECT_NEAR(v.z, z, 1e-3f);
}

TEST_F(Skeletal, PosesAnimatedBonesAndDerivesModelSpace) {
  kSkeletalAnimation skeleton(*model_);
  skeleton.reset(walk());
  skeleton.setup(local_, model_pose_);
  ASSERT_EQ(local_.getCount(), 3u);
  skeleton.update(1.0f, local_, noOffsets_, none_, nullptr, 0.0f, 0.0f);
  skeleton.effect(local_, model_pose_, nullptr, nullptr);
  expectNear(local_[0].getTranslate(), 0, 0, 0);  // the root is the drive's
  expectNear(local_[1].getTranslate(), 2, 0, 0);
  expectNear(local_[2].getTranslate(), 0, 1, 0);  // unmapped: at rest
  expectNear(model_pose_[2].getTranslate(), 2, 1, 0);
  skeleton.destroy(local_, model_pose_);
  EXPECT_EQ(local_.getCount(), 0u);
}

TEST_F(Skeletal, OverriddenBonesKeepTheirPoseAndOffsetsCompose) {
  kSkeletalAnimation skeleton(*model_);
  skeleton.reset(walk());
  skeleton.setup(local_, model_pose_);
  kSkeletalAnimation::tPose offsets;
  offsets.setCount(3, kTransform(kVectorF3(10, 0, 0), kQuatF4()));
  kSkeletalAnimation::tOverrides overrides;
  overrides.setBit(1);
  local_[1] = kTransform(kVectorF3(7, 7, 7), kQuatF4());
  skeleton.update(1.0f, local_, offsets, overrides, nullptr, 0.0f, 0.0f);
  skeleton.effect(local_, model_pose_, nullptr, nullptr);
  expectNear(local_[1].getTranslate(), 7, 7, 7);   // no pose, no offset
  expectNear(local_[2].getTranslate(), 10, 1, 0);  // rest followed by its offset
  expectNear(model_pose_[2].getTranslate(), 17, 8, 7);
}

TEST_F(Skeletal, BlendsTowardTheOtherAnimation) {
  kSkeletalAnimation walking(*model_), standing(*model_);
  walking.reset(walk());
  standing.reset(still());
  walking.setup(local_, model_pose_);
  for (const auto& c : {std::pair{0.0f, 3.0f}, std::pair{0.5f, 2.0f}, std::pair{1.0f, 1.0f}}) {
    walking.update(2.0f, local_, noOffsets_, none_, &standing, 0.0f, c.first);
    EXPECT_NEAR(local_[1].getTranslate().x, c.second, 1e-3f) << c.first;
  }
}

// A map that hands out more bones than the clip has tracks stops when the tracks run out.
TEST_F(Skeletal, BoneMapBeyondTheTracksLeavesTheRestUnanimated) {
  ASSERT_EQ(greedy().getBoneTrackCount(), 1u);
  kSkeletalAnimation skeleton(*model_);
  skeleton.reset(greedy());
  EXPECT_NE(skeleton.getBoneInterpolator(1), nullptr);
  EXPECT_EQ(skeleton.getBoneInterpolator(2), nullptr);
  EXPECT_EQ(skeleton.getBoneInterpolator(200), nullptr);
  skeleton.setup(local_, model_pose_);
  skeleton.update(1.0f, local_, noOffsets_, none_, nullptr, 0.0f, 0.0f);
  expectNear(local_[2].getTranslate(), 0, 1, 0);
}

// The drive follows the root, also across a wrap.
TEST_F(Skeletal, DriveGathersRootMotionAcrossLoops) {
  kSkeletalAnimation skeleton(*model_);
  skeleton.reset(walk());
  kAnimationDrive drive(skeleton);
  kAnimationState state;
  kAnimationState::tListeners none;
  state.reset(0.0f, kToken("walk"), 2.0f, 1.0f, true, false, false);
  state.update(walk(), 0.0f, 1.0f, none, &drive);
  drive.clear();
  state.update(walk(), 1.5f, 1.0f, none, &drive);
  expectNear(drive.m_delta.getTranslate(), 3, 0, 0);
  drive.clear();
  state.update(walk(), 2.5f, 1.0f, none, &drive);  // 1.5 to the end, then 0 to 0.5
  expectNear(drive.m_delta.getTranslate(), 2, 0, 0);
  kAnimationDrive still(skeleton);
  drive.blend(still, 0.5f);
  expectNear(drive.m_delta.getTranslate(), 1, 0, 0);
}

}  // namespace
