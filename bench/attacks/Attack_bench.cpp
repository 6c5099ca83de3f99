// Attack data files: 50 files, each inheriting a base file, read from the attack system's
// text pack into a melee and a ranged foundation (parsed twice, once per section, every
// attack read, copied and checked), files per second. The peer is pugixml parsing the same
// texts as often (each file and its base, once per section), the floor that reading and
// checking the attacks adds to.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

constexpr int kFiles = 50;
const char* const kBasePath = "GAMEDATA/ADF/BASE.ADF";

std::string baseFile() {
  return "<AttackData>\n  <Melee><Attacks>\n"
         "    <Attack name=\"Strike\"><Range value=\"1.5\"/><Radius value=\"0.5\"/><Damage value=\"10\"/>"
         "<Targets><Vulnerable type=\"Character\"/><Immune type=\"Ghost\"/></Targets>"
         "<DamageTypes><Type type=\"Punch\"/></DamageTypes></Attack>\n"
         "  </Attacks></Melee>\n  <Ranged><Attacks>\n"
         "    <Attack name=\"Shot\" type=\"Object\"><Life value=\"3\"/><Speed value=\"20\"/><Accuracy value=\"0.9\"/>"
         "<GameObjectType value=\"Bolt\"/><Damage value=\"5\"/><DamageTypes><Type type=\"Fire\"/></DamageTypes></Attack>\n"
         "    <Attack name=\"Burst\" type=\"Area\"><AttackDistance value=\"6\"/><Spread value=\"60\"/>"
         "<GameObjectType value=\"Flash\"/><Damage value=\"3\"/></Attack>\n"
         "  </Attacks></Ranged>\n</AttackData>\n";
}

std::string attackFile(int n) {
  std::string text = "<AttackData>\n  <Inherit><File value=\"" + std::string(kBasePath) + "\"/></Inherit>\n  <Melee><Attacks>\n";
  for (int i = 0; i < 4; ++i)
    text += "    <Attack name=\"Swing" + std::to_string(i) + "\" copies=\"Strike\"><Damage value=\"" +
            std::to_string(n + i) + "\"/><Targets><Vulnerable type=\"Crate\"/></Targets></Attack>\n";
  text += "    <Attack modifies=\"Strike\"><Radius value=\"0.75\"/></Attack>\n  </Attacks></Melee>\n  <Ranged><Attacks>\n";
  for (int i = 0; i < 3; ++i)
    text += "    <Attack name=\"Bolt" + std::to_string(i) + "\" copies=\"Shot\"><Speed value=\"" + std::to_string(20 + i) +
            "\"/></Attack>\n";
  return text + "  </Attacks></Ranged>\n</AttackData>\n";
}

std::string filePath(int n) { return "GAMEDATA/ADF/ATTACKS" + std::to_string(n) + ".ADF"; }

std::vector<qvtools::PakMember> attackDisc() {
  std::vector<qvtools::TextPakFile> files{{kBasePath, baseFile()}};
  for (int n = 0; n < kFiles; ++n) files.push_back({filePath(n), attackFile(n)});
  std::vector<char> bytes;
  std::string error;
  if (!qvtools::buildTextPak(files, false, bytes, error)) std::fprintf(stderr, "no text pack: %s\n", error.c_str());
  return {{"GAMEDATA/ADF/ADF_PAK.PAK", std::vector<uint8_t>(bytes.begin(), bytes.end())}};
}

void BM_LoadAttackFiles_Ours(benchmark::State& state) {
  qvbench::tBenchDisc disc("qv-bench-attacks", attackDisc());
  kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
  aAttackSystem::set(new (kMemorySystem::getDefaultHeap()) aAttackSystem());
  aAttackSystem& attacks = *aAttackSystem::get();
  attacks.setPakDirectory(kString("GAMEDATA/ADF"), kString());
  if (!disc.ok() || !attacks.loadPak(true) || !attacks.isPakLoaded()) state.SkipWithError("the attack data pack did not load");
  std::vector<kTokenPath> paths;
  for (int n = 0; n < kFiles; ++n) paths.push_back(kTokenPath(kString(filePath(n).c_str())));
  for (auto _ : state) {
    for (const kTokenPath& path : paths) {
      aMeleeAttackFoundation melee;
      aRangedAttackFoundation ranged;
      ktArray<kTokenPath> meleeVisited, rangedVisited;
      kString error;
      if (!attacks.loadMeleeFromFile(path, meleeVisited, melee, error) ||
          !attacks.loadRangedFromFile(path, rangedVisited, ranged, error))
        state.SkipWithError(error.str());
      benchmark::DoNotOptimize(melee.getAttacks().getCount() + ranged.getAttacks().getCount());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  aAttackSystem::destroy();
  kTextPakSystem::destroy();
}

void BM_LoadAttackFiles_Pugixml(benchmark::State& state) {
  const std::string base = baseFile();
  std::vector<std::string> texts;
  for (int n = 0; n < kFiles; ++n) texts.push_back(attackFile(n));
  for (auto _ : state) {
    for (const std::string& text : texts) {
      for (int section = 0; section < 2; ++section) {
        pugi::xml_document document, parent;
        benchmark::DoNotOptimize(document.load_string(text.c_str()).status);
        benchmark::DoNotOptimize(parent.load_string(base.c_str()).status);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_LoadAttackFiles_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAttackFiles_Pugixml)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", {"Pugixml", "BruteForce"}); }
