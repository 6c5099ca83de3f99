#include "platform/os/os.h"
#include "platform/os/osHostKill.h"

#include <atomic>
#include <deque>
#include <utility>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "platform/vi/vi.h"

namespace {

// The count lives in an atomic so that uncontended waits and signals take no lock; the
// mutex and condition variable are only used by waiters that must block.
struct HostSemaphore {
  std::atomic<s32> count{0};
  std::atomic<s32> waiters{0};
  std::mutex lock;
  std::condition_variable wake;
};

static_assert(sizeof(std::recursive_mutex) <= sizeof(OSMutex::storage), "OSMutex storage too small");
static_assert(sizeof(HostSemaphore) <= sizeof(OSSemaphore::storage), "OSSemaphore storage too small");

std::recursive_mutex& interruptLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::atomic<u32> g_nextThreadId{1};
std::atomic<OSHostClockFn> g_clock{nullptr};
std::atomic<void*> g_clockContext{nullptr};

std::recursive_mutex* mutexOf(OSMutex* m) { return std::launder(reinterpret_cast<std::recursive_mutex*>(m->storage)); }
HostSemaphore* semOf(OSSemaphore* s) { return std::launder(reinterpret_cast<HostSemaphore*>(s->storage)); }

OSTime hostTimeBase() {
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  const auto ns = duration_cast<nanoseconds>(steady_clock::now() - origin).count();
  // ticks = ns * rate / 1e9, split to avoid overflow over long runs
  const s64 secs = ns / 1000000000;
  const s64 rem = ns % 1000000000;
  return secs * OS_TIMER_CLOCK_HZ + rem * OS_TIMER_CLOCK_HZ / 1000000000;
}

}  // namespace

void OSVReport(const char* fmt, va_list args) {
  std::vfprintf(stderr, fmt, args);
  std::fflush(stderr);
}

void OSReport(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OSVReport(fmt, args);
  va_end(args);
}

OSThread* OSGetCurrentThread() {
  thread_local OSThread self{g_nextThreadId.fetch_add(1), 0};
  return &self;
}

void OSInitMutex(OSMutex* mutex) {
  new (mutex->storage) std::recursive_mutex();
  mutex->initialised = true;
}

void OSLockMutex(OSMutex* mutex) { mutexOf(mutex)->lock(); }
void OSUnlockMutex(OSMutex* mutex) { mutexOf(mutex)->unlock(); }
BOOL OSTryLockMutex(OSMutex* mutex) { return mutexOf(mutex)->try_lock() ? TRUE : FALSE; }

void OSHostDestroyMutex(OSMutex* mutex) {
  if (mutex->initialised) {
    mutexOf(mutex)->~recursive_mutex();
    mutex->initialised = false;
  }
}

void OSInitSemaphore(OSSemaphore* sem, s32 count) {
  HostSemaphore* s = new (sem->storage) HostSemaphore();
  s->count.store(count);
  sem->initialised = true;
}

namespace {
bool semTakeOne(HostSemaphore* s, s32& before) {
  before = s->count.load();
  while (before > 0) {
    if (s->count.compare_exchange_weak(before, before - 1)) return true;
  }
  return false;
}
}  // namespace

s32 OSWaitSemaphore(OSSemaphore* sem) {
  HostSemaphore* s = semOf(sem);
  s32 before;
  if (semTakeOne(s, before)) return before;
  std::unique_lock<std::mutex> hold(s->lock);
  s->waiters.fetch_add(1);
  while (!semTakeOne(s, before)) s->wake.wait(hold);
  s->waiters.fetch_sub(1);
  return before;
}

s32 OSTryWaitSemaphore(OSSemaphore* sem) {
  s32 before;
  semTakeOne(semOf(sem), before);
  return before;
}

s32 OSSignalSemaphore(OSSemaphore* sem) {
  HostSemaphore* s = semOf(sem);
  const s32 before = s->count.fetch_add(1);
  if (s->waiters.load() > 0) {
    // Taking the lock orders this wake-up after a waiter's check of the count.
    std::lock_guard<std::mutex> hold(s->lock);
    s->wake.notify_one();
  }
  return before;
}

