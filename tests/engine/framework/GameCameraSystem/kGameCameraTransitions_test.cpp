#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "tests/support/GameCameraProbe.h"

namespace {

// A view at the position looking along the direction, with the given lens.
kCameraParams view(const kVectorF3& position, const kVectorF3& direction, float fovDegrees, float nearDistance,
                   float farDistance, kCameraParams::keProjectionType projection) {
  return kCameraParams(position, direction.getNormalizedAsUnitVector(),
                       direction.crossed(kVectorF3(0, 0, 1)).getNormalizedAsUnitVector(),
                       kUnitVectorF3(kVectorF3(0, 0, 1)), nearDistance, farDistance,
                       fovDegrees * kMath::K_DEG_TO_RAD, 4.0f / 3.0f, kViewport::FULLSCREEN, projection);
}

// A camera whose engine camera's input is the given view.
struct tTarget {
  explicit tTarget(const kCameraParams& params) { place(params); }
  void place(const kCameraParams& params) { probe.getTessericCamera()->getActualParams() = params; }
  tGameCameraProbe probe;
};

const kCameraParams kFrom = view(kVectorF3(0, 0, 0), kVectorF3(0, 1, 0), 40.0f, 1.0f, 100.0f,
                                 kCameraParams::PROJECTION_PERSPECTIVE);
const kCameraParams kTo = view(kVectorF3(100, 0, 0), kVectorF3(1, 0, 0), 80.0f, 3.0f, 300.0f,
                               kCameraParams::PROJECTION_ORTHOGRAPHIC);

TEST(kBasicGameCameraTransition, WeightFollowsTheCosineEase) {
  const struct {
    float t;
    float w;
  } cases[] = {{0.0f, 0.00043f}, {0.25f, 0.158f}, {0.5f, 0.510f}, {0.75f, 0.857f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(kBasicGameCameraTransition::blendWeight(c.t, 1.0f), c.w, 0.001f) << c.t;
  EXPECT_EQ(kBasicGameCameraTransition::blendWeight(1.0f, 1.0f), 1.0f);
}

// A second-long blend ticked every quarter second.
TEST(kBasicGameCameraTransition, BlendsEveryPartOfTheView) {
  tTarget target(kTo);
  kBasicGameCameraTransition blend;
  EXPECT_FLOAT_EQ(blend.getDuration(), 1.0f);
  blend.start(kFrom, target.probe);
  kCameraParams out;
  const float weights[] = {0.158f, 0.510f, 0.857f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(blend.hasFinished());
    blend.tick(0.25f, out);
    const float w = weights[i];
    EXPECT_NEAR(out.getPosition().x, 100.0f * w, 0.1f);
    EXPECT_NEAR(out.getFovVerticalRad() * kMath::K_RAD_TO_DEG, 40.0f + 40.0f * w, 0.05f);
    EXPECT_NEAR(out.getNear(), 1.0f + 2.0f * w, 0.002f);
    EXPECT_NEAR(out.getFar(), 100.0f + 200.0f * w, 0.2f);
    // Direction: the normalised blend of +y and +x; the basis stays orthonormal.
    const kVectorF3 d = out.getDirection().getReinterpretedAsVectorF3();
    const kVectorF3 expected = (kVectorF3(0, 1, 0) * (1.0f - w) + kVectorF3(1, 0, 0) * w).getNormalizedAsUnitVector().getReinterpretedAsVectorF3();
    EXPECT_LT((d - expected).length(), 0.002f);
    EXPECT_EQ(out.getProjectionType(),
              w < 0.5f ? kCameraParams::PROJECTION_PERSPECTIVE : kCameraParams::PROJECTION_ORTHOGRAPHIC);
  }
  EXPECT_TRUE(blend.hasFinished());
}

TEST(kBasicGameCameraTransition, FollowsAMovingTargetToItsViewAtTheEnd) {
  tTarget target(kTo);
  kBasicGameCameraTransition blend;
  blend.setDuration(0.5f);
  blend.start(kFrom, target.probe);
  kCameraParams out;
  kCameraParams now = kTo;
  for (int i = 1; i <= 5; ++i) {
    now = view(kVectorF3(100.0f + 10.0f * i, 5.0f * i, 2.0f), kVectorF3(1.0f, 0.1f * i, 0.0f), 60.0f + i, 2.0f + i,
               200.0f + i, kCameraParams::PROJECTION_ORTHOGRAPHIC);
    target.place(now);
    blend.tick(0.1f, out);
  }
  ASSERT_TRUE(blend.hasFinished());
  EXPECT_EQ(out.getPosition(), now.getPosition());
  const kVectorF3 directionError = out.getDirection().getReinterpretedAsVectorF3() - now.getDirection().getReinterpretedAsVectorF3();
  const kVectorF3 upError = out.getUp().getReinterpretedAsVectorF3() - now.getUp().getReinterpretedAsVectorF3();
  EXPECT_LT(directionError.length(), 1e-5f);
  EXPECT_LT(upError.length(), 1e-5f);
  EXPECT_NEAR(out.getFovVerticalRad(), now.getFovVerticalRad(), 1e-6f);
  EXPECT_FLOAT_EQ(out.getNear(), now.getNear());
  EXPECT_FLOAT_EQ(out.getFar(), now.getFar());
  EXPECT_EQ(out.getProjectionType(), now.getProjectionType());
}

TEST(kBasicGameCameraTransition, ProjectionSwitchesHalfWayNotAtTheEnd) {
  tTarget target(kTo);
  kBasicGameCameraTransition blend;
  blend.start(kFrom, target.probe);
  kCameraParams out;
  float switchedAt = -1.0f;
  for (int i = 1; i <= 1000 && switchedAt < 0.0f; ++i) {
    blend.tick(0.001f, out);
    if (out.getProjectionType() == kCameraParams::PROJECTION_ORTHOGRAPHIC) switchedAt = 0.001f * i;
  }
  EXPECT_NEAR(switchedAt, 0.4935f, 0.0015f);
}

// Without length a blend must not divide by zero: it ends at once on the target's view.
TEST(kBasicGameCameraTransition, DurationWithoutLengthEndsAtTheFirstTick) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    tTarget target(kTo);
    kBasicGameCameraTransition blend;
    blend.setDuration(duration);
    blend.start(kFrom, target.probe);
    kCameraParams out;
    blend.tick(0.0f, out);
    EXPECT_TRUE(blend.hasFinished());
    EXPECT_EQ(out.getPosition(), kTo.getPosition());
    EXPECT_FLOAT_EQ(out.getFar(), kTo.getFar());
    EXPECT_FALSE(std::isnan(out.getFovVerticalRad()));
  }
}

TEST(kBasicGameCameraTransition, UnstartedLeavesTheOutputAlone) {
  kBasicGameCameraTransition blend;
  kCameraParams out = kFrom;
  blend.tick(0.5f, out);
  EXPECT_EQ(out.getPosition(), kFrom.getPosition());
  EXPECT_FALSE(blend.hasFinished());
}

TEST(kInstantGameCameraTransition, HoldsTheOldViewThenCuts) {
  tTarget target(kTo);
  kInstantGameCameraTransition instant(0.5f, 0.25f);
  instant.start(kFrom, target.probe);
  const struct {
    float x;
    bool finished;
  } ticks[] = {{0.0f, false}, {100.0f, false}, {100.0f, true}};
  kCameraParams out;
  for (const auto& t : ticks) {
    instant.tick(0.25f, out);
    EXPECT_EQ(out.getPosition().x, t.x);
    EXPECT_EQ(instant.hasFinished(), t.finished);
  }
  // With no times at all the first tick shows the target and ends the transition.
  kInstantGameCameraTransition cut(0.0f, 0.0f);
  cut.start(kFrom, target.probe);
  cut.tick(1.0f / 60.0f, out);
  EXPECT_EQ(out.getPosition(), kTo.getPosition());
  EXPECT_TRUE(cut.hasFinished());
  // Unstarted it writes its (default) start view.
  kInstantGameCameraTransition idle(0.0f, 0.0f);
  out = kTo;
  idle.tick(1.0f, out);
  EXPECT_EQ(out.getPosition(), kCameraParams().getPosition());
}

TEST(kGameCameraTransitions, AnswerTheirInterfaceAndTypes) {
  kInstantGameCameraTransition instant(0.0f, 0.0f);
  kBasicGameCameraTransition blend;
  for (const kiGameCameraTransition* t : {static_cast<const kiGameCameraTransition*>(&instant),
                                          static_cast<const kiGameCameraTransition*>(&blend)}) {
    EXPECT_EQ(t->getThunk("kiGameCameraTransition"), 0);
    EXPECT_EQ(t->getThunk("kiGameCamera"), -1);
    EXPECT_EQ(t->getThunk(nullptr), -1);
  }
  EXPECT_STREQ(instant.typeinfo().name, "kInstantGameCameraTransition");
  EXPECT_STREQ(blend.typeinfo().name, "kBasicGameCameraTransition");
}

}  // namespace

