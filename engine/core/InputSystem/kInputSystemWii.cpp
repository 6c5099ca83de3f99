#include "engine/core/InputSystem/kInputSystemWii.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/os/os.h"
#include "platform/wpad/wpad.h"

namespace {

// The controller library's own memory comes from the second memory arena.
void* inputAlloc32(u32 size) { return kMemorySystem::physicalAlloc(size, 0, 32, 1); }
u8 inputFree32(void* block) {
  kMemorySystem::physicalFree(block);
  return 1;
}

bool validInputChannel(s32 channel) { return channel >= 0 && channel < kInputSystemWii::CHANNELS; }

}  // namespace

kInputSystemWii::kInputSystemWii() : m_usedControllers(CHANNELS), m_homeMenu(false) {
  for (s32 i = 0; i < CHANNELS; ++i) {
    m_controllers[i] = nullptr;
    m_rings[i] = nullptr;
  }
}

kInputSystemWii::~kInputSystemWii() {
  for (s32 i = 0; i < CHANNELS; ++i) {
    delete m_controllers[i];
    delete m_rings[i];
  }
}

bool kInputSystemWii::initialise() {
  WPADRegisterAllocator(&inputAlloc32, &inputFree32);
  KPADInit();
  while (WPADGetStatus() != WPAD_STATE_SETUP) OSHostSleepMicroseconds(1000);
  for (s32 chan = 0; chan < CHANNELS; ++chan) {
    KPADSetAccParam(chan, 0.0f, 1.0f);
    KPADDisableDPD(chan);
    KPADDisableAimingMode(chan);
    if (WPADIsSpeakerEnabled(chan)) WPADControlSpeaker(chan, WPAD_SPEAKER_OFF, nullptr);
  }
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  for (s32 chan = 0; chan < CHANNELS; ++chan) {
    if (!m_controllers[chan]) m_controllers[chan] = new (heap) kInputControllerWii(chan);
    if (!m_rings[chan]) m_rings[chan] = new (heap) kRingBuffer<KPADStatus>(RING_RECORDS);
  }
  // Remotes paired before the program started are connected from the start, as the console
  // keeps them: their records are the player's input, not stale ones, so the first frame
  // reads them (a button held from power-on is seen in the first frame) and there is no one
  // to tell yet.
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    s32 connectFlags = 0;
    s32 disconnectFlags = 0;
    probeChannel(chan, connectFlags, disconnectFlags);
  }
  return true;
}

u32 kInputSystemWii::getPlatformSupportedFlags() const { return eControllerFlagRemote | eControllerFlagNunchuk; }

kInputControllerWii* kInputSystemWii::getChannelController(s32 channel) const {
  return validInputChannel(channel) ? m_controllers[channel] : nullptr;
}

kRingBuffer<KPADStatus>* kInputSystemWii::getChannelRing(s32 channel) const {
  return validInputChannel(channel) ? m_rings[channel] : nullptr;
}

kInputController* kInputSystemWii::getController(s32 slot) {
  if (slot < 0 || slot >= m_usedControllers) return nullptr;
  kInputControllerWii* controller = m_controllers[slot];
  return controller && controller->isConnected() ? controller : nullptr;
}

void kInputSystemWii::setNumberOfUsedControllers(s32 count) {
  if (count == -1 || count > CHANNELS) count = CHANNELS;
  if (count < 0) count = 0;
  m_usedControllers = count;
  restoreControllerState();
}

void kInputSystemWii::queryControllers(ktArray<kInputControllerInfo>& controllers) {
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    const kInputControllerWii* controller = m_controllers[chan];
    if (!controller || !controller->isConnected()) continue;
    kInputControllerInfo info;
    info.port = chan;
    info.flags = controller->getExtensionType() == kInputControllerWii::eExtensionNunchuk
                     ? eControllerFlagRemote | eControllerFlagNunchuk
                     : eControllerFlagRemote;
    controllers.add(info);
  }
}

void kInputSystemWii::probeChannel(s32 chan, s32& connectFlags, s32& disconnectFlags) {
  connectFlags = 0;
  disconnectFlags = 0;
  kInputControllerWii* controller = m_controllers[chan];
  if (!controller) return;
  u32 type = WPAD_DEV_UNKNOWN;
  const s32 probe = WPADProbe(chan, &type);
  const bool hadNunchuk = controller->getExtensionType() == kInputControllerWii::eExtensionNunchuk;
  const bool lost = probe == WPAD_ERR_NO_CONTROLLER || (probe == WPAD_ERR_NONE && type == WPAD_DEV_NOT_FOUND);
  if (probe == WPAD_ERR_NONE && type == WPAD_DEV_NUNCHUK) {
    if (!controller->isConnected()) {
      controller->setConnected(true);
      connectFlags |= eControllerFlagRemote;
    }
    if (!hadNunchuk) {
      if (controller->getExtensionType() != kInputControllerWii::eExtensionNone)
        controller->setExtensionConnected(kInputControllerWii::eExtensionNone);
      controller->setExtensionConnected(kInputControllerWii::eExtensionNunchuk);
      connectFlags |= eControllerFlagNunchuk;
    }
  } else if (lost) {
    if (controller->getExtensionType() != kInputControllerWii::eExtensionNone) {
      controller->setExtensionConnected(kInputControllerWii::eExtensionNone);
      if (hadNunchuk) disconnectFlags |= eControllerFlagNunchuk;
    }
    if (controller->isConnected()) {
      controller->setConnected(false);
      disconnectFlags |= eControllerFlagRemote;
    }
  } else if (probe == WPAD_ERR_NONE) {
    if (controller->getExtensionType() != kInputControllerWii::eExtensionNone) {
      controller->setExtensionConnected(kInputControllerWii::eExtensionNone);
      if (hadNunchuk) disconnectFlags |= eControllerFlagNunchuk;
    }
    if (!controller->isConnected()) {
      controller->setConnected(true);
      connectFlags |= eControllerFlagRemote;
    }
  }
}

