#include "engine/core/AnimationSystem/kAnimatedModel.h"

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/core/Math/kFrustum.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;
using rendertest::RecordingRenderer;

class Models : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    renderer_ = new RecordingRenderer;
    renderer_->install();
    ASSERT_NO_FATAL_FAILURE(loadArmModel(data_));
    renderer_->clear();
  }
  void TearDown() override {
    data_.reset();
    // The mesh's asset goes with the asset system, through the renderer.
    ClipFixture::TearDown();
    kRenderer::destroy();
  }
  kAnimationData& clip(const char* name) { return *data_->getAnimation(kToken(name)); }
  static kAnimationParams params(s32 mode = 0, float time = 0.5f, s32 type = 0) {
    kAnimationParams p;
    p.m_blendMode = mode;
    p.m_blendTime = time;
    p.m_blendType = type;
    return p;
  }
  int calls(const std::string& what) const {
    int n = 0;
    for (const std::string& call : renderer_->calls()) n += call.find(what) != std::string::npos;
    return n;
  }
  float armX(const kAnimatedModel& model) const { return model.getModelPose()[1].getTranslate().x; }

  RecordingRenderer* renderer_ = nullptr;
  std::unique_ptr<kAnimatedData> data_;
  kAnimatedModel::tListeners none_;
  kFrustum frustum_;
};

TEST_F(Models, InitialiseMakesTheRendererModelAndDestructionReleasesIt) {
  {
    kAnimatedModel model(*data_, kAnimationState(), 1.0f);
    ASSERT_TRUE(model.initialise(0.0f));
    EXPECT_TRUE(model.getRendererModel().isValid());
    EXPECT_EQ(renderer_->count("createModel"), 1);
    EXPECT_EQ(calls(".setLocalTransforms 0"), 1);  // the model data has no nodes
    EXPECT_EQ(model.getLocalPose().getCount(), 3u);
    model.playAnimation(0.0f, kToken("walk"), params());
    EXPECT_EQ(clip("walk").getRefCount(), 1u);
    model.playAnimation(0.0f, kToken("nope"), params());  // unknown: nothing changes
    EXPECT_EQ(model.getAnimationData(), &clip("walk"));
  }
  EXPECT_EQ(renderer_->count("destroyModel"), 1);
  EXPECT_EQ(clip("walk").getRefCount(), 0u);
  renderer_->m_makesObjects = false;
  kAnimatedModel refused(*data_, kAnimationState(), 1.0f);
  EXPECT_FALSE(refused.initialise(0.0f));
}

TEST_F(Models, PosesOnlyWhenDrawnOrAskedForABone) {
  kAnimatedModel model(*data_, kAnimationState(), 1.0f);
  ASSERT_TRUE(model.initialise(0.0f));
  model.playAnimation(0.0f, kToken("walk"), params());
  // Ticks without use: the state advances, the pose does not.
  for (float t : {0.25f, 0.5f, 1.0f}) {
    EXPECT_TRUE(model.update(t, none_));
    model.animate();
  }
  EXPECT_FLOAT_EQ(model.getState().m_position, 1.0f);
  EXPECT_NEAR(model.getLocalPose()[1].getTranslate().x, 1.0f, 1e-3f);  // still at rest
  EXPECT_EQ(calls(".updateBones"), 0);
  renderer_->clear();
  model.render(kTransform(), frustum_, true, false);
  EXPECT_NEAR(armX(model), 2.0f, 1e-3f);
  EXPECT_EQ(calls(".updateBones"), 1);
  EXPECT_EQ(renderer_->count("renderModel"), 1);
  // Drawn again without an advance: no new bones, unless the model moved.
  model.render(kTransform(), frustum_, true, false);
  EXPECT_EQ(calls(".updateBones"), 1);
  model.render(kTransform(), frustum_, true, true);
  EXPECT_EQ(calls(".updateBones"), 2);
  // A model used since the last pass is evaluated by it.
  model.update(1.5f, none_);
  model.animate();
  EXPECT_NEAR(armX(model), 2.5f, 1e-3f);
  model.update(2.0f, none_);
  model.animate();  // not used since: untouched
  EXPECT_NEAR(armX(model), 2.5f, 1e-3f);
}

