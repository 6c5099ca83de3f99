#include "game/PresentationStates/aLoadState.h"

#include <cstring>

#include "engine/core/ErrorSystem/kErrorSystemWii.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aiController.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aSaveAndLoadDialog.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

const kFrameworkTypeInfo aLoadState::s_typeinfo = {"aLoadState", &aPresentationState::s_typeinfo};

namespace {

constexpr u32 kLoadSlotCount = 3;
const kToken kLoadEmptySlotText("----");


void fireLoadScreenText(aBasePresentation& screen, const kToken& event, const kString& text) {
  aSaveAndLoadDialog::fireText(screen, event, text);
}

const kToken& slotTextEvent(u32 slot) {
  static const kToken* const events[kLoadSlotCount] = {&aSaveAndLoadPresentation::cFile1SetTextEvent,
                                                        &aSaveAndLoadPresentation::cFile2SetTextEvent,
                                                        &aSaveAndLoadPresentation::cFile3SetTextEvent};
  return *events[slot];
}

}  // namespace

aLoadState::~aLoadState() {
  aSaveAndLoadDialog::destroyScreen(m_pPresentation);
  endSession();
}

void aLoadState::initialiseLoadState(const kToken& name, aiPresentationServices* services,
                                     aBasePresentation* menuPresentation) {
  aPresentationState::initialise(name, services);
  m_pMenuPresentation = menuPresentation;
  const struct {
    u32 bit;
    tSessionHandler handler;
    float hold;
  } sessionRows[] = {
      {0, &aLoadState::saveHandlerPlatformCannotSaveError, 0.0f},
      {1, &aLoadState::saveHandlerNotEnoughMemory, 0.0f},
      {3, &aLoadState::saveHandlerCorrupt, 0.0f},
      {4, &aLoadState::saveHandlerUnformatted, 0.0f},
      {5, &aLoadState::saveHandlerDeviceRemoved, 0.0f},
      {6, &aLoadState::saveHandlerDeviceInvalid, 0.0f},
      {7, &aLoadState::saveHandlerNothing, 0.0f},
      {8, &aLoadState::saveHandlerNothing, 0.0f},
      {9, &aLoadState::saveHandlerDeviceRemoved, 0.0f},
      {10, &aLoadState::saveHandlerDeleteFileFailed, 1.0f},
      {11, &aLoadState::saveHandlerNothing, 0.0f},
      {12, &aLoadState::saveHandlerNothing, 0.0f},
      {13, &aLoadState::saveHandlerPromptForOverwriting, 0.0f},
      {14, &aLoadState::saveHandlerMenuPromptDeleteFile, 0.0f},
      {15, &aLoadState::saveHandlerMenuConfirmDeleteFile, 0.0f},
      {16, &aLoadState::saveHandlerMenuSelectDevice, 0.0f},
      {17, &aLoadState::saveHandlerMenuSelectSlot, 0.0f},
      {18, &aLoadState::saveHandlerInfoInitialising, 0.0f},
      {19, &aLoadState::saveHandlerNothing, 0.0f},
      {20, &aLoadState::saveHandlerNothing, 0.0f},
      {21, &aLoadState::saveHandlerInfoLoading, 1.0f},
      {22, &aLoadState::saveHandlerMenuDeletingFile, 1.0f},
      {23, &aLoadState::saveHandlerNothing, 0.0f},
      {24, &aLoadState::saveHandlerNothing, 0.0f},
      {25, &aLoadState::saveHandlerLoadSuccessful, 0.0f},
      {26, &aLoadState::saveHandlerDeleteFileSuccessful, 1.0f},
      {27, &aLoadState::saveHandlerSessionFinished, 0.0f},
  };
  for (const auto& row : sessionRows) m_sessionHandlers.replace(1u << row.bit, tSessionRow{row.handler, row.hold});
  const struct {
    aeLoadMenuState state;
    tMenuHandler handler;
  } menuRows[] = {
      {LoadMenuStartLoad, &aLoadState::loadMenuStartLoad},
      {LoadMenuProcessing, &aLoadState::loadMenuProcessing},
      {LoadMenuLoadFinished, &aLoadState::loadMenuLoadFinished},
      {LoadMenuFinished, &aLoadState::loadMenuFinished},
      {LoadMenuWrongVersion, &aLoadState::wrongVersion},
      {LoadMenuFileDeleteSuccess, &aLoadState::loadMenuFileDeleteSuccess},
      {LoadMenuFileDeleteFail, &aLoadState::loadMenuFileDeleteFail},
      {LoadMenuSelectFile, &aLoadState::loadMenuSelectFile},
      {LoadMenuReturnToWiiMenu, &aLoadState::loadMenuReturnToWiiMenu},
      {LoadMenuDeleteSelection, &aLoadState::loadMenuDeleteSelection},
      {LoadMenuShowDeletingSelection, &aLoadState::loadMenuShowDeletingSelection},
  };
  for (const auto& row : menuRows) m_menuHandlers.replace(row.state, row.handler);
  m_menuState = LoadMenuStartLoad;
  m_buttons.clear();
  m_buttons.add(false);
  m_buttons.add(false);
  if (m_pPresentation == nullptr)
    m_pPresentation = aSaveAndLoadDialog::createScreen(kMemorySystem::whatHeap(this), this, true);
}

