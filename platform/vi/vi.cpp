#include "platform/vi/vi.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::atomic<u32> g_retraceCount{0};
std::atomic<VIRetraceCallback> g_preRetrace{nullptr};
std::atomic<VIRetraceCallback> g_postRetrace{nullptr};
std::atomic<u32> g_tvFormat{VI_NTSC};
// VISetBlack takes effect at the next flush, as on the console.
std::atomic<bool> g_blackPending{false};
std::atomic<bool> g_blackShown{false};
std::atomic<bool> g_paced{true};

// Sleeps until the next retrace; a caller that fell behind starts a fresh pace.
void viPaceRetrace() {
  using clock = std::chrono::steady_clock;
  static std::mutex lock;
  static clock::time_point next{};
  constexpr auto kPeriod = std::chrono::microseconds(16667);
  std::unique_lock<std::mutex> hold(lock);
  const clock::time_point now = clock::now();
  if (next == clock::time_point{} || now > next + kPeriod) next = now;
  const clock::time_point wake = next;
  next += kPeriod;
  hold.unlock();
  if (wake > now) std::this_thread::sleep_until(wake);
}
}  // namespace

void VIInit() {}

void VIFlush() { g_blackShown.store(g_blackPending.load()); }

void VIWaitForRetrace() {
  if (g_paced.load()) viPaceRetrace();
  const u32 count = g_retraceCount.fetch_add(1) + 1;
  if (VIRetraceCallback pre = g_preRetrace.load()) pre(count);
  if (VIRetraceCallback post = g_postRetrace.load()) post(count);
}

u32 VIGetRetraceCount() { return g_retraceCount.load(); }

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) { return g_preRetrace.exchange(callback); }
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) { return g_postRetrace.exchange(callback); }

void VISetBlack(BOOL black) { g_blackPending.store(black != FALSE); }

u32 VIGetTvFormat() { return g_tvFormat.load(); }

u32 VIGetNextField() { return (g_retraceCount.load() & 1u) ? 0u : 1u; }

void VIHostSetTvFormat(u32 format) { g_tvFormat.store(format); }

void VIHostSetPacing(BOOL paced) { g_paced.store(paced != FALSE); }

BOOL VIHostIsBlack() { return g_blackShown.load() ? TRUE : FALSE; }

void VIHostReset() {
  g_retraceCount.store(0);
  g_preRetrace.store(nullptr);
  g_postRetrace.store(nullptr);
  g_tvFormat.store(VI_NTSC);
  g_blackPending.store(false);
  g_blackShown.store(false);
  g_paced.store(true);
}
