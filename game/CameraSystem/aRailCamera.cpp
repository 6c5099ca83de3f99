#include "game/CameraSystem/aRailCamera.h"

const kTypeInfo aRailCamera::s_typeinfo = {"aRailCamera", nullptr};
const kToken aRailCamera::RAIL_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN("RAIL_CAMERA_MANUAL_CONTROL_ROTATION_AXIS");
const kToken aRailCamera::RAIL_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN("RAIL_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS");

K_IMPLEMENT_REGISTER_FACTORY(aRailCamera)

aRailCamera::aRailCamera()
    : aLevelFocusCamera(RAIL_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN, RAIL_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN,
                        MANUAL_CONTROL_SCALE) {}

void aRailCamera::setRailPoints(ktArray<kVectorF3> points) {
  for (s32 i = 0; i < points.getCount() && i < 2; ++i) m_railPoints.add(points[i]);
}

void aRailCamera::onEasedPointMoved() {
  if (m_railPoints.getCount() < 2) return;
  const kVectorF3& p0 = m_railPoints[0];
  const kVectorF3 d = m_railPoints[1] - p0;
  const float dd = d.dot(d);
  if (!(dd > 0.0f)) return;
  const float s = (m_easedPoint - p0).dot(d) / dd;
  m_cameraPosition = p0 + d * s;
}
