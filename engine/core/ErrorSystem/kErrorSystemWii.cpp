#include "engine/core/ErrorSystem/kErrorSystemWii.h"

#include <cfloat>
#include <cmath>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/SoundSystem/kSoundUtil.h"
#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/gx/gx.h"
#include "platform/hbm/hbm.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

std::atomic<bool> kErrorSystemWii::s_resetCalled{false};
std::atomic<bool> kErrorSystemWii::s_powerCalled{false};
std::atomic<bool> kErrorSystemWii::s_checkDiskAsyncCallbackCalled{false};
std::atomic<bool> kErrorSystemWii::s_discIdentified{false};
DVDCommandBlock kErrorSystemWii::s_checkDiskAsyncCommandBlock{};

namespace {

const char* const kGameName = "Quorvel";
constexpr s32 kMessageX = 10;
constexpr s32 kMessageY = 10;
// Streams keep being served at this step while the message holds the main thread.
constexpr float kHeldFrameStep = 1.0f / 60.0f;
constexpr float kSilentDb = -80.0f;

float errorGainOf(float db) { return kSoundUtil::decibelsToLinear(db); }

float errorDbOf(float gain) { return kSoundSystem::gainToDecibels(gain); }

}  // namespace

kErrorSystemWii::kErrorSystemWii()
    : m_exitRequest(0),
      m_lastDriveStatus(DVD_STATE_END),
      m_showMessage(false),
      m_inHomeMenu(false),
      m_powerOffWaited(0.0f) {}

kErrorSystemWii::~kErrorSystemWii() {
  if (getHandler() == this) setHandler(nullptr);
  kSaveSystem::setPowerOffWaiting(false);
  OSSetResetCallback(nullptr);
  OSSetPowerCallback(nullptr);
}

void kErrorSystemWii::initialise() {
  m_gameName = kToken(kStaticString(kGameName));
  m_exitRequest = 0;
  m_inHomeMenu = false;
  kSaveSystem::setPowerOffWaiting(false);
  m_powerOffWaited = 0.0f;
  s_resetCalled = false;
  OSSetResetCallback(&resetCallback);
  s_powerCalled = false;
  OSSetPowerCallback(&powerCallback);
  // Disc readers below the error system report failed reads through this face.
  setHandler(this);
}

void kErrorSystemWii::resetCallback() { s_resetCalled = true; }

void kErrorSystemWii::powerCallback() { s_powerCalled = true; }

void kErrorSystemWii::checkDiskAsyncCallback(s32 result, DVDCommandBlock*) {
  s_discIdentified = result != 0;
  s_checkDiskAsyncCallbackCalled = true;
}

const char* const* kErrorSystemWii::chooseMessages() {
  switch (kLanguage::getLanguage()) {
    case eLanguageEnglishUK: return s_dvdErrorMessagesEnglishEU;
    case eLanguageFrench: return s_dvdErrorMessagesFrench;
    case eLanguageGerman: return s_dvdErrorMessagesGerman;
    case eLanguageItalian: return s_dvdErrorMessagesItalian;
    case eLanguageSpanish: return s_dvdErrorMessagesSpanish;
    case eLanguageDutch: return s_dvdErrorMessagesDutch;
    default: return s_dvdErrorMessagesEnglishNA;
  }
}

void kErrorSystemWii::prepareForRestartShutdown() {
  if (THPSimpleIsInit()) THPSimpleQuit();
  if (AXIsInitialised()) AXQuit();
  if (AIIsInitialised()) AIReset();
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  if (kInputSystem* input = kInputSystem::get()) input->stopRumbleOnAllControllers();
  for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
    WPADSetConnectCallback(chan, nullptr);
    WPADSetExtensionCallback(chan, nullptr);
    KPADSetSamplingCallback(chan, nullptr);
  }
  VISetPreRetraceCallback(nullptr);
  VISetPostRetraceCallback(nullptr);
  GXSetBreakPtCallback(nullptr);
}

void kErrorSystemWii::restart() {
  s_checkDiskAsyncCallbackCalled = false;
  if (!DVDCheckDiskAsync(&s_checkDiskAsyncCommandBlock, &checkDiskAsyncCallback)) {
    prepareForRestartShutdown();
    OSReturnToMenu();
    return;
  }
  prepareForRestartShutdown();
  while (!s_checkDiskAsyncCallbackCalled) OSHostSleepMicroseconds(100);
  s_checkDiskAsyncCallbackCalled = false;
  if (s_discIdentified) OSRestart(1);
  else OSReturnToMenu();
}

