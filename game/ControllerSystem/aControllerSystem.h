#pragma once
// The game's controller service. Every frame it samples the controllers of the input
// system and turns their buttons into named input actions per port. Until the controller
// mapping is read, the menu actions come from a fixed table of remote buttons; actions the
// table does not name are never triggered. A list of active player controllers (by port)
// says which ports play.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "game/ControllerSystem/aLocalController.h"
#include "platform/types.h"

class aControllerSystem : public kObject, public ktSingleton<aControllerSystem> {
 public:
  static constexpr s32 MAX_PORTS = 4;

  aControllerSystem();
  virtual ~aControllerSystem() = default;
  aControllerSystem(const aControllerSystem&) = delete;
  aControllerSystem& operator=(const aControllerSystem&) = delete;

  // Reads the controller-mapping file (an XML document); false when it cannot be read.
  bool initialize(const kString& mappingFile);
  // Samples the controllers and updates the input actions of every port.
  void tick(float timeStep);

  // On any connected local controller, active or not; the port forms give the first port
  // (in port order) and leave it unchanged when there is none.
  bool isInputTriggered(const kToken& action) const;
  bool isInputTriggered(const kToken& action, s32& port) const;
  bool isInputActive(const kToken& action) const;
  bool isInputActive(const kToken& action, s32& port) const;
  bool isInputReleased(const kToken& action) const;
  // The same on one port.
  bool isInputTriggeredOnPort(const kToken& action, s32 port) const;
  // The device bits of the controller on the port (0 when none is connected).
  u32 getPortDevices(s32 port) const;

  // A port already active stays so; ports outside 0 to 3 are ignored.
  void activateController(s32 port);
  void deactivateControllers();
  // By index into the active list; null when there is none.
  aiController* getActiveController(s32 index) const;
  // The port of the n-th active controller; -1 when there is none.
  s32 getActiveControllerPort(s32 n) const;
  // Empty the list, then the ids (indexes into the active list) and the ports of the active
  // local controllers, in the same order.
  void getLocalActiveControllerIds(ktArray<s32>& ids) const;
  void getLocalActiveControllerPorts(ktArray<s32>& ports) const;

 private:
  enum keActionState { eActionTriggered, eActionActive, eActionReleased };
  bool testAction(const kToken& action, keActionState state, s32* port) const;
  bool testActionOnPort(s32 row, keActionState state, s32 port) const;

  // One bit per row of the fixed action table, per port.
  u32 m_triggered[MAX_PORTS];
  u32 m_active[MAX_PORTS];
  u32 m_released[MAX_PORTS];
  u32 m_devices[MAX_PORTS];
  mutable aLocalController m_controllers[MAX_PORTS];
  ktArray<s32> m_activePorts;
};
