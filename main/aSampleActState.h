#pragma once
// The development sequence's sample state, made by name from the boot file. At its first
// focus after the command line named an act, it has the game manager's services below it
// on the stack (the game authority) load that level, as the developer menu will; the level
// runs above it and it comes back on top when the level has gone.
#include "game/GameEngine/aXmlGameState.h"

class aiGameManagerServices;

class aSampleActState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(aSampleActState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSampleActState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  void tick(float, aGameEngine&) override {}
  void render(const aGameEngine& engine) override;
  // Starts the forced act once: an act that cannot start stays set and is tried again at
  // the next focus.
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine&) override {}

  // The nearest state below the top that serves the game manager, or null.
  static aiGameManagerServices* findGameManagerServices(const aGameEngine& engine);
};

K_DECLARE_REGISTER_FACTORY(aSampleActState);