void aLoadState::onEvent(const kGuiEvent& event) {
  const kToken& name = event.getName();
  if (name == aSaveAndLoadPresentation::cOkPressedEvent) {
    m_buttons[0] = true;
    return;
  }
  if (name == aSaveAndLoadPresentation::cCancelPressedEvent) {
    m_buttons[1] = true;
    return;
  }
  const kToken* files[kLoadSlotCount] = {&aSaveAndLoadPresentation::cFile1PressedEvent,
                                         &aSaveAndLoadPresentation::cFile2PressedEvent,
                                         &aSaveAndLoadPresentation::cFile3PressedEvent};
  for (u32 slot = 0; slot < kLoadSlotCount; ++slot) {
    if (name != *files[slot]) continue;
    if (m_pServices != nullptr) m_pServices->setSaveGameSlot(static_cast<s32>(slot));
    m_fileChosen = true;
  }
}

void aLoadState::showDialog(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel,
                            bool showOk, bool showCancel, aeLoadMenuDialogType kind) {
  if (m_pPresentation == nullptr) return;
  aBasePresentation& screen = *m_pPresentation;
  switch (kind) {
    case DialogWait:
      screen.fireEvent(kGuiEvent(aSaveAndLoadPresentation::cWaitEvent, kGuiNamedArgs()));
      break;
    case DialogOk:
    case DialogOkCancel:
      screen.fireEvent(kGuiEvent(aSaveAndLoadPresentation::cPromptEvent, kGuiNamedArgs()));
      break;
    case DialogFileLoad:
    case DialogFileDelete: {
      screen.fireEvent(kGuiEvent(aSaveAndLoadPresentation::cFileEvent, kGuiNamedArgs()));
      kString hint;
      if (kind == DialogFileDelete) {
        hint = kString(text(LOAD_SINGLE).str()) + "]";
      } else if (anySlotExists()) {
        hint = kString(text(DELETE_SINGLE).str()) + "]";
      }
      fireLoadScreenText(screen, aSaveAndLoadPresentation::cHintEvent, hint);
      break;
    }
  }
  aSaveAndLoadDialog::fireTexts(screen, title, body, ok, cancel, showOk, showCancel);
}

kToken aLoadState::withDevice(const kToken& key, const kToken& device) const {
  return kToken(fillFormat(text(key), kString(device.str())));
}

bool aLoadState::anySlotExists() const {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (saves == nullptr) return false;
  for (u32 slot = 0; slot < kLoadSlotCount; ++slot)
    if (saves->slotExists(slot)) return true;
  return false;
}

void aLoadState::endSession() {
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->endSession();
}

