#pragma once
// What the sample levels' cameras do, as the runs print it: each change of the shown camera
// with the transition that carries it (the placed camera zones' cameras among them), and the
// player's orbital camera losing and regaining sight of the player, swinging round, and turned or
// recentred by hand, and each
// second how tall the hero playing is drawn in the view.
class aPlayer;
class aQVOrbitalCamera;
class aStandardHero;
class kGameCameraManager;
class kGameLevel;
class kiGameLevel;

// Fits an orbital camera that follows a sample figure (the hero's, or the placed sample player's)
// the same way: the narrow lens, aimed at the figure's middle.
void sampleFitFollowCamera(aQVOrbitalCamera& orbital);

// Fits a newly made hero's cameras to the sample's figures, a sixth of the size the cameras'
// distances are sized for: a narrower lens, aimed at the hero's middle rather than high above
// it. The views keep their directions, and so the stick's. Call once, after the cameras are made.
// The level's fixed cameras get a narrower lens when the level starts.
void sampleFitHeroCameras(aStandardHero& hero);

// The zones' fixed and rail cameras through the sample's narrower lenses; a zone's camera made
// after the level starts (its zone woken later) is fitted by the next call.
void sampleFitZoneLenses(const kGameCameraManager& cameras);

// Notes the camera shown at the start.
void sampleCamerasLevelStarted(kGameLevel& level);
void sampleCamerasLevelTicked(kGameLevel& level);
void sampleCamerasLevelUnloading(kGameLevel& level);

// The level's first hero (or placed sample player), or none.
const aPlayer* sampleLevelHero(kiGameLevel& level);

// Each blend between cameras, as it ends: the largest turn and move of the view from one frame to
// the next through it, the step from its last frame onto the camera it ends on, and the least
// height the hero is drawn meanwhile. Call once a tick, after the cameras have ticked.
void sampleReportCameraBlends(const kGameCameraManager& cameras, const aPlayer* hero);
