// Loading a 1024 x 1024 RGBA32 pixel-data stream with its 11 mipmap levels from memory, in
// both body byte orders, beside a plain copy of the same bytes into a fresh buffer (the upper
// bound: a load must at least allocate and copy the pixels). Bytes per second; the kit runs on
// the display layer's allocator.
#include <benchmark/benchmark.h>

#include "bench/common/KitMain.h"

#include <cstring>
#include <memory>
#include <vector>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiPixelData.h"
#include "tools/src/devtools/NifTexture.h"

namespace {

constexpr uint32_t kSide = 1024;

std::vector<uint8_t> textureStream(bool little) {
  qvtools::NifImage image;
  image.width = image.height = kSide;
  image.alpha = true;
  image.pixels.resize(size_t(kSide) * kSide * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  return qvtools::WriteTextureNif(image, little);
}

void kitLoad(benchmark::State& state, bool little) {
  std::vector<uint8_t> bytes = textureStream(little);
  for (auto _ : state) {
    NiStream stream;
    if (!stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
      state.SkipWithError(stream.GetLastErrorMessage());
      return;
    }
    auto* data = NiDynamicCast(NiPixelData, stream.GetObjectAt(0));
    if (!data || data->GetNumMipmapLevels() != 11) {
      state.SkipWithError("not an 11-level pixel-data object");
      return;
    }
    benchmark::DoNotOptimize(data->GetPixels(10));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void copy(benchmark::State& state, bool little) {
  std::vector<uint8_t> bytes = textureStream(little);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> to(new uint8_t[bytes.size()]);
    std::memcpy(to.get(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Kit_PixelDataLittleEndian(benchmark::State& state) { kitLoad(state, true); }
void BM_Copy_PixelDataLittleEndian(benchmark::State& state) { copy(state, true); }
void BM_Kit_PixelDataBigEndian(benchmark::State& state) { kitLoad(state, false); }
void BM_Copy_PixelDataBigEndian(benchmark::State& state) { copy(state, false); }

BENCHMARK(BM_Kit_PixelDataLittleEndian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy_PixelDataLittleEndian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_PixelDataBigEndian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy_PixelDataBigEndian)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Kit", "Copy"); }
