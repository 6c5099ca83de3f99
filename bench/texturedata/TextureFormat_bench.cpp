// Formatting a 1024 x 1024 texture into the GPU's tiles: RGBA8 from RGBA32 rows and CMPR from
// DXT1 blocks, beside a plain copy of the same source bytes. Bytes of source per second.
#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"

#include <cstring>
#include <vector>

#include "kit/ngc/NiNGCTextureData.h"

namespace {

constexpr u32 kSide = 1024;

std::vector<u8> Source(size_t bytes) {
  std::vector<u8> v(bytes);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<u8>(i * 7 + (i >> 11));
  return v;
}

template <u32 (*Writer)(const u8*, u8*, u32, u32)>
void Format(benchmark::State& state, size_t sourceBytes, size_t tiledBytes) {
  const std::vector<u8> source = Source(sourceBytes);
  std::vector<u8> tiles(tiledBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Writer(source.data(), tiles.data(), kSide, kSide));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sourceBytes));
}

void Copy(benchmark::State& state, size_t bytes) {
  const std::vector<u8> source = Source(bytes);
  std::vector<u8> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), source.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

constexpr size_t kRgbaBytes = size_t(kSide) * kSide * 4;
constexpr size_t kDxtBytes = size_t(kSide / 4) * (kSide / 4) * 8;

void BM_Kit_RGBA8(benchmark::State& state) {
  Format<NiNGCTextureData::WriteNGCRGBA8>(state, kRgbaBytes, NiNGCTextureData::GetPadSizeTrueColor(kSide, kSide));
}
void BM_Copy_RGBA8(benchmark::State& state) { Copy(state, kRgbaBytes); }
void BM_Kit_CMPR(benchmark::State& state) {
  Format<NiNGCTextureData::WriteNGCCmpr>(state, kDxtBytes, NiNGCTextureData::GetPadSizeCompressed(kSide, kSide));
}
void BM_Copy_CMPR(benchmark::State& state) { Copy(state, kDxtBytes); }

BENCHMARK(BM_Kit_RGBA8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy_RGBA8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_CMPR)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy_CMPR)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Kit", "Copy"); }
