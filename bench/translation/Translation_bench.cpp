// Looking up every line of a 1,000-line translation (line ids in a shuffled order, the text
// copied out each time): aTranslationSystem::getLineText, loaded from a translation file on a
// disc archive, against std::unordered_map<std::string, std::string> holding the same lines.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/Foundation/kLanguage.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "game/aSkuSettings.h"

namespace {

constexpr int kLines = 1000;
constexpr const char* kFile = "GAMEDATA\\LANGUAGES\\BENCH_TRANSLATIONDATA.XML";

struct tLine {
  std::string id;
  std::string text;
};

// Ids shaped like the front end's ("MainMenuOptionsButton"), texts of a few words.
const std::vector<tLine>& lines() {
  static const std::vector<tLine> s_lines = [] {
    static const char* const words[] = {"Main", "Menu", "Save", "Load", "Options", "Extras", "Title", "Body",
                                        "Message", "Controller", "Arcade", "Statistics", "Button", "Prompt"};
    std::vector<tLine> result;
    u32 state = 2024;
    for (int i = 0; i < kLines; ++i) {
      std::string id;
      for (int w = 0; w < 4; ++w) {
        state = state * 1103515245u + 12345u;
        id += words[(state >> 16) % 14];
      }
      id += std::to_string(i);
      result.push_back({id, "The text of line " + std::to_string(i) + " in the current language"});
    }
    return result;
  }();
  return s_lines;
}

// The lookup order: every line once, shuffled.
std::vector<int> order() {
  std::vector<int> indices(kLines);
  for (int i = 0; i < kLines; ++i) indices[i] = i;
  u32 state = 77;
  for (int i = kLines - 1; i > 0; --i) {
    state = state * 1103515245u + 12345u;
    std::swap(indices[i], indices[(state >> 16) % static_cast<u32>(i + 1)]);
  }
  return indices;
}

// A disc holding the translation file.
std::vector<qvtools::PakMember> discFiles() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TranslationData>\n";
  for (const tLine& line : lines()) {
    xml += "  <Line id=\"" + line.id + "\">\n    <Source text=\"source\"/>\n    <Translation lang=\"fr_fr\" text=\"fr\"/>\n" +
           "    <Translation lang=\"en_us\" text=\"" + line.text + "\"/>\n  </Line>\n";
  }
  xml += "</TranslationData>\n";
  return {qvbench::textMember("GAMEDATA/LANGUAGES/BENCH_TRANSLATIONDATA.XML", xml)};
}

void BM_GetLineText1000_aTranslationSystem(benchmark::State& state) {
  qvbench::tBenchDisc disc("quorvel_bench_translation", discFiles());
  kLanguage::setAllowedLanguages(aSkuSettings::getSupportedLanguages());
  kLanguage::setSystemLanguageOverride(eLanguageEnglishUS);
  aTranslationSystem translations;
  kString error;
  if (!disc.ok() || !translations.loadDataFile(kString(kFile), error)) {
    state.SkipWithError(error.str());
    return;
  }
  std::vector<kToken> ids;
  for (int i : order()) ids.emplace_back(lines()[i].id.c_str());
  kToken text;
  long found = 0;
  for (auto _ : state) {
    for (const kToken& id : ids) found += translations.getLineText(id, text);
    benchmark::DoNotOptimize(text.getData());
  }
  if (found != static_cast<long>(state.iterations()) * kLines) state.SkipWithError("a line was missing");
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_GetLineText1000_StdUnorderedMap(benchmark::State& state) {
  std::unordered_map<std::string, std::string> map;
  for (const tLine& line : lines()) map.emplace(line.id, line.text);
  std::vector<std::string> ids;
  for (int i : order()) ids.push_back(lines()[i].id);
  std::string text;
  long found = 0;
  for (auto _ : state) {
    for (const std::string& id : ids) {
      const auto it = map.find(id);
      if (it == map.end()) continue;
      text = it->second;
      ++found;
    }
    benchmark::DoNotOptimize(text.data());
  }
  if (found != static_cast<long>(state.iterations()) * kLines) state.SkipWithError("a line was missing");
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_GetLineText1000_aTranslationSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetLineText1000_StdUnorderedMap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "aTranslationSystem", "StdUnorderedMap");
}
