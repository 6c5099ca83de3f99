#pragma once
// The level of the camera-zone tests: the level-camera fixture with every camera class and
// zone kind registered, two players that touch trigger volumes and note what happens to
// their controllers, zone DDFs of every kind and an animated path over a fake prop that a
// code-built model with an "AnimNode" bone poses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aFollowCamera.h"
#include "game/CameraSystem/aRailCamera.h"
#include "game/CameraSystem/aScriptedCamera.h"
#include "game/CameraZoneSystem/aCameraZones.h"
#include "game/CameraZoneSystem/aScriptedCameraAnimatedPath.h"
#include "game/CameraZoneSystem/aScriptedCameraZone.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/FakeProp.h"
#include "tests/support/GameCameraProbe.h"

namespace camzonetest {

// A player that touches zones; notes every change of its controller's state.
class ZonePlayer : public zonetest::Toucher, public aiPlayer {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiPlayer")) return aInterfaceThunk<aiPlayer>(*this);
    return zonetest::Toucher::getThunk(name);
  }
  bool isPlayerDead() const override { return false; }
  bool isPlayerVisibleToEnemies() const override { return true; }
  void setControllerEnabled(bool enabled) override { controls.push_back(enabled); }
  std::vector<bool> controls;
};

class ZonePlayerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(ZonePlayerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<ZonePlayer>(*this, record, error);
  }
};

// The fly-through's carrier bone: from the model's origin to (10, 0, 0) over two seconds,
// turning a quarter about +Z.
inline const char* const kPathModel =
    "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nclip Active 2\npos AnimNode 0 0 0 0\npos AnimNode 2 10 0 0\n"
    "rot AnimNode 0 0 0 0 1\nrot AnimNode 2 0 0 0.70710678 0.70710678\n";

