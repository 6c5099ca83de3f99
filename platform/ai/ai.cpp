#include "platform/ai/ai.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "platform/os/os.h"
#include "platform/os/osArena.h"

namespace {

// A WAV file's sizes are 32 bits: output beyond this is not written.
constexpr u64 kWavHeaderBytes = 44;
constexpr u64 kWavDataLimit = 0xFFFFFFFFull - kWavHeaderBytes;
// The real-time pump catches up on at most this many blocks (a quarter second) at once.
constexpr u32 kMaxCatchUpBlocks = 84;
// Blocks per retrace with a fixed clock: 32000 / 96 / 60 = 50 / 9.
constexpr u32 kFixedBlocksPerRetraceNum = 50;
constexpr u32 kFixedBlocksPerRetraceDen = 9;

enum class eSink { Null, Capture, Wav };

std::atomic<AIHostOutputHook> g_outputHook{nullptr};

// Everything below changes with interrupts disabled (block interrupts run that way).
struct AIState {
  bool started = false;
  bool dmaRunning = false;
  u32 dmaStart = 0;
  u32 dmaLength = 0;
  AIDCallback dmaCallback = nullptr;
  u32 badBlockReports = 0;

  eSink sink = eSink::Null;
  AIHostSinkStats stats{};
  std::vector<s16> capture;
  int wav = -1;  // the file's descriptor
  std::string wavPath;
  u64 wavBytes = 0;
  bool wavFull = false;

  // Pump.
  u32 lastRetrace = 0;
  u32 fixedRemainder = 0;
  bool realRunning = false;
  std::chrono::steady_clock::time_point realStart{};
  u64 realBlocks = 0;
};

AIState& ai() {
  static AIState state;
  return state;
}

std::atomic<u32> g_aiResets{0};

// The WAV file as a SIGINT, SIGTERM or SIGHUP handler sees it, read without a lock from any thread: its
// descriptor and the data bytes written. The thread that writes or closes the file (one at a
// time: they run with interrupts disabled) marks itself busy meanwhile; a handler marks the
// file closing, waits for a busy thread other than its own, and then finishes the header.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<u64>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);
std::atomic<int> g_wavSignalFd{-1};
std::atomic<u64> g_wavSignalBytes{0};
std::atomic<bool> g_wavBusy{false};
std::atomic<bool> g_wavClosing{false};
thread_local bool t_wavBusy = false;

// The calling thread's turn at the file: open() is false once a handler is finishing it.
class WavTurn {
 public:
  WavTurn() {
    t_wavBusy = true;
    g_wavBusy.store(true);
    m_open = !g_wavClosing.load();
  }
  ~WavTurn() {
    g_wavBusy.store(false);
    t_wavBusy = false;
  }
  WavTurn(const WavTurn&) = delete;
  WavTurn& operator=(const WavTurn&) = delete;
  bool open() const { return m_open; }

 private:
  bool m_open = false;
};

void putLe16(u8* out, u32 v) {
  out[0] = static_cast<u8>(v);
  out[1] = static_cast<u8>(v >> 8);
}

void putLe32(u8* out, u32 v) {
  putLe16(out, v);
  putLe16(out + 2, v >> 16);
}

// Writes the bytes at the offset, as far as an error allows. Async-signal-safe.
bool writeWavAt(int fd, const u8* bytes, u64 size, u64 offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<u64>(n);
    offset += static_cast<u64>(n);
  }
  return true;
}

// The header for dataBytes of samples, and the file cut to them (a block whose write failed, or
// was cut short by the process ending, is not left after them). Async-signal-safe.
bool finishWavFile(int fd, u64 dataBytes) {
  u8 h[kWavHeaderBytes];
  const u32 data = static_cast<u32>(dataBytes);
  std::copy_n("RIFF", 4, h);
  putLe32(h + 4, static_cast<u32>(36 + dataBytes));
  std::copy_n("WAVEfmt ", 8, h + 8);
  putLe32(h + 16, 16);
  putLe16(h + 20, 1);  // PCM
  putLe16(h + 22, 2);
  putLe32(h + 24, AI_HOST_SAMPLE_RATE);
  putLe32(h + 28, AI_HOST_SAMPLE_RATE * 4);
  putLe16(h + 32, 4);
  putLe16(h + 34, 16);
  std::copy_n("data", 4, h + 36);
  putLe32(h + 40, data);
  if (!writeWavAt(fd, h, sizeof h, 0)) return false;
  // What is no regular file (/dev/null, say) is not cut.
  return ::ftruncate(fd, static_cast<off_t>(kWavHeaderBytes + dataBytes)) == 0 || errno == EINVAL;
}

