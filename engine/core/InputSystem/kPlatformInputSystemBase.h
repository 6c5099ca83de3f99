#pragma once
// The platform's input system behind kInputSystem: owns the controllers and tells connect
// receivers when controllers, or parts of them, come and go.
#include "engine/core/InputSystem/kABCInputConnectReceiver.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/InputSystem/kInputControllerInfo.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kPlatformInputSystemBase : public kObject {
 public:
  kPlatformInputSystemBase();
  virtual ~kPlatformInputSystemBase();

  // Appends each used, connected controller.
  virtual void queryControllers(ktArray<kInputControllerInfo>& controllers) = 0;
  virtual bool initialise() = 0;
  virtual u32 getPlatformSupportedFlags() const = 0;
  virtual void tick(float timeStep) = 0;
  virtual s32 getNumControllerSlots() const = 0;
  // Null when the slot has no connected controller.
  virtual kInputController* getController(s32 slot) = 0;
  virtual void setNumberOfUsedControllers(s32) {}
  virtual void flush() {}

  // The receiver's index.
  s32 addConnectReceiver(kABCInputConnectReceiver* receiver);
  // Removes every entry of the receiver.
  void removeConnectReceiver(kABCInputConnectReceiver* receiver);

 protected:
  // Receivers may add or remove receivers while they are told.
  void notifyConnect(s32 port, s32 flags);
  void notifyDisconnect(s32 port, s32 flags);

  ktArray<kABCInputConnectReceiver*> m_connectReceivers;
};
