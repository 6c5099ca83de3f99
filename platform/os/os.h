#pragma once
// Host stand-in for the console OS: debug report, mutexes, semaphores, thread identity,
// the 64-bit time base and interrupt masking.
#include <cstdarg>
#include "platform/types.h"

// ---- Debug output ---------------------------------------------------------------
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* fmt, va_list args);

// ---- Threads --------------------------------------------------------------------
// One OSThread per host thread, created on first use and stable for the thread's life.
struct OSThread {
  u32 id;
};
OSThread* OSGetCurrentThread();

// ---- Mutexes (recursive, as on the console) ---------------------------------------
struct OSMutex {
  alignas(void*) unsigned char storage[64];
  bool initialised;
};
void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
BOOL OSTryLockMutex(OSMutex* mutex);
// Host-only: release the host resources of a mutex that is no longer used.
void OSHostDestroyMutex(OSMutex* mutex);

// ---- Counting semaphores -------------------------------------------------------
struct OSSemaphore {
  alignas(void*) unsigned char storage[128];
  bool initialised;
};
void OSInitSemaphore(OSSemaphore* sem, s32 count);
// Each returns the count before the call.
s32 OSWaitSemaphore(OSSemaphore* sem);
s32 OSTryWaitSemaphore(OSSemaphore* sem);
s32 OSSignalSemaphore(OSSemaphore* sem);
s32 OSGetSemaphoreCount(OSSemaphore* sem);
void OSHostDestroySemaphore(OSSemaphore* sem);

// ---- Interrupts ---------------------------------------------------------------
// A process-wide critical section on the host: disable/restore pairs nest.
BOOL OSDisableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ---- Time base -------------------------------------------------------------------
typedef s64 OSTime;
typedef u32 OSTick;

// Bus clock of the console; the time base runs at a quarter of it.
constexpr u32 OS_BUS_CLOCK_HZ = 243000000u;
constexpr u32 OS_TIMER_CLOCK_HZ = OS_BUS_CLOCK_HZ / 4;
u32 OSGetBusClock();

OSTime OSGetTime();
OSTick OSGetTick();

inline s64 OSTicksToMilliseconds(s64 ticks) { return ticks / (OS_TIMER_CLOCK_HZ / 1000); }
inline s64 OSMillisecondsToTicks(s64 ms) { return ms * (OS_TIMER_CLOCK_HZ / 1000); }
inline s64 OSSecondsToTicks(s64 s) { return s * OS_TIMER_CLOCK_HZ; }

// Host-only: replace the time base with a clock of the caller's (tests); null restores
// the host's monotonic clock.
typedef OSTime (*OSHostClockFn)(void* context);
void OSHostSetClock(OSHostClockFn clock, void* context);

// Host-only: the run's frame limit. The frame loop counts its frames here; once the limit
// is reached it finishes that frame and quits. 0 (the default) sets no limit.
void OSHostSetFrameLimit(u32 frames);
u32 OSHostGetFrameLimit();
// Counts one frame; TRUE when it is the last one the limit allows.
BOOL OSHostCountFrame();
u32 OSHostGetFrameCount();

// Host-only: sleep the calling thread.
void OSHostSleepMicroseconds(u32 microseconds);

// ---- Reset and power buttons ------------------------------------------------------
// The callbacks are one-shot, as on the console: each press takes the installed callback
// away before calling it, so the receiver installs it again to hear the next press.
typedef void (*OSResetCallback)(void);
typedef void (*OSPowerCallback)(void);
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);

// Host-only: press the buttons. Returns whether a callback was installed (and called).
BOOL OSHostPressReset();
BOOL OSHostPressPower();

// ---- Leaving the program ----------------------------------------------------------
// On the console none of these returns. On the host they end the process with exit code 0
// unless a host hook is installed, which then receives the call and lets it return.
void OSRestart(u32 resetCode);
void OSReturnToMenu();
void OSShutdownSystem();

enum OSHostSystemCall {
  OS_HOST_CALL_RESTART = 1,
  OS_HOST_CALL_RETURN_TO_MENU = 2,
  OS_HOST_CALL_SHUTDOWN = 3,
};
typedef void (*OSHostSystemCallFn)(OSHostSystemCall call, u32 code, void* context);
// Host-only (tests): receive the three calls above instead of ending the process; null
// restores the default.
void OSHostSetSystemCallHook(OSHostSystemCallFn hook, void* context);
