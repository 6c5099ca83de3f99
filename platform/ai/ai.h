#pragma once
// Host stand-in for the console's audio interface: the output side the mixer feeds. Output
// runs in blocks of 96 stereo frames at 32 kHz (3 ms). At each block boundary of a started
// interface the sink takes the block the DMA registers name (silence when no DMA runs), then
// the DMA callback runs and points the DMA at the next block; an interface not started
// outputs nothing. Boundaries are delivered as interrupts
// (OSHostRaiseInterrupt), so one due while interrupts are disabled waits until they are
// restored; the retrace pump of platform/vi delivers those due by the time base, and tests
// deliver them with AIHostRunBlocks.
#include <vector>

#include "platform/types.h"

enum { AI_SAMPLERATE_32KHZ = 0, AI_SAMPLERATE_48KHZ = 1 };

typedef void (*AIDCallback)();

// Starts the interface; the argument (a stack for its own use) is not needed on the host.
void AIInit(u8* stack);
// Stops the output and the DMA and forgets the DMA callback; the interface must be started
// again before further use.
void AIReset();
// Whether AIInit has run since start-up or the last AIReset.
BOOL AIIsInitialised();

// Installs the function run at the end of each DMA block; returns the one it replaces.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
// The next block to play: a physical address (32-byte aligned on the console) and a length
// in bytes of 16-bit stereo frames in host order.
void AIInitDMA(u32 physical, u32 length);
void AIStartDMA();
void AIStopDMA();
// Physical address of the block the registers name now.
u32 AIGetDMAStartAddr();
u32 AIGetDMALength();
// AI_SAMPLERATE_32KHZ: the host's mixer runs at 32 kHz.
u32 AIGetDSPSampleRate();

// ---- Host-only ----------------------------------------------------------------------------
constexpr u32 AI_HOST_SAMPLE_RATE = 32000;
constexpr u32 AI_HOST_BLOCK_FRAMES = 96;
constexpr u32 AI_HOST_BLOCK_BYTES = AI_HOST_BLOCK_FRAMES * 4;

// Calls of AIReset since start-up (tests check the shutdown path).
u32 AIHostResetCount();

// Delivers count block boundaries now (tests); each is held while the calling thread has
// interrupts disabled.
void AIHostRunBlocks(u32 count);
// Called by the retrace pump after each retrace: delivers the boundaries due by then. With a
// fixed clock (and always while a WAV file is written) a retrace is 1/60 s and the blocks
// follow the retrace count; otherwise they follow the host's monotonic clock, and a pump
// that fell far behind drops what it missed rather than catching up in one burst.
void AIHostRetrace(u32 retraceCount, BOOL fixedClock);

// Sinks: where the blocks go. The null sink (the default) only counts; the capture sink
// keeps every frame for tests; the WAV sink writes 16-bit stereo PCM at 32 kHz. Every sink
// counts blocks and keeps the peak magnitude of the samples it took.
struct AIHostSinkStats {
  u64 blocks;
  u64 frames;
  u32 peak;
};
AIHostSinkStats AIHostGetSinkStats();
// Back to the null sink (a WAV file is completed first); the counts restart.
void AIHostUseNullSink();
// Keeps every frame taken from now on (interleaved left, right); the counts restart.
void AIHostCaptureOutput();
std::vector<s16> AIHostTakeCapture();
// Writes the output to a WAV file from now on; false (reported) when the file cannot be
// made. Its header is completed (and the file holds the samples it counts, no more) by
// AIHostUseNullSink, AIHostCloseWav, or when the process ends: by returning from main or
// exit, or by OSRestart, OSReturnToMenu or OSShutdownSystem (OSHostAtExit), or by SIGINT,
// SIGTERM or SIGHUP once AIHostFinishWavOnSignals has taken them.
BOOL AIHostOpenWav(const char* path);
void AIHostCloseWav();
// Takes SIGINT, SIGTERM and SIGHUP where their action is still the default (neither ignored nor
// taken by another, as the host window takes them for a close, which ends through
// OSShutdownSystem):
// the handler completes the WAV file's header from any thread, without locks, then ends the
// process by the signal's default action, so its status still says the signal.
void AIHostFinishWavOnSignals();
// Also hands every block the sink takes (interleaved stereo, null for silence) to the hook,
// whatever the sink: the host window plays them. Runs with interrupts disabled; null removes it.
typedef void (*AIHostOutputHook)(const s16* samples, u32 frames);
void AIHostSetOutputHook(AIHostOutputHook hook);
