#pragma once
// The camera of a fixed camera zone: it stands where the zone puts it and turns to watch its
// focus target through a look-at point eased towards the target, with a 45-degree view, a
// far plane fitted to the world's outermost ring and a small manual look-around that eases
// towards the stick and back while the camera is shown. Without a target it keeps its last
// view and its engine camera is not ticked.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraFocusSupport.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aiPlayer;

class aFixedCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aFixedCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kToken FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN;
  static const kToken FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN;
  // Radians of look-around per unit of stick.
  static constexpr float MANUAL_CONTROL_SCALE = 0.08726f;

  aFixedCamera();
  ~aFixedCamera() override;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams& previous) override;
  void onFocusTransitionEnd() override { m_inFocus = true; }
  void onDefocusTransitionStart() override;
  void onDefocusTransitionEnd() override {}
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override;
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override;
  kCamera* getTessericCamera() const override { return &m_engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { m_engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { m_engineCamera.removeCameraEffect(effect); }
  void reset() override;
  void reset(const kTransform& transform) override;
  void setFocusTarget(kGameObject& target) override;
  void releaseFocusTarget() override;
  kGameObject* getFocusTarget() const override { return m_pFocusTarget; }
  kVectorF3 getFocusPoint() const override;

  void detachReference(kGameObject& object) override;
  void updateManualControl(float dt);

  // Written by the zone once it has made the camera.
  void setCameraPosition(const kVectorF3& position) { m_cameraPosition = position; }
  const kVectorF3& getCameraPosition() const { return m_cameraPosition; }
  const kVectorF3& getLookAtPoint() const { return m_lookAtPoint; }
  const kVectorF3Spherical& getViewDirection() const { return m_viewDirection; }
  float getManualThetaOffset() const { return m_manualThetaOffset; }
  float getManualPhiOffset() const { return m_manualPhiOffset; }
  float getFarDistance() const { return m_farDistance; }
  bool isInFocus() const { return m_inFocus; }
  const aAlphaPropHandlerComponent& getAlphaPropHandler() const { return m_alphaPropHandler; }

 private:
  mutable kCamera m_engineCamera;
  aAlphaPropHandlerComponent m_alphaPropHandler;
  const kCameraPreferences* m_pCameraPreferences = nullptr;
  kGameObject* m_pFocusTarget = nullptr;
  aiPlayer* m_pFocusPlayer = nullptr;
  kVectorF3 m_cameraPosition;
  kVectorF3 m_lookAtPoint;
  kVectorF3 m_targetPosition;
  kVectorF3Spherical m_viewDirection;
  float m_manualThetaOffset = 0.0f;
  float m_manualPhiOffset = 0.0f;
  float m_farDistance = 1000.0f;
  bool m_inFocus = false;
  aCameraFocusReference m_reference;
};

K_DECLARE_REGISTER_FACTORY(aFixedCamera);
