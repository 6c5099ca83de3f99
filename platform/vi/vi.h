#pragma once
// Host stand-in for the console's video interface: a virtual 60 Hz retrace. Headless: no
// picture is shown. Waiting for a retrace sleeps until the next 1/60 s step of the host's
// monotonic clock (never catching up on missed retraces), advances the retrace count and
// runs the retrace callbacks, so a run plays at the console's pace.
#include "platform/types.h"

enum { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_DEBUG = 3, VI_DEBUG_PAL = 4, VI_EURGB60 = 5 };

typedef void (*VIRetraceCallback)(u32 retraceCount);

void VIInit();
void VIFlush();
void VIWaitForRetrace();
u32 VIGetRetraceCount();
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
void VISetBlack(BOOL black);
u32 VIGetTvFormat();
// Field of the next retrace: 1 upper, 0 lower; alternates with every retrace.
u32 VIGetNextField();

// Host-only.
void VIHostSetTvFormat(u32 format);
// Whether waiting for a retrace keeps the 60 Hz pace (on by default); off, a wait returns
// at once.
void VIHostSetPacing(BOOL paced);
// Whether the last flushed black setting blanks the picture.
BOOL VIHostIsBlack();
// Back to the power-on state (count 0, no callbacks, not black, NTSC, paced).
void VIHostReset();
