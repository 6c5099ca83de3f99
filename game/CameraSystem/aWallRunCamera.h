#pragma once
// The hero's camera on wall runs: fixed in the hero's frame, 60 units behind and 8 up,
// looking at a point 10 units above the hero, both shifted sideways on a horizontal run so
// the wall side stays clear. The blends into and out of it carry every change of view.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraSupport.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aiTrackedObject;

class aWallRunCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aWallRunCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kVectorF3 DEFAULT_FOCUS_TARGET_OFFSET;
  static const kVectorF3 DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET;
  enum { MODE_VERTICAL = 0, MODE_HORIZONTAL_LEFT = 1, MODE_HORIZONTAL_RIGHT = 2 };

  aWallRunCamera();
  ~aWallRunCamera() override = default;
  aWallRunCamera(const aWallRunCamera&) = delete;
  aWallRunCamera& operator=(const aWallRunCamera&) = delete;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams&) override { alphaPropHandler.setEnabled(true); }
  void onFocusTransitionEnd() override {}
  void onDefocusTransitionStart() override { alphaPropHandler.setEnabled(false); }
  void onDefocusTransitionEnd() override {}
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override;
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override;
  kCamera* getTessericCamera() const override { return &engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { engineCamera.removeCameraEffect(effect); }
  void reset() override;
  void reset(const kTransform& transform) override;
  void setFocusTarget(kGameObject& target) override;
  void releaseFocusTarget() override;
  kGameObject* getFocusTarget() const override { return focusTarget; }
  kVectorF3 getFocusPoint() const override;
  void detachReference(kGameObject& object) override;

  // The sideways shifts of the look-at point and of the camera for a mode.
  static float lookAtShift(long mode);
  static float cameraShift(long mode);

  kGameObject* focusTarget;
  aiTrackedObject* trackedObject;
  aAlphaPropHandlerComponent alphaPropHandler;
  kVectorF3 lookAtPoint;
  kVectorF3Spherical desiredOffset;
  mutable kCamera engineCamera;
  float farDistance;
  long wallRunMode;
  // Added to the hero's position (in its frame) for the point looked at;
  // DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET unless a world built at another scale sets its own.
  kVectorF3 orbitLookAtPointOffset;
  // The view's vertical field of view in radians; the sideways shifts scale with it.
  float fovVertical = aCameraSupport::DEFAULT_FOV_VERTICAL;

 private:
  void resetTo(const kVectorF3& translation);
  aCameraSupport::tTargetReference targetReference;
};

void registerFactory_aWallRunCamera();
