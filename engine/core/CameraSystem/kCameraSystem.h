#pragma once
// The engine camera system: a temporal system (registered by the application) that will
// tick the named cameras. initialise() records the display's aspect ratio as the default of
// every camera description.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kCameraSystem : public kABCTemporalSystem, public ktSingleton<kCameraSystem> {
 public:
  kCameraSystem() = default;
  ~kCameraSystem() override = default;

  bool initialise(float aspectRatio);
  bool tick(float timeStep) override;
  // While false (a full-screen video plays), the temporal tick is to do no work; the
  // cameras it will tick are not made yet.
  void setTickable(bool tickable) { m_tickable = tickable; }
  bool isTickable() const { return m_tickable; }

 private:
  bool m_tickable = true;
};
