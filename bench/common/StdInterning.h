#pragma once
// The peer of the project's interned strings: a std::unordered_set<std::string> whose element
// addresses serve as handles. Shared by every interning benchmark so the peer is measured the
// same way each time.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace qvbench {

// Lookup of names that are already interned.
inline void stdInternExisting(benchmark::State& state, const std::vector<std::string>& list) {
  std::unordered_set<std::string> set(list.begin(), list.end());
  for (auto _ : state) {
    for (const std::string& name : list) {
      std::string key(name.c_str());
      auto it = set.find(key);
      if (it == set.end()) it = set.insert(std::move(key)).first;
      benchmark::DoNotOptimize(&*it);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// First reference and last release of the second half of the names while the first half
// stays interned.
inline void stdInternAndRelease(benchmark::State& state, const std::vector<std::string>& list) {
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

}  // namespace qvbench
