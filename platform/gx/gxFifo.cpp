// The command FIFO, the display-list writer and the GPU's progress through the FIFO.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/gx/gxInternal.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace gxhost {
void resetCpuShadow();
void resetRecorder();
}  // namespace gxhost

namespace {
using namespace gxhost;

constexpr u32 kMinFifoSize = 64;
constexpr u32 kReportLimit = 16;

struct Fifo {
  GXFifoObj obj{};
  // CPU side (the rendering thread).
  u32 write = 0;
  u32 room = 0;  // free bytes the CPU may write without asking the GPU again (a lower bound)
  u8* list = nullptr;
  u32 listSize = 0;
  u32 listUsed = 0;
  bool listOverflow = false;
  // GPU side, changed with interrupts disabled.
  u32 published = 0;
  u32 read = 0;
  bool armed = false;
  u32 breakPoint = 0;
  bool breakRaised = false;
  std::vector<u8> scratch;
};
Fifo g_fifo;
std::atomic<GXBreakPtCallback> g_breakCallback{nullptr};
u32 g_drawDonesAsked = 0;
u32 g_errors = 0;
std::string g_lastError;

bool fifoReady() { return g_fifo.obj.base != nullptr; }

u32 usedBytes() { return (g_fifo.write + g_fifo.obj.size - g_fifo.read) % g_fifo.obj.size; }
u32 freeBytes() { return g_fifo.obj.size - 1 - usedBytes(); }

void breakPointInterrupt(u32) {
  if (GXBreakPtCallback callback = g_breakCallback.load()) callback();
}

// Runs the GPU until it has caught up with the flushed commands or stands at the armed break
// point. Interrupts are disabled by the caller, so the break-point interrupt raised here runs
// when the caller enables them (at once for a caller that had them enabled).
void runCommands() {
  Fifo& f = g_fifo;
  if (!fifoReady()) return;
  const u32 size = f.obj.size;
  while (f.read != f.published) {
    if (f.armed && f.read == f.breakPoint) {
      if (!f.breakRaised) {
        f.breakRaised = true;
        releaseHeldAsFilterSays();
        OSHostRaiseInterrupt(&breakPointInterrupt, 0);
      }
      return;
    }
    const u32 available = (f.published + size - f.read) % size;
    u8 head[3] = {};
    for (u32 i = 0; i < 3 && i < available; ++i) head[i] = f.obj.base[(f.read + i) % size];
    if (available < 3 && head[0] != kOpNop) return;  // the rest is not flushed yet
    const u32 length = head[0] == kOpNop ? 1 : commandLength(head);
    if (length == 0) {
      refuse("unknown command 0x%02X in the FIFO: the unexecuted rest of the FIFO is dropped", head[0]);
      f.read = f.published;
      return;
    }
    if (length > available) return;
    if (f.read + length <= size) {
      executeCommand(f.obj.base + f.read, length);
    } else {
      f.scratch.resize(length);
      for (u32 i = 0; i < length; ++i) f.scratch[i] = f.obj.base[(f.read + i) % size];
      executeCommand(f.scratch.data(), length);
    }
    f.read = (f.read + length) % size;
  }
}

// Runs the commands published so far; the CPU runs next, so held draws stop reading its memory.
void runGpu() {
  { const DrawBatch batch; runCommands(); }
  decodeHeldDraws();
}

// Publishes what the CPU wrote and lets the GPU run; returns the free room.
u32 flushAndRun() {
  OSDisableInterrupts();
  g_fifo.published = g_fifo.write;
  runGpu();
  const u32 room = freeBytes();
  OSRestoreInterrupts(FALSE);
  return room;
}

// Makes room for count bytes, waiting retrace by retrace for a GPU held at a break point.
bool ensureRoom(u32 count) {
  Fifo& f = g_fifo;
  if (f.room >= count) return true;
  if (count >= f.obj.size) {
    refuse("a command of %u bytes does not fit a FIFO of %u bytes; dropped", count, f.obj.size);
    return false;
  }
  f.room = flushAndRun();
  for (u32 step = 0; f.room < count && step < OS_HOST_SLEEP_RETRACE_LIMIT; ++step) {
    VIWaitForRetrace();
    f.room = flushAndRun();
  }
  if (f.room >= count) return true;
  refuse("the FIFO stays full behind a break point; %u bytes of commands dropped", count);
  return false;
}

}  // namespace

