#include "game/PresentationStates/aSaveState.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SaveSystem/kSink.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameMediator.h"
#include "game/PresentationStates/aSaveAndLoadDialog.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSaveState::s_typeinfo = {"aSaveState", &aPresentationState::s_typeinfo};
const char* const aSaveState::SAVE_DESCRIPTION_FORMAT = "Quorvel Save - %u%%";

namespace {

constexpr u32 kSaveStateRenderFlags = 4;
// Session codes after which the save asked for is no longer in hand: written, over, or failed.
constexpr u32 kSaveNoLongerInHand = eSessionSaveSucceeded | eSessionOver | eSessionCannotSave | eSessionNoSpace |
                                    eSessionNoFiles | eSessionCorrupt | eSessionUnformatted | eSessionRemoved |
                                    eSessionInvalid | eSessionFormatFailed | eSessionSaveFailed;

}  // namespace

aSaveState::~aSaveState() {
  if (m_menuState != SaveQuery && m_menuState != ConfirmDontSave) kSaveSystem::setSaveInHand(false);
  aSaveAndLoadDialog::destroyScreen(m_pPresentation);
}

void aSaveState::initialise(const kToken& name, aiPresentationServices* services) {
  aPresentationState::initialise(name, services);
  const struct {
    u32 bit;
    tSessionHandler handler;
    float hold;
  } sessionRows[] = {
      {0, &aSaveState::saveHandlerPlatformCannotSaveError, 0.0f},
      {1, &aSaveState::saveHandlerNotEnoughMemory, 0.0f},
      {2, &aSaveState::saveHandlerNotEnoughFiles, 0.0f},
      {3, &aSaveState::saveHandlerCorrupt, 0.0f},
      {4, &aSaveState::saveHandlerUnformatted, 0.0f},
      {5, &aSaveState::saveHandlerDeviceRemoved, 0.0f},
      {6, &aSaveState::saveHandlerDeviceInvalid, 0.0f},
      {7, &aSaveState::saveHandlerFailedToFormat, 0.0f},
      {8, &aSaveState::saveHandlerFailedToSave, 0.0f},
      {9, &aSaveState::saveHandlerFailedToLoad, 0.0f},
      {11, &aSaveState::saveHandlerPromptForFormatting, 0.0f},
      {12, &aSaveState::saveHandlerConfirmForFormatting, 0.0f},
      {13, &aSaveState::saveHandlerPromptForOverwriting, 0.0f},
      {16, &aSaveState::saveHandlerMenuSelectDevice, 0.0f},
      {17, &aSaveState::saveHandlerMenuSelectSlot, 0.0f},
      {18, &aSaveState::saveHandlerInfoInitialising, 1.0f},
      {19, &aSaveState::saveHandlerInfoFormatting, 0.0f},
      {20, &aSaveState::saveHandlerInfoSaving, 3.0f},
      {21, &aSaveState::saveHandlerInfoLoading, 0.0f},
      {23, &aSaveState::saveHandlerTempFormatSuccessful, 0.0f},
      {24, &aSaveState::saveHandlerTempSaveSuccessful, 1.5f},
      {25, &aSaveState::saveHandlerLoadSuccessful, 0.0f},
      {27, &aSaveState::saveHandlerSessionFinished, 0.0f},
  };
  for (const auto& row : sessionRows) m_sessionHandlers.replace(1u << row.bit, tSessionRow{row.handler, row.hold});
  m_menuHandlers.replace(SaveQuery, &aSaveState::saveMenuSaveQuery);
  m_menuHandlers.replace(ConfirmDontSave, &aSaveState::saveMenuConfirmDontSave);
  m_menuHandlers.replace(StartSave, &aSaveState::saveMenuStartSave);
  m_menuHandlers.replace(SavingData, &aSaveState::saveMenuSavingData);
  m_menuHandlers.replace(SaveFinished, &aSaveState::saveMenuSaveFinished);
  m_menuHandlers.replace(SelectSlot1, &aSaveState::saveMenuSelectSlot1);
  m_menuHandlers.replace(SelectSlot2, &aSaveState::saveMenuSelectSlot2);
  m_menuHandlers.replace(ConfirmSlot, &aSaveState::saveMenuConfirmSlot);
  m_menuState = SaveQuery;
  m_buttons.clear();
  m_buttons.add(false);
  m_buttons.add(false);
  if (m_pPresentation == nullptr)
    m_pPresentation = aSaveAndLoadDialog::createScreen(kMemorySystem::whatHeap(this), this, false);
}

