#pragma once
// The debug console: a keyboard receiver of the input system and a temporal system. Line
// editing, history and the scroll-back arrive with the console's own work; this holds its
// place in the core systems' orders.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/InputSystem/kABCKeyboardReceiver.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kConsoleSystem : public kABCKeyboardReceiver, public kABCTemporalSystem, public ktSingleton<kConsoleSystem> {
 public:
  kConsoleSystem() = default;
  ~kConsoleSystem() override = default;

  // False when already initialised.
  bool initialise();
  // False when not initialised.
  bool shutdown();
  bool isInitialised() const { return m_initialised; }

  void onKeyPress(kKeyCode key, u32 modifiers) override;
  bool tick(float timeStep) override;

 private:
  bool m_initialised = false;
};