TEST_F(Models, BoneQueries) {
  kAnimatedModel model(*data_, kAnimationState(), 1.0f);
  ASSERT_TRUE(model.initialise(0.0f));
  model.playAnimation(0.0f, kToken("walk"), params());
  model.update(1.0f, none_);
  const u32 flags = model.getFlags();
  for (u32 bone : {255u, 3u, 200u}) {
    EXPECT_FALSE(model.updateForTransform(bone, true)) << bone;
    EXPECT_FALSE(model.updateForTransformAtTime(bone, 0.5f, true)) << bone;
  }
  EXPECT_EQ(model.getFlags(), flags);
  EXPECT_EQ(model.getBoneIndex(kToken("hand")), 2u);
  EXPECT_EQ(model.getBoneName(1), kToken("arm"));
  EXPECT_EQ(model.getBoneName(255), kToken());
  ASSERT_TRUE(model.updateForTransform(2, true));
  EXPECT_NEAR(model.getBoneTransform(2).getTranslate().x, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(model.getBoneTransform(2).getTranslate().z, 1.0f);
  ASSERT_TRUE(model.updateForTransformAtTime(1, 0.5f, true));
  EXPECT_NEAR(armX(model), 1.5f, 1e-3f);
  // The next regular query puts the state's own pose back.
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), 2.0f, 1e-3f);
}

TEST_F(Models, OverriddenBonesAreLeftAloneAndOutOfRangeBonesRefused) {
  kAnimatedModel model(*data_, kAnimationState(), 1.0f);
  ASSERT_TRUE(model.initialise(0.0f));
  model.playAnimation(0.0f, kToken("walk"), params());
  const kTransform held(kVectorF3(9.0f, 0.0f, 0.0f), kQuatF4());
  EXPECT_FALSE(model.overrideBone(3, held));    // past the skeleton
  EXPECT_FALSE(model.overrideBone(128, held));  // past the override set
  EXPECT_FALSE(model.overrideBone(255, held));
  EXPECT_TRUE(model.getOverriddenBones().allDisabled());
  ASSERT_TRUE(model.overrideBone(1, held));
  model.update(1.0f, none_);
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), 9.0f, 1e-3f);
  model.releaseBone(1);
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), 2.0f, 1e-3f);
  // An offset composes onto the animated pose.
  ASSERT_TRUE(model.setBoneOffset(1, kTransform(kVectorF3(0.0f, 1.0f, 0.0f), kQuatF4())));
  EXPECT_FALSE(model.setBoneOffset(3, kTransform()));
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(model.getBoneTransform(1).getTranslate().y, 1.0f, 1e-3f);
}

TEST_F(Models, AnUnknownStateNameNeitherAdvancesNorEvaluates) {
  kAnimationState saved;
  saved.reset(0.0f, kToken("gone"), 2.0f, 1.0f, true, false, false);
  kAnimatedModel model(*data_, saved, 1.0f);
  ASSERT_TRUE(model.initialise(0.0f));
  EXPECT_EQ(model.getAnimationData(), nullptr);
  EXPECT_FALSE(model.update(1.0f, none_));
  model.render(kTransform(), frustum_, true, false);
  ASSERT_TRUE(model.updateForTransformAtTime(1, 1.0f, true));
  EXPECT_NEAR(armX(model), 1.0f, 1e-3f);  // at rest
  // A saved state of a known animation resumes where it was.
  kAnimationState walking;
  walking.reset(0.0f, kToken("walk"), 2.0f, 1.0f, true, false, false);
  walking.m_lastUpdateTime = walking.m_position = 0.5f;
  kAnimatedModel resumed(*data_, walking, 1.0f);
  ASSERT_TRUE(resumed.initialise(0.5f));
  resumed.update(1.0f, none_);
  ASSERT_TRUE(resumed.updateForTransform(1, true));
  EXPECT_NEAR(armX(resumed), 2.0f, 1e-3f);
}

TEST_F(Models, BlendWeights) {
  struct Case {
    s32 type;
    float control, t, weight;
  } cases[] = {{0, 0.0f, 0.25f, 0.25f}, {1, 0.0f, 0.25f, 0.15625f}, {1, 0.0f, 0.5f, 0.5f}, {1, 0.25f, 0.5f, 0.5f},
               {1, 0.5f, 0.25f, 3 * 0.5f * 0.25f * 0.5625f + 3 * 0.5f * 0.0625f * 0.75f + 0.015625f}};
  for (const Case& c : cases)
    EXPECT_NEAR(kBlendState::weightAt(c.t, c.type, c.control), c.weight, 1e-6f) << c.type << " " << c.t;
}