void kInputSystemWii::tick(float timeStep) {
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    s32 connectFlags = 0;
    s32 disconnectFlags = 0;
    probeChannel(chan, connectFlags, disconnectFlags);
    if (connectFlags) {
      clearInputData(chan);
      notifyConnect(chan, connectFlags);
    }
    if (disconnectFlags) notifyDisconnect(chan, disconnectFlags);
  }

  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    kInputControllerWii* controller = m_controllers[chan];
    kRingBuffer<KPADStatus>* ring = m_rings[chan];
    if (!controller || !ring || !controller->isConnected()) continue;
    if (!m_homeMenu) {
      KPADStatus records[KPAD_MAX_READ_BUFS];
      const s32 read = KPADRead(chan, records, KPAD_MAX_READ_BUFS);
      const s32 count = read < 0 ? 0 : (read > static_cast<s32>(KPAD_MAX_READ_BUFS) ? KPAD_MAX_READ_BUFS : read);
      const BOOL level = OSDisableInterrupts();
      for (s32 i = count - 1; i >= 0; --i) ring->push(records[i]);
      OSRestoreInterrupts(level);
    }
    controller->update(timeStep, *ring);
  }

  for (s32 chan = m_usedControllers; chan < CHANNELS; ++chan)
    if (WPADProbe(chan, nullptr) == WPAD_ERR_NONE) WPADDisconnect(chan);
}

void kInputSystemWii::disableRumbleOnAllControllers() {
  for (s32 chan = 0; chan < m_usedControllers; ++chan)
    if (m_controllers[chan]) m_controllers[chan]->disableRumble();
}

void kInputSystemWii::stopRumbleOnAllControllers() {
  for (s32 chan = 0; chan < m_usedControllers; ++chan)
    if (m_controllers[chan]) m_controllers[chan]->stopRumble();
}

void kInputSystemWii::enablePointerOnAllControllers() {
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    KPADEnableDPD(chan);
    KPADEnableAimingMode(chan);
    if (m_controllers[chan]) m_controllers[chan]->enablePointer();
  }
}

void kInputSystemWii::disablePointerOnAllControllers() {
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    KPADDisableDPD(chan);
    KPADDisableAimingMode(chan);
    if (m_controllers[chan]) m_controllers[chan]->disablePointer();
  }
}

void kInputSystemWii::startUsingHomeMenu() {
  m_homeMenu = true;
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    if (m_controllers[chan] && m_controllers[chan]->isPointerEnabled()) continue;
    KPADEnableDPD(chan);
    KPADEnableAimingMode(chan);
  }
  stopRumbleOnAllControllers();
}

void kInputSystemWii::stopUsingHomeMenu() {
  m_homeMenu = false;
  restoreControllerState();
}

void kInputSystemWii::restoreControllerState() {
  for (s32 chan = 0; chan < m_usedControllers; ++chan) {
    if (m_controllers[chan] && m_controllers[chan]->isPointerEnabled()) continue;
    KPADDisableDPD(chan);
    KPADDisableAimingMode(chan);
  }
  for (s32 chan = 0; chan < CHANNELS; ++chan)
    if (WPADIsSpeakerEnabled(chan)) WPADControlSpeaker(chan, WPAD_SPEAKER_OFF, nullptr);
  for (s32 chan = m_usedControllers; chan < CHANNELS; ++chan)
    if (WPADProbe(chan, nullptr) == WPAD_ERR_NONE) WPADDisconnect(chan);
}

void kInputSystemWii::flush() {
  for (kInputControllerWii* controller : m_controllers)
    if (controller) controller->flush();
}

void kInputSystemWii::clearInputData(s32 channel) {
  if (!validInputChannel(channel)) return;
  KPADStatus discarded[KPAD_MAX_READ_BUFS];
  KPADRead(channel, discarded, KPAD_MAX_READ_BUFS);
  if (kRingBuffer<KPADStatus>* ring = m_rings[channel]) {
    const BOOL level = OSDisableInterrupts();
    ring->clear();
    OSRestoreInterrupts(level);
  }
}
