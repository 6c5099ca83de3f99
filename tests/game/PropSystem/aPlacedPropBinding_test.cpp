#include "game/PropSystem/aPlacedPropBinding.h"

#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "game/PlatformSystem/aMovingPlatform.h"
#include "tests/game/PropSystem/PropTestSupport.h"

namespace {

// Two placed objects bound to one prop instance of the world.
class SharedPlacedProp : public proptest::PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    registerFactory_aMovingPlatformArchetype();
    owner.add("Platform",
              "inherits Thing;\noverride string typeName = \"aMovingPlatform\";\noverride int updateOrder = 0;\n"
              "child element[] elements = {};\nbool ledgeGrabbable = false;\nbool startsPaused = false;\n"
              "string toggleWhileEvent = \"\";\nstring[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\n"
              "vector alphaPropBoundingBox = (0, 0, 0);\nbool isAlphaProp = false;\n"
              "float alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
              "float alphaPropFadeInAlphaTime = 0.25;\n");
    kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
    kPropElement* element = animated->loadPropElement(kTokenPath(kToken("lift.xml")), 1.0f, 0, kToken("Default"));
    shared = element->createInstance(objtest::at(0.0f));
    world.flushSceneDatabase();
  }
  kGameObject* platform(const char* name) {
    std::string error;
    kGameObject* made = make("Platform", name, objtest::at(0.0f), &error, [this](kGameObjectRecord& r) {
      r.getInstanceValues().insert(kToken("propInstance"), kDDFVariant(shared));
      ktArray<kChildElement> elements;
      elements.add(kChildElement(world.collision().loadCollisionBox(kVectorF3(1, 1, 1), 0u, 0u), objtest::at(0.0f)));
      r.getInstanceValues().insert(kToken("elements"), kDDFVariant(elements));
    });
    EXPECT_NE(made, nullptr) << error;
    return made;
  }
  bool inWorld() {
    ktArray<kInstance*> instances;
    world.getSceneDatabase().getInstanceList(instances);
    return instances.find(shared) != instances.end();
  }
  void destroy(kGameObject& object) {
    manager.destroyGameObject(object);
    ktArray<kVectorF3> viewers;
    manager.update(0.0f, viewers, nullptr);
    world.flushSceneDatabase();
  }
  kInstance* shared = nullptr;

  // Either object may go first; the instance stays until the second goes.
  void run(bool firstGoesFirst) {
    kGameObject* a = platform("a");
    kGameObject* b = platform("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(aPlacedPropBinding::getCount(static_cast<kPropInstance&>(*shared)), 2);
    destroy(firstGoesFirst ? *a : *b);
    // The survivor still drives a live instance (the sanitizers see any use of a freed one).
    EXPECT_TRUE(inWorld());
    EXPECT_EQ(aPlacedPropBinding::getCount(static_cast<kPropInstance&>(*shared)), 1);
    kGameObject* survivor = firstGoesFirst ? b : a;
    survivor->tick(0.1f);
    survivor->onFinalizeTransform(objtest::at(1.0f));
    destroy(*survivor);
    EXPECT_FALSE(inWorld());
  }
};

TEST_F(SharedPlacedProp, TheFirstPlacedGoesFirst) { run(true); }
TEST_F(SharedPlacedProp, TheSecondPlacedGoesFirst) { run(false); }

}  // namespace
