#include "main/aSampleCameras.h"

#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kMath.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aGrindRailCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/CameraSystem/aRailCamera.h"
#include "game/CameraSystem/aVerticalSurfaceCamera.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/HeroSystem/aStandardHero.h"
#include "main/aSamplePlayer.h"
#include "platform/os/os.h"

#include <cmath>

namespace {

// The sample figure (data/sample/models/sampleplayer.obj) from its feet to the top of its head.
constexpr float kHeroFigureHeight = 1.55f;
// The frame's lines, as the frame pictures are written.
constexpr float kFrameLines = 480.0f;
// Farther than the hero runs or falls in a tick: it was put there.
constexpr float kTeleportDistance = 2.0f;
// The hero's cameras stand some 60 units out, sized for a figure six times as tall as the
// sample's: their lens is narrowed to match, and they look at the figure's middle rather than
// far above its head, where a narrow view would leave it below the frame. The point looked at
// and the camera with it move down, never turn: the stick steers along the view's direction.
constexpr float kHeroLensFov = 10.0f * kMath::K_DEG_TO_RAD;
constexpr float kHeroLookAtHeight = 0.7f;
constexpr float kHeroCameraDistance = 60.0f;
// The fixed camera round the start checkpoint stands about half as far out, and looks at the
// hero's feet.
constexpr float kFixedLensFov = 16.0f * kMath::K_DEG_TO_RAD;
// A rail camera stands back as far as the hero's fade asks (some 30 units, outside the fade):
// half the level cameras' lens draws the hero and what it fights there at a size to follow.
constexpr float kRailLensFov = 22.0f * kMath::K_DEG_TO_RAD;

struct tSampleCameras {
  const kiGameCamera* shown = nullptr;
  // The whole second of level time whose drawn hero height was last printed, and the least
  // height drawn since (-1 before the first).
  int heightSecond = 0;
  int leastLines = -1;
  // Where the hero was last tick.
  bool heroSeen = false;
  kVectorF3 heroAt;
  // The player's orbital camera: whether it saw the player last tick and whether it was
  // swinging round to a clear azimuth, so that each change is told once.
  bool orbitalSaw = true;
  bool orbitalSwinging = false;
  // Its turning by hand (-1 to its left, 1 to its right, 0 not) and recentring last tick.
  int orbitalTurning = 0;
  bool orbitalRecentring = false;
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

// Tells when the player turns the orbital camera by hand or recentres it behind the player.
void sampleReportOrbitalManualControl(const kGameCameraManager& cameras, float clock) {
  tSampleCameras& s = g_sampleCameras;
  const aQVOrbitalCamera* orbital = sampleOrbitalCamera(cameras);
  if (orbital == nullptr) return;
  const aQVOCManualControlComponent& manual = orbital->manualControl;
  const double azimuth = static_cast<double>(orbital->getOffset().theta) + 0.0;
  // The tick that ends a recentre takes its last step.
  const bool recentreEnds = s.orbitalRecentring && !manual.resetting;
  if (manual.resetting != s.orbitalRecentring) {
    s.orbitalRecentring = manual.resetting;
    if (manual.resetting)
      OSReport("sample: at %.2f s the orbital camera recentres from azimuth %.2f to %.2f, behind the player\n",
               static_cast<double>(clock), azimuth, static_cast<double>(manual.resetTheta) + 0.0);
    else
      OSReport("sample: at %.2f s the orbital camera is recentred at azimuth %.2f\n", static_cast<double>(clock),
               azimuth);
  }
  // A rising azimuth carries the camera round to its right; a camera not shown alone keeps its
  // place whatever is pressed.
  const int turning = !orbital->isManualControlAllowed() || manual.resetting || recentreEnds ||
                              manual.thetaChange == 0.0f
                          ? 0
                          : (manual.thetaChange > 0.0f ? 1 : -1);
  if (turning == s.orbitalTurning) return;
  if (s.orbitalTurning != 0)
    OSReport("sample: at %.2f s the orbital camera stops turning at azimuth %.2f\n", static_cast<double>(clock), azimuth);
  s.orbitalTurning = turning;
  if (turning != 0)
    OSReport("sample: at %.2f s the orbital camera turns to its %s from azimuth %.2f\n", static_cast<double>(clock),
             turning > 0 ? "right" : "left", azimuth);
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

// The lines of the frame that the hero's standing figure covers in the view, clipped to the
// frame; 0 when it is off the frame or behind the eye.
int sampleHeroDrawnLines(const kCameraParams& view, const aPlayer& hero) {
  const aAvatarArchetype* archetype = hero.getAvatarArchetype();
  const float hover = archetype != nullptr ? archetype->getHoverHeight() : 0.0f;
  const kVectorF3 feet = hero.getPosition() - kVectorF3(0.0f, 0.0f, hover);
  kVectorF3 bottom, top;
  if (!view.worldToScreen(feet, bottom) || !view.worldToScreen(feet + kVectorF3(0.0f, 0.0f, kHeroFigureHeight), top))
    return 0;
  if (std::fabs(bottom.x) > 1.0f && std::fabs(top.x) > 1.0f) return 0;
  const float low = kMath::clamp(std::fmin(bottom.y, top.y), -1.0f, 1.0f);
  const float high = kMath::clamp(std::fmax(bottom.y, top.y), -1.0f, 1.0f);
  return static_cast<int>(std::lround((high - low) * 0.5f * kFrameLines));
}

// Each tick that a camera shows the level's first hero (or placed sample player) alive, how tall
// it is drawn in the level's view; once a second of level time, the least of that second
// (nothing for a second without one).
// Not measured: a tick in which the hero was put somewhere else (a back-track or teleport), which
// the cameras follow on the next.
void sampleReportHeroHeight(kGameLevel& level, const kGameCameraManager& cameras) {
  tSampleCameras& s = g_sampleCameras;
  kCameraParams view;
  const aPlayer* hero = sampleLevelHero(level);
  if (hero == nullptr) return;
  const kVectorF3 at = hero->getPosition();
  const bool moved = s.heroSeen && (at - s.heroAt).squaredLength() > kTeleportDistance * kTeleportDistance;
  s.heroAt = at;
  s.heroSeen = true;
  if (cameras.getCurrentCamera() != nullptr && !moved && !hero->isPlayerDead() && level.getLevelCamera(view, 0)) {
    const int lines = sampleHeroDrawnLines(view, *hero);
    if (s.leastLines < 0 || lines < s.leastLines) s.leastLines = lines;
  }
  if (level.getQuerySystem().getClock() < static_cast<float>(s.heightSecond + 1)) return;
  ++s.heightSecond;
  if (s.leastLines < 0) return;
  OSReport("sample: second %d, %s is drawn at least %d lines tall of %d\n", s.heightSecond, hero->getName().str(),
           s.leastLines, static_cast<int>(kFrameLines));
  s.leastLines = -1;
}

// A blend as it is shown: the largest turn and move of the view from one frame to the next
// through it, then the step from its last frame onto the camera it ends on (a cut shows there as
// a step larger than the blend's own), and the least height the hero is drawn meanwhile.
struct tSampleBlendWatch {
  const kGameCameraManager* cameras = nullptr;
  bool blending = false;
  const char* to = "";
  int frames = 0;
  float turn = 0.0f;
  float move = 0.0f;
  int leastLines = -1;
  bool viewValid = false;
  kCameraParams view;
};
tSampleBlendWatch g_sampleBlend;

float sampleViewTurnDegrees(const kCameraParams& from, const kCameraParams& to) {
  const float c = from.getDirection().getReinterpretedAsVectorF3().dot(to.getDirection().getReinterpretedAsVectorF3());
  return std::acos(kMath::clamp(c, -1.0f, 1.0f)) * kMath::K_RAD_TO_DEG;
}

// The camera as its kind, or none when it is another.
template <typename tCamera>
tCamera* sampleCameraOfKind(kiGameCamera* camera) {
  return camera != nullptr && camera->typeinfo().isKindOf(tCamera::s_typeinfo) ? static_cast<tCamera*>(camera) : nullptr;
}

}  // namespace

// The zones' cameras through the sample's lenses.
void sampleFitZoneLenses(const kGameCameraManager& cameras) {
  for (const kGameCameraManager::kPrioritizedGameCamera& entry : cameras.getPrioritizedCameras()) {
    if (entry.camera == nullptr) continue;
    if (entry.camera->typeinfo().isKindOf(aFixedCamera::s_typeinfo))
      static_cast<aFixedCamera*>(entry.camera)->fovVertical = kFixedLensFov;
    else if (entry.camera->typeinfo().isKindOf(aRailCamera::s_typeinfo))
      static_cast<aRailCamera*>(entry.camera)->fovVertical = kRailLensFov;
  }
}

void sampleFitFollowCamera(aQVOrbitalCamera& orbital) {
  orbital.fovVertical = kHeroLensFov;
  orbital.context.followTargetOffset = kVectorF3(0.0f, 0.0f, kHeroLookAtHeight);
  // Made and placed already: placed again at the point it now looks at.
  if (orbital.getFocusTarget() != nullptr) orbital.reset();
}

void sampleFitHeroCameras(aStandardHero& hero) {
  const kVectorF3 lookAt(0.0f, 0.0f, kHeroLookAtHeight);
  if (aQVOrbitalCamera* orbital = hero.getMainFollowCamera()) sampleFitFollowCamera(*orbital);
  for (s32 i = aStandardHero::CAMERA_SWINGING_VINE; i <= aStandardHero::CAMERA_WALL_CLIMB; ++i) {
    aVerticalSurfaceCamera* camera = hero.getVerticalSurfaceCamera(static_cast<aStandardHero::eCamera>(i));
    if (camera == nullptr) continue;
    // Looking the same way, from as far out as the main camera: a blend between two views of
    // the hero from equal distances keeps it in the middle of the frame all the way, where
    // unequal ones swing it out of so narrow a view for a moment.
    const float length = camera->focusTargetOffset.length();
    if (length > 0.0f) camera->focusTargetOffset = camera->focusTargetOffset * (kHeroCameraDistance / length);
    camera->fovVertical = kHeroLensFov;
    camera->orbitLookAtPointOffset = lookAt;
  }
  // The wall-run and grind-rail cameras stand as far out already: the same lens and point
  // looked at, so the hero keeps its size through the run and the blends either side of it.
  auto fit = [&](auto* camera) {
    if (camera == nullptr) return;
    camera->fovVertical = kHeroLensFov;
    camera->orbitLookAtPointOffset = lookAt;
  };
  fit(sampleCameraOfKind<aWallRunCamera>(hero.getCamera(aStandardHero::CAMERA_WALL_RUN)));
  fit(sampleCameraOfKind<aGrindRailCamera>(hero.getCamera(aStandardHero::CAMERA_GRIND_RAIL)));
}

void sampleCamerasLevelStarted(kGameLevel& level) {
  tSampleCameras& s = g_sampleCameras;
  s = tSampleCameras();
  const kGameCameraManager* cameras = level.getGameCameraManager();
  if (cameras == nullptr) return;
  s.shown = sampleFirstEnabledCamera(*cameras);
  sampleFitZoneLenses(*cameras);
}

void sampleCamerasLevelTicked(kGameLevel& level) {
  const kGameCameraManager* cameras = level.getGameCameraManager();
  if (cameras == nullptr) return;
  sampleReportOrbitalView(*cameras, level.getQuerySystem().getClock());
  sampleReportOrbitalManualControl(*cameras, level.getQuerySystem().getClock());
  sampleReportCameraSwitch(*cameras);
  sampleReportHeroHeight(level, *cameras);
  sampleReportCameraBlends(*cameras, sampleLevelHero(level));
}

void sampleReportCameraBlends(const kGameCameraManager& cameras, const aPlayer* hero) {
  tSampleBlendWatch& s = g_sampleBlend;
  if (s.cameras != &cameras) {
    s = tSampleBlendWatch();
    s.cameras = &cameras;
  }
  const kCamera* current = cameras.getCurrentCamera();
  if (current == nullptr) {
    s.viewValid = false;
    return;
  }
  const kCameraParams& view = current->getOutputParams();
  const float turn = s.viewValid ? sampleViewTurnDegrees(s.view, view) : 0.0f;
  const float move = s.viewValid ? (view.getPosition() - s.view.getPosition()).length() : 0.0f;
  const bool blending = cameras.getTransition() != nullptr &&
                        cameras.getTransition()->typeinfo().isKindOf(kBasicGameCameraTransition::s_typeinfo);
  if (blending && !s.blending) {
    const kiGameCamera* to = sampleFirstEnabledCamera(cameras);
    s.to = to != nullptr ? to->getTessericCamera()->getName().str() : "";
    s.frames = 0;
    s.turn = 0.0f;
    s.move = 0.0f;
    s.leastLines = -1;
  }
  if (blending) {
    // A change during the blend carries it on to the newer camera.
    if (const kiGameCamera* to = sampleFirstEnabledCamera(cameras)) s.to = to->getTessericCamera()->getName().str();
    // The first frames' steps are the change itself (a watch that looks before the cameras tick
    // sees the transition camera before its first tick).
    if (s.frames > 1) {
      s.turn = std::fmax(s.turn, turn);
      s.move = std::fmax(s.move, move);
    }
    ++s.frames;
    if (hero != nullptr && !hero->isPlayerDead()) {
      const int lines = sampleHeroDrawnLines(view, *hero);
      if (s.leastLines < 0 || lines < s.leastLines) s.leastLines = lines;
    }
  } else if (s.blending) {
    OSReport("sample: the blend to %s ends after %d frames, turning at most %.1f degrees and moving at most %.2f "
             "units a frame, then %.1f degrees and %.2f units onto the camera; the hero drawn at least %d lines tall\n",
             s.to, s.frames, static_cast<double>(s.turn), static_cast<double>(s.move), static_cast<double>(turn),
             static_cast<double>(move), s.leastLines);
  }
  s.blending = blending;
  s.view = view;
  s.viewValid = true;
}

const aPlayer* sampleLevelHero(kiGameLevel& level) {
  for (s32 i = 0; i < level.getActualPlayerObjectCount(); ++i) {
    const kGameObject* player = level.getActualPlayerObject(i);
    if (const aStandardHero* standard = dynamic_cast<const aStandardHero*>(player)) return standard;
    if (const aSamplePlayer* placed = dynamic_cast<const aSamplePlayer*>(player)) return placed;
  }
  return nullptr;
}

void sampleCamerasLevelUnloading(kGameLevel&) {
  g_sampleCameras = tSampleCameras();
  g_sampleBlend = tSampleBlendWatch();
}
