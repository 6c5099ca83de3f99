#include "main/aSampleCameras.h"

#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "platform/os/os.h"

namespace {

struct tSampleCameras {
  const kiGameCamera* shown = nullptr;
  // The player's orbital camera: whether it saw the player last tick and whether it was
  // swinging round to a clear azimuth, so that each change is told once.
  bool orbitalSaw = true;
  bool orbitalSwinging = false;
};
tSampleCameras g_sampleCameras;

// The player's orbital camera, filed in "PLAYER_MAIN".
const aQVOrbitalCamera* sampleOrbitalCamera(const kGameCameraManager& cameras) {
  for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras.getPrioritizedCameras())
    if (entry.camera != nullptr && entry.camera->typeinfo().isKindOf(aQVOrbitalCamera::s_typeinfo))
      return static_cast<const aQVOrbitalCamera*>(entry.camera);
  return nullptr;
}

// Tells when camera-solid geometry comes between the orbital camera and the player, when
// the camera swings round for a clear view and when it sees the player again.
void sampleReportOrbitalView(const kGameCameraManager& cameras, float clock) {
  tSampleCameras& s = g_sampleCameras;
  const aQVOrbitalCamera* orbital = sampleOrbitalCamera(cameras);
  const kGameObject* target = orbital != nullptr ? orbital->getFocusTarget() : nullptr;
  if (target == nullptr) return;
  const kVectorF3 camera = orbital->getTrackPoint() + orbital->getOffset().toEuclidean();
  const bool sees =
      orbital->lineOfSight.hasLineOfSight(camera, orbital->getOffset().toDirection().negated(), target->getPosition());
  if (sees != s.orbitalSaw) {
    s.orbitalSaw = sees;
    const kVectorF3 p = target->getPosition();
    OSReport("sample: at %.2f s the orbital camera %s %s at (%.1f, %.1f, %.1f), %.1f units out at azimuth %.2f\n",
             static_cast<double>(clock), sees ? "sees" : "loses sight of", target->getName().str(), p.x + 0.0f,
             p.y + 0.0f, p.z + 0.0f, static_cast<double>(orbital->getOffset().rho),
             static_cast<double>(orbital->getOffset().theta) + 0.0);
  }
  const bool swinging = orbital->lineOfSight.repositioning;
  if (swinging != s.orbitalSwinging) {
    s.orbitalSwinging = swinging;
    if (swinging)
      OSReport("sample: at %.2f s the orbital camera swings from azimuth %.2f to %.2f\n", static_cast<double>(clock),
               static_cast<double>(orbital->getOffset().theta) + 0.0,
               static_cast<double>(orbital->lineOfSight.repositionTheta) + 0.0);
    else
      OSReport("sample: at %.2f s the orbital camera's swing ends at azimuth %.2f\n", static_cast<double>(clock),
               static_cast<double>(orbital->getOffset().theta) + 0.0);
  }
}

// The first enabled filed camera: the one the manager shows or is switching to.
const kiGameCamera* sampleFirstEnabledCamera(const kGameCameraManager& cameras) {
  for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras.getPrioritizedCameras())
    if (entry.enabled) return entry.camera;
  return nullptr;
}

void sampleReportCameraSwitch(const kGameCameraManager& cameras) {
  tSampleCameras& s = g_sampleCameras;
  const kiGameCamera* now = sampleFirstEnabledCamera(cameras);
  if (now == s.shown) return;
  s.shown = now;
  if (now == nullptr) return;
  const kiGameCameraTransition* transition = cameras.getTransition();
  const char* name = now->getTessericCamera()->getName().str();
  if (transition != nullptr && transition->typeinfo().isKindOf(kBasicGameCameraTransition::s_typeinfo)) {
    OSReport("sample: the view blends to %s over %.1f s\n", name,
             static_cast<double>(static_cast<const kBasicGameCameraTransition*>(transition)->getDuration()));
  } else {
    OSReport("sample: the view cuts to %s\n", name);
  }
}

}  // namespace

void sampleCamerasLevelStarted(kGameLevel& level) {
  tSampleCameras& s = g_sampleCameras;
  s = tSampleCameras();
  if (const kGameCameraManager* cameras = level.getGameCameraManager()) s.shown = sampleFirstEnabledCamera(*cameras);
}

void sampleCamerasLevelTicked(kGameLevel& level) {
  const kGameCameraManager* cameras = level.getGameCameraManager();
  if (cameras == nullptr) return;
  sampleReportOrbitalView(*cameras, level.getQuerySystem().getClock());
  sampleReportCameraSwitch(*cameras);
}

void sampleCamerasLevelUnloading(kGameLevel&) { g_sampleCameras = tSampleCameras(); }
