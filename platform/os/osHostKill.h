#pragma once
// Host-only, for crash tests of saving: the process kills itself with SIGKILL during one frame
// (1 is the first): at that frame's first flash write or safe close (after the write's bytes
// went to the temporary copy, before the copy takes the file's place), else when the frame is
// counted at its end. 0 (the default) never.
#include "platform/types.h"

void OSHostSetKillFrame(u32 frame);
// Kills the process when the frame being run is the kill frame (the flash host's write points).
void OSHostKillIfKillFrame();
