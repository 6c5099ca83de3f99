#pragma once
// The sample level's camera zones, until placed zones make their cameras: a follow camera
// and a fixed camera filed in "LEVEL_SPECIAL", both watching the sample player. The follow
// camera is enabled while the player stands in a box near the practice dummy, the fixed one
// while it stands at its respawn point; each change of the shown camera is reported with the
// transition that carries it.
class kGameLevel;

// Creates and places the cameras; the player is their focus target.
void sampleCamerasLevelStarted(kGameLevel& level);
// Enables and disables them as the player moves.
void sampleCamerasLevelTicked(kGameLevel& level);
void sampleCamerasLevelUnloading(kGameLevel& level);
