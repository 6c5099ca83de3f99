#include "platform/vi/vi.h"

#include "platform/ai/ai.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<u32> g_retraceCount{0};
std::atomic<VIRetraceCallback> g_preRetrace{nullptr};
std::atomic<VIRetraceCallback> g_postRetrace{nullptr};
std::atomic<u32> g_tvFormat{VI_NTSC};
// VISetBlack takes effect at the next flush, as on the console.
std::atomic<bool> g_blackPending{false};
std::atomic<bool> g_blackShown{false};
std::atomic<bool> g_paced{true};
std::atomic<VIHostRetraceHook> g_retraceHook{nullptr};
std::atomic<u32> g_dtvStatus{0};
std::atomic<u32> g_scanMode{0};
// Frame buffers and the configured size change with interrupts disabled.
void* g_nextFrameBuffer = nullptr;
void* g_flushedFrameBuffer = nullptr;
void* g_currentFrameBuffer = nullptr;
u16 g_fbWidth = 640;
u16 g_xfbLines = 480;

// Frame pictures, set before the run starts.
std::string g_dumpFolder;
u32 g_dumpEvery = 0;
std::vector<u32> g_dumpAt;  // sorted; when not empty, the only retraces written
bool g_dumpClock = false;  // the retrace clock was installed for the pictures
constexpr u32 kDefaultDumpEvery = 60;

// Fixed-step time: each retrace starts at its own 1/60 s and every read moves time on by a
// microsecond, so work sliced by time budgets still ends within a frame, after the same
// number of reads on every run.
constexpr OSTime kTicksPerRetrace = OS_TIMER_CLOCK_HZ / 60;
constexpr OSTime kTicksPerRead = OS_TIMER_CLOCK_HZ / 1000000;
std::atomic<OSTime> g_fixedNow{0};

OSTime retraceClock(void*) {
  const OSTime retraceStart = static_cast<OSTime>(g_retraceCount.load()) * kTicksPerRetrace;
  OSTime now = g_fixedNow.load();
  OSTime next;
  do {
    next = std::max(retraceStart, now + kTicksPerRead);
  } while (!g_fixedNow.compare_exchange_weak(now, next));
  return next;
}

void useRetraceClock() {
  g_fixedNow.store(0);
  OSHostSetClock(&retraceClock, nullptr);
  g_dumpClock = true;
}

// Retraces after the current one at which a frame drawn now may first be shown: the renderer
// shows a frame two retraces after it draws it (one behind its break point), three when the
// game falls behind.
constexpr u32 kKeptLookahead = 3;

bool pictureWrittenAt(u32 count) {
  if (g_dumpFolder.empty()) return false;
  if (!g_dumpAt.empty()) return std::binary_search(g_dumpAt.begin(), g_dumpAt.end(), count);
  return g_dumpEvery != 0 && count % g_dumpEvery == 0;
}

// "120,200,260": retrace numbers above 0, in any order (VIHostSetFrameDumpAt sorts them).
bool parseRetraceList(const char* text, std::vector<u32>& out) {
  out.clear();
  const char* p = text;
  while (true) {
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(p, &end, 10);
    if (value == 0 || value > 0xFFFFFFFFul) return false;
    out.push_back(static_cast<u32>(value));
    if (*end == '\0') break;
    if (*end != ',') return false;
    p = end + 1;
  }
  return true;
}

