// The game's progress bookkeeping against what a user would write by hand with the standard
// library: 100,000 gameplay-statistics events into a running level (two players, a level
// record, a since-checkpoint record and running totals, with kill-type components), and a
// save record written to its 5120 bytes and read back. Both sides reuse their containers, so
// after the first use neither should allocate; "allocs" counts blocks taken from the heaps
// per iteration (everything, the standard library included, allocates through them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aSaveGameData.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"

namespace {

constexpr int kEvents = 100000;
constexpr int kKeys = 300;

u64 heapBlocks() { return static_cast<kHeap*>(kMemorySystem::getDefaultHeap().getHeapPointer())->getMallocCount(); }

// Runs the body once to warm up, then times it and reports the blocks taken per iteration.
template <class Body>
void measure(benchmark::State& state, Body&& body) {
  body();
  const u64 before = heapBlocks();
  for (auto _ : state) body();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(heapBlocks() - before), benchmark::Counter::kAvgIterations);
}

// The event mix of a busy level: which operation the i-th event is.
template <class Recorder>
void playEvents(Recorder& r, const kToken& grunt) {
  for (int i = 0; i < kEvents; ++i) {
    const s32 player = i & 1;
    switch (i % 10) {
      case 0: r.recordPlayerShot(player); break;
      case 1: r.recordPlayerShotConnected(player); break;
      case 2: r.recordPlayerKill(player, grunt, false); break;
      case 3: r.recordPuffwickCollected(player, 1.0f); break;
      case 4: r.recordEnemySpawned(-1); break;
      case 5: r.recordPlayerScore(player, i); break;
      case 6: r.recordHealthCollected(player); break;
      case 7: r.recordPlayerDeath(player, grunt, false); break;
      case 8: r.recordPitZoneReset(player); break;
      default: r.recordRedoVizuduCollected(player); break;
    }
  }
}

void BM_StatsEvents_Quorvel(benchmark::State& state) {
  aGamePlayStatistics stats;
  stats.levelStarted(kToken("M3"), 2);
  const kToken grunt("Grunt");
  aiGamePlayEventRecorder& recorder = stats;
  measure(state, [&] { playEvents(recorder, grunt); });
  benchmark::DoNotOptimize(stats.getCurrentPuffwicksCollected(0));
}
BENCHMARK(BM_StatsEvents_Quorvel)->Unit(benchmark::kMillisecond);

// The hand-written recorder: per player, counters by statistic name, with the kill types as
// counters of their own; the same records and the same routing of each event.
class StdRecorder {
 public:
  typedef std::unordered_map<std::string, float> Counters;
  typedef std::unordered_map<int, Counters> Players;

  explicit StdRecorder(int players) {
    for (int p = 0; p < players; ++p) {
      current[p];
      since[p];
    }
  }
  void recordPlayerShot(int p) { since[p][kShots] += 1; }
  void recordPlayerShotConnected(int p) { since[p][kConnected] += 1; }
  void recordPlayerKill(int p, const kToken&, bool byPlayer) {
    add(totals, p, kKills, byPlayer ? kKillsPlayer : kKillsEnemy, 1);
    add(since, p, kKills, byPlayer ? kKillsPlayer : kKillsEnemy, 1);
  }
  void recordPuffwickCollected(int p, float n) {
    totals[p][kPuffwicks] += n;
    current[p][kPuffwicks] += n;
  }
  void recordEnemySpawned(int) {
    for (auto& [p, counters] : current) {
      totals[p][kEnemies] += 1;
      counters[kEnemies] += 1;
    }
  }
  void recordPlayerScore(int p, int score) { since[p][kScore] = static_cast<float>(score); }
  void recordHealthCollected(int p) {
    totals[p][kHealth] += 1;
    since[p][kHealth] += 1;
  }
  void recordPlayerDeath(int p, const kToken& killer, bool byPlayer) {
    const std::string& kind = killer.isEmpty() ? kDeathsOther : byPlayer ? kDeathsPlayer : kDeathsEnemy;
    add(totals, p, kDeaths, kind, 1);
    add(current, p, kDeaths, kind, 1);
  }
  void recordPitZoneReset(int p) {
    totals[p][kPits] += 1;
    current[p][kPits] += 1;
  }
  void recordRedoVizuduCollected(int p) {
    totals[p][kBananas] += 1;
    current[p][kBananas] += 1;
  }
  float puffwicks(int p) { return current[p][kPuffwicks]; }

 private:
  static void add(Players& players, int p, const std::string& name, const std::string& kind, float n) {
    Counters& counters = players[p];
    counters[name] += n;
    counters[kind] += n;
  }

  inline static const std::string kShots = "PLAYER_SHOTS", kConnected = "PLAYER_SHOTS_CONNECTED", kKills = "KILLS",
                                  kKillsPlayer = "KILLS.PLAYER", kKillsEnemy = "KILLS.ENEMY",
                                  kPuffwicks = "PUFFWICKS_COLLECTED", kEnemies = "TOTAL_ENEMYS",
                                  kScore = "PLAYER_SCORE", kHealth = "HEALTH_PICKUPS", kDeaths = "DEATHS",
                                  kDeathsPlayer = "DEATHS.PLAYER", kDeathsEnemy = "DEATHS.ENEMY",
                                  kDeathsOther = "DEATHS.OTHER", kPits = "DEATH_ZONES",
                                  kBananas = "REDOVIZUDU_COLLECTED";
  Players totals, current, since;
};

