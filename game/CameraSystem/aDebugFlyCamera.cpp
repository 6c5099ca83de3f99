#include "game/CameraSystem/aDebugFlyCamera.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"

const kTypeInfo aDebugFlyCamera::s_typeinfo = {"aDebugFlyCamera", nullptr};
const kVectorF3 aDebugFlyCamera::FOCUS_TARGET_OFFSET(0.0f, 5.0f, 0.0f);

K_IMPLEMENT_REGISTER_FACTORY(aDebugFlyCamera)

s32 aDebugFlyCamera::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("kiGameCamera") ? 0 : -1;
}

bool aDebugFlyCamera::initialise(const kToken& name, const kCameraPreferences&) {
  kCameraParams params;
  params.setFar(aCameraSupport::FAR_WITHOUT_TARGET);
  engineCamera.initialise(name, params);
  return true;
}

void aDebugFlyCamera::tick(float dt) {
  if (controllerActive) flyController.tick(dt, engineCamera.getActualParams());
  engineCamera.tick(dt);
}

void aDebugFlyCamera::setFocusTarget(kGameObject& target) {
  kCameraParams params = engineCamera.getActualParams();
  const kVectorF3 position = target.getPosition() + FOCUS_TARGET_OFFSET;
  params.setPosition(position);
  aCameraSupport::lookAt(params, position, target.getPosition());
  params.setFar(aCameraSupport::FAR_WITHOUT_TARGET);
  engineCamera.getActualParams() = params;
}

bool aDebugFlyCamera::cut(kiGameCameraTransition*& transition) const {
  transition = new (kMemorySystem::whatHeap(this)) kInstantGameCameraTransition(0.0f, 0.0f);
  return transition != nullptr;
}
