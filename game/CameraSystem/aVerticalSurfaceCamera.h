#pragma once
// The hero's camera on vertical surfaces: it looks at a point (7.5 units) above the hero from
// an offset fixed in the hero's planar frame, pulled in front of walls between the hero and
// that place by three parallel rays.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraSupport.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aiTrackedObject;
class kCollisionComponent;

class aVerticalSurfaceCameraCollisionComponent {
 public:
  static const kVectorF3 RAYCAST_STARTING_POSITION_INCREMENTAL_OFFSET;
  // Hits this close to a ray's start are the wall the hero clings to, not one in the way.
  static constexpr float WALL_CLEARANCE = 6.0f;

  void setToFollow(kGameObject& object);
  // The desired offset pulled in front of the nearest wall that stands more than 6 units out
  // along it; false when no such wall is found.
  bool findClosestPossiblePositionToDesired(const kVectorF3& targetPosition, const kQuatF4& rotation,
                                            const kVectorF3Spherical& desired, kVectorF3Spherical& result) const;

  // (include, exclude)
  kObjectMask masks[2];
  kCollisionComponent* worldCollision = nullptr;
};

class aVerticalSurfaceCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aVerticalSurfaceCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kVectorF3 DEFAULT_FOCUS_TARGET_OFFSET;
  static const kVectorF3 DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET;
  static const kToken CAMERA_SOLID_COLLISION_MASK_TOKEN;

  aVerticalSurfaceCamera();
  ~aVerticalSurfaceCamera() override = default;
  aVerticalSurfaceCamera(const aVerticalSurfaceCamera&) = delete;
  aVerticalSurfaceCamera& operator=(const aVerticalSurfaceCamera&) = delete;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams&) override;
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

  void updateTrackPointOffset(float dt);
  // v turned half round the z axis.
  static kVectorF3 halfTurned(const kVectorF3& v);

  kGameObject* focusTarget;
  aiTrackedObject* trackedObject;
  aAlphaPropHandlerComponent alphaPropHandler;
  aVerticalSurfaceCameraCollisionComponent collision;
  kVectorF3 lookAtPoint;
  kVectorF3Spherical offset;
  kVectorF3Spherical desiredOffset;
  mutable kCamera engineCamera;
  float farDistance;
  bool blendAzimuth;
  kVectorF3 focusTargetOffset;
  // Added to the hero's position for the point looked at; DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET
  // unless a world built at another scale sets its own.
  kVectorF3 orbitLookAtPointOffset;
  bool snapPending;
  // The view's vertical field of view in radians.
  float fovVertical = aCameraSupport::DEFAULT_FOV_VERTICAL;
  // Whether the camera may stand on either side of the hero's frame (a vine's, seen along its
  // swing): it then takes the side nearer the view it takes over from, rather than swinging
  // half round the hero.
  bool eitherSide = false;
  // The side taken: the offset turned half round the frame's up axis.
  bool onFarSide = false;

 private:
  aCameraSupport::tTargetReference targetReference;
};

void registerFactory_aVerticalSurfaceCamera();
