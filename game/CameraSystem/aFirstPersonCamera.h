#pragma once
// The hero's first-person view: copies the hero's eye position every tick and its view
// rotation one tick late, and tells the hero when the blends into and out of it have ended.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aCameraSupport.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aiPlayer;
class aiTrackedObject;

class aFirstPersonCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aFirstPersonCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static constexpr float TRANSITION_TIME = 0.3f;

  aFirstPersonCamera();
  ~aFirstPersonCamera() override = default;
  aFirstPersonCamera(const aFirstPersonCamera&) = delete;
  aFirstPersonCamera& operator=(const aFirstPersonCamera&) = delete;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams&) override {}
  void onFocusTransitionEnd() override;
  void onDefocusTransitionStart() override {}
  void onDefocusTransitionEnd() override;
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override;
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override;
  kCamera* getTessericCamera() const override { return &engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { engineCamera.removeCameraEffect(effect); }
  void reset() override;
  void reset(const kTransform&) override { reset(); }
  void setFocusTarget(kGameObject& target) override;
  void releaseFocusTarget() override;
  kGameObject* getFocusTarget() const override { return focusTarget; }
  kVectorF3 getFocusPoint() const override { return aCameraSupport::pointAhead(engineCamera); }
  void detachReference(kGameObject& object) override;

  float getFarDistance() const { return farDistance; }
  const kVectorF3Spherical& getCurrentRotation() const { return currentRotation; }

  mutable kCamera engineCamera;
  const kCameraPreferences* cameraPreferences;
  kVectorF3Spherical currentRotation;
  kVectorF3Spherical desiredRotation;
  kGameObject* focusTarget;
  aiPlayer* focusPlayer;
  aiTrackedObject* trackedObject;
  float farDistance;

 private:
  // Declared last so that it withdraws before the rest goes.
  aCameraSupport::tTargetReference targetReference;
};

void registerFactory_aFirstPersonCamera();
