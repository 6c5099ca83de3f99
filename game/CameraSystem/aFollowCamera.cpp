#include "game/CameraSystem/aFollowCamera.h"

const kTypeInfo aFollowCamera::s_typeinfo = {"aFollowCamera", nullptr};
const kToken aFollowCamera::FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN(
    "FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS");
const kToken aFollowCamera::FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN(
    "FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS");

K_IMPLEMENT_REGISTER_FACTORY(aFollowCamera)

aFollowCamera::aFollowCamera()
    : aLevelFocusCamera(FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN,
                        FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN, MANUAL_CONTROL_SCALE) {}
