#pragma once
// A free-flying camera for development: steered by the engine's fly controller from the end
// of the cut into it until it starts to be left.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kFlyController.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "game/CameraSystem/aCameraSupport.h"

class aDebugFlyCamera : public kiGameCamera {
  K_DECLARE_GAME_CAMERA_FACTORY(aDebugFlyCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kVectorF3 FOCUS_TARGET_OFFSET;

  aDebugFlyCamera() = default;
  aDebugFlyCamera(const aDebugFlyCamera&) = delete;
  aDebugFlyCamera& operator=(const aDebugFlyCamera&) = delete;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams&) override {}
  void onFocusTransitionEnd() override { controllerActive = true; }
  void onDefocusTransitionStart() override { controllerActive = false; }
  void onDefocusTransitionEnd() override {}
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override { return cut(transition); }
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override { return cut(transition); }
  kCamera* getTessericCamera() const override { return &engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { engineCamera.removeCameraEffect(effect); }
  void reset() override {}
  void reset(const kTransform&) override {}
  // Places the camera once beside the target, looking at it; the target is not kept.
  void setFocusTarget(kGameObject& target) override;
  void releaseFocusTarget() override {}
  kGameObject* getFocusTarget() const override { return nullptr; }
  kVectorF3 getFocusPoint() const override { return aCameraSupport::pointAhead(engineCamera); }

  bool isControllerActive() const { return controllerActive; }
  kFlyController& getFlyController() { return flyController; }

  kFlyController flyController;
  bool controllerActive = false;
  mutable kCamera engineCamera;

 private:
  bool cut(kiGameCameraTransition*& transition) const;
};

void registerFactory_aDebugFlyCamera();
