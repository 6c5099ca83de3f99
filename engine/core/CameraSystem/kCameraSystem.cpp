#include "engine/core/CameraSystem/kCameraSystem.h"

#include "engine/core/CameraSystem/kCameraParams.h"

bool kCameraSystem::initialise(float aspectRatio) {
  g_aspectRatio = aspectRatio;
  return true;
}

bool kCameraSystem::tick(float) { return false; }