s32 OSGetSemaphoreCount(OSSemaphore* sem) { return semOf(sem)->count.load(); }

void OSHostDestroySemaphore(OSSemaphore* sem) {
  if (sem->initialised) {
    semOf(sem)->~HostSemaphore();
    sem->initialised = false;
  }
}

namespace {
// How deeply the calling thread has disabled interrupts.
thread_local u32 t_interruptDepth = 0;
// Interrupts raised while their thread had interrupts disabled; guarded by interruptLock().
std::deque<std::pair<OSHostInterruptHandler, u32>>& pendingInterrupts() {
  static std::deque<std::pair<OSHostInterruptHandler, u32>> pending;
  return pending;
}

// Runs the held interrupts; the caller holds the lock at depth 1.
void runPendingInterrupts() {
  auto& pending = pendingInterrupts();
  while (!pending.empty()) {
    const auto [handler, arg] = pending.front();
    pending.pop_front();
    handler(arg);
  }
}
}  // namespace

BOOL OSDisableInterrupts() {
  interruptLock().lock();
  return ++t_interruptDepth == 1 ? TRUE : FALSE;
}

BOOL OSRestoreInterrupts(BOOL) {
  if (t_interruptDepth == 0) return TRUE;  // unpaired: nothing to restore
  if (t_interruptDepth == 1) runPendingInterrupts();
  --t_interruptDepth;
  interruptLock().unlock();
  return FALSE;
}

BOOL OSHostInterruptsDisabled() { return t_interruptDepth > 0 ? TRUE : FALSE; }

void OSHostRaiseInterrupt(OSHostInterruptHandler handler, u32 arg) {
  if (!handler) return;
  OSDisableInterrupts();
  if (t_interruptDepth > 1) pendingInterrupts().emplace_back(handler, arg);
  else handler(arg);
  OSRestoreInterrupts(FALSE);
}

namespace {
// Enables interrupts fully for a sleeping thread and disables them again to the same depth
// when it wakes.
class InterruptsEnabledWhileAsleep {
 public:
  InterruptsEnabledWhileAsleep() : m_depth(t_interruptDepth) {
    if (m_depth == 0) return;
    runPendingInterrupts();
    t_interruptDepth = 0;
    for (u32 i = 0; i < m_depth; ++i) interruptLock().unlock();
  }
  ~InterruptsEnabledWhileAsleep() {
    for (u32 i = 0; i < m_depth; ++i) interruptLock().lock();
    t_interruptDepth = m_depth;
  }
  InterruptsEnabledWhileAsleep(const InterruptsEnabledWhileAsleep&) = delete;
  InterruptsEnabledWhileAsleep& operator=(const InterruptsEnabledWhileAsleep&) = delete;

 private:
  u32 m_depth;
};

// Steps retraces until done() (read with interrupts disabled) holds; false after the limit.
template <class Done>
bool sleepUntil(Done done) {
  InterruptsEnabledWhileAsleep awake;
  for (u32 step = 0; step < OS_HOST_SLEEP_RETRACE_LIMIT; ++step) {
    OSDisableInterrupts();
    const bool woken = done();
    OSRestoreInterrupts(FALSE);
    if (woken) return true;
    VIWaitForRetrace();
  }
  return false;
}
}  // namespace

void OSInitThreadQueue(OSThreadQueue* queue) {
  queue->sleepers = 0;
  queue->wakeups = 0;
}

void OSSleepThread(OSThreadQueue* queue) {
  OSDisableInterrupts();
  const u32 seen = queue->wakeups;
  ++queue->sleepers;
  OSRestoreInterrupts(FALSE);
  const bool woken = sleepUntil([&] { return queue->wakeups != seen; });
  OSDisableInterrupts();
  --queue->sleepers;
  OSRestoreInterrupts(FALSE);
  if (!woken) OSReport("OSSleepThread: not woken after %u retraces; the thread runs on\n", OS_HOST_SLEEP_RETRACE_LIMIT);
}

