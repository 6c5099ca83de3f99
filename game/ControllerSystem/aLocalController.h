#pragma once
// A controller plugged into one of this console's ports. It answers its input actions from
// the controller system's record of the current frame for its port.
#include "game/ControllerSystem/aiController.h"

class aControllerSystem;

class aLocalController : public aiController {
 public:
  aLocalController() = default;
  void bind(const aControllerSystem& system, s32 port) {
    m_pSystem = &system;
    m_port = port;
  }

  bool isInputTriggered(kToken action) const override;
  void setUseRumble(bool use) override { m_useRumble = use; }
  s32 getControllerPort() const override { return m_port; }
  bool isConnectedProperty(u32& missingDevices) const override;

  bool getUseRumble() const { return m_useRumble; }

 private:
  const aControllerSystem* m_pSystem = nullptr;
  s32 m_port = -1;
  bool m_useRumble = true;
};