void closeWav(AIState& s) {
  if (s.wav < 0) return;
  bool ok = false;
  {
    WavTurn turn;
    // Closing: a signal handler finishes the file, and the process ends.
    if (!turn.open()) return;
    ok = finishWavFile(s.wav, s.wavBytes);
    g_wavSignalFd.store(-1);
  }
  if (::close(s.wav) != 0 || !ok) OSReport("AI: the audio file \"%s\" could not be completed\n", s.wavPath.c_str());
  s.wav = -1;
}

void closeWavAtExit() {
  OSHostInterruptScope off;
  closeWav(ai());
}

// SIGINT, SIGTERM or SIGHUP: the header finished with the bytes written, then the signal's default
// action, so the process still ends by it.
void finishWavOnSignal(int sig) {
  g_wavClosing.store(true);
  // A write on another thread ends first; one this handler interrupted is cut off.
  if (!t_wavBusy) {
    while (g_wavBusy.load()) {
    }
  }
  const int fd = g_wavSignalFd.load();
  if (fd >= 0) finishWavFile(fd, g_wavSignalBytes.load());
  std::signal(sig, SIG_DFL);
  // Held until the handler returns (the signal is blocked in it), then delivered.
  std::raise(sig);
}

// Appends the bytes to the file and counts them; false when the write failed.
bool appendWav(AIState& s, const std::vector<u8>& bytes) {
  WavTurn turn;
  if (!turn.open()) return true;  // a signal handler is finishing the file
  if (!writeWavAt(s.wav, bytes.data(), bytes.size(), kWavHeaderBytes + s.wavBytes)) return false;
  s.wavBytes += bytes.size();
  g_wavSignalBytes.store(s.wavBytes);
  return true;
}

void resetSink(AIState& s, eSink sink) {
  closeWav(s);
  s.sink = sink;
  s.stats = AIHostSinkStats{};
  s.capture.clear();
  s.wavBytes = 0;
  s.wavFull = false;
}

// Hands frames (interleaved stereo, or silence when null) to the sink.
void sinkTake(AIState& s, const s16* samples, u32 frames) {
  if (AIHostOutputHook hook = g_outputHook.load()) hook(samples, frames);
  ++s.stats.blocks;
  s.stats.frames += frames;
  if (samples) {
    for (u32 i = 0; i < frames * 2; ++i) {
      const s32 v = samples[i];
      s.stats.peak = std::max<u32>(s.stats.peak, static_cast<u32>(v < 0 ? -v : v));
    }
  }
  switch (s.sink) {
    case eSink::Null:
      break;
    case eSink::Capture:
      if (samples) s.capture.insert(s.capture.end(), samples, samples + frames * 2);
      else s.capture.resize(s.capture.size() + frames * 2, 0);
      break;
    case eSink::Wav: {
      if (s.wav < 0 || s.wavFull) break;
      const u64 bytes = u64(frames) * 4;
      if (s.wavBytes + bytes > kWavDataLimit) {
        s.wavFull = true;
        OSReport("AI: the audio file \"%s\" is full; later output is not written\n", s.wavPath.c_str());
        break;
      }
      std::vector<u8> out(static_cast<size_t>(bytes), 0);
      if (samples)
        for (u32 i = 0; i < frames * 2; ++i) putLe16(&out[i * 2], static_cast<u16>(samples[i]));
      if (!appendWav(s, out)) {
        s.wavFull = true;
        OSReport("AI: writing the audio file \"%s\" failed; later output is not written\n", s.wavPath.c_str());
      }
      break;
    }
  }
}

// One block boundary, in interrupt context. An interface not started outputs nothing.
void aiBlockInterrupt(u32) {
  AIState& s = ai();
  if (!s.started) return;
  const s16* block = nullptr;
  u32 frames = AI_HOST_BLOCK_FRAMES;
  if (s.dmaRunning) {
    frames = s.dmaLength / 4;
    block = static_cast<const s16*>(OSHostPhysicalRange(s.dmaStart, frames * 4));
    if (!block) {
      if (s.badBlockReports++ == 0)
        OSReport("AI: the DMA block at 0x%08X (%u bytes) lies outside memory; silence is played\n", s.dmaStart,
                 s.dmaLength);
      frames = AI_HOST_BLOCK_FRAMES;
    }
  }
  sinkTake(s, block, frames);
  if (s.dmaRunning && s.dmaCallback) s.dmaCallback();
}

}  // namespace

