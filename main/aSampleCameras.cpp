#include "main/aSampleCameras.h"

#include <cmath>

#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aFollowCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "platform/os/os.h"

namespace {

// The zones as boxes (centre, half extents) on the sample level's ground plan.
struct tSampleCameraBox {
  kVectorF3 centre;
  kVectorF3 halfExtents;
  bool contains(const kVectorF3& p) const {
    const kVectorF3 d = p - centre;
    return std::fabs(d.x) <= halfExtents.x && std::fabs(d.y) <= halfExtents.y && std::fabs(d.z) <= halfExtents.z;
  }
};

// In front of the practice dummy (at (-2, 0, 1)), on the floor.
const tSampleCameraBox kDummyBox = {kVectorF3(-2.0f, -2.5f, 1.0f), kVectorF3(2.0f, 1.5f, 2.0f)};
// Around the first checkpoint, where the player starts and respawns.
const tSampleCameraBox kRespawnBox = {kVectorF3(-10.0f, -6.0f, 3.05f), kVectorF3(1.0f, 1.0f, 3.0f)};

struct tSampleCameras {
  aFollowCamera* follow = nullptr;
  aFixedCamera* fixed = nullptr;
  kToken playerName;
  // The camera the level showed before these when it outranks them: it stands aside while
  // one of them is on, so that their switches are made against it.
  kiGameCamera* previous = nullptr;
  bool previousWasEnabled = false;
  // Until the player first leaves its start the level's own camera is never overruled, so
  // runs that stand still keep their view.
  bool playerHasMoved = false;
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

void sampleSetZoneCamera(kGameCameraManager& cameras, kiGameCamera* camera, bool enabled, const char* what) {
  if (camera == nullptr || cameras.isCameraEnabled(*camera) == enabled) return;
  OSReport("sample: the player %s the %s camera's box\n", enabled ? "enters" : "leaves", what);
  cameras.setCameraEnabled(*camera, enabled);
}

}  // namespace

void sampleCamerasLevelStarted(kGameLevel& level) {
  tSampleCameras& s = g_sampleCameras;
  s = tSampleCameras();
  kGameCameraManager* cameras = level.getGameCameraManager();
  kGameObjectManager* objects = level.getGameObjectManager();
  kGameObject* player = objects != nullptr ? objects->getGameObject(kToken("Player1")) : nullptr;
  // A level without the placed player watches the one the player manager made.
  if (player == nullptr && level.getActualPlayerObjectCount() > 0) player = level.getActualPlayerObject(0);
  if (cameras == nullptr || player == nullptr) return;
  s.shown = sampleFirstEnabledCamera(*cameras);
  const s32 zoneOrder = cameras->getCameraCategory(kToken("LEVEL_SPECIAL"));
  for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras->getPrioritizedCameras()) {
    if (entry.enabled && entry.camera == s.shown && entry.priority.categoryOrder < zoneOrder) s.previous = entry.camera;
  }
  // Created disabled, placed, then aimed at the player, as the zones will.
  kiGameCamera* follow = cameras->createCamera(kToken("aFollowCamera"), kToken("SampleFollow"),
                                               kToken("LEVEL_SPECIAL"), 0, false);
  if (follow != nullptr && follow->typeinfo().isKindOf(aFollowCamera::s_typeinfo)) {
    s.follow = static_cast<aFollowCamera*>(follow);
    s.follow->setPositionOffset(kVectorF3(-3.0f, -9.0f, 5.0f));
    s.follow->setFaceDirection(kVectorF3(3.0f, 9.0f, -4.0f).normalized());
    s.follow->setFocusTarget(*player);
  }
  kiGameCamera* fixed = cameras->createCamera(kToken("aFixedCamera"), kToken("SampleFixed"),
                                              kToken("LEVEL_SPECIAL"), 1, false);
  if (fixed != nullptr && fixed->typeinfo().isKindOf(aFixedCamera::s_typeinfo)) {
    s.fixed = static_cast<aFixedCamera*>(fixed);
    s.fixed->setCameraPosition(kVectorF3(-4.0f, -16.0f, 9.0f));
    s.fixed->setFocusTarget(*player);
  }
  if (s.follow == nullptr || s.fixed == nullptr) {
    OSReport("sample: no level cameras\n");
    return;
  }
  s.playerName = player->getName();
  OSReport("sample: a follow and a fixed camera watch %s\n", s.playerName.str());
}

void sampleCamerasLevelTicked(kGameLevel& level) {
  tSampleCameras& s = g_sampleCameras;
  kGameCameraManager* cameras = level.getGameCameraManager();
  if (cameras != nullptr) sampleReportOrbitalView(*cameras, level.getQuerySystem().getClock());
  if (cameras == nullptr || s.follow == nullptr || s.fixed == nullptr) return;
  // The cameras let go of a destroyed player by themselves.
  const kGameObject* player = s.follow->getFocusTarget();
  if (player == nullptr) return;
  const kVectorF3 p = player->getPosition();
  if (!kRespawnBox.contains(p)) s.playerHasMoved = true;
  const bool inDummyBox = s.playerHasMoved && kDummyBox.contains(p);
  const bool atRespawn = s.playerHasMoved && kRespawnBox.contains(p);
  sampleSetZoneCamera(*cameras, s.follow, inDummyBox, "follow");
  sampleSetZoneCamera(*cameras, s.fixed, atRespawn, "fixed");
  if (s.previous != nullptr) {
    const bool zoneOn = inDummyBox || atRespawn;
    if (zoneOn && cameras->isCameraEnabled(*s.previous)) {
      s.previousWasEnabled = true;
      cameras->setCameraEnabled(*s.previous, false);
    } else if (!zoneOn && s.previousWasEnabled) {
      s.previousWasEnabled = false;
      cameras->setCameraEnabled(*s.previous, true);
    }
  }
  sampleReportCameraSwitch(*cameras);
}

void sampleCamerasLevelUnloading(kGameLevel& level) {
  tSampleCameras& s = g_sampleCameras;
  kGameCameraManager* cameras = level.getGameCameraManager();
  if (cameras != nullptr) {
    if (s.follow != nullptr) cameras->destroyCamera(*s.follow);
    if (s.fixed != nullptr) cameras->destroyCamera(*s.fixed);
  }
  s = tSampleCameras();
}
