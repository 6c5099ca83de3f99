// One grant update of the sound manager (microseconds): 200 cues of one or two tracks
// compete for 64 channels and 20 primed, started streams (mono and stereo, looping) for 6
// units, ranked by owner and squared distance to a listener that walks a little every frame,
// so the ranking is nearly sorted from one update to the next. Side by side, a hand-written
// update ranks the same weights with std::stable_sort and walks the same budgets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <new>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/SoundSystem/kSoundSystem.h"

namespace {

constexpr int kCues = 200;
constexpr int kStreams = 20;
constexpr float kFrame = 1.0f / 60.0f;

struct tSource {
  kOwnerHandle owner;
  kVectorF3 position;
  s32 tracks;
  bool mono;
};

// The same sources for both sides: every fifth owner-less, the rest spread along a line.
std::vector<tSource> makeSources(int count) {
  std::vector<tSource> sources;
  for (int i = 0; i < count; ++i) {
    const kOwnerHandle owner = i % 5 == 0 ? -1 : i;
    const float x = static_cast<float>((i * 37) % 101) - 50.0f;
    sources.push_back({owner, kVectorF3(x, static_cast<float>(i % 7), 0.0f), 1 + i % 2, i % 3 != 0});
  }
  return sources;
}

kVectorF3 listenerAt(int frame) {
  const int step = frame % 200;
  return kVectorF3(0.05f * static_cast<float>(step < 100 ? step : 200 - step), 0.0f, 0.0f);
}

class BenchEffect : public kSoundEffect {
 public:
  explicit BenchEffect(s32 tracks) {
    m_tracks.setCount(tracks);
    for (kSoundTrack& track : m_tracks) addTrack(track);
  }

 private:
  ktArray<kSoundTrack> m_tracks;
};

class BenchCue : public kSoundCue {
 public:
  explicit BenchCue(s32 tracks) : m_effect(tracks) {}
  kSoundEffect* getVariedSound() override { return &m_effect; }

 private:
  BenchEffect m_effect;
};

class BenchBanks : public kBankManager {
 public:
  kSoundCue* getSoundCue(const kToken& cue) const override {
    return cue == kToken("ONE") ? const_cast<BenchCue*>(&m_one) : const_cast<BenchCue*>(&m_two);
  }

 private:
  BenchCue m_one{1}, m_two{2};
};

// Primed at once; a refused stream starting over is primed again in its next update.
class BenchStream : public kVorbisStream {
 public:
  bool initialise(const kStreamDesc& desc, kOwnerHandle owner) override {
    kStreamBase::initialise(desc, owner);
    m_state = ePrimed;
    return true;
  }
  void prime() override {}
  void update() override {
    if (m_state == eOpen) m_state = ePrimed;
  }
  void stop() override {
    m_flags = static_cast<u8>(m_flags & ~eRestartPending);
    giveBackHardwareStream();
    m_state = eOpen;
  }
  void kill() override { giveBackHardwareStream(); }
};

class BenchManager : public kSoundManager {
 protected:
  kVorbisStream* newStream() override { return new BenchStream(); }
};

void BM_GrantUpdate_kSoundManager(benchmark::State& state) {
  kSoundSystem system;
  system.initialise();
  kBankManager::destroy();
  kBankManager::set(new BenchBanks());
  kSoundManager::destroy();
  kSoundManager::set(new BenchManager());
  kSoundManager& manager = *kSoundManager::get();
  for (const tSource& s : makeSources(kCues)) {
    const kSoundHandle h = manager.playSound(kToken(s.tracks == 1 ? "ONE" : "TWO"), s.owner);
    manager.findSound(h)->set3dPosition(s.position);
  }
  kStreamDesc desc;
  desc.path = kTokenPath(kString("MUSIC/T"));
  for (const tSource& s : makeSources(kStreams)) {
    desc.flags = static_cast<u8>(kStreamDesc::eLoop | (s.mono ? kStreamDesc::eMono : 0));
    const kStreamHandle h = manager.primeStream(desc, s.owner);
    manager.findStream(h)->setPosition(s.position);
    manager.startStream(h);
  }
  int frame = 0;
  for (auto _ : state) {
    system.setListener(0, listenerAt(frame++), kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
    manager.update(kFrame);
  }
  int held = 0;
  for (const kSound* sound : manager.getSoundList()) held += sound->hasHardware() ? 1 : 0;
  state.counters["granted"] = held;
}

// The peer: flat records, the same weights, std::stable_sort, the same two walks.
struct tPeerItem {
  kOwnerHandle owner;
  kVectorF3 position;
  s32 cost;
  float weight;
  bool held;
};

float peerWeight(const tPeerItem& item, const std::vector<kVectorF3>& listeners) {
  if (item.owner < 0) return -1.0f;
  float nearest = FLT_MAX;
  for (const kVectorF3& l : listeners) nearest = std::min(nearest, (item.position - l).squaredLength());
  return nearest;
}

void peerRank(std::vector<tPeerItem*>& items, const std::vector<kVectorF3>& listeners) {
  for (tPeerItem* item : items) item->weight = peerWeight(*item, listeners);
  std::stable_sort(items.begin(), items.end(), [](const tPeerItem* a, const tPeerItem* b) { return a->weight < b->weight; });
}

void BM_GrantUpdate_StableSort(benchmark::State& state) {
  std::vector<tPeerItem> cueStore, streamStore;
  for (const tSource& s : makeSources(kCues)) cueStore.push_back({s.owner, s.position, s.tracks, 0.0f, false});
  for (const tSource& s : makeSources(kStreams)) streamStore.push_back({s.owner, s.position, s.mono ? 1 : 2, 0.0f, false});
  std::vector<tPeerItem*> cues, streams;
  for (tPeerItem& item : cueStore) cues.push_back(&item);
  for (tPeerItem& item : streamStore) streams.push_back(&item);
  std::vector<kVectorF3> listeners(1);
  std::vector<tPeerItem*> granted;
  int frame = 0;
  for (auto _ : state) {
    listeners[0] = listenerAt(frame++);
    peerRank(cues, listeners);
    granted.clear();
    s32 remaining = kHardwareManagerBase::cMaxChannels, grants = 0;
    for (tPeerItem* cue : cues) {
      if (cue->cost <= remaining && grants < kHardwareManagerBase::cMaxChannels) {
        granted.push_back(cue);
        remaining -= cue->cost;
        ++grants;
      } else {
        cue->held = false;
      }
    }
    for (tPeerItem* cue : granted) cue->held = true;

    peerRank(streams, listeners);
    granted.clear();
    remaining = kHardwareManagerBase::cMaxStreamWeight;
    s32 counts[9] = {};
    for (tPeerItem* stream : streams) {
      const s32 index = stream->cost - 1;
      if (stream->cost <= remaining && counts[index] < kHardwareManagerBase::cMaxChannelStreams[index]) {
        granted.push_back(stream);
        remaining -= stream->cost;
        ++counts[index];
      } else {
        stream->held = false;
      }
    }
    for (tPeerItem* stream : granted) stream->held = true;
    benchmark::DoNotOptimize(cues.data());
    benchmark::DoNotOptimize(streams.data());
  }
  state.counters["granted"] = static_cast<double>(
      std::count_if(cueStore.begin(), cueStore.end(), [](const tPeerItem& c) { return c.held; }));
}

}  // namespace

BENCHMARK(BM_GrantUpdate_kSoundManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrantUpdate_StableSort)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "kSoundManager", "StableSort"); }
