#pragma once
// A connected controller on port 0 that nobody touches: tests derive from it and override
// only the readings they script.
#include "game/ControllerSystem/aiController.h"

namespace testsupport {

class tIdleController : public aiController {
 public:
  explicit tIdleController(bool primary = true) : primary(primary) {}

  s32 getThunk(const char*) const override { return -1; }
  void tick(float) override {}
  bool isInputTriggered(const kToken&) const override { return false; }
  bool isInputActive(const kToken&) const override { return false; }
  bool isInputReleased(const kToken&) const override { return false; }
  float getInputValue(const kToken&) const override { return 0.0f; }
  s32 getControllerPort() const override { return 0; }
  bool isConnectedProperty(u32& missingDevices) const override {
    missingDevices = 0;
    return true;
  }
  bool isPrimaryController() const override { return primary; }
  void setUseRumble(bool) override {}
  void rumble(float, float) override {}
  void processResetMessage() override {}

  bool primary;
};

}  // namespace testsupport
