// The scene-graph kit's interned strings and pointer map, side by side with what a user would
// reach for instead: a std::unordered_set<std::string> whose element addresses serve as
// handles, and a std::unordered_map. The kit runs on the display layer's allocator.
#include <benchmark/benchmark.h>

#include "bench/common/KitMain.h"
#include "bench/common/StdInterning.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/main/NiFixedString.h"
#include "kit/main/NiTPointerMap.h"

namespace {

// Names shaped like a model's: node, texture and material names.
const std::vector<std::string>& names() {
  static const std::vector<std::string> s_names = [] {
    static const char* const stems[] = {"Bip01 Spine", "Scene Root", "crate_wood.dds", "Glow", "Bone",
                                        "Hinge",       "lod0",       "textures/env.nif", "Lid", "Shadow"};
    std::vector<std::string> out;
    char text[64];
    for (int i = 0; i < 4096; ++i) {
      std::snprintf(text, sizeof(text), "%s%s %d", stems[i % 10], (i & 1) ? " Mesh" : "", i);
      out.emplace_back(text);
    }
    return out;
  }();
  return s_names;
}

// Lookup of names already interned: every further copy of a known name.
void BM_Kit_InternExisting(benchmark::State& state) {
  const auto& list = names();
  std::vector<NiFixedString> held;
  for (const std::string& name : list) held.emplace_back(name.c_str());
  for (auto _ : state) {
    for (const std::string& name : list) {
      NiFixedString s(name.c_str());
      benchmark::DoNotOptimize(static_cast<const char*>(s));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void BM_Std_InternExisting(benchmark::State& state) { qvbench::stdInternExisting(state, names()); }

// First reference and last release while half the names stay interned.
void BM_Kit_InternAndRelease(benchmark::State& state) {
  const auto& list = names();
  const size_t half = list.size() / 2;
  std::vector<NiFixedString> held;
  for (size_t i = 0; i < half; ++i) held.emplace_back(list[i].c_str());
  for (auto _ : state) {
    for (size_t i = half; i < list.size(); ++i) {
      NiFixedString s(list[i].c_str());
      benchmark::DoNotOptimize(static_cast<const char*>(s));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size() - half));
}

void BM_Std_InternAndRelease(benchmark::State& state) { qvbench::stdInternAndRelease(state, names()); }

// A clone map's life: a scene's objects recorded with their copies, looked up, then emptied.
struct Object {
  char bytes[48];
};
constexpr size_t kObjects = 256;

const std::vector<Object>& objects() {
  static const std::vector<Object> s_objects(kObjects);
  return s_objects;
}

void BM_Kit_PointerMap(benchmark::State& state) {
  const auto& list = objects();
  NiTPointerMap<const Object*, const Object*> map(37);
  for (auto _ : state) {
    for (size_t i = 0; i < list.size(); ++i) map.SetAt(&list[i], &list[list.size() - 1 - i]);
    const Object* found = nullptr;
    for (const Object& o : list) map.GetAt(&o, found);
    benchmark::DoNotOptimize(found);
    map.RemoveAll();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void BM_Std_PointerMap(benchmark::State& state) {
  const auto& list = objects();
  std::unordered_map<const Object*, const Object*> map;
  for (auto _ : state) {
    for (size_t i = 0; i < list.size(); ++i) map[&list[i]] = &list[list.size() - 1 - i];
    const Object* found = nullptr;
    for (const Object& o : list) {
      auto it = map.find(&o);
      if (it != map.end()) found = it->second;
    }
    benchmark::DoNotOptimize(found);
    map.clear();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

BENCHMARK(BM_Kit_InternExisting);
BENCHMARK(BM_Std_InternExisting);
BENCHMARK(BM_Kit_InternAndRelease);
BENCHMARK(BM_Std_InternAndRelease);
BENCHMARK(BM_Kit_PointerMap);
BENCHMARK(BM_Std_PointerMap);

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Kit", "Std"); }
