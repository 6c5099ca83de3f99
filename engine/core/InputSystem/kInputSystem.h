#pragma once
// The input system: the temporal-system facade over the platform's input system, which
// owns the controllers, and the list of keyboard receivers. The console build creates the
// remote's input system (kInputSystemWii).
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/InputSystem/kABCInputConnectReceiver.h"
#include "engine/core/InputSystem/kABCKeyboardReceiver.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kPlatformInputSystemBase;
class kInputSystemWii;

class kInputSystem : public kABCTemporalSystem, public ktSingleton<kInputSystem> {
 public:
  kInputSystem();
  ~kInputSystem() override;

  kInputSystem(const kInputSystem&) = delete;
  kInputSystem& operator=(const kInputSystem&) = delete;

  // Creates the platform input system in the heap that holds this one.
  bool initialise();
  // Unless passive, samples the controllers. Never asks to quit.
  bool tick(float timeStep) override;

  u32 getPlatformSupportedFlags() const;
  s32 getNumControllerSlots() const;
  // Null when the slot has no connected controller.
  kInputController* getController(s32 slot);
  void setNumberOfUsedControllers(s32 count);

  s32 addConnectReceiver(kABCInputConnectReceiver* receiver);
  void removeConnectReceiver(kABCInputConnectReceiver* receiver);

  void disableRumbleOnAllControllers();
  void stopRumbleOnAllControllers();
  void enablePointerOnAllControllers();
  void disablePointerOnAllControllers();

  void addKeyboardReceiver(kABCKeyboardReceiver& receiver);
  // Removes every entry of the receiver.
  void removeKeyboardReceiver(kABCKeyboardReceiver& receiver);
  s32 getKeyboardReceiverCount() const { return m_keyboardReceivers.getCount(); }
  bool hasKeyboardReceiver(const kABCKeyboardReceiver& receiver) const;

  // Passive only when asked for and at least one keyboard receiver exists: the controllers
  // then keep their last state.
  void setPassiveMode(bool passive);
  bool isPassive() const { return m_passive; }

  kPlatformInputSystemBase* getPlatformInputSystem() const { return m_pPlatform; }
  // The console's input system (null before initialise), for the home-button menu.
  kInputSystemWii* getConsoleInputSystem() const;

 private:
  kPlatformInputSystemBase* m_pPlatform;
  ktArray<kABCKeyboardReceiver*> m_keyboardReceivers;
  bool m_passive;
};
