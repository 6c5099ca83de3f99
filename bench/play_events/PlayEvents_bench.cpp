// Two per-frame costs of a running level.
//
// Statistics events: 10,000 level events started through the level's event manager and turned
// by the statistics event handler into recorder calls (the instigator and count prepended to
// the arguments, the message component's lookup and the signature check of each handler), on
// a level of two players and a trap, with a mix of kills, deaths, shots, pickups and scores.
// The peer makes the same recorder calls directly, with the same player numbers already
// resolved. Both record into a counting recorder, so the work compared is the dispatch.
// "allocs/event" counts the engine heap's allocations per event (the event manager's instance
// list and the handler's argument array of variants).
//
// Music: one tick of the music manager with four streams live (idle and action fading out, the
// requested track fading in, the ambient stream), against a sound system whose stream calls
// do nothing. The peer makes the same four volume requests directly.
// "allocs/tick" counts the engine heap's allocations per tick (none expected).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "game/PlayStates/aMusicManager.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"
#include "game/PlayStatistics/aiGamePlayEventRecorder.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace {

constexpr int kEvents = 10000;

u64 mallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

class CountingRecorder : public aiGamePlayEventRecorder {
 public:
  void setShouldRevertToCheckpointOnDeath(bool) override {}
  void checkpointReached() override {}
  void checkpointReset() override {}
  void fullLevelReset() override {}
  void recordHealthCollected(s32 player) override { calls += player + 1; }
  void recordPlayerKill(s32 player, const kToken&, bool) override { calls += player + 1; }
  void recordPlayerDeath(s32 player, const kToken&, bool) override { calls += player + 1; }
  void recordPlayerShot(s32 player) override { calls += player + 1; }
  void recordPlayerScore(s32 player, s32 score) override { calls += player + score; }
  void recordPlayerShotConnected(s32 player) override { calls += player + 1; }
  void incrementPlayTime(float) override {}
  void recordPuffwickCollected(s32 player, float) override { calls += player + 1; }
  void recordPuffwickSpawned(s32, float) override { ++calls; }
  void recordRedoVizuduCollected(s32 player) override { calls += player + 1; }
  void recordRedoVizuduSpawned(s32) override { ++calls; }
  void recordPitZoneReset(s32 player) override { calls += player + 1; }
  void recordCheckpointReached(s32 player, const kToken&) override { calls += player + 1; }
  void recordEnemySpawned(s32) override { ++calls; }

  long calls = 0;
};

// The level events of one run: name, argument list, and the direct call the peer makes.
struct tEvent {
  kToken name;
  kMessageVariantArray args;
  int kind;
};

class StatisticsLevel {
 public:
  StatisticsLevel() {
    play.start({"Hero", "Sidekick"}, 2);
    kGameObjectManager& objects = *play.level().getGameObjectManager();
    hero = objects.createGameObjectWithName(kToken("Hero"), kTransform(), kToken("P1"))->getID();
    sidekick = objects.createGameObjectWithName(kToken("Sidekick"), kTransform(), kToken("P2"))->getID();
    trap = play.addCheckpoint(3, kVectorF3(), {}, kVectorF3())->getID();
    const auto longs = [](std::initializer_list<s32> values) {
      kMessageVariantArray args;
      for (s32 v : values) args.add(kMessageVariant(v));
      return args;
    };
    for (int i = 0; i < kEvents; ++i) {
      const s32 player = (i & 1) ? sidekick : hero;
      tEvent e;
      e.kind = i % 5;
      switch (e.kind) {
        case 0: e.name = kToken("gameplayStatistics_enemyDeath"); e.args = longs({player, trap}); break;
        case 1: e.name = kToken("gameplayStatistics_playerDeath"); e.args = longs({trap, player}); break;
        case 2: e.name = kToken("gameplayStatistics_projectileCreated"); e.args = longs({player, 0}); break;
        case 3: e.name = kToken("gameplayStatistics_puffwickCollected"); e.args = longs({player, 0, 1}); break;
        default: e.name = kToken("gameplayStatistics_playerScore"); e.args = longs({player, 10}); break;
      }
      events.push_back(e);
    }
  }

  playtest::PlayLevel play;
  s32 hero = -1, sidekick = -1, trap = -1;
  std::vector<tEvent> events;
};

