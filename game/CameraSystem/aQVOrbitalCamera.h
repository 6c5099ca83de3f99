#pragma once
// The hero's main camera. It looks at a track point dragged 10 units above its focus target
// from a spherical offset; each tick its components propose offset changes (line of sight,
// manual control, pan with movement, distance, tilt) that it commits through sphere sweeps
// against "CameraSolid", so it never passes through camera-solid geometry. Named distance
// and elevation overrides tune it; the smallest of each wins and every reset clears them.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraSupport.h"
#include "game/CameraSystem/aQVOrbitalCameraComponents.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class kGameObjectManager;

class aQVOrbitalCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aQVOrbitalCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kVectorF3 DEFAULT_FOLLOW_TARGET_OFFSET;
  static constexpr float MIN_RHO = 10.0f;
  static constexpr float RESET_RHO = 100.0f;

  aQVOrbitalCamera();
  ~aQVOrbitalCamera() override;
  aQVOrbitalCamera(const aQVOrbitalCamera&) = delete;
  aQVOrbitalCamera& operator=(const aQVOrbitalCamera&) = delete;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams& previous) override;
  void onFocusTransitionEnd() override { manualControlAllowed = true; }
  void onDefocusTransitionStart() override;
  void onDefocusTransitionEnd() override {}
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override;
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override;
  kCamera* getTessericCamera() const override { return &engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { engineCamera.removeCameraEffect(effect); }
  // Without a focus target only the components are reset.
  void reset() override;
  void reset(const kTransform& transform) override;
  void setFocusTarget(kGameObject& target) override;
  void releaseFocusTarget() override;
  kGameObject* getFocusTarget() const override { return context.focusTarget; }
  kVectorF3 getFocusPoint() const override;
  void detachReference(kGameObject& object) override;

  // The hero's tuning: named overrides of the distance and the elevation.
  void setDesiredRhoDistance(const kToken& name, float rho) const;
  void removeDesiredRhoDistance(const kToken& name) const;
  void setDesiredPhiAngle(const kToken& name, float phi) const;
  void removeDesiredPhiAngle(const kToken& name) const;
  void setPanWithMovementEnabled(bool enabled) { panWithMovement.setPanningEnabled(enabled); }
  // Takes over the view of another camera: from its position, at the default elevation.
  void tryToMatchCameraParameters(const kCameraParams& params);

  void updateTrackPointOffset(float dt);
  void commitTrackPointOffsetChanges(float rhoChange, float thetaChange, float phiChange);
  void performReset(bool fromTick, const kTransform& transform);

  const kVectorF3& getTrackPoint() const { return trackPoint; }
  const kVectorF3Spherical& getOffset() const { return offset; }
  const kVectorF3Spherical& getLastOffset() const { return lastOffset; }
  float getFarPlane() const { return farPlane; }
  bool isManualControlAllowed() const { return manualControlAllowed; }
  // Counts the commits that swept, for tests that check small changes are dropped.
  s32 getCommitCount() const { return commitCount; }

  mutable kCamera engineCamera;
  kVectorF3 previousTrackPoint;
  kVectorF3 trackPoint;
  kVectorF3Spherical lastOffset;
  kVectorF3Spherical offset;
  mutable aQVOrbitalCameraContext context;
  aQVOCCollisionComponent collision;
  aQVOCDragTrackPointComponent dragTrackPoint;
  aQVOCManualControlComponent manualControl;
  aQVOCLookAheadComponent lookAhead;
  aQVOCPanWithMovementComponent panWithMovement;
  aQVOCMaintainDistanceComponent maintainDistance;
  aQVOCTiltManagementComponent tiltManagement;
  aQVOCLineOfSightComponent lineOfSight;
  aAlphaPropHandlerComponent alphaPropHandler;
  float farPlane;
  bool manualControlAllowed;
  // The view's vertical field of view in radians: a game whose figures are smaller than the
  // distances are sized for narrows it.
  float fovVertical = aCameraSupport::DEFAULT_FOV_VERTICAL;

 private:
  void resetComponents();
  void forgetTarget();
  // The engine camera's parameters from the track point and the offset.
  void placeEngineCamera();
  aCameraSupport::tTargetReference targetReference;
  s32 commitCount;
  bool engineTicked;
};

void registerFactory_aQVOrbitalCamera();
