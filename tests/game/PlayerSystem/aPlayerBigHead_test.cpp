// The big-head cheat's bone modifiers: every listed bone the model has is scaled, bones it
// lacks are skipped, and an empty list changes nothing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "game/PlayerSystem/aPlayer.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;

class BigHead : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    renderer_ = new rendertest::RecordingRenderer;
    renderer_->install();
    ASSERT_NO_FATAL_FAILURE(loadArmModel(data_));
  }
  void TearDown() override {
    data_.reset();
    ClipFixture::TearDown();
    kRenderer::destroy();
  }
  // The hand's model-space height: the arm's scale reaches it.
  static float handHeight(kAnimatedModel& model) {
    EXPECT_TRUE(model.updateForTransform(2, true));
    return model.getBoneTransform(2).getTranslate().z;
  }
  static ktArray<kToken> bones(std::initializer_list<const char*> names) {
    ktArray<kToken> out;
    for (const char* name : names) out.add(kToken(name));
    return out;
  }

  rendertest::RecordingRenderer* renderer_ = nullptr;
  std::unique_ptr<kAnimatedData> data_;
};

TEST_F(BigHead, ScalesTheListedBonesTheModelHas) {
  const struct {
    std::initializer_list<const char*> names;
    s32 changed;
    float hand;
  } cases[] = {{{}, 0, 1.0f}, {{"Head", "Neck"}, 0, 1.0f}, {{"Head", "arm"}, 1, 2.0f}};
  for (const auto& c : cases) {
    kAnimatedModel model(*data_, kAnimationState(), 1.0f);
    ASSERT_TRUE(model.initialise(0.0f));
    const float before = handHeight(model);
    EXPECT_EQ(aPlayer::applyBigHead(model, bones(c.names), 2.0f), c.changed);
    EXPECT_NEAR(handHeight(model), before * c.hand, 1e-3f) << c.changed;
  }
}

}  // namespace
