#pragma once
// The hero's camera while it rides a grind rail: it frames the hero from about 60 units
// behind along the rail segment, 8 units up and a few units to one side, looking at a point
// above and to the same side of the hero. The look-at point eases after the hero, the angles
// ease after the rail's turns the short way round, and the distance stays what the last
// reset made it. On gaining focus it takes the side nearer the camera it replaces.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraFocusSupport.h"
#include "game/CameraSystem/aCameraSupport.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aiTrackedObject;
class aiTrackedRailGrindingObject;

class aGrindRailCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aGrindRailCamera)

 public:
  static const kTypeInfo s_typeinfo;
  // In the rail frame, which faces its -Y: +Y points back along the rail.
  static const kVectorF3 DEFAULT_FOCUS_TARGET_OFFSET;
  static const kVectorF3 ADD_FOCUS_TARGET_OFFSET_ABSOLUTE;
  static const kVectorF3 DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET;
  static constexpr float LOOK_AT_SIDE_SHIFT = 5.0f;
  static constexpr float CAMERA_SIDE_SHIFT = 3.0f;
  static constexpr float TRANSITION_DURATION = 0.5f;

  aGrindRailCamera();
  ~aGrindRailCamera() override;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams& previous) override;
  void onFocusTransitionEnd() override {}
  void onDefocusTransitionStart() override { m_alphaPropHandler.setEnabled(false); }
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
  void updateTrackPointOffset(float dt);

  const kVectorF3& getLookAtPoint() const { return m_lookAtPoint; }
  const kVectorF3& getDesiredLookAtPoint() const { return m_desiredLookAtPoint; }
  const kVectorF3Spherical& getTrackPointOffset() const { return m_trackPointOffset; }
  const kVectorF3Spherical& getDesiredTrackPointOffset() const { return m_desiredTrackPointOffset; }
  float getFarDistance() const { return m_farDistance; }
  bool isOnPositiveSide() const { return m_onPositiveSide; }
  void setOnPositiveSide(bool positive) { m_onPositiveSide = positive; }
  const aAlphaPropHandlerComponent& getAlphaPropHandler() const { return m_alphaPropHandler; }

  // Added to the hero's position (in the rail frame, before the side shift) for the point looked
  // at; DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET unless a world built at another scale sets its own.
  kVectorF3 orbitLookAtPointOffset;
  // The view's vertical field of view in radians; the sideways shifts scale with it.
  float fovVertical = aCameraSupport::DEFAULT_FOV_VERTICAL;

 private:
  bool isTracking() const;
  // The current segment's rotation, or the hero's own when it rides no segment.
  kQuatF4 railFrame() const;
  kVectorF3 lookAtOffset(bool positive) const;
  // The camera's offset from the look-at point: turned into the frame, flattened and raised.
  kVectorF3 trackOffset(const kQuatF4& frame, bool positive) const;

  kGameObject* m_pFocusTarget = nullptr;
  aiTrackedObject* m_pTrackedObject = nullptr;
  const aiTrackedRailGrindingObject* m_pTrackedRailGrindingObject = nullptr;
  aAlphaPropHandlerComponent m_alphaPropHandler;
  kVectorF3 m_lookAtPoint;
  kVectorF3 m_desiredLookAtPoint;
  kVectorF3Spherical m_trackPointOffset;
  kVectorF3Spherical m_desiredTrackPointOffset;
  mutable kCamera m_engineCamera;
  float m_farDistance = 1000.0f;
  bool m_onPositiveSide = false;
  aCameraFocusReference m_reference;
};

K_DECLARE_REGISTER_FACTORY(aGrindRailCamera);
