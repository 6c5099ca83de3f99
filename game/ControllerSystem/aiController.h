#pragma once
// One player's controller as the game sees it: named input actions and rumble, the port it
// sits on and whether the devices its control mapping needs are all present.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiController {
 public:
  virtual ~aiController() = default;

  virtual bool isInputTriggered(kToken action) const = 0;
  virtual void setUseRumble(bool use) = 0;
  virtual s32 getControllerPort() const = 0;
  // True when a mapping whose devices are all present is in use; otherwise false, with
  // missingDevices set to the device bits the preferred mapping lacks (0x10 remote, 0x20
  // nunchuk).
  virtual bool isConnectedProperty(u32& missingDevices) const = 0;
};