bool aLoadState::optionTriggered() const {
  const aControllerSystem* controllers = aControllerSystem::get();
  const aiController* first = controllers != nullptr ? controllers->getActiveController(0) : nullptr;
  return first != nullptr && first->isInputTriggered(aMenuInputTokens::INPUT_OPTION);
}

kString aLoadState::slotButtonText(u32 slot, const kString& description) const {
  const kString button(text(LOAD_MENU_FILE_BUTTON).str());
  const unsigned number = static_cast<unsigned>(slot + 1);
  if (description.isEmpty())
    return button + kString::format(" %u - (%s)", number, text(LOAD_MENU_NEW_FILE).str());
  const char* chars = description.str();
  const s32 length = static_cast<s32>(std::strlen(chars));
  const char* percent = std::strrchr(chars, '%');
  s32 end = percent != nullptr ? static_cast<s32>(percent - chars) : length - 1;
  s32 space = end;
  while (space >= 0 && chars[space] != ' ') --space;
  if (space < 0) return kString();
  unsigned value = 0;
  for (s32 i = space + 1; i < length && i <= space + 3 && chars[i] >= '0' && chars[i] <= '9'; ++i)
    value = value * 10 + static_cast<unsigned>(chars[i] - '0');
  return button + kString::format(" %u - %u%%", number, value);
}

void aLoadState::updateSlotDescriptions(const kToken* emptySlotText) {
  if (m_pPresentation == nullptr) return;
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  for (u32 slot = 0; slot < kLoadSlotCount; ++slot) {
    const bool exists = saves != nullptr && saves->slotExists(slot);
    if (!exists && emptySlotText != nullptr) {
      fireLoadScreenText(*m_pPresentation, slotTextEvent(slot), kString(emptySlotText->str()));
      continue;
    }
    kString description;
    if (exists) saves->getSlotDescription(slot, description);
    fireLoadScreenText(*m_pPresentation, slotTextEvent(slot), slotButtonText(slot, description));
  }
}

void aLoadState::tick(float timeStep, aGameEngine& engine) {
  // Without a screen nothing can be chosen: the game goes on without loading.
  if (m_pPresentation == nullptr) {
    engine.popState(*this);
    return;
  }
  if (!aSaveAndLoadDialog::runScreen(*m_pPresentation, timeStep)) return;
  if (const auto* row = m_menuHandlers.find(m_menuState); row != m_menuHandlers.end())
    (this->*(row->data()))(engine, timeStep);
  m_buttons[0] = false;
  m_buttons[1] = false;
}

// --- menu states ---

