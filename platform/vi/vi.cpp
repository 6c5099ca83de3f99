#include "platform/vi/vi.h"

#include "platform/os/os.h"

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
std::atomic<u32> g_dtvStatus{0};
std::atomic<u32> g_scanMode{0};
// Frame buffers and the configured size change with interrupts disabled.
void* g_nextFrameBuffer = nullptr;
void* g_flushedFrameBuffer = nullptr;
void* g_currentFrameBuffer = nullptr;
u16 g_fbWidth = 640;
u16 g_xfbLines = 480;

void viRetraceInterrupt(u32 count) {
  if (VIRetraceCallback pre = g_preRetrace.load()) pre(count);
  g_currentFrameBuffer = g_flushedFrameBuffer;
  if (VIRetraceCallback post = g_postRetrace.load()) post(count);
}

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

void VIFlush() {
  g_blackShown.store(g_blackPending.load());
  const BOOL level = OSDisableInterrupts();
  g_flushedFrameBuffer = g_nextFrameBuffer;
  OSRestoreInterrupts(level);
}

void VIWaitForRetrace() {
  if (g_paced.load()) viPaceRetrace();
  const u32 count = g_retraceCount.fetch_add(1) + 1;
  OSHostRaiseInterrupt(&viRetraceInterrupt, count);
}

void VIConfigure(const GXRenderModeObj* mode) {
  if (!mode) {
    OSReport("VIConfigure: no render mode\n");
    return;
  }
  g_tvFormat.store(VIHostTvFormatOf(mode->viTVmode));
  g_scanMode.store(VIHostScanKindOf(mode->viTVmode));
  const BOOL level = OSDisableInterrupts();
  g_fbWidth = mode->fbWidth;
  g_xfbLines = mode->xfbHeight;
  OSRestoreInterrupts(level);
}

void VISetNextFrameBuffer(void* frameBuffer) {
  const BOOL level = OSDisableInterrupts();
  g_nextFrameBuffer = frameBuffer;
  OSRestoreInterrupts(level);
}

void* VIGetCurrentFrameBuffer() {
  const BOOL level = OSDisableInterrupts();
  void* current = g_currentFrameBuffer;
  OSRestoreInterrupts(level);
  return current;
}

u32 VIGetDTVStatus() { return g_dtvStatus.load(); }
u32 VIGetScanMode() { return g_scanMode.load(); }
void VIHostSetDTVStatus(u32 status) { g_dtvStatus.store(status); }
void VIHostSetScanMode(u32 scanMode) { g_scanMode.store(scanMode); }

VIHostFrame VIHostGetDisplayedFrame() {
  const BOOL level = OSDisableInterrupts();
  const VIHostFrame frame{g_currentFrameBuffer, g_fbWidth, g_xfbLines};
  OSRestoreInterrupts(level);
  return frame;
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
  g_dtvStatus.store(0);
  g_scanMode.store(0);
  const BOOL level = OSDisableInterrupts();
  g_nextFrameBuffer = g_flushedFrameBuffer = g_currentFrameBuffer = nullptr;
  g_fbWidth = 640;
  g_xfbLines = 480;
  OSRestoreInterrupts(level);
}