void OSWakeupThread(OSThreadQueue* queue) {
  OSDisableInterrupts();
  if (queue->sleepers > 0) ++queue->wakeups;
  OSRestoreInterrupts(FALSE);
}

s32 OSSuspendThread(OSThread* thread) {
  OSDisableInterrupts();
  const s32 before = thread->suspendCount++;
  OSRestoreInterrupts(FALSE);
  if (thread == OSGetCurrentThread() && !sleepUntil([&] { return thread->suspendCount <= 0; })) {
    OSReport("OSSuspendThread: not resumed after %u retraces; the thread runs on\n", OS_HOST_SLEEP_RETRACE_LIMIT);
  }
  return before;
}

s32 OSResumeThread(OSThread* thread) {
  OSDisableInterrupts();
  const s32 before = thread->suspendCount;
  if (before > 0) --thread->suspendCount;
  OSRestoreInterrupts(FALSE);
  return before;
}

namespace {
std::atomic<OSHostPanicFn> g_panicHook{nullptr};
}

void OSPanic(const char* file, int line, const char* fmt, ...) {
  char message[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  if (OSHostPanicFn hook = g_panicHook.load()) hook(file, line, message);
  OSReport("OS panic in %s on line %d: %s\n", file ? file : "?", line, message);
  std::abort();
}

void OSHostSetPanicHook(OSHostPanicFn hook) { g_panicHook.store(hook); }

void OSHostResetInterrupts() {
  if (t_interruptDepth == 0) return;
  pendingInterrupts().clear();
  for (; t_interruptDepth > 0; --t_interruptDepth) interruptLock().unlock();
}

u32 OSGetBusClock() { return OS_BUS_CLOCK_HZ; }

OSTime OSGetTime() {
  if (OSHostClockFn clock = g_clock.load()) return clock(g_clockContext.load());
  return hostTimeBase();
}

OSTick OSGetTick() { return static_cast<OSTick>(OSGetTime()); }

void OSHostSetClock(OSHostClockFn clock, void* context) {
  g_clockContext.store(context);
  g_clock.store(clock);
}

void OSHostSleepMicroseconds(u32 microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// ---- Reset and power buttons ------------------------------------------------------

namespace {
std::atomic<OSResetCallback> g_resetCallback{nullptr};
std::mutex g_powerLock;
OSPowerCallback g_powerCallback = nullptr;  // guarded by g_powerLock
// A press reached the callback and its receiver has not answered yet, by installing a callback
// again, taking it away or leaving the program; guarded by g_powerLock.
bool g_powerPressHeard = false;
std::atomic<OSHostSystemCallFn> g_systemCallHook{nullptr};
std::atomic<void*> g_systemCallContext{nullptr};

// The functions OSHostAtExit registered (each also with atexit), in order; the count is taken
// to zero by the system calls' run of them.
std::mutex g_osExitFnLock;
std::atomic<OSHostExitFn> g_osExitFns[OS_HOST_MAX_EXIT_FNS] = {};
std::atomic<u32> g_osExitFnCount{0};

void runOSExitFns() {
  for (u32 n = g_osExitFnCount.exchange(0); n > 0; --n) g_osExitFns[n - 1].load()();
}

void hostSystemCall(OSHostSystemCall call, u32 code, const char* what) {
  {
    std::lock_guard<std::mutex> hold(g_powerLock);
    g_powerPressHeard = false;
  }
  if (OSHostSystemCallFn hook = g_systemCallHook.load()) {
    hook(call, code, g_systemCallContext.load());
    return;
  }
  runOSExitFns();
  OSReport("OS: %s\n", what);
  std::fflush(nullptr);
  // The engine is mid-frame here; static destructors must not run over live systems.
  std::_Exit(0);
}
}  // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return g_resetCallback.exchange(callback); }
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
  std::lock_guard<std::mutex> hold(g_powerLock);
  g_powerPressHeard = false;
  return std::exchange(g_powerCallback, callback);
}

BOOL OSHostPressReset() {
  OSResetCallback callback = g_resetCallback.exchange(nullptr);
  if (!callback) return FALSE;
  callback();
  return TRUE;
}

namespace {
// Takes the callback for a press; whether an earlier press is still being answered.
OSPowerCallback takePowerCallback(bool& answering) {
  std::lock_guard<std::mutex> hold(g_powerLock);
  answering = g_powerPressHeard;
  OSPowerCallback callback = std::exchange(g_powerCallback, nullptr);
  if (callback) g_powerPressHeard = true;
  return callback;
}
}  // namespace

BOOL OSHostPressPower() {
  bool answering = false;
  OSPowerCallback callback = takePowerCallback(answering);
  if (!callback) return FALSE;
  callback();
  return TRUE;
}

void OSHostPushPowerButton() {
  bool answering = false;
  if (OSPowerCallback callback = takePowerCallback(answering)) {
    callback();
    return;
  }
  // Pressed again before the last press was answered (a save being finished first, say): that
  // answer stands for this press too, rather than the system going down under it.
  if (!answering) OSShutdownSystem();
}

void OSRestart(u32 resetCode) { hostSystemCall(OS_HOST_CALL_RESTART, resetCode, "restart"); }
void OSReturnToMenu() { hostSystemCall(OS_HOST_CALL_RETURN_TO_MENU, 0, "return to the system menu"); }
void OSShutdownSystem() { hostSystemCall(OS_HOST_CALL_SHUTDOWN, 0, "shut down"); }

void OSHostSetSystemCallHook(OSHostSystemCallFn hook, void* context) {
  g_systemCallContext.store(context);
  g_systemCallHook.store(hook);
}

BOOL OSHostAtExit(OSHostExitFn fn) {
  if (!fn) return FALSE;
  std::lock_guard<std::mutex> hold(g_osExitFnLock);
  const u32 count = g_osExitFnCount.load();
  for (u32 i = 0; i < count; ++i) {
    if (g_osExitFns[i].load() == fn) return TRUE;
  }
  // atexit's own order keeps each function ahead of the statics that existed when it came.
  if (count == OS_HOST_MAX_EXIT_FNS || std::atexit(fn) != 0) {
    OSReport("OS: no more functions can be run when the program ends\n");
    return FALSE;
  }
  g_osExitFns[count].store(fn);
  g_osExitFnCount.store(count + 1);
  return TRUE;
}

BOOL OSHostTakeSignal(int sig, OSHostSignalFn handler, const int* held, u32 heldCount) {
  struct sigaction now {};
  if (::sigaction(sig, nullptr, &now) != 0) return FALSE;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return FALSE;
  struct sigaction mine {};
  mine.sa_handler = handler;
  sigemptyset(&mine.sa_mask);
  for (u32 i = 0; i < heldCount; ++i) sigaddset(&mine.sa_mask, held[i]);
  mine.sa_flags = SA_RESTART;
  return ::sigaction(sig, &mine, nullptr) == 0 ? TRUE : FALSE;
}

namespace {
std::atomic<u32> g_osFrameLimit{0};
std::atomic<u32> g_osFrameCount{0};
std::atomic<u32> g_osKillFrame{0};
}  // namespace

void OSHostSetKillFrame(u32 frame) { g_osKillFrame = frame; }

void OSHostKillIfKillFrame() {
  const u32 kill = g_osKillFrame;
  // While frame n runs, n - 1 frames have been counted.
  if (kill != 0 && g_osFrameCount.load() + 1 == kill) std::raise(SIGKILL);
}

void OSHostSetFrameLimit(u32 frames) {
  g_osFrameLimit = frames;
  g_osFrameCount = 0;
}

u32 OSHostGetFrameLimit() { return g_osFrameLimit; }

BOOL OSHostCountFrame() {
  const u32 count = ++g_osFrameCount;
  const u32 kill = g_osKillFrame;
  if (kill != 0 && count >= kill) std::raise(SIGKILL);
  const u32 limit = g_osFrameLimit;
  return limit != 0 && count >= limit ? TRUE : FALSE;
}

u32 OSHostGetFrameCount() { return g_osFrameCount; }
