#pragma once
// Host stand-in for the console's audio interface: the output side the mixer feeds. The host
// has no output device; the interface only keeps whether it has been started.
#include "platform/types.h"

// Starts the interface; the argument (a stack for its own use) is not needed on the host.
void AIInit(u8* stack);
// Stops the output; the interface must be started again before further use.
void AIReset();
// Whether AIInit has run since start-up or the last AIReset.
BOOL AIIsInitialised();

// ---- Host-only ----------------------------------------------------------------------------
// Calls of AIReset since start-up (tests check the shutdown path).
u32 AIHostResetCount();