void AIInit(u8*) {
  OSHostInterruptScope off;
  ai().started = true;
}

void AIReset() {
  OSHostInterruptScope off;
  AIState& s = ai();
  s.started = false;
  s.dmaRunning = false;
  s.dmaCallback = nullptr;
  ++g_aiResets;
}

BOOL AIIsInitialised() {
  OSHostInterruptScope off;
  return ai().started ? TRUE : FALSE;
}

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
  OSHostInterruptScope off;
  AIDCallback previous = ai().dmaCallback;
  ai().dmaCallback = callback;
  return previous;
}

void AIInitDMA(u32 physical, u32 length) {
  OSHostInterruptScope off;
  ai().dmaStart = physical;
  ai().dmaLength = length & ~3u;
}

void AIStartDMA() {
  OSHostInterruptScope off;
  ai().dmaRunning = true;
}

void AIStopDMA() {
  OSHostInterruptScope off;
  ai().dmaRunning = false;
}

u32 AIGetDMAStartAddr() {
  OSHostInterruptScope off;
  return ai().dmaStart;
}

u32 AIGetDMALength() {
  OSHostInterruptScope off;
  return ai().dmaLength;
}

u32 AIGetDSPSampleRate() { return AI_SAMPLERATE_32KHZ; }

u32 AIHostResetCount() { return g_aiResets; }

void AIHostRunBlocks(u32 count) {
  for (u32 i = 0; i < count; ++i) OSHostRaiseInterrupt(&aiBlockInterrupt, 0);
}

void AIHostRetrace(u32 retraceCount, BOOL fixedClock) {
  u64 due = 0;
  {
    OSHostInterruptScope off;
    AIState& s = ai();
    const u32 steps = retraceCount > s.lastRetrace ? retraceCount - s.lastRetrace : 1;
    s.lastRetrace = retraceCount;
    if (fixedClock || s.sink == eSink::Wav) {
      s.realRunning = false;
      const u64 total = u64(s.fixedRemainder) + u64(steps) * kFixedBlocksPerRetraceNum;
      due = total / kFixedBlocksPerRetraceDen;
      s.fixedRemainder = static_cast<u32>(total % kFixedBlocksPerRetraceDen);
    } else {
      const auto now = std::chrono::steady_clock::now();
      if (!s.realRunning) {
        s.realRunning = true;
        s.realStart = now;
        s.realBlocks = 0;
      }
      const u64 elapsed = static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - s.realStart).count());
      const u64 reached = elapsed / (1000000000ull * AI_HOST_BLOCK_FRAMES / AI_HOST_SAMPLE_RATE);
      due = std::min<u64>(reached - s.realBlocks, kMaxCatchUpBlocks);
      s.realBlocks = reached;
    }
  }
  AIHostRunBlocks(static_cast<u32>(due));
}

AIHostSinkStats AIHostGetSinkStats() {
  OSHostInterruptScope off;
  return ai().stats;
}

void AIHostUseNullSink() {
  OSHostInterruptScope off;
  resetSink(ai(), eSink::Null);
}

void AIHostCaptureOutput() {
  OSHostInterruptScope off;
  resetSink(ai(), eSink::Capture);
}

std::vector<s16> AIHostTakeCapture() {
  OSHostInterruptScope off;
  std::vector<s16> taken;
  taken.swap(ai().capture);
  return taken;
}

BOOL AIHostOpenWav(const char* path) {
  const int fd = path && *path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
  if (fd < 0 || !finishWavFile(fd, 0)) {
    if (fd >= 0) ::close(fd);
    OSReport("AI: cannot write the audio file \"%s\"\n", path ? path : "");
    return FALSE;
  }
  OSHostInterruptScope off;
  AIState& s = ai();
  // Registered after the state and the interrupt lock exist, so it runs before they go.
  static const bool registered = OSHostAtExit(&closeWavAtExit) == TRUE;
  (void)registered;
  resetSink(s, eSink::Wav);
  s.wav = fd;
  s.wavPath = path;
  g_wavSignalBytes.store(0);
  g_wavSignalFd.store(fd);
  return TRUE;
}

void AIHostFinishWavOnSignals() {
  // Ignored, or taken by another (the host window makes them a close), they are left alone.
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int sig : kSignals) OSHostTakeSignal(sig, &finishWavOnSignal, kSignals, 3);
}

void AIHostCloseWav() {
  OSHostInterruptScope off;
  closeWav(ai());
}

void AIHostSetOutputHook(AIHostOutputHook hook) { g_outputHook.store(hook); }