void dumpFrame(u32 count) {
  if (!pictureWrittenAt(count)) return;
  // A frame the pixel filter did not draw in full is no picture of the run.
  if (!GXHostDisplayCopyComplete(VIHostGetDisplayedFrame().frameBuffer)) {
    OSReport("VI: no picture of retrace %u: its frame was not drawn in full\n", count);
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%06u.png", count);
  VIHostDumpDisplayedFrame((std::filesystem::path(g_dumpFolder) / name).c_str());
}

void viRetraceInterrupt(u32 count) {
  if (VIRetraceCallback pre = g_preRetrace.load()) pre(count);
  g_currentFrameBuffer = g_flushedFrameBuffer;
  if (VIRetraceCallback post = g_postRetrace.load()) post(count);
  dumpFrame(count);
}

u8 clampByte(s32 v) { return static_cast<u8>(std::clamp(v, 0, 255)); }

// Colour of one pixel from studio-range luma and colour differences.
u32 colorOf(u8 luma, u8 blue, u8 red) {
  const s32 c = luma - 16, d = blue - 128, e = red - 128;
  const u32 r = clampByte((298 * c + 409 * e + 128) >> 8);
  const u32 g = clampByte((298 * c - 100 * d - 208 * e + 128) >> 8);
  const u32 b = clampByte((298 * c + 516 * d + 128) >> 8);
  return r << 24 | g << 16 | b << 8 | 255;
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
  // The audio blocks that fell due since the last retrace play first.
  AIHostRetrace(count, g_dumpClock ? TRUE : FALSE);
  OSHostRaiseInterrupt(&viRetraceInterrupt, count);
  if (VIHostRetraceHook hook = g_retraceHook.load()) hook(count);
}

void VIHostSetRetraceHook(VIHostRetraceHook hook) { g_retraceHook.store(hook); }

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
void VISetVSyncTimingTest() {}
void VIGetVSyncTimingTest() {}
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

void VIHostSetFixedTime(BOOL fixed) {
  if (fixed) {
    useRetraceClock();
  } else if (g_dumpClock) {
    OSHostSetClock(nullptr, nullptr);
    g_dumpClock = false;
  }
}

BOOL VIHostIsBlack() { return g_blackShown.load() ? TRUE : FALSE; }

BOOL VIHostSetFrameDump(const char* folder, u32 every) {
  if (!folder) {
    g_dumpFolder.clear();
    g_dumpEvery = 0;
    g_dumpAt.clear();
    if (g_dumpClock) OSHostSetClock(nullptr, nullptr);
    g_dumpClock = false;
    return TRUE;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    OSReport("VI: frame pictures: \"%s\" is not a folder\n", folder);
    return FALSE;
  }
  if (every == 0) {
    OSReport("VI: frame pictures: every 0th frame is no frame\n");
    return FALSE;
  }
  g_dumpFolder = folder;
  g_dumpEvery = every;
  return TRUE;
}

void VIHostSetFrameDumpAt(const u32* retraces, u32 count) {
  g_dumpAt.assign(retraces, retraces + count);
  std::sort(g_dumpAt.begin(), g_dumpAt.end());
  g_dumpAt.erase(std::unique(g_dumpAt.begin(), g_dumpAt.end()), g_dumpAt.end());
}

BOOL VIHostFrameDumpFromEnvironment() {
  const char* folder = std::getenv("QV_FRAME_DUMP");
  const char* everyText = std::getenv("QV_FRAME_DUMP_EVERY");
  u32 every = kDefaultDumpEvery;
  if (everyText) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(everyText, &end, 10);
    if (end == everyText || *end != '\0' || value == 0 || value > 0xFFFFFFFFul || everyText[0] == '-') {
      OSReport("quorvel: QV_FRAME_DUMP_EVERY must be a frame count above 0, not \"%s\"\n", everyText);
      return FALSE;
    }
    every = static_cast<u32>(value);
  }
  std::vector<u32> at;
  const char* atText = std::getenv("QV_FRAME_DUMP_AT");
  if (atText && !parseRetraceList(atText, at)) {
    OSReport("quorvel: QV_FRAME_DUMP_AT must list retraces above 0 with commas, not \"%s\"\n", atText);
    return FALSE;
  }
  const char* fixedText = std::getenv("QV_FIXED_TIME");
  const bool fixedTime = fixedText != nullptr && std::strcmp(fixedText, "1") == 0;
  if (fixedText != nullptr && !fixedTime && std::strcmp(fixedText, "0") != 0) {
    OSReport("quorvel: QV_FIXED_TIME must be 0 or 1, not \"%s\"\n", fixedText);
    return FALSE;
  }
  if (!folder) {
    if (fixedTime) useRetraceClock();
    return TRUE;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    OSReport("quorvel: QV_FRAME_DUMP must name a folder, not \"%s\"\n", folder);
    return FALSE;
  }
  VIHostSetFrameDump(folder, every);
  useRetraceClock();
  if (!at.empty()) {
    VIHostSetFrameDumpAt(at.data(), static_cast<u32>(at.size()));
    OSReport("quorvel: writing the frames shown at %zu chosen retraces to %s\n", g_dumpAt.size(), folder);
  } else {
    OSReport("quorvel: writing the frame shown every %u retraces to %s\n", every, folder);
  }
  return TRUE;
}

void VIHostGetDisplayedPicture(std::vector<u32>& pixels, u32& width, u32& lines) {
  const VIHostFrame frame = VIHostGetDisplayedFrame();
  if (const u32* exact = GXHostGetDisplayCopy(frame.frameBuffer, &width, &lines)) {
    pixels.assign(exact, exact + u64(width) * lines);
    return;
  }
  width = std::max<u32>(frame.width & ~1u, 2);
  lines = std::max<u32>(frame.lines, 1);
  pixels.assign(u64(width) * lines, 0x000000FFu);
  if (const u8* yuv = static_cast<const u8*>(frame.frameBuffer)) {
    for (u32 y = 0; y < lines; ++y)
      for (u32 x = 0; x < width; x += 2) {
        const u8* pair = yuv + (u64(y) * width + x) * 2;
        pixels[u64(y) * width + x] = colorOf(pair[0], pair[1], pair[3]);
        pixels[u64(y) * width + x + 1] = colorOf(pair[2], pair[1], pair[3]);
      }
  }
}

BOOL VIHostDumpDisplayedFrame(const char* path) {
  std::vector<u32> pixels;
  u32 width = 0, lines = 0;
  VIHostGetDisplayedPicture(pixels, width, lines);
  return GXHostWritePng(path, pixels.data(), width, lines, width);
}

BOOL VIHostPictureKeptSoon() {
  const u32 count = g_retraceCount.load();
  for (u32 k = 1; k <= kKeptLookahead; ++k)
    if (pictureWrittenAt(count + k)) return TRUE;
  return FALSE;
}

void VIHostReset() {
  VIHostSetFrameDump(nullptr, 0);
  g_retraceCount.store(0);
  g_preRetrace.store(nullptr);
  g_postRetrace.store(nullptr);
  g_tvFormat.store(VI_NTSC);
  g_blackPending.store(false);
  g_blackShown.store(false);
  g_paced.store(true);
  g_retraceHook.store(nullptr);
  g_dtvStatus.store(0);
  g_scanMode.store(0);
  const BOOL level = OSDisableInterrupts();
  g_nextFrameBuffer = g_flushedFrameBuffer = g_currentFrameBuffer = nullptr;
  g_fbWidth = 640;
  g_xfbLines = 480;
  OSRestoreInterrupts(level);
}
