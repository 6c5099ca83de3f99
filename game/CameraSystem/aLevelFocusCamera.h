#pragma once
// What the fixed, follow and rail cameras share: a point eased towards the focus target, a
// 45-degree view, a far plane fitted to the world's outermost ring and a small manual
// look-around that eases towards the stick and back while the camera is shown. The camera
// itself says where it stands and which way it looks. Without a target it keeps its last
// view and its engine camera is not ticked.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraFocusSupport.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aiPlayer;

class aLevelFocusCamera : public kiGameCamera, public kiGameObjectReferent {
 public:
  ~aLevelFocusCamera() override;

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

  const kVectorF3Spherical& getViewDirection() const { return m_viewDirection; }
  float getManualThetaOffset() const { return m_manualThetaOffset; }
  float getManualPhiOffset() const { return m_manualPhiOffset; }
  float getFarDistance() const { return m_farDistance; }
  bool isInFocus() const { return m_inFocus; }
  const aAlphaPropHandlerComponent& getAlphaPropHandler() const { return m_alphaPropHandler; }

  // The view's vertical field of view in radians.
  float fovVertical = aCameraFocus::levelFov();

 protected:
  // The stick axes of the look-around and its radians per unit of stick.
  aLevelFocusCamera(const kToken& rotationAxis, const kToken& elevationAxis, float radiansPerUnit);

  // Runs each tick once the point has been eased, before the view is formed from it.
  virtual void onEasedPointMoved() {}
  // The vector the camera looks along, before the look-around turns it.
  virtual kVectorF3 viewVector() const = 0;
  // Where the camera stands.
  virtual kVectorF3 standPoint() const = 0;

  // Eased towards the target each tick; the focus point while there is a target.
  kVectorF3 m_easedPoint;

 private:
  const kToken& m_rotationAxis;
  const kToken& m_elevationAxis;
  const float m_radiansPerUnit;
  mutable kCamera m_engineCamera;
  aAlphaPropHandlerComponent m_alphaPropHandler;
  const kCameraPreferences* m_pCameraPreferences = nullptr;
  kGameObject* m_pFocusTarget = nullptr;
  aiPlayer* m_pFocusPlayer = nullptr;
  kVectorF3 m_targetPosition;
  kVectorF3Spherical m_viewDirection;
  float m_manualThetaOffset = 0.0f;
  float m_manualPhiOffset = 0.0f;
  float m_farDistance = 1000.0f;
  bool m_inFocus = false;
  aCameraFocusReference m_reference;
};
