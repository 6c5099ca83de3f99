#pragma once
// Host stand-in for the console's video interface: a virtual 60 Hz retrace. Headless: no
// picture is shown. Waiting for a retrace sleeps until the next 1/60 s step of the host's
// monotonic clock (never catching up on missed retraces), advances the retrace count and
// delivers the retrace interrupt, so a run plays at the console's pace. The interrupt runs
// the pre-retrace callback, swaps in the flushed next frame buffer and runs the post-retrace
// callback; while the waiting thread has interrupts disabled it is held until it enables
// them (the count still advances, so a wait never deadlocks). Each retrace first delivers the
// audio blocks that fell due since the last one (platform/ai).
#include "platform/gx/gxRenderMode.h"
#include "platform/types.h"

#include <vector>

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
// Takes the mode's TV mode (and so the scan mode) and its display and frame-buffer sizes.
void VIConfigure(const GXRenderModeObj* mode);
// The external frame buffer shown from the first retrace after the next VIFlush.
void VISetNextFrameBuffer(void* frameBuffer);
void* VIGetCurrentFrameBuffer();
// 1 when a component (digital TV) cable is connected.
u32 VIGetDTVStatus();
// 0 interlaced, 1 non-interlaced, 2 progressive.
u32 VIGetScanMode();
// The console checks the retrace timing around a video-mode switch; the host's virtual
// retrace keeps its timing, so both do nothing.
void VISetVSyncTimingTest();
void VIGetVSyncTimingTest();

// Host-only.
void VIHostSetTvFormat(u32 format);
// Whether waiting for a retrace keeps the 60 Hz pace (on by default); off, a wait returns
// at once.
void VIHostSetPacing(BOOL paced);
// Whether the OS time base runs in fixed steps of one retrace, as QV_FIXED_TIME=1 asks, so that
// an in-process run reaches the same state at the same frame however busy the machine is;
// FALSE gives the time base back to the host's clock.
void VIHostSetFixedTime(BOOL fixed);
// Whether the last flushed black setting blanks the picture.
BOOL VIHostIsBlack();
void VIHostSetDTVStatus(u32 status);
// The scan mode in effect until the next VIConfigure.
void VIHostSetScanMode(u32 scanMode);
// The frame shown now: its external frame buffer (null before the first swap), and the
// configured frame-buffer width and lines (two bytes per pixel, luma and chroma pairs).
struct VIHostFrame {
  const void* frameBuffer;
  u16 width;
  u16 lines;
};
VIHostFrame VIHostGetDisplayedFrame();
// The picture of the frame shown now, as 0xRRGGBBAA pixels, row after row: the exact colours
// its display copy wrote, else the frame buffer's luma and colour differences turned back into
// colour, black before the first frame. What the frame pictures and the host window show.
void VIHostGetDisplayedPicture(std::vector<u32>& pixels, u32& width, u32& lines);
// Runs after every retrace (and its interrupt) on the waiting thread: the host window shows
// the frame and reads its input there. Null removes it.
typedef void (*VIHostRetraceHook)(u32 retraceCount);
void VIHostSetRetraceHook(VIHostRetraceHook hook);
// Frame pictures: every `every`-th retrace the frame shown is written into the folder as a
// PNG named by the retrace number ("000060.png"); a null folder stops them. False with a
// report when the folder is not a folder or every is 0.
BOOL VIHostSetFrameDump(const char* folder, u32 every);
// Narrows the frame pictures to these retraces alone (any order; repeats count once); an empty
// list goes back to every `every`-th. Cleared with the folder.
void VIHostSetFrameDumpAt(const u32* retraces, u32 count);
// Takes QV_FRAME_DUMP (a folder), QV_FRAME_DUMP_EVERY (a retrace count, 60 when unset),
// QV_FRAME_DUMP_AT (retraces with commas, "120,200": only those are written) and
// QV_FIXED_TIME (0 or 1) from the environment. While pictures are written, or with
// QV_FIXED_TIME=1, the OS time base runs in fixed steps of one retrace (1/60 s), so a run
// reaches the same state at the same frame however busy the machine is.
// False with a message naming the bad setting; TRUE when they are fine or unset.
BOOL VIHostFrameDumpFromEnvironment();
// Writes the frame shown now as a PNG: the exact colours its display copy wrote, else the
// frame buffer's luma and colour differences turned back into colour, black before the
// first frame.
BOOL VIHostDumpDisplayedFrame(const char* path);
// Whether a frame drawn now may be shown at a retrace whose picture is written (the next three): the
// pixel filter of headless runs, which draw only the frames they keep. A picture whose frame
// was not drawn in full is not written (with a message).
BOOL VIHostPictureKeptSoon();
// Back to the power-on state (count 0, no callbacks, not black, NTSC, interlaced, no
// component cable, no frame buffer, paced, no frame pictures).
void VIHostReset();
