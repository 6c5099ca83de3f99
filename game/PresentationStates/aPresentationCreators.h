#pragma once
// Screens made by kind, for owners that hold a screen without naming its class: the
// statistics, in-game menu and prompt screens. A screen class registers a creator under its
// class name at start-up; an owner asks for the kind and goes without a screen when none is
// registered. The number and the flags are the kind's own construction arguments (the
// statistics layout and its held rows, aStatsPresentation::eHeldRows; the in-game menu's
// logical player count and rail-level flag, any bit set).
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aBasePresentation;
class kABCHeap;

class aPresentationCreators {
 public:
  typedef aBasePresentation* (*tCreate)(kABCHeap& heap, s32 number, u32 flags);

  static const kToken STATS_PRESENTATION;    // "aStatsPresentation"
  static const kToken INGAME_PRESENTATION;   // "aInGamePresentation"
  static const kToken PROMPT_PRESENTATION;   // "aPromptPresentation"
  static const kToken SAVE_AND_LOAD_PRESENTATION;  // "aSaveAndLoadPresentation"
  static const kToken MAIN_MENU_PRESENTATION;      // "aMainMenuPresentation"

  // A later registration of a kind replaces the earlier; a null creator removes it.
  static void reg(const kToken& kind, tCreate create);
  // A new screen from the heap, or null when the kind has no creator (or the heap is full).
  static aBasePresentation* create(const kToken& kind, kABCHeap& heap, s32 number, u32 flags);
  static bool exists(const kToken& kind);
  // Registers the game's own screens for every kind above.
  static void registerGameScreens();
};
