#include "game/CameraSystem/aCameraSupport.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/CameraSystem/aCameraFocusSupport.h"

namespace aCameraSupport {

namespace {

kWorld* worldOfCameraTarget(kGameObject& object) {
  kiGameLevel* level = object.getGameLevel();
  return level != nullptr ? level->getWorld() : nullptr;
}

}  // namespace

kCollisionComponent* worldCollisionOf(kGameObject& object) {
  kWorld* world = worldOfCameraTarget(object);
  return world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
}

float shiftScaleFor(float fovVertical) {
  return std::tan(fovVertical * 0.5f) / std::tan(DEFAULT_FOV_VERTICAL * 0.5f);
}

float farPlaneFor(kGameObject& object, float fovVertical) { return aCameraFocus::fitFarToWorld(&object, fovVertical); }

kVectorF3 pointAhead(const kCamera& camera) {
  const kCameraParams& params = camera.getActualParams();
  return params.getPosition() + params.getDirection().getReinterpretedAsVectorF3() * 100.0f;
}

void lookAt(kCameraParams& params, const kVectorF3& position, const kVectorF3& target) {
  const kVectorF3 view = target - position;
  if (!(view.squaredLength() > 0.0f)) return;
  params.setViewDirection(view.getNormalizedAsUnitVector(), kUnitVectorF3(kMathUnitZ));
}

bool blend(const kiGameCamera& camera, float duration, kiGameCameraTransition*& transition) {
  kBasicGameCameraTransition* basic = new (kMemorySystem::whatHeap(&camera)) kBasicGameCameraTransition();
  if (basic == nullptr) return false;
  basic->setDuration(duration);
  transition = basic;
  return true;
}

void tTargetReference::hold(kGameObject& target, kiGameObjectReferent& referent) {
  if (m_pTarget == &target && m_pReferent == &referent) return;
  release();
  m_pManager = target.getGameObjectManager();
  if (m_pManager == nullptr) return;
  m_pTarget = &target;
  m_pReferent = &referent;
  m_pManager->registerReference(target, referent);
}

void tTargetReference::release() {
  if (m_pTarget != nullptr && m_pManager != nullptr && m_pReferent != nullptr)
    m_pManager->deregisterReference(*m_pTarget, *m_pReferent);
  m_pTarget = nullptr;
  m_pManager = nullptr;
  m_pReferent = nullptr;
}

}  // namespace aCameraSupport
