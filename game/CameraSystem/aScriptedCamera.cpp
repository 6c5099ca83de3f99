#include "game/CameraSystem/aScriptedCamera.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "game/CameraSystem/aCameraFocusSupport.h"

const kTypeInfo aScriptedCamera::s_typeinfo = {"aScriptedCamera", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(aScriptedCamera)

namespace {
bool makeCut(const void* camera, kiGameCameraTransition*& transition) {
  transition = new (kMemorySystem::whatHeap(camera)) kInstantGameCameraTransition(0.0f, 0.0f);
  return transition != nullptr;
}
}  // namespace

s32 aScriptedCamera::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("kiGameCamera") ? 0 : -1;
}

bool aScriptedCamera::initialise(const kToken& name, const kCameraPreferences&) {
  m_engineCamera.initialise(name, kCameraParams());
  return true;
}

bool aScriptedCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return makeCut(this, transition);
}

bool aScriptedCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return makeCut(this, transition);
}

void aScriptedCamera::tick(float dt) {
  kCameraParams& params = m_engineCamera.getActualParams();
  params.setPosition(m_position);
  params.setViewDirection(m_viewDirection, kVectorF3(0.0f, 0.0f, 1.0f));
  // Set every tick: nothing else keeps another field of view on this camera.
  params.setFovVerticalRad(aCameraFocus::levelFov());
  params.setFar(m_farDistance);
  m_engineCamera.tick(dt);
}
