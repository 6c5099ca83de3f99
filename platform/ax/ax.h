#pragma once
// Host stand-in for the console's audio mixer. Voices arrive with the sound runtime; until
// then the mixer keeps its started state, its output mode and the frame callback.
#include "platform/types.h"

enum { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 1 };

typedef void (*AXUserCallback)();

void AXInit();
// Stops the mixer and forgets the frame callback; a mixer not started is left alone.
void AXQuit();
// Whether AXInit has run since start-up or the last AXQuit.
BOOL AXIsInitialised();
// The function run once per audio frame (null: none).
void AXRegisterCallback(AXUserCallback callback);
void AXSetMode(u32 mode);
u32 AXGetMode();

// ---- Host-only ----------------------------------------------------------------------------
// Calls of AXQuit that stopped a started mixer (tests check the shutdown path).
u32 AXHostQuitCount();
AXUserCallback AXHostGetCallback();
