#pragma once
// Saves the player's progress: asks whether to save, runs one save session of the save
// system, answers each condition it reports with a dialog or an action on the save-and-load
// screen, writes the mediator's record into the chosen slot, and pops itself when the
// session ends or the player declines. Nothing is saved without a save slot, with a
// beneficial cheat on, or without an active local controller.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/GameManagement/aSaveGameData.h"
#include "game/PresentationStates/aPresentationState.h"

class aBasePresentation;

class aSaveState : public aPresentationState, public kiGuiEventListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const SAVE_DESCRIPTION_FORMAT;  // "Quorvel Save - %u%%"

  enum aeSaveMenuState : s32 {
    SaveQuery = 1,
    ConfirmDontSave = 2,
    StartSave = 3,
    SavingData = 4,
    SaveFinished = 5,
    SelectSlot1 = 6,
    SelectSlot2 = 7,
    ConfirmSlot = 8,
  };
  enum aeSaveMenuDialogType : s32 { DialogWait = 0, DialogOk = 1, DialogOkCancel = 2 };

  aSaveState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aSaveState() override;

  void initialise(const kToken& name, aiPresentationServices* services) override;
  using aPresentationState::initialise;
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  bool onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) override;
  void onEvent(const kGuiEvent& event) override;
  virtual bool handleInterrupts(aGameEngine&) { return false; }

  void showDialog(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel, const bool& showOk,
                  const bool& showCancel, aeSaveMenuDialogType kind);

  aeSaveMenuState getMenuState() const { return m_menuState; }
  u32 getCurrentSessionState() const { return m_sessionState; }
  float getHoldTimeLeft() const { return m_holdTimeLeft; }
  const ktArray<u32>& getPendingSessionStates() const { return m_pendingSessionStates; }
  aBasePresentation* getPresentation() const { return m_pPresentation; }
  const aSaveGameData& getSaveBuffer() const { return m_saveBuffer; }

 private:
  typedef void (aSaveState::*tSessionHandler)();
  typedef void (aSaveState::*tMenuHandler)(aGameEngine&, float);
  struct tSessionRow {
    tSessionHandler handler;
    float holdTime;
  };

  // The text of a key in the current language.
  kToken text(const kToken& key) const { return getTranslationText(key); }
  kToken withDevice(const kToken& key, const kToken& device) const;
  bool okPressed() const { return m_buttons[0]; }
  bool cancelPressed() const { return m_buttons[1]; }
  void setMenuState(aeSaveMenuState state) { m_menuState = state; }
  // Retry or Continue: OK acknowledges and asks again, Cancel ends without saving.
  void retryOrContinue(const kToken& title, const kToken& body);
  // One button acknowledging an error: back to the question.
  void acknowledge(const kToken& title, const kToken& body);
  // Yes or No: OK answers yes, Cancel answers no and asks again.
  void yesNo(const kToken& title, const kToken& body);

  void saveMenuSaveQuery(aGameEngine& engine, float timeStep);
  void saveMenuConfirmDontSave(aGameEngine& engine, float timeStep);
  void saveMenuStartSave(aGameEngine& engine, float timeStep);
  void saveMenuSavingData(aGameEngine& engine, float timeStep);
  void saveMenuSaveFinished(aGameEngine& engine, float timeStep);
  void saveMenuSelectSlot1(aGameEngine&, float) {}
  void saveMenuSelectSlot2(aGameEngine&, float) {}
  void saveMenuConfirmSlot(aGameEngine& engine, float timeStep);

  void saveHandlerPlatformCannotSaveError();
  void saveHandlerNotEnoughMemory();
  void saveHandlerNotEnoughFiles();
  void saveHandlerCorrupt();
  void saveHandlerUnformatted();
  void saveHandlerDeviceRemoved();
  void saveHandlerDeviceInvalid();
  void saveHandlerFailedToFormat();
  void saveHandlerFailedToSave();
  void saveHandlerFailedToLoad() {}
  void saveHandlerPromptForFormatting();
  void saveHandlerConfirmForFormatting();
  void saveHandlerPromptForOverwriting();
  void saveHandlerMenuSelectDevice();
  void saveHandlerMenuSelectSlot();
  void saveHandlerInfoInitialising();
  void saveHandlerInfoFormatting();
  void saveHandlerInfoSaving();
  void saveHandlerInfoLoading() {}
  void saveHandlerTempFormatSuccessful();
  void saveHandlerTempSaveSuccessful();
  void saveHandlerLoadSuccessful() {}
  void saveHandlerSessionFinished();

  // Writes the mediator's record into the save buffer; false when it was refused.
  bool writeRecord();

  ktArrayMap<u32, tSessionRow> m_sessionHandlers;
  ktArrayMap<s32, tMenuHandler> m_menuHandlers;
  aBasePresentation* m_pPresentation = nullptr;  // owned; null when no save-and-load screen is registered
  aSaveGameData m_saveBuffer;
  u32 m_deviceIndex = 0;
  kToken m_deviceName;
  ktArray<bool> m_buttons;
  float m_holdTimeLeft = 0.0f;
  ktArray<u32> m_pendingSessionStates;
  aeSaveMenuState m_menuState = SaveQuery;
  u32 m_sessionState = 0;
  bool m_firstTickCheck = true;
  bool m_showInitialising = true;
  // This attempt's record was handed to the save system (or refused): asked for once.
  bool m_saveRequested = false;
  bool m_recordRefused = false;
};