// Every zone kind and its variants, each a zone box hearing players.
inline void addZoneKinds(ddftest::tMemoryDDFOwner& owner) {
  owner.add("ZoneBox", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
  owner.add("FixedKinded", "inherits ZoneBox;\noverride string typeName = \"aFixedCameraZone\";\n"
                           "string fixedCameraType = \"aFixedCamera\";\n");
  owner.add("FixedZone", "inherits FixedKinded;\nint cameraInstancePriority = 5;\nvector fixedPosition = (1, 0, 0);\n");
  owner.add("FollowKinded", "inherits ZoneBox;\noverride string typeName = \"aFollowCameraZone\";\n"
                            "string followCameraType = \"aFollowCamera\";\nint cameraInstancePriority = 5;\n");
  owner.add("FollowZone", "inherits FollowKinded;\nvector followPositionOffset = (1, 0, 0);\n"
                          "vector cameraFaceDirection = (0, 3, 4);\n");
  owner.add("RailKinded", "inherits ZoneBox;\noverride string typeName = \"aRailCameraZone\";\n"
                          "string railCameraType = \"aRailCamera\";\nint cameraInstancePriority = 5;\n");
  owner.add("RailZone", "inherits RailKinded;\nvector[] railCameraPoints = {(0, 0, 10), (100, 0, 10)};\n");
  owner.add("Path", "inherits Thing;\noverride string typeName = \"aScriptedCameraAnimatedPath\";\n");
  owner.add("ScriptedKinded", "inherits ZoneBox;\noverride string typeName = \"aScriptedCameraZone\";\n"
                              "string scriptedCameraType = \"aScriptedCamera\";\n"
                              "string buildSequenceScriptFunctionName = \"buildFlyThrough\";\n"
                              "string animatedPathObjectName = \"path\";\n");
  owner.add("ScriptedOnce", "inherits ScriptedKinded;\nbool canBeReused = false;\nbool disablesPlayerControl = true;\n"
                            "string triggerEvent = \"levelEvent_fly\";\n");
  owner.add("ScriptedReusable", "inherits ScriptedOnce;\noverride bool canBeReused = true;\n");
}

inline void registerZoneKinds(ddftest::tMemoryDDFOwner& owner) {
  registerFactory_aFixedCamera();
  registerFactory_aFollowCamera();
  registerFactory_aRailCamera();
  registerFactory_aScriptedCamera();
  tGameCameraProbe::registerClass();
  registerFactory_aFixedCameraZoneArchetype();
  registerFactory_aFollowCameraZoneArchetype();
  registerFactory_aRailCameraZoneArchetype();
  registerFactory_aScriptedCameraAnimatedPathArchetype();
  registerFactory_aScriptedCameraZoneArchetype();
  zonetest::registerToucher(owner);
  ZonePlayerArchetype::getFactory().reg(kToken("ZonePlayerArchetype"), &ZonePlayerArchetype::instantiate);
  owner.add("ZonePlayer", "inherits Thing;\noverride string typeName = \"ZonePlayer\";\n");
  addZoneKinds(owner);
}

// A prop element whose assets load until told they failed: a prop of it has no model until
// then, and none can be made after.
class LoadingPropElement : public kPropElement {
 public:
  void fail() { addLoadState(eLoadError); }
};

class CameraZoneFixture : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    registerZoneKinds(owner);
    camtest::LevelCameraFixture::SetUp();
    p1 = static_cast<ZonePlayer*>(manager.getGameObject(kToken("p1")));
    p2 = static_cast<ZonePlayer*>(manager.getGameObject(kToken("p2")));
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
  }
  void TearDown() override {
    camtest::LevelCameraFixture::TearDown();
    playing.stop();
  }
  void beforeLoad(std::vector<kGameObjectRecord*>& placed) override {
    placed.push_back(place("ZonePlayer", "p1", 3, objtest::at(0.0f, 0.0f, 0.0f)));
    placed.push_back(place("ZonePlayer", "p2", 4, objtest::at(0.0f, 1.0f, 0.0f)));
  }

  // An object of the DDF kind placed at the transform after the load, with its post-create
  // step run; null, with the level's report in error, when it was not made.
  template <class T>
  T* make(const char* kind, const char* name, const kTransform& at = objtest::at(0.0f), kInstance* prop = nullptr,
          bool givesProp = false) {
    kGameObjectRecord* record = place(kind, name, ++m_ids, at);
    if (record == nullptr) return nullptr;
    if (givesProp) setInstanceValue(record, "propInstance", kDDFVariant(prop));
    kString errors;
    const keResult result = manager.initialise2(record, records, errors);
    manager.initialise3(errors);
    error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    return static_cast<T*>(manager.getGameObject(kToken(name)));
  }
  // The path "path" over the fake prop, posed by the model, active and animating; the model's
  // clip goes by the name given.
  aScriptedCameraAnimatedPath* makePath(const kTransform& at = objtest::at(0.0f), const char* model = kPathModel,
                                        const char* clip = "Active") {
    if (!playing.model) playing.start(model, "path.kmf", clip);
    prop.lend(playing.model.get());
    prop.setActive(true);
    prop.setPropertyMask(kInstance::ePropertyAnimating);
    return make<aScriptedCameraAnimatedPath>("Path", "path", at, &prop, true);
  }
  // The model's clock moved to the time (seconds since the clip started).
  void poseAt(float time) { playing.model->update(time, prop.getListeners()); }

  // The zone's trigger volume touched by the objects, then one tick of the zone.
  void step(aZoneBase& zone, std::initializer_list<zonetest::Toucher*> touching, float dt = 1.0f / 60.0f) {
    for (zonetest::Toucher* object : touching) zonetest::touch(zone.getTriggerZone(), *object);
    zone.tick(dt);
  }
  bool filed(const kiGameCamera* camera) const {
    for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras.getPrioritizedCameras())
      if (entry.camera == camera) return true;
    return false;
  }
  s32 filedIn(const char* category) const {
    s32 count = 0;
    for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras.getPrioritizedCameras())
      if (entry.category == kToken(category)) ++count;
    return count;
  }

  ZonePlayer* p1 = nullptr;
  ZonePlayer* p2 = nullptr;
  qvtest::PlayingModel playing;
  proptest::FakeProp prop;
  std::string error;

 private:
  s32 m_ids = 100;
};

}  // namespace camzonetest