void aSaveState::onEvent(const kGuiEvent& event) {
  if (event.getName() == aSaveAndLoadPresentation::cOkPressedEvent) {
    m_buttons[0] = true;
  } else if (event.getName() == aSaveAndLoadPresentation::cCancelPressedEvent) {
    m_buttons[1] = true;
  }
}

void aSaveState::showDialog(const kToken& title, const kToken& body, const kToken& ok, const kToken& cancel,
                            const bool& showOk, const bool& showCancel, aeSaveMenuDialogType kind) {
  if (m_pPresentation == nullptr) return;
  aBasePresentation& screen = *m_pPresentation;
  aSaveAndLoadDialog::fireTexts(screen, title, body, ok, cancel, showOk, showCancel);
  screen.fireEvent(kGuiEvent(kind == DialogWait ? aSaveAndLoadPresentation::cWaitEvent
                                                : aSaveAndLoadPresentation::cPromptEvent,
                             kGuiNamedArgs()));
}

kToken aSaveState::withDevice(const kToken& key, const kToken& device) const {
  return kToken(fillFormat(text(key), kString(device.str())));
}

void aSaveState::tick(float timeStep, aGameEngine& engine) {
  // Without a screen the player cannot be asked: nothing is saved.
  if (m_pPresentation == nullptr) {
    engine.popState(*this);
    return;
  }
  if (!aSaveAndLoadDialog::runScreen(*m_pPresentation, timeStep)) return;
  if (m_firstTickCheck) {
    m_firstTickCheck = false;
    if (m_pServices == nullptr || m_pServices->getSaveGameSlot() < 0) {
      engine.popState(*this);
      return;
    }
    ktArray<kToken> cheats;
    m_pServices->getBeneficialActivatedCheats(cheats);
    const aControllerSystem* controllers = aControllerSystem::get();
    const s32 port = controllers != nullptr ? controllers->getActiveControllerPort(0) : -1;
    const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
    // No active local controller: nobody to ask, and no owner for the session.
    if (port < 0 || saves == nullptr || !saves->isUserSignedIn(static_cast<u32>(port), false) ||
        cheats.getCount() > 0) {
      engine.popState(*this);
      return;
    }
  }
  if (const auto* row = m_menuHandlers.find(m_menuState); row != m_menuHandlers.end())
    (this->*(row->data()))(engine, timeStep);
  m_buttons[0] = false;
  m_buttons[1] = false;
}

// --- menu states ---

void aSaveState::saveMenuSaveQuery(aGameEngine&, float) {
  showDialog(text(SAVE_QUERY_TITLE), text(SAVE_QUERY_BODY), text(OK_TEXT_YES), text(CANCEL_TEXT_NO), true, true,
             DialogOkCancel);
  m_pendingSessionStates.clear();
  m_showInitialising = true;
  kSaveSystem::setSaveInHand(false);
  if (okPressed()) {
    // From the player's yes, powering off waits for the record to be written.
    kSaveSystem::setSaveInHand(true);
    setMenuState(StartSave);
  } else if (cancelPressed()) {
    setMenuState(ConfirmDontSave);
  }
}

