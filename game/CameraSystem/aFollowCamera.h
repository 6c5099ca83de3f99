#pragma once
// The camera of a follow camera zone: it trails its focus target at a fixed offset through a
// follow point eased towards the target and looks along a fixed direction, turned only by the
// manual look-around. The rest is the level focus camera's.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/CameraSystem/aLevelFocusCamera.h"

class aFollowCamera : public aLevelFocusCamera {
  K_DECLARE_GAME_CAMERA_FACTORY(aFollowCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kToken FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN;
  static const kToken FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN;
  // Radians of look-around per unit of stick.
  static constexpr float MANUAL_CONTROL_SCALE = 0.17453f;

  aFollowCamera();

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }

  // Written by the zone once it has made the camera: where the camera stands from the
  // followed point and where it looks (unit length or zero), in world axes.
  void setPositionOffset(const kVectorF3& offset) { m_positionOffset = offset; }
  void setFaceDirection(const kVectorF3& direction) { m_faceDirection = direction; }
  const kVectorF3& getPositionOffset() const { return m_positionOffset; }
  const kVectorF3& getFaceDirection() const { return m_faceDirection; }
  const kVectorF3& getFollowPoint() const { return m_easedPoint; }

 protected:
  // The camera never turns towards the target: only the look-around moves the view.
  kVectorF3 viewVector() const override { return m_faceDirection; }
  kVectorF3 standPoint() const override { return m_easedPoint + m_positionOffset; }

 private:
  kVectorF3 m_positionOffset;
  kVectorF3 m_faceDirection;
};

K_DECLARE_REGISTER_FACTORY(aFollowCamera);