void BM_StatsEvents_Std(benchmark::State& state) {
  StdRecorder recorder(2);
  const kToken grunt("Grunt");
  measure(state, [&] { playEvents(recorder, grunt); });
  benchmark::DoNotOptimize(recorder.puffwicks(0));
}
BENCHMARK(BM_StatsEvents_Std)->Unit(benchmark::kMillisecond);

// ---- Save record round trip -----------------------------------------------------------------

void BM_SaveRoundTrip_Quorvel(benchmark::State& state) {
  aGameData played;
  played.setCurrentLevel(kToken("M7"));
  for (int i = 0; i < kKeys; ++i)
    played.getCollectiblePickupManager().addCollectablePickupToCollectedList(kToken(kString::format("puff_%d", i)),
                                                                             kToken("Puffwick"));
  aGameData loaded;
  aSaveGameData* buffer = new (kMemorySystem::getDefaultHeap()) aSaveGameData();
  kSink writer, reader;
  kToken lastLevel("M7"), readLevel;
  measure(state, [&] {
    writer.restartWriting();
    aSaveGameData::transferRecord(writer, lastLevel, played, aSaveGameData::SAVE_FILE_SIZE);
    char* bytes = nullptr;
    s32 length = 0;
    writer.getBuffer(&bytes, length);
    buffer->seekTo(0);
    buffer->write(reinterpret_cast<const unsigned char*>(bytes), static_cast<u32>(length));
    reader.restartReading(reinterpret_cast<const char*>(buffer->getBuffer()), aSaveGameData::SAVE_FILE_SIZE);
    loaded.resetAll();
    aSaveGameData::transferRecord(reader, readLevel, loaded, aSaveGameData::SAVE_FILE_SIZE);
  });
  if (loaded.getCollectiblePickupManager().getCollectedCount() != kKeys) state.SkipWithError("round trip lost keys");
  delete buffer;
}
BENCHMARK(BM_SaveRoundTrip_Quorvel)->Unit(benchmark::kMicrosecond);

// The hand-written record: the same fields, big-endian, into a reused byte vector.
struct StdProgress {
  std::string lastLevel;
  int32_t puffwicks = 0, bananas = 0;
  std::vector<uint32_t> keys;
  bool invertX = false, invertY = false, useRumble = true;
};

void putWord(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}
bool getWord(const std::vector<uint8_t>& in, size_t& at, uint32_t& v) {
  if (in.size() - at < 4) return false;
  v = (uint32_t(in[at]) << 24) | (uint32_t(in[at + 1]) << 16) | (uint32_t(in[at + 2]) << 8) | uint32_t(in[at + 3]);
  at += 4;
  return true;
}

void BM_SaveRoundTrip_Std(benchmark::State& state) {
  StdProgress played, loaded;
  played.lastLevel = "M7";
  played.puffwicks = kKeys;
  for (int i = 0; i < kKeys; ++i) played.keys.push_back(kToken(kString::format("M7_puff_%d", i)).getHash());
  std::vector<uint8_t> bytes, stored(aSaveGameData::SAVE_FILE_SIZE);
  measure(state, [&] {
    bytes.clear();
    putWord(bytes, 4);
    putWord(bytes, static_cast<uint32_t>(played.lastLevel.size()));
    bytes.insert(bytes.end(), played.lastLevel.begin(), played.lastLevel.end());
    putWord(bytes, static_cast<uint32_t>(played.puffwicks));
    putWord(bytes, static_cast<uint32_t>(played.bananas));
    putWord(bytes, static_cast<uint32_t>(played.keys.size()));
    for (uint32_t key : played.keys) putWord(bytes, key);
    bytes.push_back(played.invertX);
    bytes.push_back(played.invertY);
    bytes.push_back(played.useRumble);
    bytes.resize(aSaveGameData::SAVE_FILE_SIZE, 0);
    std::memcpy(stored.data(), bytes.data(), stored.size());

    size_t at = 0;
    uint32_t version = 0, length = 0, count = 0, word = 0;
    if (!getWord(stored, at, version) || version != 4 || !getWord(stored, at, length) || length > stored.size() - at)
      return;
    loaded.lastLevel.assign(reinterpret_cast<const char*>(stored.data() + at), length);
    at += length;
    getWord(stored, at, word), loaded.puffwicks = static_cast<int32_t>(word);
    getWord(stored, at, word), loaded.bananas = static_cast<int32_t>(word);
    if (!getWord(stored, at, count) || count > (stored.size() - at) / 4) return;
    loaded.keys.clear();
    for (uint32_t i = 0; i < count; ++i) getWord(stored, at, word), loaded.keys.push_back(word);
    loaded.invertX = stored[at] != 0, loaded.invertY = stored[at + 1] != 0, loaded.useRumble = stored[at + 2] != 0;
  });
  if (loaded.keys.size() != static_cast<size_t>(kKeys)) state.SkipWithError("round trip lost keys");
}
BENCHMARK(BM_SaveRoundTrip_Std)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Std"); }
