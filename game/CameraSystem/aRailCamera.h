#pragma once
// The camera of a rail camera zone: it slides along the straight line through its first two
// rail points, standing at the point of that line nearest to a follow point eased towards
// its focus target, and turns to look at the follow point. The rest is the level focus
// camera's.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/CameraSystem/aLevelFocusCamera.h"

class aRailCamera : public aLevelFocusCamera {
  K_DECLARE_GAME_CAMERA_FACTORY(aRailCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static const kToken RAIL_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN;
  static const kToken RAIL_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN;
  // Radians of look-around per unit of stick.
  static constexpr float MANUAL_CONTROL_SCALE = 0.17453f;

  aRailCamera();

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }

  // Appends the first two of the points (as many as there are, up to two); the rail is the
  // line through the first two points ever appended.
  void setRailPoints(ktArray<kVectorF3> points);
  const ktArray<kVectorF3>& getRailPoints() const { return m_railPoints; }
  const kVectorF3& getCameraPosition() const { return m_cameraPosition; }
  const kVectorF3& getFollowPoint() const { return m_easedPoint; }

 protected:
  // The follow point projected onto the rail's line, beyond its ends too. Without two
  // distinct points there is no line, and the camera stays where it stands.
  void onEasedPointMoved() override;
  kVectorF3 viewVector() const override { return m_easedPoint - m_cameraPosition; }
  kVectorF3 standPoint() const override { return m_cameraPosition; }

 private:
  ktArray<kVectorF3> m_railPoints;
  kVectorF3 m_cameraPosition;
};

K_DECLARE_REGISTER_FACTORY(aRailCamera);
