#include "game/LookAtTargetSystem/aLookAtTarget.h"

#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "tests/game/LookAtTargetSystem/PathPropTestSupport.h"

namespace {

using pathproptest::expectNear;
using pathproptest::expectSameTransform;

const kTransform kPlaced(kVectorF3(10.0f, 0.0f, 0.0f), pathproptest::turnZ(kMath::K_HALF_PI), 2.0f);

class LookAtTargetTest : public pathproptest::PathPropFixture {
 protected:
  void SetUp() override {
    PathPropFixture::SetUp();
    registerFactory_aLookAtTargetArchetype();
    owner.add("LookAt", "inherits Thing;\noverride string typeName = \"aLookAtTarget\";\n"
                        "override float activationRadius = 1000.0;\n");
  }
  aLookAtTarget* makeTarget(const kTransform& at = kPlaced, const char* model = pathproptest::kPathModel) {
    poseProp(model);
    return make<aLookAtTarget>("LookAt", "target", at, &prop, true);
  }
};

TEST_F(LookAtTargetTest, TakesItsPropAsAShadowlessCarrierOfItsAttachments) {
  aLookAtTarget* target = makeTarget();
  ASSERT_NE(target, nullptr) << error;
  EXPECT_EQ(target->getPropInstance(), &prop);
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 1);
  EXPECT_EQ(target->getAttachmentPointInstance(), &prop);
  EXPECT_EQ(target->getDefaultAttachmentBone(), kToken("AnimNode"));
  expectSameTransform(target->getInitialTransform(), kPlaced);
  EXPECT_EQ(target->getBoneIDFromName(kToken("AnimNode")), 1u);
  EXPECT_EQ(target->getBoneIDFromName(kToken("Nothing")), 255u);
  EXPECT_TRUE(target->typeinfo().isKindOf(kGameObject::s_typeinfo));
  // The target plays nothing itself.
  EXPECT_TRUE(prop.take().empty());
  manager.destroyGameObject(*target);
  update({});
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
}

TEST_F(LookAtTargetTest, AMissingPropItemFailsAndOneThatNamesNoPropLeavesItStill) {
  EXPECT_EQ(make<aLookAtTarget>("LookAt", "missing", kPlaced, nullptr, false), nullptr);
  EXPECT_NE(error.find("Could not get item: propInstance"), std::string::npos) << error;
  aLookAtTarget* bare = make<aLookAtTarget>("LookAt", "bare", kPlaced, nullptr, true);
  ASSERT_NE(bare, nullptr) << error;
  EXPECT_EQ(bare->getPropInstance(), nullptr);
  EXPECT_EQ(bare->getBoneIDFromName(kToken("AnimNode")), 255u);
  bare->tick(1.0f / 60.0f);
  expectSameTransform(bare->getTransform(), kPlaced);
}

TEST_F(LookAtTargetTest, FollowsTheBoneComposedWithItsScaledAndTurnedPlacement) {
  aLookAtTarget* target = makeTarget();
  ASSERT_NE(target, nullptr) << error;
  // The bone at the model's origin, unturned: exactly the placement.
  poseAt(0.0f);
  target->tick(1.0f / 60.0f);
  expectSameTransform(target->getTransform(), kPlaced);
  // Half way the bone is at (5, 0, 0) turned an eighth: twice as far, turned by the placement.
  poseAt(1.0f);
  target->tick(1.0f / 60.0f);
  const kTransform expected(kVectorF3(10.0f, 10.0f, 0.0f),
                            pathproptest::turnZ(kMath::K_HALF_PI) * pathproptest::turnZ(kMath::K_PI * 0.25f), 2.0f);
  expectSameTransform(target->getTransform(), expected);
  // Always against the placement, never where it stands now.
  target->tick(1.0f / 60.0f);
  expectSameTransform(target->getTransform(), expected);
}

TEST_F(LookAtTargetTest, OnlyAnActiveAnimatingPropWithTheBoneMovesIt) {
  aLookAtTarget* target = makeTarget();
  ASSERT_NE(target, nullptr) << error;
  poseAt(1.0f);
  target->tick(1.0f / 60.0f);
  const kVectorF3 reached = target->getPosition();
  poseAt(2.0f);
  prop.setActive(false);
  target->tick(1.0f / 60.0f);
  expectNear(target->getPosition(), reached);
  prop.setActive(true);
  prop.setPropertyMask(0u);
  target->tick(1.0f / 60.0f);
  expectNear(target->getPosition(), reached);
  prop.setPropertyMask(kInstance::ePropertyAnimating);
  target->tick(1.0f / 60.0f);
  expectNear(target->getPosition(), kVectorF3(10.0f, 20.0f, 0.0f));
}

TEST_F(LookAtTargetTest, WithoutTheBoneItNeverMoves) {
  aLookAtTarget* target = makeTarget(kPlaced, pathproptest::kBonelessModel);
  ASSERT_NE(target, nullptr) << error;
  EXPECT_EQ(target->getBoneIDFromName(kToken("AnimNode")), 255u);
  poseAt(1.0f);
  target->tick(1.0f / 60.0f);
  expectSameTransform(target->getTransform(), kPlaced);
}

}  // namespace
