#pragma once
// The level's game cameras. Until the game-camera subsystem brings priorities and
// transitions, the manager holds the camera categories, the active camera, the camera of a
// running transition and the running camera shakes; it ticks the cameras it holds.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/GameCameraSystem/kGameCamera.h"

class kGameCameraManager : public kObject {
 public:
  struct tCameraShake {
    float lifeTime;
    float strength;
    float elapsed;
  };

  kGameCameraManager() : m_pActiveCamera(nullptr), m_pTransitionCamera(nullptr) {}
  virtual ~kGameCameraManager() = default;

  // Enters the category in the sorted table; a name already entered keeps its number.
  void registerCameraCategory(const kToken& name, s32 number);
  // The category's number, -1 when it was never registered.
  s32 getCameraCategory(const kToken& name) const;
  s32 getCameraCategoryCount() const { return m_categories.getCount(); }

  // Ticks the transition and active cameras and ends finished shakes.
  void tick(float timeStep);
  // The transition camera while a transition runs, else the active camera, or null.
  const kGameCamera* getCurrentCamera() const {
    return m_pTransitionCamera != nullptr ? m_pTransitionCamera : m_pActiveCamera;
  }
  // Cameras are not owned.
  void setActiveCamera(kGameCamera* camera) { m_pActiveCamera = camera; }
  void setTransitionCamera(kGameCamera* camera) { m_pTransitionCamera = camera; }

  // Appends a shake of the life time and strength; it ends once more than its life time has
  // passed.
  void createCameraShake(float lifeTime, float strength);
  const ktArray<tCameraShake>& getCameraShakes() const { return m_shakes; }

 private:
  ktArrayMap<kToken, s32> m_categories;
  kGameCamera* m_pActiveCamera;
  kGameCamera* m_pTransitionCamera;
  ktArray<tCameraShake> m_shakes;
};
