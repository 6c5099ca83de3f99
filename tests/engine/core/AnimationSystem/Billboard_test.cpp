#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kSkeletalAnimation.h"
#include "engine/core/Math/kFrustum.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace billboard_test {

kFrustum camera(const kVectorF3& eye, const kVectorF3& direction) {
  kFrustum frustum;
  frustum.initialise(0.1f, 100.0f, 1.0f, 4.0f / 3.0f, false);
  frustum.lookAt(eye, kUnitVectorF3(direction.normalized()), kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)));
  return frustum;
}

void expectNear(const kVectorF3& a, const kVectorF3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

const kVectorF3 kZ(0.0f, 0.0f, 1.0f);
const kVectorF3 kY(0.0f, 1.0f, 0.0f);

// A bone somewhat turned, placed by a world transform that turns and moves it too.
struct Placed {
  kTransform world{kVectorF3(2.0f, 1.0f, 0.0f), kQuatF4(0.0f, 0.0f, 0.38268343f, 0.92387953f), 2.0f};
  kTransform bone{kVectorF3(1.0f, 0.0f, 3.0f), kQuatF4(0.25881905f, 0.0f, 0.0f, 0.96592583f), 1.5f};
  kTransform inWorld() const { return bone * world; }
};

TEST(Billboard, ModeOneFacesTheViewPlaneKeepingPlace) {
  Placed p;
  const kFrustum frustum = camera(kVectorF3(0.0f, -20.0f, 5.0f), kVectorF3(0.2f, 1.0f, 0.0f));
  kTransform bone = p.bone;
  kSkeletalAnimation::applyBillboard(p.world, frustum, bone, 1);
  const kTransform placed = bone * p.world;
  // The bone's z axis points back along the view direction; translation and scale stay.
  expectNear(placed.getRotate().rotated(kZ), -frustum.getViewDirection().getReinterpretedAsVectorF3());
  expectNear(bone.getTranslate(), p.bone.getTranslate());
  EXPECT_FLOAT_EQ(bone.getScale(), p.bone.getScale());
  EXPECT_NEAR(bone.getRotate().dot(bone.getRotate()), 1.0f, 1e-5f);
}

TEST(Billboard, ModeTwoFacesTheEye) {
  Placed p;
  const kVectorF3 eye(3.0f, -10.0f, 8.0f);
  const kFrustum frustum = camera(eye, kVectorF3(0.0f, 1.0f, 0.0f));
  kTransform bone = p.bone;
  kSkeletalAnimation::applyBillboard(p.world, frustum, bone, 2);
  const kTransform placed = bone * p.world;
  expectNear(placed.getRotate().rotated(kZ), (eye - placed.getTranslate()).normalized());
}

TEST(Billboard, ModeThreeTurnsAboutTheBonesOwnY) {
  Placed p;
  const kVectorF3 eye(-6.0f, 4.0f, 9.0f);
  const kFrustum frustum = camera(eye, kVectorF3(1.0f, 0.0f, 0.0f));
  kTransform bone = p.bone;
  kSkeletalAnimation::applyBillboard(p.world, frustum, bone, 3);
  const kTransform before = p.inWorld(), after = bone * p.world;
  expectNear(after.getRotate().rotated(kY), before.getRotate().rotated(kY));
  // In the turned bone's frame the eye lies ahead in the y-z plane.
  const kVectorF3 d = after.getRotate().inverted().rotated(eye - after.getTranslate());
  EXPECT_NEAR(d.x, 0.0f, 1e-3f);
  EXPECT_GT(d.z, 0.0f);
}

TEST(Billboard, DegenerateEyesLeaveTheBone) {
  // Unturned, so that the eye lies exactly on the bone's y axis.
  Placed p;
  p.world.setRotate(kQuatF4());
  p.bone.setRotate(kQuatF4());
  const kTransform placed = p.inWorld();
  struct Case {
    kVectorF3 eye;
    u32 mode;
  } cases[] = {
      {placed.getTranslate() + placed.getRotate().rotated(kY) * 5.0f, 3},  // straight above the bone's y
      {placed.getTranslate() + kVectorF3(0.01f, 0.01f, 0.0f), 2},         // closer than about 0.0316
  };
  for (const Case& c : cases) {
    kTransform bone = p.bone;
    kSkeletalAnimation::applyBillboard(p.world, camera(c.eye, kVectorF3(1.0f, 0.0f, 0.0f)), bone, c.mode);
    EXPECT_FLOAT_EQ(bone.getRotate().x, p.bone.getRotate().x) << c.mode;
    EXPECT_FLOAT_EQ(bone.getRotate().w, p.bone.getRotate().w) << c.mode;
  }
}

}  // namespace billboard_test
