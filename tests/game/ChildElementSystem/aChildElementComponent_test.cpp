#include "game/ChildElementSystem/aChildElementComponent.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

u32 maskOf(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }

class ChildElementFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    level.world = &world;
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    level.world = nullptr;
  }
  kGameObjectRecord* record(bool isAlphaProp) {
    const std::string name = isAlphaProp ? "Fading" : "Solid";
    owner.add(name.c_str(), (std::string("inherits Thing;\n") +
                             "string[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\n"
                             "vector alphaPropBoundingBox = (0, 0, 0);\nbool isAlphaProp = " +
                             (isAlphaProp ? "true" : "false") +
                             ";\nfloat alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
                             "float alphaPropFadeInAlphaTime = 0.25;\n")
                                .c_str());
    return place(name.c_str(), name.c_str(), isAlphaProp ? 1 : 2);
  }
  // A box child carrying "Crate" in its own element, one unit along x of its carrier.
  kChildElement boxChild(float x) {
    kElement* element = world.collision().loadCollisionBox(kVectorF3(1.0f, 1.0f, 1.0f), maskOf("Crate"), maskOf("Hero"));
    return kChildElement(element, objtest::at(x));
  }
  kCollisionInstance& child(aChildElementComponent& c, s32 i) {
    return *static_cast<kCollisionInstance*>(c.getChildInstances()[i].instance);
  }

  colltest::tCollisionWorld world;
  zonetest::Toucher listener;
};

TEST_F(ChildElementFixture, CollisionChildrenTakeTheOwnersMasksAndListener) {
  for (bool isAlphaProp : {true, false}) {
    aChildElementComponent c;
    ktArray<kChildElement> children;
    children.add(boxChild(1.0f));
    float radius = 0.5f;
    kString error;
    ASSERT_TRUE(c.initialise(*record(isAlphaProp), level, nullptr, aChildElementComponent::ANIM_NODE, children,
                             objtest::at(10.0f), maskOf("Door"), maskOf("Enemy"), &listener, false, radius, error))
        << error.str();
    kCollisionInstance& box = child(c, 0);
    const u32 expected = maskOf("Crate") | maskOf("Door") | (isAlphaProp ? maskOf("AlphaProp") : 0u);
    EXPECT_EQ(static_cast<u32>(box.getColliderMask()), expected) << isAlphaProp;
    EXPECT_EQ(static_cast<u32>(box.getCollidesWithMask()), maskOf("Hero") | maskOf("Enemy"));
    EXPECT_EQ(box.getListener(), static_cast<kABCCollisionListener*>(&listener));
    EXPECT_EQ(box.getPosition(), kVectorF3(11.0f, 0.0f, 0.0f));
    // Collision children do not count towards the radius, and have no properties.
    EXPECT_FLOAT_EQ(radius, 0.5f);
    EXPECT_EQ(c.getChildInstances()[0].properties, nullptr);
    c.setEnabledCollisionInstances(false);
    world.flushSceneDatabase();
    EXPECT_FALSE(box.getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled));
  }
}

TEST_F(ChildElementFixture, WithoutAPropInstanceOrWithAFixedBaseChildrenFollowTheOwner) {
  for (bool fixedBase : {false, true}) {
    aChildElementComponent c;
    ktArray<kChildElement> children;
    children.add(boxChild(1.0f));
    children.add(boxChild(-2.0f));
    float radius = 0.0f;
    kString error;
    ASSERT_TRUE(c.initialise(*record(true), level, nullptr, aChildElementComponent::ANIM_NODE, children,
                             objtest::at(10.0f), 0u, 0u, &listener, fixedBase, radius, error))
        << error.str();
    // Scale 2 and a quarter turn about z: a child one unit along x ends two units along y.
    const float h = 0.70710678f;
    const kTransform moved(kVectorF3(0.0f, 5.0f, 0.0f), kQuatF4(0.0f, 0.0f, h, h), 2.0f);
    c.tick(0.1f, moved);
    world.flushSceneDatabase();
    EXPECT_NEAR(child(c, 0).getPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child(c, 0).getPosition().y, 7.0f, 1e-5f);
    EXPECT_NEAR(child(c, 1).getPosition().y, 1.0f, 1e-5f);
    if (fixedBase) {
      EXPECT_EQ(c.getCurrentChildElementBaseTransform().getTranslate(), kVectorF3(10.0f, 0.0f, 0.0f));
    }
  }
}

TEST_F(ChildElementFixture, AChildThatCannotBeMadeFailsNamingItsIndex) {
  aChildElementComponent c;
  ktArray<kChildElement> children;
  children.add(boxChild(1.0f));
  children.add(kChildElement(nullptr, objtest::at(0.0f)));
  float radius = 0.0f;
  kString error;
  EXPECT_FALSE(c.initialise(*record(true), level, nullptr, aChildElementComponent::ANIM_NODE, children,
                            objtest::at(0.0f), 0u, 0u, &listener, false, radius, error));
  EXPECT_STREQ(error.str(), "Failed to create the instance of child element 1.");
  EXPECT_EQ(c.getChildInstances().getCount(), 1);
}

TEST_F(ChildElementFixture, AnAlphaKeyErrorStaysForTheOwnerWhileTheChildrenAreMade) {
  owner.add("NoAlphaKeys", "inherits Thing;\n");
  kGameObjectRecord* bare = place("NoAlphaKeys", "bare", 3);
  aChildElementComponent c;
  ktArray<kChildElement> children;
  children.add(boxChild(1.0f));
  float radius = 0.0f;
  kString error;
  EXPECT_TRUE(c.initialise(*bare, level, nullptr, aChildElementComponent::ANIM_NODE, children, objtest::at(0.0f), 0u,
                           0u, &listener, false, radius, error));
  EXPECT_STREQ(error.str(), "Could not get item: alphaPropBoundingObjectMasks");
  EXPECT_EQ(c.getChildInstances().getCount(), 1);
  EXPECT_EQ(c.getBoneIDFromName(aChildElementComponent::ANIM_NODE), aChildElementComponent::NO_BONE);
}

}  // namespace
