#pragma once
// The loading screen as the level load state drives it: built and loaded on the state's
// focus, activated with one random loading tip once its assets are in, and told the load
// progress every frame.
#include "engine/core/Foundation/kToken.h"
#include "game/Presentations/aLoadScreenPresentation.h"
#include "platform/types.h"

class aComponentLoadProgressBar : public aLoadScreenPresentation {
 public:
  // The format of the tips' text ids; N runs from 1 to TIP_COUNT.
  static const char* const cLoadTextToken;  // "load_text_%d"
  static constexpr s32 TIP_COUNT = 13;

  aComponentLoadProgressBar() = default;
  ~aComponentLoadProgressBar() override = default;

  // Builds the screen and starts loading its assets.
  void initialize();
  // Fires the progress (0 to 1) into the screen.
  void progressSet(float progress);
  // Nothing until the screen has loaded; the first tick after that activates it and shows
  // a tip; from then on the screen ticks.
  void tick(float timeStep);
  void render();

  // The tip's text id for a random number: |number| mod TIP_COUNT + 1.
  static kToken tipTextId(s32 number);
};
