#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"

namespace {

using namespace qvtest;

// Writes every callback as one line.
class Recorder : public kiAnimationStateListener {
 public:
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override {
    char text[64];
    std::snprintf(text, sizeof text, "tag %s %s %.3f", animation.str(), tag.str(), static_cast<double>(time));
    calls.push_back(text);
  }
  void onAnimationStart(const kToken& animation) override { calls.push_back(std::string("start ") + animation.str()); }
  void onAnimationLoop(const kToken& animation) override { calls.push_back(std::string("loop ") + animation.str()); }
  void onAnimationEnd(const kToken& animation) override { calls.push_back(std::string("end ") + animation.str()); }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};

// A 2-second clip with tags at both ends and one in the middle (at 65535 * 0.75 / 2).
class AnimationStateTest : public ClipFixture {
 protected:
  void SetUp() override {
    ClipFixture::SetUp();
    qvtools::Clip clip = sampleClip();
    clip.duration = 2.0f;
    clip.tags = {{0, "first"}, {49151, "mid"}, {65535, "last"}};
    start({{"t.kaf", clipFile(clip)}});
    data_ = &loadClip("t.kaf");
    ASSERT_TRUE(data_->isLoaded());
    data_->incRefCount();
    listeners_.add(&recorder_);
  }
  void TearDown() override {
    if (data_ != nullptr) data_->decRefCount();
    ClipFixture::TearDown();
  }
  void update(float time, float scale = 1.0f) { state_.update(*data_, time, scale, listeners_); }