class Blended : public Models {
 protected:
  kBlendedModel& make() {
    model_.reset(new (kMemorySystem::getDefaultHeap())
                     kBlendedModel(*data_, kAnimationState(), kAnimationState(), kBlendState(), 1.0f, true));
    EXPECT_TRUE(model_->initialise(0.0f));
    return *model_;
  }
  void TearDown() override {
    model_.reset();
    Models::TearDown();
  }
  std::unique_ptr<kBlendedModel> model_;
};

TEST_F(Blended, CrossFadeRunsBothAnimationsThenSwaps) {
  kBlendedModel& model = make();
  kAnimationParams walk = params();
  walk.m_loop = true;
  model.playAnimation(0.0f, kToken("walk"), walk);
  model.update(0.5f, none_);
  model.playAnimation(0.5f, kToken("still"), params(1, 0.5f));
  EXPECT_EQ(model.getAnimationData(), &clip("walk"));
  EXPECT_EQ(model.getSecondAnimationData(), &clip("still"));
  model.update(0.75f, none_);
  EXPECT_FLOAT_EQ(model.m_blend.m_weight, 0.5f);
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), (1.75f + 5.0f) / 2, 1e-3f);  // halfway between the two
  model.update(1.0f, none_);  // the blend time is reached: the incoming animation takes over
  EXPECT_EQ(model.m_blend.m_mode, 0);
  EXPECT_EQ(model.getAnimationData(), &clip("still"));
  EXPECT_EQ(model.getSecondAnimationData(), nullptr);
  EXPECT_EQ(clip("walk").getRefCount(), 0u);
  EXPECT_EQ(model.getState().m_name, kToken("still"));
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), 5.0f, 1e-3f);
  // Once the primary has finished, a cross-fade request plays at once, unblended.
  model.update(3.0f, none_);
  ASSERT_TRUE(model.getState().isFinished());
  model.playAnimation(3.0f, kToken("walk"), params(1, 0.5f));
  EXPECT_EQ(model.m_blend.m_mode, 0);
  EXPECT_EQ(model.getAnimationData(), &clip("walk"));
  EXPECT_EQ(model.getSecondAnimationData(), nullptr);
  model.update(4.0f, none_);
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), 2.0f, 1e-3f);
}

TEST_F(Blended, AStaleCrossFadeModeWithoutSecondDataPlaysUnblended) {
  kBlendedModel& model = make();
  model.playAnimation(0.0f, kToken("walk"), params());
  model.m_blend.m_mode = 1;  // as restored from a saved blend whose data is gone
  EXPECT_TRUE(model.update(1.0f, none_));
  EXPECT_EQ(model.m_blend.m_mode, 0);
  ASSERT_TRUE(model.updateForTransformAtTime(1, 1.0f, true));
  EXPECT_NEAR(armX(model), 2.0f, 1e-3f);
}

TEST_F(Blended, PoseBlendKeepsItsFirstSnapshot) {
  kBlendedModel& model = make();
  model.playAnimation(0.0f, kToken("walk"), params());
  model.update(1.0f, none_);
  ASSERT_TRUE(model.updateForTransform(1, true));  // local arm at 2
  model.playAnimation(1.0f, kToken("still"), params(2, 1.0f));
  ASSERT_EQ(model.getSnapshot().getCount(), 3u);
  EXPECT_NEAR(model.getSnapshot()[1].getTranslate().x, 2.0f, 1e-3f);
  model.playAnimation(1.0f, kToken("walk"), params(2, 1.0f));  // a second request keeps it
  EXPECT_NEAR(model.getSnapshot()[1].getTranslate().x, 2.0f, 1e-3f);
  model.update(1.5f, none_);
  EXPECT_FLOAT_EQ(model.m_blend.m_weight, 0.5f);
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), (2.0f + 1.5f) / 2, 1e-3f);
  model.update(2.0f, none_);  // ends: the snapshot goes
  EXPECT_EQ(model.m_blend.m_mode, 0);
  EXPECT_EQ(model.getSnapshot().getCount(), 0u);
  // A negative blend time never ends; the owner sets the weight.
  model.playAnimation(2.0f, kToken("still"), params(2, -1.0f));
  model.m_blend.m_weight = 1.0f;
  model.update(10.0f, none_);
  EXPECT_EQ(model.m_blend.m_mode, 2);
  ASSERT_TRUE(model.updateForTransform(1, true));
  EXPECT_NEAR(armX(model), 5.0f, 1e-3f);
}

}  // namespace
