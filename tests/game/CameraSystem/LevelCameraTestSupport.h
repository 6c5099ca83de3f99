#pragma once
// The level of the camera tests: a collision world, the camera manager with the level's six
// categories, and a placed target "T" that can act as a player with a controller, as a
// tracked object and as a rail grinder, each switched on by the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "game/ControllerSystem/aiController.h"
#include "game/HeroSystem/aiTrackedRailGrindingObject.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiTrackedObject.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/QuietTrackedObject.h"
#include "tests/support/IdleController.h"

namespace camtest {

// Axis values by action name; anything else reads 0.
class tAxisController : public testsupport::tIdleController {
 public:
  float getInputValue(const kToken& action) const override {
    const auto it = axes.find(action.str());
    return it == axes.end() ? 0.0f : it->second;
  }

  std::map<std::string, float> axes;
};

class tCameraTarget : public objtest::TestThing,
                      public aiPlayer,
                      public qvtest::tQuietTrackedObject,
                      public aiTrackedRailGrindingObject {
 public:
  s32 getThunk(const char* name) const override {
    const kToken asked(name != nullptr ? name : "");
    if (isPlayer && asked == kToken("aiPlayer")) return offsetOf<aiPlayer>();
    if (isTracked && asked == kToken("aiTrackedObject")) return offsetOf<aiTrackedObject>();
    if (isGrinder && asked == kToken("aiTrackedRailGrindingObject")) return offsetOf<aiTrackedRailGrindingObject>();
    return kGameObject::getThunk(name);
  }

  // aiPlayer
  aiController* getAssignedController() const override { return controller; }
  bool isPlayerDead() const override { return false; }
  bool isPlayerVisibleToEnemies() const override { return true; }

  // aiTrackedObject
  bool trackGroundNotObject() const override { return trackGround; }

  // aiTrackedRailGrindingObject
  bool getCurrentSegmentRotation(kQuatF4& rotation) const override {
    if (!onSegment) return false;
    rotation = segmentRotation;
    return true;
  }

  bool isPlayer = false;
  bool isTracked = false;
  bool isGrinder = false;
  aiController* controller = nullptr;
  bool trackGround = false;
  bool onSegment = false;
  kQuatF4 segmentRotation;

 private:
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
};

class CameraTargetArchetype : public objtest::TestThingArchetype {
  K_DECLARE_FACTORY(CameraTargetArchetype, objtest::TestThingArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<tCameraTarget>(*this, record, error);
  }
};

// A quarter turn about +Z: +X onto +Y, -Y onto +X.
inline kQuatF4 quarterTurnZ() { return kQuatF4(0.0f, 0.0f, 0.70710678f, 0.70710678f); }
// A turn of the angle (radians) about +Z.
inline kQuatF4 turnZ(float angle) { return kQuatF4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }

inline void expectNear(const kVectorF3& actual, const kVectorF3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class LevelCameraFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    CameraTargetArchetype::getFactory().reg(kToken("CameraTargetArchetype"), &CameraTargetArchetype::instantiate);
    owner.add("CameraTarget", "inherits Thing;\noverride string typeName = \"CameraTarget\";\n");
    level.world = &world;
    level.cameras = &cameras;
    const char* categories[] = {"DEBUG", "SCRIPTED_SEQUENCE", "PLAYER_FIRST_PERSON", "LEVEL_SPECIAL",
                                "PLAYER_SPECIAL", "PLAYER_MAIN"};
    for (s32 i = 0; i < 6; ++i) cameras.registerCameraCategory(kToken(categories[i]), i);
    std::vector<kGameObjectRecord*> placed = {place("CameraTarget", "T", 1, objtest::at(0.0f)),
                                              place("CameraTarget", "U", 2, objtest::at(50.0f))};
    beforeLoad(placed);
    ASSERT_EQ(load(placed), eResultSucceeded);
    target = static_cast<tCameraTarget*>(manager.getGameObject(kToken("T")));
    other = static_cast<tCameraTarget*>(manager.getGameObject(kToken("U")));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(other, nullptr);
  }

  // More objects of the level, placed with the two targets.
  virtual void beforeLoad(std::vector<kGameObjectRecord*>&) {}

  template <class C>
  C* create(const char* className, const char* category, bool enabled = false) {
    kiGameCamera* camera = cameras.createCamera(kToken(className), kToken(className), kToken(category), 0, enabled);
    EXPECT_NE(camera, nullptr) << className;
    if (camera == nullptr || !camera->typeinfo().isKindOf(C::s_typeinfo)) return nullptr;
    return static_cast<C*>(camera);
  }
  bool referenced(const kGameObject& object) {
    return manager.getReferenceManager()->findReferents(object) != nullptr;
  }
  // Destroys an object through its manager, as the level does.
  void destroy(kGameObject& object) {
    manager.destroyGameObject(object);
    update({});
  }
  void moveTarget(const kVectorF3& position, const kQuatF4& rotation = kQuatF4()) {
    target->setTransform(kTransform(position, rotation, 1.0f));
  }

  colltest::tCollisionWorld world;
  // Declared after the world and before nothing the objects need: torn down first.
  kGameCameraManager cameras;
  tAxisController pad;
  tCameraTarget* target = nullptr;
  tCameraTarget* other = nullptr;
};

}  // namespace camtest