void aLoadState::loadMenuStartLoad(aGameEngine&, float) {
  endSession();
  m_fileChosen = false;
  m_sessionState = 1;
  m_holdTimer = 0.0f;
  m_selectedSlot = aSaveGameData::INVALID_SAVE_SLOT;
  // A record of an earlier attempt must not pass the version check of this one.
  if (m_saveData.isValid()) std::memset(m_saveData.getBuffer(), 0, aSaveGameData::SAVE_FILE_SIZE);
  if (m_pServices != nullptr) m_pServices->setSaveGameSlot(aSaveGameData::INVALID_SAVE_SLOT);
  ktArray<s32> ports;
  if (const aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (ports.getCount() == 0 || saves == nullptr) {
    m_menuState = LoadMenuFinished;
    return;
  }
  if (m_pServices != nullptr) m_pServices->resetAll();
  saves->startLoadSession(static_cast<u32>(ports[0]));
  m_menuState = LoadMenuProcessing;
}

void aLoadState::loadMenuProcessing(aGameEngine&, float timeStep) {
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (saves == nullptr) return;
  const u32 key = aSaveAndLoadDialog::sessionState(*saves);
  if (key == eSessionChooseSlot && optionTriggered() && anySlotExists()) {
    m_menuState = LoadMenuDeleteSelection;
    return;
  }
  if (!saves->getDeviceName().isEmpty()) m_lastDeviceName = saves->getDeviceName();
  const auto* row = m_sessionHandlers.find(key);
  if (row == m_sessionHandlers.end()) return;
  if (key != m_sessionState && m_holdTimer <= 0.0f) {
    m_holdTimer = row->data().holdTime;
    m_sessionState = key;
  }
  if (m_holdTimer > 0.0f) m_holdTimer -= timeStep;
  if (const auto* current = m_sessionHandlers.find(m_sessionState); current != m_sessionHandlers.end())
    (this->*(current->data().handler))();
}

void aLoadState::loadMenuLoadFinished(aGameEngine&, float) {
  endSession();
  const unsigned char* bytes = m_saveData.getBuffer();
  const u32 version = bytes == nullptr ? 0
                                       : (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) |
                                             (static_cast<u32>(bytes[2]) << 8) | static_cast<u32>(bytes[3]);
  if (version == aSaveGameData::SAVE_FILE_VERSION) {
    if (m_pServices != nullptr) m_pServices->loadGameData(m_saveData.getBuffer(), aSaveGameData::SAVE_FILE_SIZE);
    m_menuState = LoadMenuFinished;
  } else {
    m_menuState = LoadMenuWrongVersion;
  }
}

void aLoadState::loadMenuFinished(aGameEngine& engine, float) {
  endSession();
  engine.popState(*this);
}

void aLoadState::wrongVersion(aGameEngine&, float) {
  showDialog(text(WRONG_VERSION_TITLE), text(MESSAGE_WRONG_SAVE_VERSION), text(OK_TEXT_CONTINUE), kToken(), true,
             false, DialogOk);
  if (okPressed()) m_menuState = LoadMenuFinished;
}

void aLoadState::deleteMessage(const kToken& body, float timeStep) {
  m_messageTimer += timeStep;
  if (m_messageTimer > 2.0f) {
    endSession();
    m_menuState = LoadMenuStartLoad;
    m_fileChosen = false;
    m_messageTimer = 0.0f;
    return;
  }
  showDialog(text(DELETE_FILE), text(body), kToken(), kToken(), false, false, DialogWait);
}

void aLoadState::loadMenuFileDeleteSuccess(aGameEngine&, float timeStep) { deleteMessage(DELETE_FILE_SUCCESS, timeStep); }
void aLoadState::loadMenuFileDeleteFail(aGameEngine&, float timeStep) { deleteMessage(DELETE_FILE_FAIL, timeStep); }

void aLoadState::loadMenuSelectFile(aGameEngine&, float) {
  endSession();
  if (m_fileChosen) m_menuState = LoadMenuFinished;
}

void aLoadState::loadMenuReturnToWiiMenu(aGameEngine&, float) {
  endSession();
  kErrorSystemWii::returnToMenu();
}

void aLoadState::loadMenuDeleteSelection(aGameEngine&, float) {
  if (optionTriggered()) {
    m_menuState = LoadMenuProcessing;
    return;
  }
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  const s32 slot = m_pServices != nullptr ? m_pServices->getSaveGameSlot() : -1;
  if (m_fileChosen && saves != nullptr && slot >= 0 && saves->slotExists(static_cast<u32>(slot))) {
    showDialog(text(DELETE_FILE), text(CONFIRM_DELETE_FILE_BODY), text(OK_TEXT_YES), text(CANCEL_TEXT_NO), true, true,
               DialogOkCancel);
    if (okPressed()) {
      endSession();
      saves->doLotCheckClearFileThanks(static_cast<u32>(slot));
      m_messageTimer = 0.0f;
      m_menuState = LoadMenuShowDeletingSelection;
      m_fileChosen = false;
    } else if (cancelPressed()) {
      m_fileChosen = false;
    }
    return;
  }
  if (m_fileChosen) {
    m_fileChosen = false;
    return;
  }
  // One text a slot: the dash stands in for a missing file's description rather than replacing
  // it in the same frame.
  updateSlotDescriptions(&kLoadEmptySlotText);
  showDialog(text(DELETE_FILE), kToken(), kToken(), kToken(), false, false, DialogFileDelete);
}

void aLoadState::loadMenuShowDeletingSelection(aGameEngine&, float timeStep) {
  m_messageTimer += timeStep;
  if (m_messageTimer > 3.0f) {
    m_messageTimer = 0.0f;
    m_menuState = LoadMenuStartLoad;
    return;
  }
  showDialog(text(DELETE_FILE), text(DELETING_FILE_BODY), kToken(), kToken(), false, false, DialogWait);
}

// --- session states ---

void aLoadState::saveHandlerPlatformCannotSaveError() {
  showDialog(text(LOAD_ERROR_TITLE), text(LOAD_MESSAGE_NO_SAVE_DEVICE), text(OK_TEXT_DONTSAVE), kToken(), true, false,
             DialogOk);
}

void aLoadState::saveHandlerNotEnoughMemory() {
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectOk();
}

void aLoadState::saveHandlerCorrupt() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  showDialog(text(LOAD_FAILED_TITLE), withDevice(LOAD_MESSAGE_CORRUPT, saves ? saves->getDeviceName() : kToken()),
             text(OK_TEXT_OK), kToken(), true, false, DialogOk);
  if (okPressed()) m_menuState = LoadMenuSelectFile;
}