void aSaveState::saveMenuConfirmDontSave(aGameEngine&, float) {
  showDialog(text(SAVE_DONT_SAVE_TITLE), text(STATUS_TEXT_CONFIRM_DONT_SAVE), text(OK_TEXT_YES), text(CANCEL_TEXT_NO),
             true, true, DialogOkCancel);
  if (okPressed()) {
    setMenuState(SaveFinished);
  } else if (cancelPressed()) {
    setMenuState(SaveQuery);
  }
}

void aSaveState::saveMenuStartSave(aGameEngine&, float) {
  m_holdTimeLeft = 0.0f;
  if (m_showInitialising) {
    m_showInitialising = false;
    // The message names the device; an unfilled "%s" would show as written.
    showDialog(text(INITIALISING_TITLE), withDevice(INFO_INITIALISING, m_deviceName), kToken(), kToken(), false, false,
               DialogWait);
    return;
  }
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (saves != nullptr) saves->endSession();
  m_saveBuffer.seekTo(0);
  ktArray<s32> ports;
  if (const aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
  if (ports.getCount() == 0 || saves == nullptr || m_pServices == nullptr) {
    setMenuState(SaveFinished);
    return;
  }
  m_saveRequested = false;
  m_recordRefused = false;
  m_sessionState = 0;
  saves->startSaveSession(aSaveGameData::SAVE_FILE_SIZE, static_cast<u32>(m_pServices->getSaveGameSlot()),
                          static_cast<u32>(ports[0]));
  setMenuState(SavingData);
}

void aSaveState::saveMenuSavingData(aGameEngine&, float timeStep) {
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (saves == nullptr) return;
  const u32 key = aSaveAndLoadDialog::sessionState(*saves);
  if (key & kSaveNoLongerInHand) kSaveSystem::setSaveInHand(false);
  if (!saves->getDeviceName().isEmpty()) m_deviceName = saves->getDeviceName();
  const auto* row = m_sessionHandlers.find(key);
  if (row == m_sessionHandlers.end()) return;
  if (key != m_sessionState) {
    if (m_pendingSessionStates.getCount() == 0 || m_pendingSessionStates[m_pendingSessionStates.getCount() - 1] != key)
      m_pendingSessionStates.add(key);
    if (m_holdTimeLeft <= 0.0f) {
      const u32 next = m_pendingSessionStates[0];
      m_pendingSessionStates.removeAt(0);
      m_holdTimeLeft = m_sessionHandlers.find(next)->data().holdTime;
      m_sessionState = next;
    }
  }
  if (m_holdTimeLeft > 0.0f) m_holdTimeLeft -= timeStep;
  if (const auto* current = m_sessionHandlers.find(m_sessionState); current != m_sessionHandlers.end())
    (this->*(current->data().handler))();
}

void aSaveState::saveMenuSaveFinished(aGameEngine& engine, float) {
  kSaveSystem::setSaveInHand(false);
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->endSession();
  engine.popState(*this);
}

void aSaveState::saveMenuConfirmSlot(aGameEngine&, float) {
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (saves != nullptr) {
    saves->selectDevice(m_deviceIndex);
    m_deviceName = saves->getDeviceName();
  }
  setMenuState(SavingData);
}

// --- session states ---

void aSaveState::retryOrContinue(const kToken& title, const kToken& body) {
  showDialog(title, body, text(OK_TEXT_RETRY), text(CANCEL_TEXT_CONTINUE), true, true, DialogOkCancel);
  if (okPressed()) {
    if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectOk();
    setMenuState(SaveQuery);
  } else if (cancelPressed()) {
    setMenuState(SaveFinished);
  }
}

void aSaveState::acknowledge(const kToken& title, const kToken& body) {
  showDialog(title, body, text(OK_TEXT_OK), kToken(), true, false, DialogOk);
  if (!okPressed()) return;
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectOk();
  setMenuState(SaveQuery);
}

void aSaveState::yesNo(const kToken& title, const kToken& body) {
  showDialog(title, body, text(OK_TEXT_YES), text(CANCEL_TEXT_NO), true, true, DialogOkCancel);
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  if (okPressed()) {
    if (saves != nullptr) saves->selectYesNo(true);
  } else if (cancelPressed()) {
    if (saves != nullptr) saves->selectYesNo(false);
    setMenuState(SaveQuery);
  }
}

void aSaveState::saveHandlerPlatformCannotSaveError() {
  showDialog(text(SAVE_ERROR_TITLE), text(SAVE_MESSAGE_NO_SAVE_DEVICE), text(OK_TEXT_DONTSAVE), kToken(), true, false,
             DialogOk);
}

void aSaveState::saveHandlerNotEnoughMemory() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  retryOrContinue(text(NO_SPACE_TITLE), withDevice(MESSAGE_NO_SPACE, saves ? saves->getSpaceRequired() : kToken()));
}