void kErrorSystemWii::returnToMenu() {
  prepareForRestartShutdown();
  OSReturnToMenu();
}

void kErrorSystemWii::handleReset() {
  if (!s_resetCalled) return;
  if (DVDGetDriveStatus() == DVD_STATE_FATAL_ERROR) {
    // The fatal message must stay up: the press is ignored, the next one is heard.
    s_resetCalled = false;
    OSSetResetCallback(&resetCallback);
    return;
  }
  // Cleared first: on the host the restart can return (tests), and must not repeat.
  s_resetCalled = false;
  if (m_inHomeMenu) HBMStartBlackOut();
  restart();
}

bool kErrorSystemWii::isFinishingSaveBeforePowerOff() const { return kSaveSystem::isPowerOffWaiting(); }

void kErrorSystemWii::handlePower(float timeStep) {
  bool waiting = kSaveSystem::isPowerOffWaiting();
  if (s_powerCalled) {
    if (DVDGetDriveStatus() == DVD_STATE_FATAL_ERROR && !waiting) {
      s_powerCalled = false;
      OSSetPowerCallback(&powerCallback);
      return;
    }
    s_powerCalled = false;
    if (!waiting && kSaveSystem::isSaveInHand()) {
      waiting = true;
      kSaveSystem::setPowerOffWaiting(true);
      m_powerOffWaited = 0.0f;
      OSReport("power: the save asked for is finished first (%.0f s at most)\n", POWER_OFF_SAVE_WAIT);
    }
    // Pressed again while the save finishes: heard, and it changes nothing.
    if (waiting) OSSetPowerCallback(&powerCallback);
  } else if (!waiting) {
    return;
  }
  if (waiting && kSaveSystem::isSaveInHand()) {
    if (m_powerOffWaited < POWER_OFF_SAVE_WAIT) {
      m_powerOffWaited += timeStep;
      return;
    }
    // What was on the flash memory stays whole: a record is written beside it and renamed over it.
    OSReport("power: the save did not finish in time; powering off without it\n");
  }
  kSaveSystem::setPowerOffWaiting(false);
  if (m_inHomeMenu) HBMStartBlackOut();
  prepareForRestartShutdown();
  OSShutdownSystem();
}

void kErrorSystemWii::checkStatus() {
  m_lastDriveStatus = DVDGetDriveStatus();
  const char* const* messages = chooseMessages();
  switch (m_lastDriveStatus) {
    case DVD_STATE_NO_DISK:
      m_message.printf(messages[0], m_gameName.str());
      break;
    case DVD_STATE_WRONG_DISK:
      m_message.printf(messages[1], m_gameName.str());
      break;
    case DVD_STATE_RETRY:
      m_message = messages[2];
      break;
    case DVD_STATE_FATAL_ERROR:
      m_message = messages[3];
      break;
    default:
      return;
  }
  m_showMessage = true;
}

bool kErrorSystemWii::tick(float timeStep) {
  handleReset();
  handlePower(timeStep);
  checkStatus();

  bool muted = false;
  float soundGain = 1.0f, streamGain = 1.0f;
  if (m_showMessage) {
    if (kSoundSystem* sound = kSoundSystem::get()) {
      soundGain = errorGainOf(sound->getMasterSoundVolume());
      streamGain = errorGainOf(sound->getMasterStreamVolume());
      sound->setMasterSoundVolume(kSilentDb);
      sound->setMasterStreamVolume(kSilentDb);
      muted = true;
    }
  }

  while (m_showMessage) {
    if (!kRenderer::s_renderer) kRenderer::create();
    kRenderer::get().renderErrorText(m_message, kMessageX, kMessageY, kColour::WHITE);
    m_showMessage = false;
    handleReset();
    handlePower(kHeldFrameStep);
    checkStatus();
    // The last message stays up while the drive is anything but idle and ready.
    if (m_lastDriveStatus != DVD_STATE_END) m_showMessage = true;
    if (kSoundSystem* sound = kSoundSystem::get()) sound->tick(kHeldFrameStep);
  }

  if (muted) {
    if (kSoundSystem* sound = kSoundSystem::get()) {
      sound->setMasterSoundVolume(errorDbOf(soundGain));
      sound->setMasterStreamVolume(errorDbOf(streamGain));
    }
  }
  return false;
}

void kErrorSystemWii::dvdReadFailure() { tick(0.0f); }
