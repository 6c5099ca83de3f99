#pragma once
// The camera of a fixed camera zone: it stands where the zone puts it and turns to watch its
// focus target through a look-at point eased towards the target. The rest is the level
// focus camera's.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/CameraSystem/aLevelFocusCamera.h"

class aFixedCamera : public aLevelFocusCamera {
  K_DECLARE_GAME_CAMERA_FACTORY(aFixedCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kToken FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN;
  static const kToken FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN;
  // Radians of look-around per unit of stick.
  static constexpr float MANUAL_CONTROL_SCALE = 0.08726f;

  aFixedCamera();

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }

  // Written by the zone once it has made the camera.
  void setCameraPosition(const kVectorF3& position) { m_cameraPosition = position; }
  const kVectorF3& getCameraPosition() const { return m_cameraPosition; }
  const kVectorF3& getLookAtPoint() const { return m_easedPoint; }

 protected:
  kVectorF3 viewVector() const override { return m_easedPoint - m_cameraPosition; }
  kVectorF3 standPoint() const override { return m_cameraPosition; }

 private:
  kVectorF3 m_cameraPosition;
};

K_DECLARE_REGISTER_FACTORY(aFixedCamera);