void aSaveState::saveHandlerNotEnoughFiles() {
  retryOrContinue(text(NO_SPACE_TITLE), withDevice(SAVE_MESSAGE_NO_INODES, kToken()));
}

void aSaveState::saveHandlerCorrupt() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  acknowledge(text(SAVE_FAILED_TITLE), withDevice(SAVE_MESSAGE_CORRUPT, saves ? saves->getDeviceName() : kToken()));
}

void aSaveState::saveHandlerUnformatted() {
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectOk();
}

void aSaveState::saveHandlerDeviceRemoved() {
  acknowledge(text(SAVE_ERROR_TITLE), withDevice(SAVE_MESSAGE_CARD_REMOVED, m_deviceName));
}

void aSaveState::saveHandlerDeviceInvalid() {
  retryOrContinue(text(INVALID_DEVICE_TITLE), text(SAVE_MESSAGE_DEVICE_INVALID));
}

void aSaveState::saveHandlerFailedToFormat() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  acknowledge(text(FORMAT_ERROR_TITLE), withDevice(MESSAGE_FAILED_FORMAT, saves ? saves->getDeviceName() : kToken()));
}

void aSaveState::saveHandlerFailedToSave() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  acknowledge(text(SAVE_FAILED_TITLE), withDevice(MESSAGE_FAILED_SAVE, saves ? saves->getDeviceName() : kToken()));
}

void aSaveState::saveHandlerPromptForFormatting() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  yesNo(text(UNFORMATTED_DEVICE_TITLE), withDevice(PROMPT_FORMAT, saves ? saves->getDeviceName() : kToken()));
}

void aSaveState::saveHandlerConfirmForFormatting() {
  const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  yesNo(text(FORMAT_DEVICE_TITLE), withDevice(CONFIRM_FORMAT, saves ? saves->getDeviceName() : kToken()));
}

void aSaveState::saveHandlerPromptForOverwriting() {
  yesNo(text(SAVE_OVERWRITE_TITLE), text(PROMPT_OVERWRITE));
  if (okPressed() || cancelPressed() || !kSaveSystem::isPowerOffWaiting()) return;
  // The slot is the file being played, which the player's yes to saving chose: powering off
  // waits for that save, and nobody is left to answer the question.
  OSReport("power: the save asked for goes over the file being played without asking again\n");
  if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->selectYesNo(true);
}

void aSaveState::saveHandlerMenuSelectDevice() {
  kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
  ktArray<kToken> devices;
  if (saves != nullptr) saves->getDeviceList(devices);
  if (devices.getCount() > 0) {
    m_deviceIndex = 0;
    saves->selectDevice(0);
    m_deviceName = saves->getDeviceName();
  } else {
    showDialog(text(NO_DEVICE_TITLE), text(SAVE_MESSAGE_NO_SAVE_DEVICE), text(OK_TEXT_DONTSAVE), kToken(), true,
               false, DialogOk);
  }
}