namespace gxhost {

void refuse(const char* fmt, ...) {
  char message[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  g_lastError = message;
  if (++g_errors <= kReportLimit) OSReport("GX: %s\n", message);
}

bool recordingList() { return g_fifo.list != nullptr; }

u32 fifoCapacity() { return fifoReady() ? g_fifo.obj.size - 1 : 0; }

void putBytes(const u8* bytes, u32 count) {
  Fifo& f = g_fifo;
  if (f.list) {
    if (f.listUsed + count > f.listSize) {
      f.listOverflow = true;
      return;
    }
    std::memcpy(f.list + f.listUsed, bytes, count);
    f.listUsed += count;
    return;
  }
  if (!fifoReady()) {
    refuse("command written before GXInit; dropped");
    return;
  }
  if (!ensureRoom(count)) return;
  for (u32 i = 0; i < count; ++i) {
    f.obj.base[f.write] = bytes[i];
    if (++f.write == f.obj.size) f.write = 0;
  }
  f.room -= count;
}

void emitState(GXHostCall call, const u32* words, u32 count) {
  u8 command[3 + 4 * GX_HOST_MAX_ARGS];
  command[0] = kOpState;
  command[1] = static_cast<u8>(call);
  command[2] = static_cast<u8>(count);
  for (u32 i = 0; i < count; ++i) {
    command[3 + 4 * i] = static_cast<u8>(words[i] >> 24);
    command[4 + 4 * i] = static_cast<u8>(words[i] >> 16);
    command[5 + 4 * i] = static_cast<u8>(words[i] >> 8);
    command[6 + 4 * i] = static_cast<u8>(words[i]);
  }
  putBytes(command, 3 + 4 * count);
}

}  // namespace gxhost

GXFifoObj* GXInit(void* base, u32 size) {
  if (!base || size < kMinFifoSize) {
    refuse("GXInit with %s FIFO of %u bytes", base ? "a" : "no", size);
    return nullptr;
  }
  OSDisableInterrupts();
  g_fifo = Fifo{};
  g_fifo.obj = GXFifoObj{static_cast<u8*>(base), size & ~31u};
  g_fifo.room = g_fifo.obj.size - 1;
  g_drawDonesAsked = 0;
  resetRegisters();
  resetEfb();
  resetHeld();
  resetCpuShadow();
  OSRestoreInterrupts(FALSE);
  return &g_fifo.obj;
}

GXFifoObj* GXGetCPUFifo() { return fifoReady() ? &g_fifo.obj : nullptr; }

void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr) {
  if (!fifo || fifo != &g_fifo.obj) {
    if (readPtr) *readPtr = nullptr;
    if (writePtr) *writePtr = nullptr;
    return;
  }
  OSDisableInterrupts();
  if (readPtr) *readPtr = g_fifo.obj.base + g_fifo.read;
  if (writePtr) *writePtr = g_fifo.obj.base + g_fifo.write;
  OSRestoreInterrupts(FALSE);
}

void GXFlush() {
  if (!fifoReady() || recordingList()) return;
  g_fifo.room = flushAndRun();
}

void GXDrawDone() {
  if (!fifoReady()) return;
  if (recordingList()) {
    refuse("GXDrawDone inside a display list; ignored");
    return;
  }
  const u32 target = ++g_drawDonesAsked;
  emit(GXHostCall::GXDrawDone, {});
  for (u32 step = 0;; ++step) {
    g_fifo.room = flushAndRun();
    OSDisableInterrupts();
    const bool done = static_cast<s32>(registers().drawDones - target) >= 0;
    OSRestoreInterrupts(FALSE);
    if (done) return;
    if (step == OS_HOST_SLEEP_RETRACE_LIMIT) break;
    VIWaitForRetrace();
  }
  refuse("GXDrawDone: the GPU stays held at a break point; the wait is given up");
}

