// The sound data side of the sound engine. Parsing a sound bank of 5,000 cues, each choosing
// among three sounds of one track (time per bank, and heap blocks per parse as a counter),
// beside a plain copy of the bank's bytes into a new block: the least a loader does. And the
// 3-D pan law: calculate3d for 64 sources heard by two listeners on stereo speakers, beside
// a hand-written constant-power pan (one distance roll-off and a sine/cosine pair per
// source and listener) over the same sources.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundBank.h"
#include "tools/src/devtools/SoundBankWriter.h"

namespace {

constexpr int kCues = 5000;
constexpr int kSources = 64;

u64 mallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

const std::vector<uint8_t>& bankBytes() {
  static const std::vector<uint8_t> bytes = [] {
    qvtools::SoundBankDesc bank;
    bank.name = "BENCH";
    bank.waveBanks = {"BENCH"};
    for (int i = 0; i < kCues; ++i) {
      qvtools::CueEntry cue;
      cue.name = "CUE_" + std::to_string(i);
      cue.hasVariation = true;
      cue.variation.type = qvtools::cVariationRandom;
      for (int k = 0; k < 3; ++k) {
        qvtools::VariationEntry entry;
        entry.index = static_cast<uint32_t>(bank.sounds.size());
        cue.variation.entries.push_back(entry);
        qvtools::SoundEntry sound;
        sound.kind = qvtools::SoundEntry::Tracks;
        qvtools::TrackEvent play;
        play.wave.wave = static_cast<uint16_t>(k);
        sound.tracks = {{play}};
        bank.sounds.push_back(sound);
      }
      bank.cues.push_back(cue);
    }
    return qvtools::writeSoundBank(bank);
  }();
  return bytes;
}

void BM_ParseBank_Engine(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = bankBytes();
  u64 blocks = 0;
  for (auto _ : state) {
    const u64 before = mallocs();
    kSoundBank* bank = new (kMemorySystem::getDefaultHeap()) kSoundBank();
    if (!bank->parseFile(bytes.data(), static_cast<u32>(bytes.size()))) {
      state.SkipWithError("the bank did not parse");
      delete bank;
      return;
    }
    blocks += mallocs() - before;
    benchmark::DoNotOptimize(bank);
    delete bank;
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks) / static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_ParseBank_PlainCopy(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = bankBytes();
  for (auto _ : state) {
    void* copy = kMemorySystem::malloc(static_cast<u32>(bytes.size()), 64, kMemorySystem::getDefaultHeap());
    std::memcpy(copy, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
    kMemorySystem::free(copy);
  }
  state.counters["blocks"] = 1;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

class Stereo : public kHardwareManagerWii {
 public:
  Stereo() {
    init3d();
    setListenerCount(2);
    setListener(0, kVectorF3(0, 0, 0), kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
    setListener(1, kVectorF3(30, 10, 0), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  }
  s32 getSpeakerCount() const override { return 2; }
};

std::vector<kVectorF3> sources() {
  std::vector<kVectorF3> out;
  for (int i = 0; i < kSources; ++i)
    out.push_back(kVectorF3(static_cast<float>((i * 37) % 81) - 40.0f, static_cast<float>((i * 53) % 61) - 30.0f, 0.5f));
  return out;
}

void BM_Pan3d_Engine(benchmark::State& state) {
  Stereo hardware;
  const std::vector<kVectorF3> at = sources();
  const k3dParameters parameters;
  ktFixedArray<float, 9> gains;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const kVectorF3& position : at) {
      hardware.calculate3d(1.0f, position, parameters, gains, true);
      sum += gains[0] + gains[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSources);
}

// Linear roll-off and a constant-power pan by the source's azimuth, the louder listener
// taken per speaker.
void BM_Pan3d_ConstantPower(benchmark::State& state) {
  Stereo hardware;
  const std::vector<kVectorF3> at = sources();
  const k3dParameters p;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const kVectorF3& position : at) {
      float left = 0.0f, right = 0.0f;
      for (u32 l = 0; l < hardware.getListenerCount(); ++l) {
        const kListener& listener = hardware.getListener(l);
        const kVectorF3 d = position - listener.position;
        const float distance = std::sqrt(d.squaredLength());
        const float range = p.MaxRolloff - p.MinRolloff;
        float a = distance < p.MinRolloff ? 1.0f : 1.0f - (distance - p.MinRolloff) / range;
        a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
        const float x = d.dot(listener.right), y = d.dot(listener.forward);
        const float length = std::sqrt(x * x + y * y);
        const float pan = length > 1e-6f ? x / length : 0.0f;
        const float angle = (pan + 1.0f) * 0.78539816f;
        left = std::fmax(left, std::cos(angle) * a);
        right = std::fmax(right, std::sin(angle) * a);
      }
      sum += left + right;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSources);
}

BENCHMARK(BM_ParseBank_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBank_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pan3d_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pan3d_ConstantPower)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Engine", std::vector<std::string>{"PlainCopy", "ConstantPower"});
}
