#include "game/PresentationStates/aPresentationCreators.h"

#include "engine/core/StandardLibrary/ktArrayMap.h"

const kToken aPresentationCreators::STATS_PRESENTATION("aStatsPresentation");
const kToken aPresentationCreators::INGAME_PRESENTATION("aInGamePresentation");
const kToken aPresentationCreators::PROMPT_PRESENTATION("aPromptPresentation");

namespace {

ktArrayMap<kToken, aPresentationCreators::tCreate>& creators() {
  static ktArrayMap<kToken, aPresentationCreators::tCreate> s_creators;
  return s_creators;
}

}  // namespace

void aPresentationCreators::reg(const kToken& kind, tCreate create) {
  ktArrayMap<kToken, tCreate>& table = creators();
  if (create != nullptr) {
    table.replace(kind, create);
  } else if (auto* entry = table.find(kind); entry != table.end()) {
    table.remove(entry);
  }
}

aBasePresentation* aPresentationCreators::create(const kToken& kind, kABCHeap& heap, s32 number, bool flag) {
  const auto* entry = creators().find(kind);
  return entry != creators().end() ? entry->data()(heap, number, flag) : nullptr;
}

bool aPresentationCreators::exists(const kToken& kind) { return creators().exists(kind); }
