#pragma once
// Loads a saved game after start on the main menu's press-start screen: one load session of
// the save system, followed frame by frame with a dialog on the save-and-load screen for
// each state it reports; the player picks one of three slots (or deletes one), the record's
// version is checked and the record handed to the game. It then pops itself and presses
// accept on the main menu's screen, which stays drawn underneath.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/GameManagement/aSaveGameData.h"
#include "game/PresentationStates/aPresentationState.h"

class aBasePresentation;

class aLoadState : public aPresentationState, public kiGuiEventListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  enum aeLoadMenuState : s32 {
    LoadMenuStartLoad = 1,
    LoadMenuProcessing = 2,
    LoadMenuLoadFinished = 3,
    LoadMenuUnused4 = 4,
    LoadMenuFinished = 5,
    LoadMenuWrongVersion = 6,
    LoadMenuFileDeleteSuccess = 7,
    LoadMenuFileDeleteFail = 8,
    LoadMenuUnused9 = 9,
    LoadMenuUnused10 = 10,
    LoadMenuSelectFile = 11,
    LoadMenuUnused12 = 12,
    LoadMenuReturnToWiiMenu = 13,
    LoadMenuUnused14 = 14,
    LoadMenuUnused15 = 15,
    LoadMenuDeleteSelection = 16,
    LoadMenuShowDeletingSelection = 17,
  };
  enum aeLoadMenuDialogType : s32 {
    DialogWait = 0,
    DialogOk = 1,
    DialogOkCancel = 2,
    DialogFileLoad = 3,
    DialogFileDelete = 4,
  };

  aLoadState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aLoadState() override;

  // The menu screen (may be null) is pressed on when the state leaves.
  void initialiseLoadState(const kToken& name, aiPresentationServices* services, aBasePresentation* menuPresentation);
  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  bool onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) override;
  void onEvent(const kGuiEvent& event) override;

  void showDialog(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel, bool showOk,
                  bool showCancel, aeLoadMenuDialogType kind);
  // Sends each slot's button text; with emptySlotText, a slot without a file shows that instead.
  void updateSlotDescriptions(const kToken* emptySlotText = nullptr);
  // The text of a slot's button from its save description (empty: a new file).
  kString slotButtonText(u32 slot, const kString& description) const;

  aeLoadMenuState getMenuState() const { return m_menuState; }
  u32 getSessionState() const { return m_sessionState; }
  s32 getSelectedSlot() const { return m_selectedSlot; }
  aBasePresentation* getPresentation() const { return m_pPresentation; }

 private:
  typedef void (aLoadState::*tSessionHandler)();
  typedef void (aLoadState::*tMenuHandler)(aGameEngine&, float);
  struct tSessionRow {
    tSessionHandler handler;
    float holdTime;
  };

  kToken text(const kToken& key) const { return getTranslationText(key); }
  kToken withDevice(const kToken& key, const kToken& device) const;
  bool okPressed() const { return m_buttons[0]; }
  bool cancelPressed() const { return m_buttons[1]; }
  bool anySlotExists() const;
  void endSession();
  bool optionTriggered() const;

  void loadMenuStartLoad(aGameEngine& engine, float timeStep);
  void loadMenuProcessing(aGameEngine& engine, float timeStep);
  void loadMenuLoadFinished(aGameEngine& engine, float timeStep);
  void loadMenuFinished(aGameEngine& engine, float timeStep);
  void wrongVersion(aGameEngine& engine, float timeStep);
  void loadMenuFileDeleteSuccess(aGameEngine& engine, float timeStep);
  void loadMenuFileDeleteFail(aGameEngine& engine, float timeStep);
  void deleteMessage(const kToken& body, float timeStep);
  void loadMenuSelectFile(aGameEngine& engine, float timeStep);
  void loadMenuReturnToWiiMenu(aGameEngine& engine, float timeStep);
  void loadMenuDeleteSelection(aGameEngine& engine, float timeStep);
  void loadMenuShowDeletingSelection(aGameEngine& engine, float timeStep);

  void saveHandlerPlatformCannotSaveError();
  void saveHandlerNotEnoughMemory();
  void saveHandlerCorrupt();
  void saveHandlerUnformatted();
  void saveHandlerDeviceRemoved();
  void saveHandlerDeviceInvalid();
  void saveHandlerNothing() {}
  void saveHandlerDeleteFileFailed() { m_menuState = LoadMenuFileDeleteFail; }
  void saveHandlerPromptForOverwriting();
  void saveHandlerMenuPromptDeleteFile();
  void saveHandlerMenuConfirmDeleteFile();
  void saveHandlerMenuSelectDevice();
  void saveHandlerMenuSelectSlot();
  void saveHandlerInfoInitialising();
  void saveHandlerInfoLoading();
  void saveHandlerMenuDeletingFile();
  void saveHandlerLoadSuccessful();
  void saveHandlerDeleteFileSuccessful() { m_menuState = LoadMenuFileDeleteSuccess; }
  void saveHandlerSessionFinished() { m_menuState = LoadMenuLoadFinished; }

  aBasePresentation* m_pPresentation = nullptr;      // owned; null when no save-and-load screen is registered
  aBasePresentation* m_pMenuPresentation = nullptr;  // the main menu's, not owned
  ktArrayMap<u32, tSessionRow> m_sessionHandlers;
  ktArrayMap<s32, tMenuHandler> m_menuHandlers;
  s32 m_selectedSlot = -1;
  aSaveGameData m_saveData;
  aeLoadMenuState m_menuState = LoadMenuStartLoad;
  u32 m_sessionState = 1;
  float m_holdTimer = 0.0f;
  float m_messageTimer = 0.0f;
  kToken m_lastDeviceName;
  ktArray<bool> m_buttons;
  bool m_fileChosen = false;
};
