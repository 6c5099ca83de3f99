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
  s32 suspendCount;  // changed with interrupts disabled
};
OSThread* OSGetCurrentThread();

// A queue of threads waiting for an event. On the host a sleeping thread lets virtual time
// pass: it steps one video retrace at a time (whose callbacks, and the graphics processor's
// progress, run meanwhile) until it is woken. A sleep that nothing ends is reported and
// returns after OS_HOST_SLEEP_RETRACE_LIMIT retraces instead of hanging.
struct OSThreadQueue {
  u32 sleepers;
  u32 wakeups;
};
constexpr u32 OS_HOST_SLEEP_RETRACE_LIMIT = 600;
void OSInitThreadQueue(OSThreadQueue* queue);
// May be called with interrupts disabled: they are enabled while the thread sleeps and
// disabled again when it wakes, as on the console.
void OSSleepThread(OSThreadQueue* queue);
// Wakes every thread sleeping on the queue; a wake-up with no sleeper is lost.
void OSWakeupThread(OSThreadQueue* queue);
// Each returns the suspend count before the call. Suspending the calling thread sleeps it
// (as OSSleepThread does) until another party resumes it.
s32 OSSuspendThread(OSThread* thread);
s32 OSResumeThread(OSThread* thread);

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
// A process-wide critical section on the host: disable/restore pairs nest. Each returns
// whether interrupts were enabled before the call.
BOOL OSDisableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// Host-only: deliver an interrupt (retrace, graphics break point). The handler runs at once,
// with interrupts disabled, unless the calling thread has them disabled: then it is held
// and runs when that thread enables them again, in the order raised.
typedef void (*OSHostInterruptHandler)(u32 arg);
void OSHostRaiseInterrupt(OSHostInterruptHandler handler, u32 arg);
// Host-only: whether the calling thread has interrupts disabled.
BOOL OSHostInterruptsDisabled();
// Host-only: interrupts disabled for the life of a scope.
class OSHostInterruptScope {
 public:
  OSHostInterruptScope() : m_level(OSDisableInterrupts()) {}
  ~OSHostInterruptScope() { OSRestoreInterrupts(m_level); }
  OSHostInterruptScope(const OSHostInterruptScope&) = delete;
  OSHostInterruptScope& operator=(const OSHostInterruptScope&) = delete;

 private:
  BOOL m_level;
};

// ---- Panic ---------------------------------------------------------------------------
// Reports the source location and message and stops the program. Tests install a hook
// (which may throw) to see the panic instead; the process still stops if the hook returns.
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
typedef void (*OSHostPanicFn)(const char* file, int line, const char* message);
void OSHostSetPanicHook(OSHostPanicFn hook);
// Host-only (tests): a hook that throws out of a section with interrupts disabled leaves
// them disabled; this enables them again for the calling thread and drops held interrupts.
void OSHostResetInterrupts();

// ---- Data cache and processor synchronisation ----------------------------------------
// The host has no incoherent caches between the processor and the graphics processor.
inline void DCFlushRange(void*, u32) {}
inline void DCInvalidateRange(void*, u32) {}
inline void DCStoreRangeNoSync(void*, u32) {}
inline void PPCSync() {}
// The locked cache (a scratch area the movie decoder uses) needs no set-up on the host.
inline void LCEnable() {}
inline void LCDisable() {}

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
// Host-only: the power button as a player presses it: the installed callback hears it, and
// with none installed the system shuts down at once, unless an earlier press is still being
// answered (its callback was called and nothing has been installed or taken away since, nor
// has the program been left): that press's answer stands for this one too.
void OSHostPushPowerButton();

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

// Host-only: a function that finishes a host layer's work (a file's header, say) as the
// program ends: it is an atexit function, for a return from main or exit, and it runs when one
// of the three calls above ends the process (with no hook installed), before the call's line,
// since those end with _Exit: no static destructors run over systems still live. The last
// registered runs first, each once; registering one again changes nothing. FALSE (reported)
// past OS_HOST_MAX_EXIT_FNS functions.
typedef void (*OSHostExitFn)();
constexpr u32 OS_HOST_MAX_EXIT_FNS = 8;
BOOL OSHostAtExit(OSHostExitFn fn);
// Gives the signal to the handler where its action is still the default (neither ignored, as
// under nohup, nor taken by another), with the held signals blocked while it runs; restarting
// the calls it interrupts. FALSE, changing nothing, otherwise.
typedef void (*OSHostSignalFn)(int sig);
BOOL OSHostTakeSignal(int sig, OSHostSignalFn handler, const int* held, u32 heldCount);

// ---- ROM font ---------------------------------------------------------------------
// The console's built-in font: its encoding and a header over a caller's buffer, followed in
// the buffer by the glyph sheet. The host's font is the project's own bitmap sheet: printable
// ASCII in 12 x 24 cells of 8-bit intensity, a blank cell for every other code.
enum { OS_FONT_ENCODE_ANSI = 0, OS_FONT_ENCODE_SJIS = 1 };
// Bytes a caller sets aside for the font of each encoding.
enum : u32 { OS_FONT_SIZE_ANSI = 0x20120u, OS_FONT_SIZE_SJIS = 0x120F00u };
struct OSFontHeader {
  u16 encoding;
  u16 firstChar;
  u16 lastChar;
  u16 cellWidth;
  u16 cellHeight;
  u16 sheetColumns;
  u16 sheetRows;
  u32 bufferSize;
  u16 leading;      // line advance in pixels
  u16 sheetFormat;  // a GXTexFmt
  u16 sheetWidth;
  u16 sheetHeight;
  u32 sheetOffset;  // where the sheet starts, from the header (32-byte aligned)
};
// OS_FONT_ENCODE_ANSI unless the host set otherwise.
u16 OSGetFontEncode();
// Fills the header at the start of a buffer of the encoding's size (32-byte aligned); FALSE
// for a null or misaligned buffer.
BOOL OSInitFont(OSFontHeader* font);
// The glyph of the character at string in the font last initialised: its sheet image, its
// cell's top-left texel and its advance; returns the next character. Without an initialised
// font the image is null and the advance 0.
const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width);
// Host-only: the encoding OSGetFontEncode reports (0 after OSHostResetFont); the buffers
// OSInitFont has filled since the last reset.
void OSHostSetFontEncode(u16 encode);
u32 OSHostGetFontInitCount();
void OSHostResetFont();