  kAnimationData* data_ = nullptr;
  kAnimationState state_;
  Recorder recorder_;
  kAnimationState::tListeners listeners_;
};

using V = std::vector<std::string>;

// The play parameters game code passes unless it says otherwise, in field order, and the
// listener's operations, which do nothing unless overridden.
TEST(AnimationParams, DefaultsAndTheListenersDefaultOperations) {
  const kAnimationParams p;
  EXPECT_FLOAT_EQ(p.m_playSpeed, 1.0f);
  EXPECT_EQ(p.m_blendMode, 0);
  EXPECT_EQ(p.m_blendType, 0);
  EXPECT_FLOAT_EQ(p.m_blendTime, 0.1f);
  EXPECT_FLOAT_EQ(p.m_blendControl, 0.0f);
  EXPECT_FALSE(p.m_loop);
  EXPECT_FALSE(p.m_held);
  EXPECT_FALSE(p.m_clockSynchronised);
  kiAnimationStateListener quiet;
  kiAnimationStateListener& l = quiet;
  l.onAnimationTag(kToken("walk"), kToken("step"), 0.5f);
  l.onAnimationStart(kToken("walk"));
  l.onAnimationLoop(kToken("walk"));
  l.onAnimationEnd(kToken("walk"));
}

TEST_F(AnimationStateTest, NewStateIsFinishedAndIgnoresUpdates) {
  EXPECT_TRUE(state_.isFinished());
  update(5.0f);
  EXPECT_TRUE(recorder_.take().empty());
}

TEST_F(AnimationStateTest, OneShotStartsAdvancesAndEnds) {
  state_.reset(10.0f, kToken("a"), 2.0f, 1.0f, false, false, false);
  update(10.0f);
  EXPECT_EQ(recorder_.take(), V({"start a"}));
  EXPECT_FLOAT_EQ(state_.m_position, 0.0f);
  update(11.0f);
  EXPECT_FLOAT_EQ(state_.m_position, 1.0f);
  EXPECT_EQ(recorder_.take(), V({"tag a first 0.000"}));
  update(12.5f);
  EXPECT_FLOAT_EQ(state_.m_position, 2.0f);
  EXPECT_EQ(recorder_.take(), V({"tag a mid 1.500", "tag a last 2.000", "end a"}));
  EXPECT_TRUE(state_.isFinished());
  update(13.0f);
  EXPECT_TRUE(recorder_.take().empty());
}

TEST_F(AnimationStateTest, LoopWrapsWithTagsOnBothSides) {
  state_.reset(0.0f, kToken("a"), 2.0f, 1.0f, true, false, false);
  update(0.0f);
  update(1.4f);
  recorder_.take();
  // From 1.4 by 1.1: the tags in [1.4, 2], the wrap to 0.5, the tags in [0, 0.5], the loop.
  update(2.5f);
  EXPECT_NEAR(state_.m_position, 0.5f, 1e-5f);
  EXPECT_EQ(recorder_.take(), V({"tag a mid 1.500", "tag a last 2.000", "tag a first 0.000", "loop a"}));
  EXPECT_FALSE(state_.isFinished());
  // Several wraps in one update: one loop call each.
  update(6.5f);
  EXPECT_EQ(std::count(recorder_.calls.begin(), recorder_.calls.end(), "loop a"), 2);
}

TEST_F(AnimationStateTest, BackwardLoopWrapsFromTheStart) {
  state_.reset(0.0f, kToken("a"), 2.0f, -1.0f, true, false, false);
  update(0.0f);
  recorder_.take();
  update(0.6f);
  EXPECT_NEAR(state_.m_position, 1.4f, 1e-5f);
  EXPECT_EQ(recorder_.take(), V({"tag a first 0.000", "tag a mid 1.500", "tag a last 2.000", "loop a"}));
}

TEST_F(AnimationStateTest, BackwardOneShotFromTheStartEndsAtOnce) {
  state_.reset(0.0f, kToken("a"), 2.0f, -1.0f, false, false, false);
  update(0.0f);
  update(0.5f);
  EXPECT_EQ(recorder_.take(), V({"start a", "tag a first 0.000", "end a"}));
  EXPECT_FLOAT_EQ(state_.m_position, 0.0f);
}

TEST_F(AnimationStateTest, StoppedOneShotEndsAtItsFirstAdvance) {
  state_.reset(0.0f, kToken("a"), 2.0f, 0.0f, false, false, false);
  update(0.0f);
  EXPECT_FALSE(state_.isFinished());
  update(0.1f);
  EXPECT_TRUE(state_.isFinished());
}

TEST_F(AnimationStateTest, EarlierClockTimeChangesNothing) {
  state_.reset(5.0f, kToken("a"), 2.0f, 1.0f, false, false, false);
  update(6.0f);
  recorder_.take();
  update(5.5f);
  EXPECT_FLOAT_EQ(state_.m_position, 1.0f);
  EXPECT_FLOAT_EQ(state_.m_lastUpdateTime, 6.0f);
  EXPECT_TRUE(recorder_.take().empty());
}

TEST_F(AnimationStateTest, HeldStateStaysAndResumesWithoutJump) {
  state_.reset(0.0f, kToken("a"), 2.0f, 1.0f, false, false, false);
  update(0.0f);
  state_.setHeld(true);
  // Held at the end: the tag there fires on every update, and the state never ends.
  state_.m_heldPosition = 2.0f;
  recorder_.take();
  for (float t : {1.0f, 2.0f, 8.0f}) {
    update(t);
    EXPECT_FLOAT_EQ(state_.m_position, 2.0f);
  }
  EXPECT_EQ(recorder_.take(), V({"tag a first 0.000", "tag a mid 1.500", "tag a last 2.000", "tag a last 2.000",
                                 "tag a last 2.000"}));
  state_.m_heldPosition = 1.0f;
  update(9.0f);
  state_.setHeld(false);
  update(9.25f);
  EXPECT_FLOAT_EQ(state_.m_position, 1.25f);
  EXPECT_FALSE(state_.isFinished());
}

TEST_F(AnimationStateTest, ClockSynchronisedLoopSkipsWholePeriods) {
  state_.reset(100.0f, kToken("a"), 3.0f, 1.0f, true, false, true);
  EXPECT_FLOAT_EQ(state_.m_startTime, 0.0f);
  state_.fixLoopingDelta(100.0f, 1.0f);
  EXPECT_FLOAT_EQ(state_.m_lastUpdateTime, 99.0f);
  update(100.0f);
  update(100.5f);
  EXPECT_FLOAT_EQ(state_.m_position, 1.5f);
  EXPECT_EQ(std::count(recorder_.calls.begin(), recorder_.calls.end(), "loop a"), 0);
}

// A looping state of no length, or one that does not move, has no loop to wrap or skip.
TEST_F(AnimationStateTest, ZeroLengthOrStoppedLoopsDoNotSpin) {
  state_.reset(0.0f, kToken("z"), 0.0f, 1.0f, true, false, false);
  state_.fixLoopingDelta(50.0f, 1.0f);
  EXPECT_FLOAT_EQ(state_.m_lastUpdateTime, 0.0f);
  update(0.0f);
  update(1.0f);
  EXPECT_EQ(recorder_.take(), V({"start z", "tag z first 0.000", "tag z mid 0.000", "tag z last 0.000", "end z"}));

  for (float speed : {0.0f, 1.0f}) {
    state_.reset(0.0f, kToken("s"), 2.0f, speed, true, false, false);
    state_.fixLoopingDelta(50.0f, speed == 0.0f ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(state_.m_lastUpdateTime, 0.0f);
  }
}

// A clip far shorter than the position's precision still wraps, in one step.
TEST_F(AnimationStateTest, TinyPeriodWrapsInOneStep) {
  state_.reset(0.0f, kToken("t"), 1e-30f, 1.0f, true, false, false);
  update(0.0f);
  update(1.0f);
  EXPECT_GE(state_.m_position, 0.0f);
  EXPECT_LE(state_.m_position, 1e-30f);
  EXPECT_FALSE(state_.isFinished());
}

}  // namespace