void BM_StatisticsEvents_Quorvel(benchmark::State& state) {
  StatisticsLevel level;
  CountingRecorder recorder;
  aGameplayStatisticsEventHandler handler;
  handler.initialise(level.play.level(), recorder);
  kEventManager& events = *level.play.level().getEventManager();
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = mallocs();
    for (const tEvent& e : level.events) {
      events.startEvent(-1, e.name, e.args);
      events.endEvent(-1, e.name);
    }
    allocations += mallocs() - before;
    benchmark::DoNotOptimize(recorder.calls);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["allocs/event"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kEvents);
  if (recorder.calls == 0) state.SkipWithError("nothing was recorded");
}
BENCHMARK(BM_StatisticsEvents_Quorvel)->Unit(benchmark::kMicrosecond);

void BM_StatisticsEvents_Direct(benchmark::State& state) {
  StatisticsLevel level;
  CountingRecorder recorder;
  aiGamePlayEventRecorder& record = recorder;
  const kToken trapKind("Checkpoint");
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      const s32 player = i & 1;
      switch (i % 5) {
        case 0: record.recordPlayerKill(player, trapKind, false); break;
        case 1: record.recordPlayerDeath(player, trapKind, false); break;
        case 2: record.recordPlayerShot(player); break;
        case 3:
          record.recordPuffwickCollected(0, 1.0f);
          record.recordPuffwickCollected(1, 1.0f);
          break;
        default: record.recordPlayerScore(player, 10); break;
      }
    }
    benchmark::DoNotOptimize(recorder.calls);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_StatisticsEvents_Direct)->Unit(benchmark::kMicrosecond);

// A sound system whose streams are all live and whose requests cost nothing.
class QuietSound : public kSoundSystem {
 public:
  kStreamHandle primeStream(const kTokenPath&, bool, bool, bool) override { return m_next++; }
  void startStream(kStreamHandle) override {}
  void stopStream(kStreamHandle) override {}
  keStreamState getStreamState(kStreamHandle) const override { return eStreamPlaying; }
  void setStreamVolume(kStreamHandle, float db) override { m_sum += db; }
  kSoundHandle playSound(const kToken&) override { return 1; }
  float sum() const { return m_sum; }

 private:
  kStreamHandle m_next = 10;
  float m_sum = 0.0f;
};

kTokenPath track(const char* name) { return kTokenPath(kString(name)); }

void BM_MusicTick_Quorvel(benchmark::State& state) {
  QuietSound* sound = new QuietSound();
  kSoundSystem::set(sound);
  {
    aMusicManager music;
    music.initialise(0.75f);
    music.setIdleMusicTrack(track("IDLE.OGG"));
    music.addActionMusicTrack(track("FIGHT.OGG"));
    ktArray<s32> one;
    one.add(1);
    music.setAmbientTrackAData(track("AMB_A.OGG"), kToken(), one);
    music.startMusicTrack();
    music.playerSpawnedAtCheckpoint(1);
    music.tick(2.5f);  // idle plays; the start window is over
    music.actionStarted();
    music.tick(0.01f);  // action takes over
    music.playSpecificTrack(track("BOSS.OGG"));
    music.tick(0.01f);  // then the requested track: idle and action fade out
    u64 allocations = 0;
    for (auto _ : state) {
      const u64 before = mallocs();
      music.tick(1.0e-6f);  // so little that every stream stays live
      allocations += mallocs() - before;
    }
    state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(sound->sum());
  }
  kSoundSystem::set(nullptr);
  delete sound;
}
BENCHMARK(BM_MusicTick_Quorvel);

void BM_MusicTick_Direct(benchmark::State& state) {
  QuietSound* sound = new QuietSound();
  kSoundSystem::set(sound);
  float volumes[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  for (auto _ : state) {
    volumes[0] -= 1.0e-7f;
    volumes[1] += 1.0e-7f;
    volumes[2] += 1.0e-7f;
    volumes[3] += 1.0e-7f;
    for (int i = 0; i < 4; ++i) {
      kSoundSystem* s = kSoundSystem::get();
      if (s->getStreamState(10 + i) == eStreamPlaying) s->setStreamVolume(10 + i, kSoundSystem::gainToDecibels(volumes[i]));
    }
  }
  benchmark::DoNotOptimize(sound->sum());
  kSoundSystem::set(nullptr);
  delete sound;
}
BENCHMARK(BM_MusicTick_Direct);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Direct"); }