// The start view stays where the subject was; a subject that has moved out of the blended
// picture's height is brought back by turning the view toward it, never by turning the heading.
// A camera without a subject, or one whose focus is not where its subject is (a first-person
// camera looks far ahead of the body it sits in), blends straight.
TEST(kBasicGameCameraTransition, TurnsToKeepTheTargetsSubjectInThePicture) {
  const kCameraParams from = view(kVectorF3(0, 0, 0), kVectorF3(0, 1, 0), 40.0f, 1.0f, 100.0f,
                                  kCameraParams::PROJECTION_PERSPECTIVE);
  const kVectorF3 targetPosition(0, -10, 0);
  const struct {
    kVectorF3 focus;
    bool followed;
    bool subjectAtFocus;
    bool turns;
  } cases[] = {
      {kVectorF3(0, 10, 30), true, true, true},
      {kVectorF3(0, 10, -30), true, true, true},
      {kVectorF3(0, 10, 30), false, true, false},
      {kVectorF3(0, 10, 30), true, false, false},
  };
  for (const auto& c : cases) {
    // The target looks at its focus from behind the start, well above or below the start's view.
    kCameraParams looking = view(targetPosition, c.focus - targetPosition, 40.0f, 1.0f, 100.0f,
                                 kCameraParams::PROJECTION_PERSPECTIVE);
    looking.setViewDirection((c.focus - targetPosition).getNormalizedAsUnitVector(), kUnitVectorF3(kVectorF3(0, 0, 1)));
    tTarget target(looking);
    kGameObject subject;
    subject.setPosition(c.subjectAtFocus ? c.focus : targetPosition);
    if (c.followed) target.probe.setFocusTarget(subject);
    target.probe.m_focusPoint = c.focus;
    kBasicGameCameraTransition blend;
    blend.start(from, target.probe);
    kCameraParams out = from;
    blend.tick(0.5f, out);
    SCOPED_TRACE(testing::Message() << c.focus.z << " followed " << c.followed << " at focus " << c.subjectAtFocus);
    const kVectorF3 d = out.getDirection().getReinterpretedAsVectorF3();
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_GT(d.y, 0.0f);
    const kVectorF3 toFocus = c.focus - out.getPosition();
    const float elevation = std::atan2(toFocus.dot(out.getUp().getReinterpretedAsVectorF3()), toFocus.dot(d));
    if (c.turns) {
      EXPECT_NEAR(std::fabs(elevation), kBasicGameCameraTransition::FOCUS_ANGLE_SHARE * 20.0f * kMath::K_DEG_TO_RAD,
                  1e-3f);
    } else {
      const float w = kBasicGameCameraTransition::blendWeight(0.5f, 1.0f);
      const kVectorF3 straight = (kVectorF3(0, 1, 0) * (1.0f - w) +
                                  (c.focus - targetPosition).getNormalizedAsUnitVector().getReinterpretedAsVectorF3() * w)
                                     .getNormalizedAsUnitVector()
                                     .getReinterpretedAsVectorF3();
      EXPECT_LT((d - straight).length(), 1e-5f);
      EXPECT_GT(std::fabs(elevation), 0.5f) << "the focus is out of the straight blend's picture";
    }
  }
}

