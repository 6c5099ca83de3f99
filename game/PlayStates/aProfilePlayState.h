#pragma once
// The play state of the profile levels. Not playable yet: its initialise reports failure, so
// the level state leaves such a level at once.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "game/PlayStates/aPlayState.h"

class aProfilePlayState : public aPlayState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aProfilePlayState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aProfilePlayState() override = default;

  bool initialise(aLevelWorkingData&, aPlayOptions&, aGameEngine&, aiActHandler&, const aLevelExtraData&) override {
    return false;
  }
  using aPlayState::initialise;
  void createHud() override {}

  // The profile file of a world file: its bare file name with the extension "KPF", so the
  // levels file cannot send it into another folder; empty when the world path has no name.
  static kTokenPath makeOutputPath(const kTokenPath& worldPath);
  // A run time as the completion line shows it: "%.2f sec", "%d min, %.0f sec" or
  // "%d hour, %d min, %.2f sec".
  static kString formatDuration(float seconds);
};
