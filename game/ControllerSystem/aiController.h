#pragma once
// One controller as the game sees it: the triggered, active and released state and the value
// of named input actions, its port, whether the devices its mapping needs are present,
// whether it is the primary controller, rumble, and the reset that silences held inputs.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiController {
 public:
  // The offset of the named interface in the object; negative when it does not offer it.
  virtual s32 getThunk(const char* name) const = 0;
  virtual ~aiController() = default;

  virtual void tick(float timeStep) = 0;
  virtual bool isInputTriggered(const kToken& action) const = 0;
  virtual bool isInputActive(const kToken& action) const = 0;
  virtual bool isInputReleased(const kToken& action) const = 0;
  virtual float getInputValue(const kToken& action) const = 0;
  virtual s32 getControllerPort() const = 0;
  // True when a mapping block whose devices are all present is in use; otherwise false,
  // with missingDevices set to the device bits the preferred block lacks (0 when the port
  // has no controller).
  virtual bool isConnectedProperty(u32& missingDevices) const = 0;
  virtual bool isPrimaryController() const = 0;
  virtual void setUseRumble(bool use) = 0;
  // A rumble of duration seconds at strength 0 to 1.
  virtual void rumble(float duration, float strength) = 0;
  // Silences every action whose input is held until it is pressed again.
  virtual void processResetMessage() = 0;
};