bool aSaveState::writeRecord() {
  aGameMediator* mediator = m_pServices != nullptr ? m_pServices->getGameMediator() : nullptr;
  if (mediator == nullptr) return false;
  kSink sink;
  if (!mediator->saveData(sink, aSaveGameData::SAVE_FILE_SIZE)) return false;
  char* bytes = nullptr;
  s32 length = 0;
  sink.getBuffer(&bytes, length);
  if (bytes == nullptr || length <= 0 || !m_saveBuffer.seekTo(0) ||
      !m_saveBuffer.write(reinterpret_cast<const unsigned char*>(bytes), static_cast<u32>(length)))
    return false;
  return true;
}

void aSaveState::saveHandlerMenuSelectSlot() {
  if (m_menuState != SavingData) return;
  if (!m_saveRequested) {
    m_saveRequested = true;
    m_recordRefused = !writeRecord();
    if (!m_recordRefused) {
      aGameMediator* mediator = m_pServices->getGameMediator();
      const kString description =
          kString::format(SAVE_DESCRIPTION_FORMAT, static_cast<unsigned>(mediator->getPercentageComplete()));
      if (kSaveSystem* saves = aSaveAndLoadDialog::saveSystem()) saves->requestSave(description, m_saveBuffer.getBuffer());
    }
  }
  if (m_recordRefused) {
    // Nothing went to the save system; the player is told and asked again.
    const kSaveSystem* saves = aSaveAndLoadDialog::saveSystem();
    showDialog(text(SAVE_FAILED_TITLE), withDevice(MESSAGE_FAILED_SAVE, saves ? saves->getDeviceName() : kToken()),
               text(OK_TEXT_OK), kToken(), true, false, DialogOk);
    if (okPressed()) setMenuState(SaveQuery);
  }
}

void aSaveState::saveHandlerInfoInitialising() {
  showDialog(text(INITIALISING_TITLE), withDevice(INFO_INITIALISING, m_deviceName), kToken(), kToken(), false, false,
             DialogWait);
}

void aSaveState::saveHandlerInfoFormatting() {
  showDialog(text(FORMATTING_TITLE), text(INFO_FORMATTING), kToken(), kToken(), false, false, DialogWait);
}

void aSaveState::saveHandlerInfoSaving() {
  showDialog(text(SAVE_SAVING_TITLE), text(INFO_SAVING), kToken(), kToken(), false, false, DialogWait);
}

void aSaveState::saveHandlerTempFormatSuccessful() {
  showDialog(text(SUCCESS_TITLE), text(TEMP_FORMAT_SUCCESSFUL), kToken(), kToken(), false, false, DialogWait);
}

void aSaveState::saveHandlerTempSaveSuccessful() {
  showDialog(text(SUCCESS_TITLE), text(SAVE_SUCCESSFUL_BODY), kToken(), kToken(), false, false, DialogWait);
}

void aSaveState::saveHandlerSessionFinished() {
  if (m_menuState == SavingData) setMenuState(SaveFinished);
}

// --- drawing, focus, events ---

void aSaveState::render(const aGameEngine& engine) {
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kSaveStateRenderFlags, 0);
  renderer.endRender();
  kRenderer::s_inRender = false;
  aGameState* below = engine.getParentState(*this);
  if (below != nullptr && below->isReadyToRender()) below->render(engine);
  if (m_pPresentation != nullptr && m_pPresentation->isPresentationLoaded()) m_pPresentation->render();
}

void aSaveState::onFocus(aGameEngine& engine) {
  aPresentationState::onFocus(engine);
  if (kInputSystem* input = kInputSystem::get()) input->enablePointerOnAllControllers();
}

void aSaveState::onDefocus(const aGameEngine& engine) {
  aPresentationState::onDefocus(engine);
  if (kInputSystem* input = kInputSystem::get()) input->disablePointerOnAllControllers();
}

bool aSaveState::onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  return answerUnplugOrSignInChange(engine, event);
}
