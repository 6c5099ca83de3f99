#pragma once
// The console's error system. When the drive reports an error it takes over the main
// thread: it mutes the sound and draws the localised message as the whole frame, again and
// again, until the drive recovers. On reset it restarts the program (or returns to the
// console's menu when the disc cannot be checked), on power-off it shuts the console down
// (once a save the player asked for is written, waiting a few seconds at most, with the
// home-button menu closed so that the game and its save go on), each time after quietening the
// hardware. Disc readers that meet a failed read call
// dvdReadFailure(), which runs the same checks at once.
#include <atomic>

#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "platform/dvd/dvd.h"
#include "platform/types.h"

class kErrorSystemWii : public kErrorSystem, public kiDvdReadFailureHandler {
 public:
  // How long powering off waits for a save the player asked for to reach the flash memory.
  static constexpr float POWER_OFF_SAVE_WAIT = 5.0f;

  kErrorSystemWii();
  ~kErrorSystemWii() override;

  void initialise() override;
  bool tick(float timeStep) override;
  void render() override {}
  void onApplicationExit() override {}

  void dvdReadFailure() override;

  // Leave the program; on the console neither returns.
  static void restart();
  static void returnToMenu();

  void enteringHomeMenu() { m_inHomeMenu = true; }
  void leavingHomeMenu() { m_inHomeMenu = false; }
  // Powering off, waiting for a save the player asked for. The game is suspended while the
  // home-button menu is open, and so would the save be: the menu (kSystemMenuWii) closes,
  // back to the game, and stays closed while this holds.
  bool isFinishingSaveBeforePowerOff() const;

  // OS and drive callbacks: they only set flags, which the main thread polls.
  static void resetCallback();
  static void powerCallback();
  static void checkDiskAsyncCallback(s32 result, DVDCommandBlock* block);

  const kString& getMessage() const { return m_message; }
  s32 getLastDriveStatus() const { return m_lastDriveStatus; }

  // The message texts, in the Latin-1 code page. Entry 0 is shown for no disc, 1 for the
  // wrong disc (both with the game name for %s), 2 when the disc cannot be read, 3 for a
  // fatal drive error.
  static const char* const s_dvdErrorMessagesEnglishNA[4];
  static const char* const s_dvdErrorMessagesEnglishEU[4];
  static const char* const s_dvdErrorMessagesGerman[4];
  static const char* const s_dvdErrorMessagesFrench[4];
  static const char* const s_dvdErrorMessagesSpanish[4];
  static const char* const s_dvdErrorMessagesItalian[4];
  static const char* const s_dvdErrorMessagesDutch[4];

  // The table for the engine's language.
  static const char* const* chooseMessages();

 private:
  static void prepareForRestartShutdown();
  void handleReset();
  // A press with a save in hand waits for it, up to POWER_OFF_SAVE_WAIT seconds of time step.
  void handlePower(float timeStep);
  void checkStatus();

  kToken m_gameName;
  s32 m_exitRequest;
  kString m_message;
  s32 m_lastDriveStatus;
  bool m_showMessage;
  bool m_inHomeMenu;
  // The time waited so far for a save the player asked for (kSaveSystem::isPowerOffWaiting).
  float m_powerOffWaited;

  static std::atomic<bool> s_resetCalled;
  static std::atomic<bool> s_powerCalled;
  static std::atomic<bool> s_checkDiskAsyncCallbackCalled;
  static std::atomic<bool> s_discIdentified;
  static DVDCommandBlock s_checkDiskAsyncCommandBlock;
};