void aLoadState::saveHandlerUnformatted() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  showDialog(text(LOAD_ERROR_TITLE), withDevice(MESSAGE_UNFORMATTED, saves ? saves->getDeviceName() : kToken()),
             text(OK_TEXT_OK), text(CANCEL_TEXT_RETRY), true, true, DialogOkCancel);
  if (okPressed()) {
    m_menuState = LoadMenuSelectFile;
  } else if (cancelPressed()) {
    m_menuState = LoadMenuStartLoad;
  }
}

void aLoadState::saveHandlerDeviceRemoved() {
  showDialog(text(LOAD_ERROR_TITLE), withDevice(LOAD_MESSAGE_CARD_REMOVED, m_lastDeviceName), text(OK_TEXT_OK),
             kToken(), true, false, DialogOk);
  if (!okPressed()) return;
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectOk();
  m_menuState = LoadMenuStartLoad;
}

void aLoadState::saveHandlerDeviceInvalid() {
  showDialog(text(INVALID_DEVICE_TITLE), text(LOAD_MESSAGE_DEVICE_INVALID), text(OK_TEXT_RETRY),
             text(CANCEL_TEXT_CONTINUE), true, true, DialogOkCancel);
  if (okPressed()) {
    m_menuState = LoadMenuStartLoad;
  } else if (cancelPressed()) {
    m_menuState = LoadMenuFinished;
  }
}

void aLoadState::saveHandlerPromptForOverwriting() {
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectYesNo(false);
}

void aLoadState::saveHandlerMenuPromptDeleteFile() {
  showDialog(text(CORRUPT_FILE_TITLE), text(CORRUPT_FILE_BODY), text(CONTINUE_NO_LOAD), text(DELETE_FILE), true, true,
             DialogOkCancel);
  if (okPressed()) {
    m_menuState = LoadMenuFinished;
  } else if (cancelPressed()) {
    if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectYesNo(true);
  }
}

void aLoadState::saveHandlerMenuConfirmDeleteFile() {
  showDialog(text(DELETE_FILE), text(CONFIRM_DELETE_FILE_BODY), text(OK_TEXT_YES), text(CANCEL_TEXT_NO), true, true,
             DialogOkCancel);
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (okPressed()) {
    if (saves != nullptr) saves->selectYesNo(true);
  } else if (cancelPressed()) {
    if (saves != nullptr) saves->selectYesNo(false);
    m_fileChosen = false;
  }
}

void aLoadState::saveHandlerMenuSelectDevice() {
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  ktArray<kToken> devices;
  if (saves != nullptr) saves->getDeviceList(devices);
  if (devices.getCount() > 0) {
    saves->selectDevice(0);
    return;
  }
  showDialog(text(NO_DEVICE_TITLE), text(LOAD_MESSAGE_NO_SAVE_DEVICE), text(OK_TEXT_DONTSAVE), kToken(), true, false,
             DialogOk);
  if (okPressed()) m_menuState = LoadMenuSelectFile;
}

