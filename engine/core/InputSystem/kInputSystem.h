#pragma once
// The input system: the temporal-system facade over the platform's controllers, and the
// list of keyboard receivers. The controllers themselves arrive with the console's input
// system; until then there is no controller to sample, rumble or stop.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/InputSystem/kABCKeyboardReceiver.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kInputSystem : public kABCTemporalSystem, public ktSingleton<kInputSystem> {
 public:
  kInputSystem() = default;
  ~kInputSystem() override = default;

  bool initialise();
  bool tick(float timeStep) override;

  void addKeyboardReceiver(kABCKeyboardReceiver& receiver);
  // Removes every entry of the receiver.
  void removeKeyboardReceiver(kABCKeyboardReceiver& receiver);
  s32 getKeyboardReceiverCount() const { return m_keyboardReceivers.getCount(); }
  bool hasKeyboardReceiver(const kABCKeyboardReceiver& receiver) const;

  // Passive only when asked for and at least one keyboard receiver exists: the controllers
  // then keep their last state.
  void setPassiveMode(bool passive);
  bool isPassive() const { return m_passive; }

  void stopRumbleOnAllControllers();

 private:
  ktArray<kABCKeyboardReceiver*> m_keyboardReceivers;
  bool m_passive = false;
};
