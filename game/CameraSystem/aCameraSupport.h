#pragma once
// Small pieces shared by the hero's game cameras.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kCollisionComponent;
class kGameObject;
class kGameObjectManager;
class kiGameCamera;
class kiGameCameraTransition;
class kiGameObjectReferent;

namespace aCameraSupport {

// The far plane of a camera that has no target to take its world's ring radius from.
constexpr float FAR_WITHOUT_TARGET = 1000.0f;
// The hero cameras' vertical field of view unless a game narrows one of them.
constexpr float DEFAULT_FOV_VERTICAL = 45.0f * kMath::K_DEG_TO_RAD;

template <class I, class C>
s32 offsetOf(const C* self) {
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(self)) -
                          reinterpret_cast<const char*>(static_cast<const kiGameCamera*>(self)));
}

// How much a sideways shift meant for the default lens is scaled under a lens of the given
// vertical field of view, so the hero keeps the same share of the frame off its middle.
float shiftScaleFor(float fovVertical);
// The collision component of the object's world, or null.
kCollisionComponent* worldCollisionOf(kGameObject& object);
// The far plane of a view of the given vertical field of view whose far corners stay within the
// object's world's largest ring; the target-less far plane when the object has no world.
float farPlaneFor(kGameObject& object, float fovVertical = DEFAULT_FOV_VERTICAL);
// The camera's input position plus 100 units along its input view.
kVectorF3 pointAhead(const kCamera& camera);
// Turns the parameters from position towards target with +z up; nothing when they meet.
void lookAt(kCameraParams& params, const kVectorF3& position, const kVectorF3& target);
// A blend of the duration from the camera's heap.
bool blend(const kiGameCamera& camera, float duration, kiGameCameraTransition*& transition);

// The camera's registration as a referent of its focus target, so that a target removed
// from the game tells the camera and a camera that goes first withdraws.
class tTargetReference {
 public:
  tTargetReference() = default;
  tTargetReference(const tTargetReference&) = delete;
  tTargetReference& operator=(const tTargetReference&) = delete;
  ~tTargetReference() { release(); }
  // Registers with the target's object manager; a different earlier target is released.
  void hold(kGameObject& target, kiGameObjectReferent& referent);
  void release();
  // The target went away: its manager has already dropped the record.
  void forget() { m_pTarget = nullptr; }

 private:
  kGameObject* m_pTarget = nullptr;
  kGameObjectManager* m_pManager = nullptr;
  kiGameObjectReferent* m_pReferent = nullptr;
};

}  // namespace aCameraSupport
