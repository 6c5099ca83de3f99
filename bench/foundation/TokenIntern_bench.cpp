// Interning names: kToken against the container a user would reach for instead, a
// std::unordered_set<std::string> whose element addresses serve as handles.
#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"
#include "bench/common/StdInterning.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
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

void BM_StdSet_InternExisting(benchmark::State& state) { qvbench::stdInternExisting(state, names()); }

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

void BM_StdSet_InternAndRelease(benchmark::State& state) { qvbench::stdInternAndRelease(state, names()); }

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

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "kToken", "StdSet"); }
