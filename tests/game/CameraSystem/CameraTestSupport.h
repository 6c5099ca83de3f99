#pragma once
// A box world answering rays, sphere sweeps and moves, with a scripted hero in it: a game
// object that is a player and a tracked object, with a controller whose inputs the test sets.
#include <map>
#include <set>
#include <string>

#include "engine/core/Math/kMath.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/ControllerSystem/aiController.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiTrackedObject.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/IdleController.h"

namespace camtest {

class tScriptedController : public testsupport::tIdleController {
 public:
  bool isInputTriggered(const kToken& action) const override { return isInputActive(action); }
  bool isInputActive(const kToken& action) const override { return active.count(action.str()) != 0; }
  float getInputValue(const kToken& action) const override {
    const auto it = values.find(action.str());
    return it != values.end() ? it->second : 0.0f;
  }

  std::map<std::string, float> values;
  std::set<std::string> active;
};

class tScriptedHero : public objtest::TestThing, public aiPlayer, public aiTrackedObject {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name != nullptr ? name : "");
    if (wanted == kToken("aiPlayer") && answersPlayer) return offsetOf<aiPlayer>();
    if (wanted == kToken("aiTrackedObject") && answersTracked) return offsetOf<aiTrackedObject>();
    return kGameObject::getThunk(name);
  }
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
  // aiPlayer
  aiController* getAssignedController() const override { return controller; }
  bool isPlayerDead() const override { return dead; }
  bool isPlayerHumanControlled() const override { return human; }
  bool isPlayerVisibleToEnemies() const override { return true; }
  kVectorF3Spherical getFirstPersonRotation() const override { return firstPersonRotation; }
  kVectorF3 getFirstPersonPosition() const override { return firstPersonPosition; }
  void onFirstPersonCameraReady() override { ++firstPersonReady; }
  void onThirdPersonCameraReady() override { ++thirdPersonReady; }
  bool isPlayerJumping() const override { return jumping; }
  bool isAttachedToClimbableRail() const override { return onClimbableRail; }
  // aiTrackedObject
  const kVectorF3& getLastMovementImpulse() const override { return impulse; }
  bool trackGroundNotObject() const override { return trackGround; }
  bool freezeCameraTrack() const override { return false; }
  bool shouldResetCamera() const override { return false; }
  float getHeightFallen() const override { return 0.0f; }
  bool hasGroundContact() const override { return grounded; }
  float getDistanceToLand() const override { return distanceToLand; }
  bool getAllowManualControl() const override { return allowManual; }
  kVectorF3 getAccumulatedAttachmentMovement() override {
    const kVectorF3 moved = attachmentMovement;
    attachmentMovement = kVectorF3();
    return moved;
  }
  bool getDoAutoAimCamera(kVectorF3&) override { return false; }
  bool getLockCameraBehindObject() override { return false; }
  kQuatF4 get2DRotation() const override { return planarRotation; }

  bool answersPlayer = true;
  bool answersTracked = true;
  aiController* controller = nullptr;
  bool dead = false;
  bool human = true;
  bool jumping = false;
  bool onClimbableRail = false;
  bool trackGround = false;
  bool grounded = true;
  bool allowManual = true;
  float distanceToLand = 0.0f;
  kVectorF3 impulse;
  kVectorF3 attachmentMovement;
  kQuatF4 planarRotation;
  kVectorF3Spherical firstPersonRotation{1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f};
  kVectorF3 firstPersonPosition;
  int firstPersonReady = 0;
  int thirdPersonReady = 0;
};

class tScriptedHeroArchetype : public objtest::TestThingArchetype {
  K_DECLARE_FACTORY(tScriptedHeroArchetype, objtest::TestThingArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<tScriptedHero>(*this, record, error);
  }
};

// A camera from the default heap, as the manager would make it; released with del().
template <class C>
C* makeCamera() {
  return new (kMemorySystem::getDefaultHeap()) C();
}

inline u32 cameraSolidBit() { return kObjectMask::getMaskFromToken(kToken("CameraSolid")).toMask(); }

// A rotation about +z by the angle.
inline kQuatF4 turnAboutZ(float angle) {
  return kQuatF4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// The object manager over a box world, with one scripted hero "Hero" at the origin.
class CameraFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    tScriptedHeroArchetype::getFactory().reg(kToken("tScriptedHeroArchetype"), &tScriptedHeroArchetype::instantiate);
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"tScriptedHero\";\n");
    level.world = &world;
    ASSERT_EQ(load({place("Hero", "Hero", 1)}), eResultSucceeded);
    hero = dynamic_cast<tScriptedHero*>(manager.getGameObject(kToken("Hero")));
    ASSERT_NE(hero, nullptr);
    hero->controller = &pad;
  }
  void TearDown() override {
    for (kCollisionInstance* box : boxes) box->submitDestroyTransaction();
    if (!boxes.empty()) world.flushSceneDatabase();
    objtest::ObjectFixture::TearDown();
  }
  // A camera-solid box of the half extents.
  kCollisionInstance* addBox(const kVectorF3& centre, const kVectorF3& halfExtents, u32 mask = cameraSolidBit()) {
    kCollisionInstance* box = colltest::placeBox(world.collision(), centre, halfExtents, mask);
    boxes.push_back(box);
    world.flushSceneDatabase();
    return box;
  }
  void removeBoxes() {
    for (kCollisionInstance* box : boxes) box->submitDestroyTransaction();
    world.flushSceneDatabase();
    boxes.clear();
  }
  void placeHero(const kVectorF3& position, float facingAngle = 0.0f) {
    hero->setTransform(kTransform(position, turnAboutZ(facingAngle), 1.0f));
  }

  colltest::tCollisionWorld world;
  tScriptedController pad;
  tScriptedHero* hero = nullptr;
  std::vector<kCollisionInstance*> boxes;
};

// CameraFixture with one camera of class C, made and initialised under the name given to
// the constructor and, when focused, following the hero; deleted on tear-down.
template <class C>
class OneCameraFixture : public CameraFixture {
 protected:
  explicit OneCameraFixture(const char* cameraName, bool focused = false)
      : m_cameraName(cameraName), m_focused(focused) {}
  void SetUp() override {
    CameraFixture::SetUp();
    camera = makeCamera<C>();
    camera->initialise(kToken(m_cameraName), preferences);
    if (m_focused) camera->setFocusTarget(*hero);
  }
  void TearDown() override {
    if (camera != nullptr) camera->del();
    CameraFixture::TearDown();
  }

  kCameraPreferences preferences;
  C* camera = nullptr;

 private:
  const char* m_cameraName;
  bool m_focused;
};

}  // namespace camtest
