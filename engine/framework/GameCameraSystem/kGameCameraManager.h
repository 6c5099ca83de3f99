#pragma once
// The level's game cameras. The manager creates cameras by class name through the camera
// factory and owns them; it files every live camera by the order of its category and its
// priority (lower first, a newer camera in front of equal keys), shows the first enabled
// one, and when that changes makes the focus and defocus calls and runs the transition one
// of the two cameras offers, which writes the manager's own transition camera until it has
// finished. It also spreads camera shakes over the filed cameras and carries the pit-fall
// rule: for half a second after a fall changes cut, and every camera is reset on the second
// tick after it.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kShakeEffect.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameCameraSystem/kiGameCameraTransition.h"

// A shake shared by every filed camera. Its clock runs once per manager tick, however many
// engine cameras apply it, so it lasts its lifetime.
class kGameCameraShake : public kShakeEffect {
 public:
  void tick(float dt, kCameraParams& params) override;
  void runDown(float dt) { m_clock += dt; }
  bool hasRunDown() const { return m_clock > getLifetime(); }
  float getClock() const { return m_clock; }

 private:
  float m_clock = 0.0f;
};

class kGameCameraManager : public kObject {
 public:
  // The sort key of a filed camera: lower category orders, then lower priorities, first.
  struct kPriority {
    s32 categoryOrder;
    s32 priority;
  };
  struct kPrioritizedGameCamera {
    kiGameCamera* camera = nullptr;
    kToken category;
    kPriority priority = {0, 0};
    bool enabled = false;
  };

  kGameCameraManager();
  // Deletes the transition, every camera and every shake; no camera is told anything.
  virtual ~kGameCameraManager();
  kGameCameraManager(const kGameCameraManager&) = delete;
  kGameCameraManager& operator=(const kGameCameraManager&) = delete;

  // A name already registered keeps its first order.
  void registerCameraCategory(const kToken& name, s32 order);
  // The category's order, -1 when it was never registered.
  s32 getCameraCategory(const kToken& name) const;
  s32 getCameraCategoryCount() const { return m_cameraCategories.getCount(); }

  // Null, with nothing filed, when no camera class of that name is registered. A category
  // never registered files the camera with order 0.
  kiGameCamera* createCamera(const kToken& className, const kToken& cameraName, const kToken& category,
                             s32 priority, bool enabled);
  // Unfiles the camera; it is deleted on a later tick, once no transition is leaving it.
  void destroyCamera(kiGameCamera& camera);
  void setCameraEnabled(kiGameCamera& camera, bool enabled);
  bool isCameraEnabled(kiGameCamera& camera) const;
  bool isCameraTransitioning(kiGameCamera& camera) const;
  // The category of the camera shown or being transitioned to; empty when none is.
  const kToken& getTransitionCameraCategory() const;
  // The engine camera to render: the transition camera while a transition runs, else the
  // shown camera's, else null.
  const kCamera* getCurrentCamera() const;

  void createCameraShake(float lifeTime, float strength);
  void HACKpitFallOccurred();
  void tick(float dt);

  kCameraPreferences& getPreferences() { return m_preferences; }
  const ktArray<kPrioritizedGameCamera>& getPrioritizedCameras() const { return m_prioritizedCameras; }
  const ktArray<kPrioritizedGameCamera>& getCamerasToDestroy() const { return m_camerasToDestroy; }
  const ktArray<kGameCameraShake*>& getCameraShakes() const { return m_cameraEffects; }
  const kiGameCameraTransition* getTransition() const { return m_pTransition; }
  const kCamera& getTransitionCamera() const { return m_transitionCamera; }

 private:
  void updateHighestPrioritizedCamera();
  // True when the change was ended at once by a pit-fall cut.
  bool createCameraTransition();
  void processCameraEffects();
  // The end calls of a change, after which no camera is being left.
  void endTransition();
  void deleteTransition();

  ktArrayMap<kToken, s32> m_cameraCategories;
  ktArray<kPrioritizedGameCamera> m_prioritizedCameras;
  ktArray<kPrioritizedGameCamera> m_camerasToDestroy;
  kPrioritizedGameCamera m_currentCamera;
  bool m_hasCurrentCamera;
  kPrioritizedGameCamera m_previousCamera;
  bool m_hasPreviousCamera;
  kCameraPreferences m_preferences;
  kiGameCameraTransition* m_pTransition;
  kCamera m_transitionCamera;
  ktArray<kGameCameraShake*> m_cameraEffects;
  float m_pitFallTimer;
  s32 m_pitFallResetCountdown;
};