namespace {

// A view at the position looking at the point, up the world's z.
kCameraParams lookingAt(const kVectorF3& position, const kVectorF3& point, float fovDegrees) {
  kCameraParams params = view(position, point - position, fovDegrees, 1.0f, 500.0f, kCameraParams::PROJECTION_PERSPECTIVE);
  params.setViewDirection((point - position).getNormalizedAsUnitVector(), kUnitVectorF3(kVectorF3(0, 0, 1)));
  return params;
}

// The share of the picture's height the subject's standing figure covers (0 when off it).
float drawnShare(const kCameraParams& params, const kVectorF3& feet, float height) {
  kVectorF3 bottom, top;
  if (!params.worldToScreen(feet, bottom) || !params.worldToScreen(feet + kVectorF3(0, 0, height), top)) return 0.0f;
  if (std::fabs(bottom.x) > 1.0f || std::fabs(top.x) > 1.0f) return 0.0f;
  return (kMath::clamp(top.y, -1.0f, 1.0f) - kMath::clamp(bottom.y, -1.0f, 1.0f)) * 0.5f;
}

}  // namespace

// A blend to a camera that follows a subject goes round it at about the ends' height and
// distance, the subject in the middle of the picture at about its size on every frame, and its
// last frame is the target's view. Cases: opposite sides at one distance (the straight line
// passes over the subject's head); a far narrow lens to a near wide one on the opposite side (the
// follow camera's box); a quarter turn; the subject running on during the blend.
TEST(kBasicGameCameraTransition, GoesRoundAFollowedSubjectAndEndsOnTheTargetsView) {
  const struct {
    const char* name;
    kVectorF3 from;
    float fromFov;
    kVectorF3 to;
    float toFov;
    kVectorF3 velocity;
  } cases[] = {
      {"opposite sides", kVectorF3(0, -60, 10), 10.0f, kVectorF3(0, 60, 10), 10.0f, kVectorF3()},
      {"far narrow to near wide", kVectorF3(5, 60, 12), 10.0f, kVectorF3(-3, -9, 5), 45.0f, kVectorF3()},
      {"a quarter turn", kVectorF3(-60, 0, 15), 10.0f, kVectorF3(0, -30, 17), 22.0f, kVectorF3()},
      {"a running subject", kVectorF3(0, -60, 10), 10.0f, kVectorF3(0, 60, 10), 10.0f, kVectorF3(6, 0, 0)},
  };
  const float figure = 1.55f;
  const kVectorF3 lookAt(0, 0, 0.7f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kGameObject subject;
    subject.setPosition(kVectorF3());
    tTarget target(lookingAt(c.to, lookAt, c.toFov));
    target.probe.setFocusTarget(subject);
    target.probe.m_focusPoint = lookAt;
    const kCameraParams from = lookingAt(c.from, lookAt, c.fromFov);
    const float fromShare = drawnShare(from, kVectorF3(), figure);
    const float toShare = drawnShare(target.probe.getTessericCamera()->getActualParams(), kVectorF3(), figure);
    kBasicGameCameraTransition blend;
    blend.start(from, target.probe);
    kCameraParams out = from;
    kVectorF3 feet;
    const float dt = 1.0f / 60.0f;
    float highest = -1e9f;
    float leastShare = 1.0f;
    float longestStep = 0.0f;
    float lastStep = 0.0f;
    int ticks = 0;
    while (!blend.hasFinished() && ticks < 100) {
      ++ticks;
      feet = feet + c.velocity * dt;
      subject.setPosition(feet);
      target.probe.m_focusPoint = feet + lookAt;
      target.place(lookingAt(feet + c.to, feet + lookAt, c.toFov));
      const kVectorF3 before = out.getPosition();
      blend.tick(dt, out);
      const kVectorF3 relative = out.getPosition() - feet;
      if (relative.z > highest) highest = relative.z;
      const float share = drawnShare(out, feet, figure);
      if (share < leastShare) leastShare = share;
      lastStep = (out.getPosition() - before).length();
      if (ticks > 1 && lastStep > longestStep) longestStep = lastStep;
      // Never over the subject's head: the view stays out at about the ends' distance.
      const float flat = std::sqrt(relative.x * relative.x + relative.y * relative.y);
      EXPECT_GT(flat, 0.5f * std::fmin(std::sqrt(c.from.x * c.from.x + c.from.y * c.from.y),
                                       std::sqrt(c.to.x * c.to.x + c.to.y * c.to.y)))
          << "tick " << ticks;
    }
    ASSERT_TRUE(blend.hasFinished());
    EXPECT_LE(highest, std::fmax(c.from.z, c.to.z) + 0.01f);
    EXPECT_GE(leastShare, 0.8f * std::fmin(fromShare, toShare));
    // The last frame is the target's view: no step larger than the blend's own on to it.
    const kCameraParams& now = target.probe.getTessericCamera()->getActualParams();
    EXPECT_EQ(out.getPosition(), now.getPosition());
    EXPECT_EQ(out.getDirection().getReinterpretedAsVectorF3(), now.getDirection().getReinterpretedAsVectorF3());
    EXPECT_EQ(out.getUp().getReinterpretedAsVectorF3(), now.getUp().getReinterpretedAsVectorF3());
    EXPECT_EQ(out.getFovVerticalRad(), now.getFovVerticalRad());
    EXPECT_LE(lastStep, longestStep);
  }
}
