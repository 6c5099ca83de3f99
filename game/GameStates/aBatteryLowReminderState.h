#pragma once
// A short reminder over the state below that a remote's battery is low: it closes by itself
// after 5 s, or after 1 s when a player accepts, or when its own remote is unplugged (the
// disconnect then stays queued for the state below).
#include "game/GameEngine/aGameState.h"
#include "game/PromptStates/aPromptComponent.h"

class aBatteryLowReminderState : public aGameState {
 public:
  static constexpr float SKIP_AFTER = 1.0f;
  static constexpr float SHOW_FOR = 5.0f;

  aBatteryLowReminderState() = default;
  ~aBatteryLowReminderState() override = default;

  void initialise(s32 controller);
  using aGameState::initialise;
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}
  bool onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) override;

  s32 getController() const { return m_controller; }
  aPromptComponent& getPrompt() { return m_prompt; }

 private:
  aPromptComponent m_prompt;
  s32 m_controller = -1;
  float m_elapsed = 0.0f;
};
