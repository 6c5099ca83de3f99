#pragma once
// The play state of the profile levels. Not playable yet: its initialise reports failure, so
// the level state leaves such a level at once.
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
};
