#pragma once
// The console's input system: up to four remotes driven through the remote library (WPAD:
// connection, rumble motor, speaker, battery) and the sampling library (KPAD: status
// records). Once a frame it probes each used channel for remotes and nunchuks coming and
// going, queues the channel's new status records in a ring and hands the ring to the
// channel's controller. Channels beyond the number the game uses are disconnected.
#include "engine/core/InputSystem/kInputControllerWii.h"
#include "engine/core/InputSystem/kPlatformInputSystemBase.h"
#include "engine/core/InputSystem/kRingBuffer.h"
#include "platform/kpad/kpad.h"

class kInputSystemWii : public kPlatformInputSystemBase {
 public:
  static constexpr s32 CHANNELS = WPAD_MAX_CONTROLLERS;
  static constexpr s32 RING_RECORDS = 100;

  kInputSystemWii();
  ~kInputSystemWii() override;

  void queryControllers(ktArray<kInputControllerInfo>& controllers) override;
  bool initialise() override;
  u32 getPlatformSupportedFlags() const override;
  void tick(float timeStep) override;
  s32 getNumControllerSlots() const override { return m_usedControllers; }
  kInputController* getController(s32 slot) override;
  // -1 means all four; other values outside 0 to 4 are brought into that range.
  void setNumberOfUsedControllers(s32 count) override;
  void flush() override;

  void disableRumbleOnAllControllers();
  void stopRumbleOnAllControllers();
  void enablePointerOnAllControllers();
  void disablePointerOnAllControllers();

  // While the home-button menu is open the menu reads the remotes itself: no records are
  // taken here and the menu gets the pointer.
  void startUsingHomeMenu();
  void stopUsingHomeMenu();
  bool isUsingHomeMenu() const { return m_homeMenu; }
  void restoreControllerState();
  // Throws away the channel's pending records.
  void clearInputData(s32 channel);

  // The controller of a channel whether connected or not (null before initialise).
  kInputControllerWii* getChannelController(s32 channel) const;
  kRingBuffer<KPADStatus>* getChannelRing(s32 channel) const;

 private:
  // Probes a channel and brings its controller up to date: the devices that appeared and went.
  void probeChannel(s32 chan, s32& connectFlags, s32& disconnectFlags);

  kInputControllerWii* m_controllers[CHANNELS];
  kRingBuffer<KPADStatus>* m_rings[CHANNELS];
  s32 m_usedControllers;
  bool m_homeMenu;
};
