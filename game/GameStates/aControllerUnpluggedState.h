#pragma once
// The warning over the state below while an active controller is unplugged or lacks a
// device its controls need. It names the controller, asks for the nunchuk once only the
// nunchuk has been missing for half a second, and, with another player still connected,
// offers to quit to the main menu (after a confirmation). It pops itself as soon as the
// controller's mapping is valid again.
#include "game/GameEngine/aGameState.h"
#include "game/PromptStates/aPromptComponent.h"

class aControllerUnpluggedState : public aGameState {
 public:
  static constexpr float NUNCHUK_MESSAGE_DELAY = 0.5f;

  aControllerUnpluggedState() = default;
  ~aControllerUnpluggedState() override = default;

  void initControllerUnpluggedState(s32 controller);
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}

  s32 getController() const { return m_controller; }
  bool isAskingToQuit() const { return m_quitConfirmation; }
  aPromptComponent& getPrompt() { return m_prompt; }

 private:
  void handleInput(bool ok, bool cancel, aGameEngine& engine);
  void updateText(u32 missingDevices, bool onlyOneController, float timeStep);

  aPromptComponent m_prompt;
  s32 m_controller = -1;
  float m_nunchukMessageDelay = 0.0f;
  bool m_quitConfirmation = false;
};
