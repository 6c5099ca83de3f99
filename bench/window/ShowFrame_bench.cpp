// Showing one frame in the host window: the frame buffer's luma and colour differences turned
// into colour (the conversion the frame pictures use), uploaded and drawn into the window as
// it opens (1280 x 960, twice the frame), against a plain memcpy of the same 640 x 480 x 4
// bytes: the ratio is what the window costs a frame beyond touching its pixels once. Drawn by
// the windowing library's software renderer; without a display it draws off screen (tools/bench
// gives it a virtual display).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vi/vi.h"
#include "platform/window/window.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;

std::vector<u8> patternFrame() {
  std::vector<u8> yuv(kWidth * kHeight * 2);
  for (size_t i = 0; i < yuv.size(); ++i) yuv[i] = static_cast<u8>(16 + (i * 2654435761u >> 24) % 220);
  return yuv;
}

void BM_WindowShowFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The library's own drawing, as in the whole-level benchmark (no GL emulation's threads).
  setenv("SDL_RENDER_DRIVER", "software", 0);
  VIHostReset();
  std::vector<u8> frame = patternFrame();
  VISetNextFrameBuffer(frame.data());
  VIFlush();
  VIHostSetPacing(FALSE);
  VIWaitForRetrace();
  std::string error;
  if (!WindowHostOpen(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) WindowHostPresent();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
  WindowHostClose();
  VIHostReset();
}
BENCHMARK(BM_WindowShowFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<u32> from(kWidth * kHeight, 0x80402010u), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
