// Interning names: kToken against the container a user would reach for instead, a
// std::unordered_set<std::string> whose element addresses serve as handles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Foundation/kToken.h"

namespace {

// Names shaped like the engine's: class, archetype, message and path-element names.
const std::vector<std::string>& names() {
  static const std::vector<std::string> s_names = [] {
    static const char* const stems[] = {"Door", "Switch", "Enemy", "Camera", "onActivate", "Health",
                                        "LEVELS", "Archetype", "Trigger", "Vine"};
    std::vector<std::string> out;
    char text[64];
    for (int i = 0; i < 4096; ++i) {
      std::snprintf(text, sizeof(text), "%s%s_%d", stems[i % 10], (i & 1) ? "State" : "", i);
      out.emplace_back(text);
    }
    return out;
  }();
  return s_names;
}

// Lookup of names that are already interned: the common case (every copy of a known name).
void BM_kToken_InternExisting(benchmark::State& state) {
  const auto& list = names();
  std::vector<kToken> held(list.size());
  for (size_t i = 0; i < list.size(); ++i) held[i] = list[i].c_str();
  for (auto _ : state) {
    for (const std::string& name : list) {
      kToken t(name.c_str());
      benchmark::DoNotOptimize(t.getData());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void BM_StdSet_InternExisting(benchmark::State& state) {
  const auto& list = names();
  std::unordered_set<std::string> set(list.begin(), list.end());
  for (auto _ : state) {
    for (const std::string& name : list) {
      const char* text = name.c_str();
      std::string key(text);
      auto it = set.find(key);
      if (it == set.end()) it = set.insert(std::move(key)).first;
      benchmark::DoNotOptimize(&*it);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// First reference and last release of names while the rest of the program's names live:
// the first half of the list stays interned, the second half is made and dropped.
void BM_kToken_InternAndRelease(benchmark::State& state) {
  const auto& list = names();
  const size_t half = list.size() / 2;
  std::vector<kToken> held(half);
  for (size_t i = 0; i < half; ++i) held[i] = list[i].c_str();
  for (auto _ : state) {
    for (size_t i = half; i < list.size(); ++i) {
      kToken t(list[i].c_str());
      benchmark::DoNotOptimize(t.getData());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size() - half));
}

void BM_StdSet_InternAndRelease(benchmark::State& state) {
  const auto& list = names();
  const size_t half = list.size() / 2;
  std::unordered_set<std::string> set(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(half));
  for (auto _ : state) {
    for (size_t i = half; i < list.size(); ++i) {
      auto it = set.insert(std::string(list[i].c_str())).first;
      benchmark::DoNotOptimize(&*it);
      set.erase(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size() - half));
}

// Equality of two handles of the same name, as a lookup hit compares them: a pointer
// compare against a full string compare.
void BM_kToken_Equality(benchmark::State& state) {
  const auto& list = names();
  std::vector<kToken> a(list.size()), b(list.size());
  for (size_t i = 0; i < list.size(); ++i) a[i] = b[i] = list[i].c_str();
  for (auto _ : state) {
    size_t equal = 0;
    for (size_t i = 0; i < list.size(); ++i) equal += (a[i] == b[i]) ? 1 : 0;
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void BM_StdSet_Equality(benchmark::State& state) {
  const auto& list = names();
  std::vector<std::string> a(list.begin(), list.end()), b(list.begin(), list.end());
  for (auto _ : state) {
    size_t equal = 0;
    for (size_t i = 0; i < list.size(); ++i) equal += (a[i] == b[i]) ? 1 : 0;
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

BENCHMARK(BM_kToken_InternExisting);
BENCHMARK(BM_StdSet_InternExisting);
BENCHMARK(BM_kToken_InternAndRelease);
BENCHMARK(BM_StdSet_InternAndRelease);
BENCHMARK(BM_kToken_Equality);
BENCHMARK(BM_StdSet_Equality);

// Prints, after the usual table, the time of each kToken case over its peer's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : m_times) {
      const std::string prefix = "BM_kToken_";
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string peer = "BM_StdSet_" + name.substr(prefix.size());
      const auto it = m_times.find(peer);
      if (it == m_times.end() || it->second <= 0) continue;
      std::printf("ratio %-22s kToken / unordered_set = %.3f\n", name.substr(prefix.size()).c_str(),
                  time / it->second);
    }
  }

private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
