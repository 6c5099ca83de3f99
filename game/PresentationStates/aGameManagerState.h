#pragma once
// Sits below each level the player starts. When the level state leaves and this state
// regains focus, it asks the authority whether to go on to the next level and whether to
// offer a save, loads the next level or leaves (with everything above it), and pushes the
// save prompt when asked for.
#include "game/GameEngine/aGameState.h"

class aiGameManagerServices;

class aGameManagerState : public aGameState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken STATE_NAME;

  aGameManagerState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aGameManagerState() override = default;

  void GameManagerStateInitialise(aiGameManagerServices* services);

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine&) override {}
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine&) override {}

 private:
  aiGameManagerServices* m_pServices = nullptr;
};
