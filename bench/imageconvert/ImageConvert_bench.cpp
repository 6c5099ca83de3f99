// The development image converter on 1024 x 1024 images: DXT1 and DXT5 decoding beside
// libsquish decompressing the same blocks, and mipmap generation of an RGBA32 image and an
// RGB24-to-RGBA32 conversion beside plain loops doing the same work. Bytes per second of the
// source image; the kit runs on the display layer's allocator.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <squish.h>

#include "bench/common/KitMain.h"

#include <cstring>
#include <memory>
#include <vector>

#include "kit/renderer/NiDevImageConverter.h"

namespace {

constexpr u32 kSide = 1024;

// Blocks of every kind of content: a fixed pseudo-random sequence.
NiPixelDataPtr randomData(const NiPixelFormat& format) {
  NiPixelDataPtr data = new (nullptr, __FILE__, __LINE__) NiPixelData(kSide, kSide, format, 1);
  u32 state = 12345;
  for (u32 i = 0; i < data->GetSizeInBytes(0); ++i) {
    state = state * 1103515245u + 12345u;
    data->GetPixels()[i] = static_cast<u8>(state >> 16);
  }
  return data;
}

void kitDecode(benchmark::State& state, const NiPixelFormat& format) {
  NiPixelDataPtr source = randomData(format);
  NiTextureCodec codec;
  for (auto _ : state) {
    NiPixelDataPtr out = codec.ExpandCompressedData(*source);
    if (!out) {
      state.SkipWithError("not decoded");
      return;
    }
    benchmark::DoNotOptimize(out->GetPixels());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source->GetSizeInBytes(0));
}

void squishDecode(benchmark::State& state, const NiPixelFormat& format, int flags) {
  NiPixelDataPtr source = randomData(format);
  for (auto _ : state) {
    std::unique_ptr<u8[]> out(new u8[size_t(kSide) * kSide * 4]);
    squish::DecompressImage(out.get(), kSide, kSide, source->GetPixels(), flags);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source->GetSizeInBytes(0));
}

void BM_Kit_Dxt1Decode(benchmark::State& state) { kitDecode(state, NiPixelFormat::DXT1); }
void BM_Squish_Dxt1Decode(benchmark::State& state) { squishDecode(state, NiPixelFormat::DXT1, squish::kDxt1); }
void BM_Kit_Dxt5Decode(benchmark::State& state) { kitDecode(state, NiPixelFormat::DXT5); }
void BM_Squish_Dxt5Decode(benchmark::State& state) { squishDecode(state, NiPixelFormat::DXT5, squish::kDxt5); }

void BM_Kit_Mipmaps(benchmark::State& state) {
  NiPixelDataPtr source = randomData(NiPixelFormat::RGBA32);
  NiDevImageConverterPtr converter = new (nullptr, __FILE__, __LINE__) NiDevImageConverter;
  for (auto _ : state) {
    NiPixelDataPtr chain = converter->GenerateMipmapLevels(source, nullptr);
    if (!chain || chain->GetNumMipmapLevels() != 11) {
      state.SkipWithError("no mipmap chain");
      return;
    }
    benchmark::DoNotOptimize(chain->GetPixels(10));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source->GetSizeInBytes(0));
}

// The same chain: a new block, level 0 copied, each further level the 2 x 2 average above it.
void BM_Loop_Mipmaps(benchmark::State& state) {
  NiPixelDataPtr source = randomData(NiPixelFormat::RGBA32);
  size_t total = 0;
  for (u32 side = kSide; side; side >>= 1) total += size_t(side) * side * 4;
  for (auto _ : state) {
    std::unique_ptr<u8[]> chain(new u8[total]);
    std::memcpy(chain.get(), source->GetPixels(), size_t(kSide) * kSide * 4);
    u8* above = chain.get();
    for (u32 side = kSide / 2; side; side >>= 1) {
      u8* level = above + size_t(side) * side * 16;
      const u32 pitch = side * 8;
      for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x)
          for (u32 c = 0; c < 4; ++c) {
            const u8* a = above + y * 2 * pitch + x * 8 + c;
            level[(y * side + x) * 4 + c] = static_cast<u8>((a[0] + a[4] + a[pitch] + a[pitch + 4]) >> 2);
          }
      above = level;
    }
    benchmark::DoNotOptimize(above);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}

void BM_Kit_Rgb24ToRgba32(benchmark::State& state) {
  NiPixelDataPtr source = randomData(NiPixelFormat::RGB24);
  NiPixelDataPtr destination = new (nullptr, __FILE__, __LINE__) NiPixelData(kSide, kSide, NiPixelFormat::RGBA32, 1);
  NiDevImageConverterPtr converter = new (nullptr, __FILE__, __LINE__) NiDevImageConverter;
  for (auto _ : state) {
    if (!converter->ConvertPixelDataFormat(*destination, *source, -1)) {
      state.SkipWithError("not converted");
      return;
    }
    benchmark::DoNotOptimize(destination->GetPixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source->GetSizeInBytes(0));
}

void BM_Loop_Rgb24ToRgba32(benchmark::State& state) {
  NiPixelDataPtr source = randomData(NiPixelFormat::RGB24);
  std::vector<u8> destination(size_t(kSide) * kSide * 4);
  for (auto _ : state) {
    const u8* in = source->GetPixels();
    u8* out = destination.data();
    for (u32 i = 0; i < kSide * kSide; ++i, in += 3, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 255;
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source->GetSizeInBytes(0));
}

BENCHMARK(BM_Kit_Dxt1Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Squish_Dxt1Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_Dxt5Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Squish_Dxt5Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_Mipmaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loop_Mipmaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_Rgb24ToRgba32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Loop_Rgb24ToRgba32)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // libsquish decompresses an image on OpenMP threads: both sides decode on one thread.
  omp_set_num_threads(1);
  return qvbench::runKitWithRatios(argc, argv, "Kit", {"Squish", "Loop"});
}
