// Expanding a clip of about 100 KB and decoding every key of it through the bone
// interpolator caches (walking each channel forward, the playing case), against the same
// keys kept as floats and interpolated with GLM, the way a user without quantised clips
// would hold them. Counters: image bytes per second and keys per second; the ratio printed
// at the end is keys per second, ours over the peer's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/AnimationSystem/kBoneInterpolator.h"
#include "tools/src/devtools/AnimationWriter.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr int kTracks = 14;
constexpr int kKeys = 400;  // per channel

struct FloatTrack {
  std::vector<float> times;  // normalised 0..65535, shared by the three channels
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 4>> rotations;
  std::vector<float> scales;
};

struct Source {
  qvtools::Clip clip;
  std::vector<FloatTrack> floats;
};

const Source& source() {
  static const Source s = [] {
    Source out;
    std::mt19937 rng(20261214u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    qvtools::Clip& clip = out.clip;
    clip.rootMin = clip.boneMin = {-1, -1, -1};
    clip.rootMax = clip.boneMax = {1, 1, 1};
    clip.scaleMin = 0.5f;
    clip.scaleMax = 1.5f;
    clip.duration = 10.0f;
    for (int t = 0; t < kTracks; ++t) {
      qvtools::ClipBoneTrack track;
      FloatTrack f;
      for (int k = 0; k < kKeys; ++k) {
        const uint16_t time = static_cast<uint16_t>(k * 65535 / (kKeys - 1));
        const float p[3] = {unit(rng), unit(rng), unit(rng)};
        float q[4] = {unit(rng), unit(rng), unit(rng), unit(rng)};
        const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& c : q) c /= n;
        const float s = 1.0f + 0.4f * unit(rng);
        track.positionTimes.push_back(time);
        track.rotationTimes.push_back(time);
        track.scaleTimes.push_back(time);
        track.positions.push_back({qvtools::quantiseKey(p[0], -1, 1, 2), qvtools::quantiseKey(p[1], -1, 1, 2),
                                   qvtools::quantiseKey(p[2], -1, 1, 2)});
        track.rotations.push_back(qvtools::packRotation(q[0], q[1], q[2], q[3]));
        track.scales.push_back(qvtools::quantiseKey(s, 0.5f, 1.5f, 2));
        f.times.push_back(time);
        f.positions.push_back({p[0], p[1], p[2]});
        f.rotations.push_back({q[0], q[1], q[2], q[3]});
        f.scales.push_back(s);
      }
      clip.boneTracks.push_back(track);
      out.floats.push_back(f);
    }
    return out;
  }();
  return s;
}

constexpr int64_t kKeysPerPass = int64_t(kTracks) * kKeys * 3;

void BM_DecodeClip_Quorvel(benchmark::State& state) {
  std::vector<uint8_t> file;
  std::string error;
  if (!qvtools::buildClipFile(source().clip, file, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvbench::tBenchDisc disc("qv_bench_anim", {{"clip.kaf", file}});
  kAnimationData clip(kTokenPath(kString("clip.kaf")));
  clip.load(true);
  if (!disc.ok() || !clip.isLoaded()) {
    state.SkipWithError("the clip does not load");
    return;
  }
  u32 imageSize = 0;
  for (auto _ : state) {
    clip.incRefCount();  // expands the image
    imageSize = clip.getImageSize();
    for (u32 t = 0; t < kTracks; ++t) {
      kBoneInterpolator bone;
      bone.reset(clip, t, 1);
      kTransform transform;
      const auto& times = source().floats[t].times;
      for (size_t k = 0; k < times.size(); ++k) {
        const float time = (times[k == 0 ? 0 : k - 1] + times[k]) * 0.5f;
        bone.update(time / 65535.0f * 10.0f, transform);
        benchmark::DoNotOptimize(transform);
      }
    }
    clip.decRefCount();  // frees it
  }
  state.counters["image_bytes"] = imageSize;
  state.SetBytesProcessed(state.iterations() * imageSize);
  state.SetItemsProcessed(state.iterations() * kKeysPerPass);
}
BENCHMARK(BM_DecodeClip_Quorvel);

#if QV_BENCH_HAVE_GLM
void BM_DecodeClip_Glm(benchmark::State& state) {
  const auto& floats = source().floats;
  size_t bytes = 0;
  for (const auto& f : floats)
    bytes += f.times.size() * 4 + f.positions.size() * 12 + f.rotations.size() * 16 + f.scales.size() * 4;
  for (auto _ : state) {
    for (const auto& f : floats) {
      for (size_t k = 0; k < f.times.size(); ++k) {
        // The same evaluation times as the caches see: halfway through each pair of keys.
        const size_t lo = k == 0 ? 0 : k - 1;
        const float span = f.times[k] - f.times[lo];
        const float time = (f.times[lo] + f.times[k]) * 0.5f;
        const float a = span > 0.0f ? (time - f.times[lo]) / span : 1.0f;
        const glm::vec3 p = glm::mix(glm::vec3(f.positions[lo][0], f.positions[lo][1], f.positions[lo][2]),
                                     glm::vec3(f.positions[k][0], f.positions[k][1], f.positions[k][2]), a);
        const glm::quat q = glm::normalize(glm::lerp(
            glm::quat(f.rotations[lo][3], f.rotations[lo][0], f.rotations[lo][1], f.rotations[lo][2]),
            glm::quat(f.rotations[k][3], f.rotations[k][0], f.rotations[k][1], f.rotations[k][2]), a));
        const float s = glm::mix(f.scales[lo], f.scales[k], a);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(s);
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * kKeysPerPass);
}
BENCHMARK(BM_DecodeClip_Glm);
#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Glm"); }
