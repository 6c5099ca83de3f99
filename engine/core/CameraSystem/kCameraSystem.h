#pragma once
// The engine camera system: a temporal system (registered by the application) that ticks
// the named cameras it owns. initialise() records the display's aspect ratio as the
// default of every camera description.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kCameraSystem : public kABCTemporalSystem, public ktSingleton<kCameraSystem> {
 public:
  kCameraSystem() = default;
  kCameraSystem(const kCameraSystem&) = delete;
  kCameraSystem& operator=(const kCameraSystem&) = delete;
  // Deletes every camera.
  ~kCameraSystem() override;

  bool initialise(float aspectRatio);
  // While tickable, ticks every camera. Never asks to quit.
  bool tick(float timeStep) override;
  // While false (a full-screen video plays), the tick does no work.
  void setTickable(bool tickable) { m_tickable = tickable; }
  bool isTickable() const { return m_tickable; }

  // A camera the system owns and ticks, initialised with the parameters; null when the
  // name is taken.
  kCamera* createCamera(const kToken& name, const kCameraParams& params);
  kCamera* getCamera(const kToken& name) const;

 private:
  ktHashMap<kToken, kCamera*, 1, 31> m_cameras;
  bool m_tickable = true;
};
