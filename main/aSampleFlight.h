#pragma once
// The sample level's visuals: a floor built in code as a geometry element in the level's
// world, and a game camera that controller 0 flies about, through which the level is drawn.
// It reports when the floor becomes active, how many models the frame after that drew, and
// where the camera is and looks once it stops moving.
#include "game/PlayStates/aLevelState.h"

// Installs the reports as the level state's hook.
void registerSampleFlight();
