// The frame buffer's memory work on a whole 640 x 528 frame: a clear of its colours and depths
// beside a memset of the same bytes; the display copy (each pixel pair to luma and colour
// differences, with the exact colours kept for pictures) beside a memcpy of the frame's colours;
// a frame's end, the display copy that clears, beside the memcpy and the memsets; and the
// bloom's RGBA8 texture copy of a 640 x 480 frame beside a memcpy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace copyclear_bench {

constexpr u32 kWidth = GX_HOST_EFB_WIDTH, kHeight = GX_HOST_EFB_HEIGHT;
constexpr u32 kFifoSize = 0x40000;

struct Buffers {
  u8* fifo = static_cast<u8*>(std::aligned_alloc(32, kFifoSize));
  u8* xfb = static_cast<u8*>(std::aligned_alloc(32, kWidth * kHeight * 4));  // a frame, or a texture of one
  ~Buffers() {
    std::free(fifo);
    std::free(xfb);
  }
};

void setUp(const Buffers& b) {
  GXHostReset();
  VIHostSetPacing(FALSE);
  GXInit(b.fifo, kFifoSize);
  GXSetDispCopySrc(0, 0, kWidth, kHeight);
  GXSetDispCopyDst(kWidth, kHeight);
  GXSetCopyClear(GXColor{20, 40, 60, 255}, 0xFFFFFF);
  // Colours that differ pixel by pixel, so that no conversion is the same twice.
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), 0xFF000000u | (x * 2654435761u ^ y * 40503u));
}

void BM_ClearFrame_GX(benchmark::State& state) {
  static const Buffers b;
  setUp(b);
  for (auto _ : state) {
    GXCopyDisp(nullptr, GX_TRUE);
    GXDrawDone();
    benchmark::DoNotOptimize(GXHostGetEfbPixel(0, 0));  // reading the frame buffer writes the clear
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 8);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the clear");
  GXHostReset();
}

void BM_ClearFrame_Memset(benchmark::State& state) {
  std::vector<u32> color(kWidth * kHeight), depth(kWidth * kHeight);
  for (auto _ : state) {
    std::memset(color.data(), 0x40, color.size() * 4);
    std::memset(depth.data(), 0xFF, depth.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 8);
}

void BM_DisplayCopy_GX(benchmark::State& state) {
  static const Buffers b;
  setUp(b);
  for (auto _ : state) {
    GXCopyDisp(b.xfb, GX_FALSE);
    GXDrawDone();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the copy");
  GXHostReset();
}

void BM_DisplayCopy_Memcpy(benchmark::State& state) {
  std::vector<u32> from(kWidth * kHeight, 0x11223344u), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

void BM_CopyAndClear_GX(benchmark::State& state) {
  static const Buffers b;
  setUp(b);
  for (auto _ : state) {
    GXCopyDisp(b.xfb, GX_TRUE);
    GXDrawDone();
    benchmark::DoNotOptimize(GXHostGetEfbPixel(0, 0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 12);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the copy");
  GXHostReset();
}

void BM_CopyAndClear_Memcpy(benchmark::State& state) {
  std::vector<u32> color(kWidth * kHeight, 0x11223344u), depth(kWidth * kHeight), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), color.data(), color.size() * 4);
    std::memset(color.data(), 0x40, color.size() * 4);
    std::memset(depth.data(), 0xFF, depth.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 12);
}

// Each texel's alpha-red and green-blue halves go to their places in its tile.
void BM_TextureCopyRgba8_GX(benchmark::State& state) {
  static const Buffers b;
  setUp(b);
  GXSetTexCopySrc(0, 0, kWidth, 480);
  GXSetTexCopyDst(kWidth, 480, GX_TF_RGBA8, GX_FALSE);
  for (auto _ : state) {
    GXCopyTex(b.xfb, GX_FALSE);
    GXDrawDone();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * 480 * 4);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the copy");
  GXHostReset();
}

void BM_TextureCopyRgba8_Memcpy(benchmark::State& state) {
  std::vector<u32> from(kWidth * 480, 0x11223344u), to(kWidth * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * 480 * 4);
}

BENCHMARK(BM_ClearFrame_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearFrame_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayCopy_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayCopy_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyAndClear_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyAndClear_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextureCopyRgba8_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextureCopyRgba8_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace copyclear_bench
