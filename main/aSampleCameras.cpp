#include "main/aSampleCameras.h"

#include <cmath>

#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aFollowCamera.h"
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
};
tSampleCameras g_sampleCameras;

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