void aLoadState::saveHandlerMenuSelectSlot() {
  if (!m_fileChosen) {
    updateSlotDescriptions();
    showDialog(text(LOAD_FILE_SLOT_SELECT_TITLE), kToken(), kToken(), kToken(), false, false, DialogFileLoad);
    return;
  }
  m_selectedSlot = m_pServices != nullptr ? m_pServices->getSaveGameSlot() : aSaveGameData::INVALID_SAVE_SLOT;
  if (m_selectedSlot < 0) return;
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (saves == nullptr) return;
  const u32 slot = static_cast<u32>(m_selectedSlot);
  if (saves->slotExists(slot)) {
    saves->requestLoad(slot, m_saveData.getBuffer(), aSaveGameData::SAVE_FILE_SIZE);
    return;
  }
  const u32 space = saves->isSpaceAvailable(slot, aSaveGameData::SAVE_FILE_SIZE);
  if (space != 0) {
    showDialog(text(NO_SPACE_TITLE), text(space == 2 ? LOAD_MESSAGE_NO_INODES : MESSAGE_NO_NEW_FILE),
               text(OK_TEXT_CONTINUE_WITHOUT_SAVING), text(CANCEL_TEXT_RETURN_WII_MENU), true, true, DialogOkCancel);
    if (okPressed()) {
      m_pServices->setSaveGameSlot(aSaveGameData::INVALID_SAVE_SLOT);
      m_menuState = LoadMenuFinished;
    } else if (cancelPressed()) {
      m_pServices->setSaveGameSlot(aSaveGameData::INVALID_SAVE_SLOT);
      m_menuState = LoadMenuReturnToWiiMenu;
    }
    return;
  }
  showDialog(text(NO_EXISTING_SAVE_TITLE), text(MESSAGE_NO_SAVES), text(MAIN_MENU_BACK), text(OK_TEXT_CONTINUE), true,
             true, DialogOkCancel);
  if (okPressed()) {
    m_fileChosen = false;
    m_menuState = LoadMenuStartLoad;
  } else if (cancelPressed()) {
    m_menuState = LoadMenuFinished;
  }
}

void aLoadState::saveHandlerInfoInitialising() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  showDialog(text(INITIALISING_TITLE), withDevice(INFO_INITIALISING, saves ? saves->getDeviceName() : kToken()),
             kToken(), kToken(), false, false, DialogWait);
}

void aLoadState::saveHandlerInfoLoading() {
  showDialog(text(LOADING_TITLE), text(INFO_LOADING), kToken(), kToken(), false, false, DialogWait);
}

void aLoadState::saveHandlerMenuDeletingFile() {
  showDialog(text(DELETE_FILE), text(DELETING_FILE_BODY), kToken(), kToken(), false, false, DialogWait);
}

void aLoadState::saveHandlerLoadSuccessful() {
  showDialog(text(SUCCESS_TITLE), text(TEMP_LOAD_SUCCESSFUL), kToken(), kToken(), false, false, DialogWait);
}

// --- drawing, focus, events ---

void aLoadState::render(const aGameEngine& engine) {
  aGameState* below = engine.getParentState(*this);
  if (below != nullptr && below->isReadyToRender()) below->render(engine);
  if (m_pPresentation != nullptr && m_pPresentation->isPresentationLoaded()) m_pPresentation->render();
}

void aLoadState::onDefocus(const aGameEngine&) {
  if (m_menuState != LoadMenuFinished || m_pMenuPresentation == nullptr) return;
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::button(), kGuiPressEvent::accept());
  args.setArgumentValue(kGuiParams::channel(), 0u);
  m_pMenuPresentation->fireEvent(kGuiEvent(kGuiPressEvent::name(), args));
  m_pMenuPresentation->setHandleInput(true);
}

bool aLoadState::onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  return answerUnplugOrSignInChange(engine, event);
}
