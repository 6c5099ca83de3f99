// Two costs of the combat data.
// - The resistance of a hit: a character's resistance table asked for the ratio of a hit's
//   damage mask while all 32 damage types are registered (every hit asks once). The peer is
//   what a user would write instead: a std::unordered_map from damage-type name to ratio and
//   a std::vector naming each bit.
// - Body data files: 50 files read from the body system's text pack and turned into body
//   foundations (parsed, every part read and checked), files per second. The peer is pugixml
//   parsing the same 50 texts, the floor that reading and checking the parts adds to.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"
#include "game/BodySystem/aBodyComponentFoundation.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/DamageSystem/aDamageResistances.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

constexpr int kTypes = 32;
constexpr int kFiles = 50;

std::string typeName(int i) { return "BenchDamage" + std::to_string(i); }

// Masks of one to four types, as hits carry them.
std::vector<u32> hitMasks() {
  std::vector<u32> masks;
  for (int i = 0; i < 64; ++i) {
    u32 mask = 1u << (i % kTypes);
    if (i % 3 == 0) mask |= 1u << ((i * 7) % kTypes);
    if (i % 5 == 0) mask |= 1u << ((i * 11) % kTypes) | 1u << ((i * 13) % kTypes);
    masks.push_back(mask);
  }
  return masks;
}

void registerTypes() {
  for (int i = 0; i < kTypes; ++i) aDamageMask::getMaskFromToken(kToken(typeName(i).c_str()));
}

void BM_ResistanceRatio_Ours(benchmark::State& state) {
  registerTypes();
  aDamageResistances table;
  for (int i = 0; i < kTypes; i += 2) table.setResistance(kToken(typeName(i).c_str()), static_cast<float>(i) / kTypes);
  const std::vector<u32> masks = hitMasks();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.getResistanceRatio(aDamageMask(masks[next])));
    next = (next + 1) % masks.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ResistanceRatio_Std(benchmark::State& state) {
  std::vector<std::string> bitNames;
  for (int i = 0; i < kTypes; ++i) bitNames.push_back(typeName(i));
  std::unordered_map<std::string, float> table;
  for (int i = 0; i < kTypes; i += 2) table[typeName(i)] = static_cast<float>(i) / kTypes;
  const std::vector<u32> masks = hitMasks();
  size_t next = 0;
  for (auto _ : state) {
    float best = 0.0f;
    const u32 mask = masks[next];
    for (int bit = 0; bit < kTypes; ++bit) {
      if ((mask & (1u << bit)) == 0) continue;
      const auto it = table.find(bitNames[static_cast<size_t>(bit)]);
      if (it != table.end() && it->second >= best) best = it->second;
    }
    benchmark::DoNotOptimize(best);
    next = (next + 1) % masks.size();
  }
  state.SetItemsProcessed(state.iterations());
}

std::string bodyFile(int n) {
  std::string text = "<BodyData>\n  <CollisionMask><CollidesWith value=\"Wall\"/></CollisionMask>\n  <BodyParts>\n";
  text += "    <BodyPart type=\"Primary\"><Name value=\"trunk\"/><AttachmentBone value=\"Root\"/><Radius value=\"0.5\"/>"
          "<ObjectMask><MaskChange type=\"Add\" value=\"Character\"/></ObjectMask></BodyPart>\n";
  const char* const limbs[] = {"head", "armL", "armR", "legL", "legR", "tail"};
  for (int i = 0; i < 6; ++i) {
    text += std::string("    <BodyPart type=\"Additional\">\n      <Name value=\"") + limbs[i] +
            "\"/>\n      <AttachmentBone value=\"Bone" + std::to_string(n * 10 + i) +
            "\"/>\n      <Radius value=\"0." + std::to_string(2 + i) +
            "\"/>\n      <DamageTypeVulnerability><VulnerabilityChange type=\"Remove\" value=\"All\"/>"
            "<VulnerabilityChange type=\"Add\" value=\"" + typeName(i) + "\"/></DamageTypeVulnerability>\n"
            "      <GeometryColourFlashOnHit><Geometry><ID value=\"" + std::to_string(i) +
            "\"/><Duration value=\"0.3\"/><Colour><Red value=\"1\"/><Green value=\"0.5\"/></Colour></Geometry>"
            "</GeometryColourFlashOnHit>\n      <HitMessages><Message value=\"hit_" + limbs[i] +
            "\"/><Message value=\"bc_defaultHit\"/></HitMessages>\n    </BodyPart>\n";
  }
  return text + "  </BodyParts>\n</BodyData>\n";
}

std::string filePath(int n) { return "GAMEDATA/BDF/BODY" + std::to_string(n) + ".BDF"; }

std::vector<qvtools::PakMember> bodyDisc() {
  std::vector<qvtools::TextPakFile> files;
  for (int n = 0; n < kFiles; ++n) files.push_back({filePath(n), bodyFile(n)});
  std::vector<char> bytes;
  std::string error;
  if (!qvtools::buildTextPak(files, false, bytes, error)) std::fprintf(stderr, "no text pack: %s\n", error.c_str());
  return {{"GAMEDATA/BDF/BDF_PAK.PAK", std::vector<uint8_t>(bytes.begin(), bytes.end())}};
}

void BM_LoadBodyFiles_Ours(benchmark::State& state) {
  qvbench::tBenchDisc disc("qv-bench-bodies", bodyDisc());
  kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
  aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
  aBodySystem& bodies = *aBodySystem::get();
  bodies.setPakDirectory(kString("GAMEDATA/BDF"), kString());
  if (!disc.ok() || !bodies.loadPak(true) || !bodies.isPakLoaded()) state.SkipWithError("the body data pack did not load");
  std::vector<kTokenPath> paths;
  for (int n = 0; n < kFiles; ++n) paths.push_back(kTokenPath(kString(filePath(n).c_str())));
  for (auto _ : state) {
    for (const kTokenPath& path : paths) {
      aBodyComponentFoundation foundation;
      kString error;
      if (!bodies.loadBodyFoundationFromFile(path, foundation, kObjectMask(), error)) state.SkipWithError(error.str());
      benchmark::DoNotOptimize(foundation.getParts().getCount());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  aBodySystem::destroy();
  kTextPakSystem::destroy();
}

void BM_LoadBodyFiles_Pugixml(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int n = 0; n < kFiles; ++n) texts.push_back(bodyFile(n));
  for (auto _ : state) {
    for (const std::string& text : texts) {
      pugi::xml_document document;
      benchmark::DoNotOptimize(document.load_string(text.c_str()).status);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_ResistanceRatio_Ours);
BENCHMARK(BM_ResistanceRatio_Std);
BENCHMARK(BM_LoadBodyFiles_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBodyFiles_Pugixml)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", {"Std", "Pugixml"}); }
