#pragma once
// The title screen: menu music and a wait for the accept button on any remote, which makes
// that remote the only active controller and starts the game at the levels file's first
// level. The title picture needs the display layer; until then the title shows none.
#include "game/PresentationStates/aPresentationState.h"

class aTitleState : public aPresentationState {
 public:
  K_DECLARE_FACTORY(aTitleState, aPresentationState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const TITLE_PICTURE;

  aTitleState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aTitleState() override = default;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
};

K_DECLARE_REGISTER_FACTORY(aTitleState);