void GXAbortFrame() {
  if (!fifoReady()) return;
  OSDisableInterrupts();
  g_fifo.read = g_fifo.published = g_fifo.write;
  g_fifo.armed = false;
  g_fifo.breakRaised = false;
  g_fifo.room = g_fifo.obj.size - 1;
  OSRestoreInterrupts(FALSE);
}

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback) { return g_breakCallback.exchange(callback); }

void GXEnableBreakPt(void* address) {
  if (!fifoReady()) return;
  u8* at = static_cast<u8*>(address);
  if (at < g_fifo.obj.base || at >= g_fifo.obj.base + g_fifo.obj.size) {
    refuse("break point %p outside the FIFO; ignored", address);
    return;
  }
  OSDisableInterrupts();
  g_fifo.armed = true;
  g_fifo.breakPoint = static_cast<u32>(at - g_fifo.obj.base);
  g_fifo.breakRaised = false;
  runGpu();
  OSRestoreInterrupts(FALSE);
}

void GXDisableBreakPt() {
  if (!fifoReady()) return;
  OSDisableInterrupts();
  g_fifo.armed = false;
  g_fifo.breakRaised = false;
  runGpu();
  OSRestoreInterrupts(FALSE);
}

u16 GXReadDrawSync() {
  OSDisableInterrupts();
  const u16 token = registers().drawSync;
  OSRestoreInterrupts(FALSE);
  return token;
}

void GXBeginDisplayList(void* list, u32 size) {
  if (recordingList()) {
    refuse("GXBeginDisplayList while a display list is open; ignored");
    return;
  }
  if (!list || (reinterpret_cast<uintptr_t>(list) & 31) != 0 || size == 0 || (size & 31) != 0) {
    refuse("display list %p of %u bytes is not 32-byte aligned and sized; ignored", list, size);
    return;
  }
  g_fifo.list = static_cast<u8*>(list);
  g_fifo.listSize = size;
  g_fifo.listUsed = 0;
  g_fifo.listOverflow = false;
}

u32 GXEndDisplayList() {
  if (!recordingList()) {
    refuse("GXEndDisplayList without an open display list");
    return 0;
  }
  Fifo& f = g_fifo;
  while (!f.listOverflow && (f.listUsed & 31) != 0) {
    if (f.listUsed == f.listSize) f.listOverflow = true;
    else f.list[f.listUsed++] = kOpNop;
  }
  const u32 size = f.listOverflow ? 0 : f.listUsed;
  if (f.listOverflow) refuse("display list overflowed its %u bytes", f.listSize);
  f.list = nullptr;
  f.listSize = f.listUsed = 0;
  f.listOverflow = false;
  return size;
}

void GXCallDisplayList(const void* list, u32 size) {
  if (recordingList()) {
    refuse("a display list cannot call another; the call is dropped");
    return;
  }
  const u8 command[kCallListBytes] = {
      kOpCallList,
      static_cast<u8>(pointerHigh(list) >> 24), static_cast<u8>(pointerHigh(list) >> 16),
      static_cast<u8>(pointerHigh(list) >> 8), static_cast<u8>(pointerHigh(list)),
      static_cast<u8>(pointerLow(list) >> 24), static_cast<u8>(pointerLow(list) >> 16),
      static_cast<u8>(pointerLow(list) >> 8), static_cast<u8>(pointerLow(list)),
      static_cast<u8>(size >> 24), static_cast<u8>(size >> 16), static_cast<u8>(size >> 8), static_cast<u8>(size)};
  putBytes(command, kCallListBytes);
}

u32 GXHostGetErrorCount() { return g_errors; }
const char* GXHostGetLastError() { return g_lastError.c_str(); }

void GXHostReset() {
  OSDisableInterrupts();
  g_fifo = Fifo{};
  g_breakCallback.store(nullptr);
  g_drawDonesAsked = 0;
  g_errors = 0;
  g_lastError.clear();
  resetRegisters();
  resetEfb();
  resetHeld();
  GXHostSetPixelFilter(nullptr);
  resetCpuShadow();
  resetRecorder();
  OSRestoreInterrupts(FALSE);
}
