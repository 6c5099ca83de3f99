#include "game/CameraSystem/aCameraFocusSupport.h"

#include <cmath>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/ControllerSystem/aiController.h"
#include "game/PlayerSystem/aiPlayer.h"

void aCameraFocusReference::hold(kGameObject& object, kiGameObjectReferent& referent) {
  release(referent);
  kiGameLevel* level = object.getGameLevel();
  kGameObjectManager* manager = level != nullptr ? level->getGameObjectManager() : nullptr;
  if (manager == nullptr) return;
  manager->registerReference(object, referent);
  m_pObject = &object;
  m_pManager = manager;
}

void aCameraFocusReference::release(kiGameObjectReferent& referent) {
  if (m_pObject != nullptr && m_pManager != nullptr) m_pManager->deregisterReference(*m_pObject, referent);
  m_pObject = nullptr;
  m_pManager = nullptr;
}

namespace aCameraFocus {

namespace {
constexpr float kLevelCameraFovDegrees = 45.0f;
constexpr float kFarWithoutTarget = 1000.0f;

kWorld* worldOf(const kGameObject& target) {
  kiGameLevel* level = target.getGameLevel();
  return level != nullptr ? level->getWorld() : nullptr;
}
}  // namespace

s32 referentCameraThunk(const kiGameCamera& camera, const kiGameObjectReferent& referent, const char* name) {
  if (name == nullptr) return -1;
  const kToken asked(name);
  if (asked == kToken("kiGameCamera")) return 0;
  if (asked == kToken("kiGameObjectReferent"))
    return static_cast<s32>(reinterpret_cast<const char*>(&referent) - reinterpret_cast<const char*>(&camera));
  return -1;
}

bool makeLevelBlend(const void* camera, kiGameCameraTransition*& transition) {
  transition = new (kMemorySystem::whatHeap(camera)) kBasicGameCameraTransition();
  return transition != nullptr;
}

float levelFov() { return kLevelCameraFovDegrees * kMath::K_DEG_TO_RAD; }

float fitFarToWorld(const kGameObject* target, float fovVertical) {
  return fitFarWithinWorld(target != nullptr ? worldOf(*target) : nullptr, fovVertical);
}

float fitFarWithinWorld(const kWorld* world, float fovVertical) {
  if (world == nullptr) return kFarWithoutTarget;
  return kCameraParams::fitFarWithinSphere(fovVertical, g_aspectRatio, world->getMaximumRingRadius());
}

void giveAlphaPropServices(aAlphaPropHandlerComponent& handler, kGameObject& target) {
  kWorld* world = worldOf(target);
  handler.setCollisionComponent(world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr);
  const kGameObjectArchetype* archetype = target.getArchetype();
  handler.setObjectManager(archetype != nullptr ? archetype->getGameObjectManager() : nullptr);
}

void takeAlphaPropServices(aAlphaPropHandlerComponent& handler) {
  handler.releaseFocusServices();
  handler.reset();
}

aiPlayer* playerOf(kGameObject& target) { return target.getInterface<aiPlayer>("aiPlayer"); }

void updateManualOffsets(float dt, const aiPlayer* player, bool inFocus, const kCameraPreferences* preferences,
                         const kToken& rotationAxis, const kToken& elevationAxis, float radiansPerUnit,
                         float& thetaOffset, float& phiOffset) {
  if (player == nullptr || !inFocus) return;
  const aiController* controller = player->getAssignedController();
  if (controller == nullptr) return;
  float rotation = -controller->getInputValue(rotationAxis);
  float elevation = -controller->getInputValue(elevationAxis);
  if (preferences != nullptr) {
    if (preferences->invertX) rotation = -rotation;
    if (preferences->invertY) elevation = -elevation;
  }
  rotation *= radiansPerUnit;
  elevation *= radiansPerUnit;
  // A cosine ease over a tenth of a second: the offsets chase the stick, not accumulate it.
  const float k = 0.5f * (1.0f - std::cos(10.0f * dt * kMath::K_PI));
  thetaOffset = (1.0f - k) * thetaOffset + k * rotation;
  phiOffset = (1.0f - k) * phiOffset + k * elevation;
}

}  // namespace aCameraFocus
