#pragma once
// Asks the player of one remote to attach a nunchuk, over the state below. It pops itself
// when the nunchuk is there or the player backs out ("MENUBACK" on any active controller or,
// when allowed, B on that remote). While the remote itself is away it says so instead.
#include "game/GameEngine/aGameState.h"
#include "game/PromptStates/aPromptComponent.h"

class aNunchukRequiredState : public aGameState {
 public:
  static constexpr float MESSAGE_DELAY = 0.5f;

  aNunchukRequiredState() = default;
  ~aNunchukRequiredState() override = default;

  void initialise(s32 controller, bool allowCancelButton);
  using aGameState::initialise;
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}

  s32 getController() const { return m_controller; }
  bool isCancelButtonAllowed() const { return m_allowCancelButton; }
  aPromptComponent& getPrompt() { return m_prompt; }

 private:
  aPromptComponent m_prompt;
  s32 m_controller = -1;
  bool m_allowCancelButton = false;
  float m_messageDelay = 0.0f;
};
