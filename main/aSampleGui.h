#pragma once
// The sample's GUI screen: a presentation built in code with two slides and a group of two
// unnamed objects beside its default camera, layer and light. It is made once the sound
// system exists, reports its objects and start slide, is ticked every frame with the other
// temporal systems, and goes before the sound system does.
#include "engine/core/Application/kTessericSystems.h"

// Follows the core systems' start-up and shutdown steps (a kTessericSystems lifecycle hook).
void sampleGuiLifecycle(const char* step, void* context);
