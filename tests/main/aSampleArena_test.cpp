// The arena's floor object in a level whose world cannot draw it: no floor, a load error that
// names the object and says why, and the rest of the level still made.
#include <gtest/gtest.h>

#include "main/aSampleArena.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class SampleArenaFloor : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    aSampleArenaFloorArchetype::getFactory().reg(kToken("aSampleArenaFloorArchetype"),
                                                 &aSampleArenaFloorArchetype::instantiate);
    owner.add("ArenaFloor", "inherits Thing;\noverride string typeName = \"aSampleArenaFloor\";\n");
  }

  // Loads the floor and a thing after it; the post-create errors.
  std::string loadFloor() {
    kGameObjectRecord* floor = place("ArenaFloor", "Floor", 1);
    kGameObjectRecord* thing = place("Thing", "After", 2);
    start();
    kString error;
    EXPECT_EQ(manager.initialise2(floor, records, error), eResultSucceeded) << error.str();
    EXPECT_EQ(manager.initialise2(thing, records, error), eResultSucceeded) << error.str();
    error = kString();
    EXPECT_EQ(manager.initialise3(error), eResultSucceededWithErrors);
    EXPECT_NE(manager.getGameObject(kToken("Floor")), nullptr);
    EXPECT_NE(manager.getGameObject(kToken("After")), nullptr);
    return error.str();
  }

  colltest::tCollisionWorld collisionOnly;
};

const char* const kNoVisuals = "Game object Floor of archetype ArenaFloor: The arena floor's world has no visual component.\n";

TEST_F(SampleArenaFloor, ALevelWithoutAWorldGivesAnError) {
  level.world = nullptr;
  EXPECT_EQ(loadFloor(), kNoVisuals);
}

TEST_F(SampleArenaFloor, AWorldWithoutAVisualComponentGivesAnErrorAndMakesNothing) {
  level.world = &collisionOnly;
  EXPECT_EQ(loadFloor(), kNoVisuals);
  collisionOnly.flushSceneDatabase();
  ktArray<kInstance*> instances;
  collisionOnly.getInstances(instances);
  EXPECT_EQ(instances.getCount(), 0);
}

}  // namespace
