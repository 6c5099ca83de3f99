#pragma once
// A named camera: a controller moves the actual parameters, then every enabled effect, in
// ascending priority, alters a copy of them into the output parameters. The controller and
// the effects belong to the caller and must be removed before they are deleted.
#include "engine/core/CameraSystem/kABCCameraController.h"
#include "engine/core/CameraSystem/kABCCameraEffect.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kRay.h"
#include "engine/core/StandardLibrary/ktArray.h"

struct kCameraEffectState {
  kABCCameraEffect* effect;
  s32 priority;
  bool enabled;
};

// Orders effect entries by ascending priority.
inline bool sortCameraEffectState(const kCameraEffectState& a, const kCameraEffectState& b) {
  return a.priority < b.priority;
}

class kCamera {
 public:
  kCamera();
  kCamera(const kCamera&) = delete;
  kCamera& operator=(const kCamera&) = delete;

  // Copies the parameters into both sets.
  bool initialise(const kToken& name, const kCameraParams& params);
  void tick(float dt);

  // A priority of -1 takes the next automatic priority. Equal priorities tick in the order
  // they were added; the same effect may be added more than once.
  void addCameraEffect(kABCCameraEffect* effect, s32 priority = -1);
  // Removes every entry of the effect.
  void removeCameraEffect(kABCCameraEffect* effect);
  const ktArray<kCameraEffectState>& getCameraEffects() const { return m_effects; }

  void setController(kABCCameraController* controller) { m_pController = controller; }
  kABCCameraController* getController() const { return m_pController; }

  const kCameraParams& getActualParams() const { return m_actual; }
  kCameraParams& getActualParams() { return m_actual; }
  const kCameraParams& getOutputParams() const { return m_output; }
  const kToken& getName() const { return m_name; }

  // The pick ray through (x, y), 0..1 across the view with y downwards, from the output
  // parameters as a perspective view; the viewport is not applied.
  kRay getViewportRay(float x, float y) const;

 private:
  kCameraParams m_actual;
  kCameraParams m_output;
  kToken m_name;
  ktArray<kCameraEffectState> m_effects;
  kABCCameraController* m_pController;
  s32 m_nextPriority;
};
