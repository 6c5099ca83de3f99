#pragma once
// The sample's factories: its development state, the level file's record classes and the
// sample's object kinds; and the "report(x)" script function, which prints x.
#include "engine/core/Foundation/kToken.h"
#include "game/PlayStates/aLevelState.h"

void registerSampleClasses();

// The level hook the sample runs its levels with, set for every level but those that run
// through the play states (the flying level).
void sampleKeepLevelHook(aLevelState::tLevelHook hook);
// Chooses how the act's level runs, before it is loaded.
void sampleChooseLevelPath(const kToken& act);
