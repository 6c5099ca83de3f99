#pragma once
// The level's game cameras. Until the game-camera subsystem brings priorities and
// transitions, the manager holds the camera categories, the active camera, the camera of a
// running transition and the running camera shakes; it ticks the cameras it holds.
#include "engine/core/CameraSystem/kShakeEffect.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/GameCameraSystem/kGameCamera.h"

class kGameCameraManager : public kObject {
 public:
  kGameCameraManager() : m_pActiveCamera(nullptr), m_pTransitionCamera(nullptr) {}
  // Takes the shakes off the active camera and deletes them.
  virtual ~kGameCameraManager();
  kGameCameraManager(const kGameCameraManager&) = delete;
  kGameCameraManager& operator=(const kGameCameraManager&) = delete;

  // Enters the category in the sorted table; a name already entered keeps its number.
  void registerCameraCategory(const kToken& name, s32 number);
  // The category's number, -1 when it was never registered.
  s32 getCameraCategory(const kToken& name) const;
  s32 getCameraCategoryCount() const { return m_categories.getCount(); }

  // Ticks the transition and active cameras, then ends finished shakes.
  void tick(float timeStep);
  // The transition camera while a transition runs, else the active camera, or null.
  const kGameCamera* getCurrentCamera() const {
    return m_pTransitionCamera != nullptr ? m_pTransitionCamera : m_pActiveCamera;
  }
  // Cameras are not owned. The running shakes move from the camera that stops being active
  // to the new one, so no camera keeps a shake the manager will delete.
  void setActiveCamera(kGameCamera* camera);
  void setTransitionCamera(kGameCamera* camera) { m_pTransitionCamera = camera; }

  // A shake of the life time and strength, added to the active camera after its other
  // effects; it ends once more than its life time has passed on that camera. The transition
  // camera never shakes.
  void createCameraShake(float lifeTime, float strength);
  const ktArray<kShakeEffect*>& getCameraShakes() const { return m_shakes; }

 private:
  ktArrayMap<kToken, s32> m_categories;
  kGameCamera* m_pActiveCamera;
  kGameCamera* m_pTransitionCamera;
  ktArray<kShakeEffect*> m_shakes;
};
