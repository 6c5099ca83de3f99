#include "game/PresentationStates/aPresentationCreators.h"

#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/Presentations/aInGamePresentation.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aPromptPresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "game/Presentations/aStatsPresentation.h"

const kToken aPresentationCreators::STATS_PRESENTATION("aStatsPresentation");
const kToken aPresentationCreators::INGAME_PRESENTATION("aInGamePresentation");
const kToken aPresentationCreators::PROMPT_PRESENTATION("aPromptPresentation");
const kToken aPresentationCreators::SAVE_AND_LOAD_PRESENTATION("aSaveAndLoadPresentation");
const kToken aPresentationCreators::MAIN_MENU_PRESENTATION("aMainMenuPresentation");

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

aBasePresentation* aPresentationCreators::create(const kToken& kind, kABCHeap& heap, s32 number, u32 flags) {
  const auto* entry = creators().find(kind);
  return entry != creators().end() ? entry->data()(heap, number, flags) : nullptr;
}

bool aPresentationCreators::exists(const kToken& kind) { return creators().exists(kind); }

void aPresentationCreators::registerGameScreens() {
  reg(STATS_PRESENTATION, [](kABCHeap& heap, s32 layout, u32 heldRows) -> aBasePresentation* {
    auto* screen = new (heap) aStatsPresentation();
    if (screen != nullptr) screen->initialize(static_cast<aStatsPresentation::eStatsType>(layout), heldRows);
    return screen;
  });
  reg(INGAME_PRESENTATION, [](kABCHeap& heap, s32 players, u32 rail) -> aBasePresentation* {
    auto* screen = new (heap) aInGamePresentation();
    if (screen != nullptr) screen->initialise(players, rail != 0);
    return screen;
  });
  reg(PROMPT_PRESENTATION, [](kABCHeap& heap, s32, u32) -> aBasePresentation* { return new (heap) aPromptPresentation(); });
  reg(SAVE_AND_LOAD_PRESENTATION,
      [](kABCHeap& heap, s32, u32) -> aBasePresentation* { return new (heap) aSaveAndLoadPresentation(); });
  reg(MAIN_MENU_PRESENTATION,
      [](kABCHeap& heap, s32, u32) -> aBasePresentation* { return new (heap) aMainMenuPresentation(); });
}
