#pragma once
// The sample's GUI screen: a screen derived from aBasePresentation with two slides beside its
// default camera, layer and light. On the start slide a group's state fades a banner in and
// then shows a status line; the second slide lays three options out in a row. Once, the run
// fires an event that the start slide answers by switching the options on and telling the
// run's listener. The start slide also holds a label in the sample bitmap font, a button
// that remote 0's pointer focuses and accept presses (the run then rewrites the label), and
// a model of the sample lamp. The run owns it as every screen's owner does: it builds and
// loads it once the sound system exists, activates it the first frame it is loaded, reports
// its objects, start slide, row, fade and the events it hears (the menu input mapping's
// moves and presses among them), ticks and renders it one video frame at a time with the
// other temporal systems, and unloads it before the sound system goes.
#include "engine/core/Application/kTessericSystems.h"

// Follows the core systems' start-up and shutdown steps (a kTessericSystems lifecycle hook).
void sampleGuiLifecycle(const char* step, void* context);
