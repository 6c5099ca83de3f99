// One 640 x 480 movie frame: decoded into the player's tiled Y, U and V textures and drawn as
// the converting quad on the graphics stand-in, beside libjpeg-turbo decoding the same JPEG
// straight to RGB (what a host player without the console's texture path would do).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "platform/gx/gx.h"
#include "platform/thp/thp.h"
#include "tools/src/devtools/ThpWriter.h"

namespace {

constexpr u32 kWidth = 640;
constexpr u32 kHeight = 480;
constexpr u32 kFifoSize = 0x40000;

struct Frame {
  std::vector<u8> jpeg;
  Frame() {
    qvtools::ThpMovieDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.frames.push_back(qvtools::thpColourBars(kWidth, kHeight, 1234));
    std::vector<u8> movie;
    qvtools::ThpLayout layout;
    std::string error;
    if (!qvtools::buildThpMovie(desc, movie, &layout, error)) std::abort();
    const u8* at = movie.data() + layout.frameOffsets[0];
    const u32 size = u32(at[8]) << 24 | u32(at[9]) << 16 | u32(at[10]) << 8 | at[11];
    jpeg.assign(at + 12, at + 12 + size);
  }
};

const Frame& frame() {
  static const Frame f;
  return f;
}

u8* aligned(size_t bytes) {
  u8* p = static_cast<u8*>(std::aligned_alloc(32, (bytes + 31) & ~size_t(31)));
  std::memset(p, 0, (bytes + 31) & ~size_t(31));
  return p;
}

void BM_MovieFrame_Player(benchmark::State& state) {
  THPInit();
  u8* fifo = aligned(kFifoSize);
  GXInit(fifo, kFifoSize);
  u8* y = aligned(kWidth * kHeight);
  u8* u = aligned(kWidth * kHeight / 4);
  u8* v = aligned(kWidth * kHeight / 4);
  u8* work = aligned(THP_WORK_AREA_BYTES);
  const std::vector<u8>& jpeg = frame().jpeg;
  for (auto _ : state) {
    if (THPVideoDecode(jpeg.data(), u32(jpeg.size()), y, u, v, kWidth, kHeight, work) != 0) state.SkipWithError("decode");
    THPGXYuv2RgbSetup(&GXNtsc480IntDf);
    THPGXYuv2RgbDraw(y, u, v, 0, 0, kWidth, kHeight, kWidth, kHeight);
    THPGXRestore();
    GXDrawDone();
    benchmark::DoNotOptimize(GXHostGetEfbPixel(320, 240));
  }
  GXHostReset();
  for (u8* p : {fifo, y, u, v, work}) std::free(p);
}

void BM_MovieFrame_TurboJpegRgb(benchmark::State& state) {
  tjhandle tj = tjInitDecompress();
  std::vector<u8> rgb(kWidth * kHeight * 3);
  const std::vector<u8>& jpeg = frame().jpeg;
  for (auto _ : state) {
    if (tjDecompress2(tj, jpeg.data(), jpeg.size(), rgb.data(), kWidth, 0, kHeight, TJPF_RGB, 0) != 0)
      state.SkipWithError("decode");
    benchmark::DoNotOptimize(rgb.data());
  }
  tjDestroy(tj);
}

// The decode alone, into the tiled textures: what the picture costs before the rasteriser.
void BM_MovieFrameDecode_Player(benchmark::State& state) {
  THPInit();
  u8* y = aligned(kWidth * kHeight);
  u8* u = aligned(kWidth * kHeight / 4);
  u8* v = aligned(kWidth * kHeight / 4);
  const std::vector<u8>& jpeg = frame().jpeg;
  for (auto _ : state) {
    if (THPVideoDecode(jpeg.data(), u32(jpeg.size()), y, u, v, kWidth, kHeight, nullptr) != 0) state.SkipWithError("decode");
    benchmark::DoNotOptimize(y);
  }
  for (u8* p : {y, u, v}) std::free(p);
}

void BM_MovieFrameDecode_TurboJpegRgb(benchmark::State& state) { BM_MovieFrame_TurboJpegRgb(state); }

BENCHMARK(BM_MovieFrame_Player)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieFrame_TurboJpegRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieFrameDecode_Player)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieFrameDecode_TurboJpegRgb)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Player", {"TurboJpegRgb"}); }
