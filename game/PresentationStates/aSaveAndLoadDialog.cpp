#include "game/PresentationStates/aSaveAndLoadDialog.h"

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"

namespace {
constexpr u32 kSaveErrorKindBits = 0xF0000000u;
}  // namespace

aBasePresentation* aSaveAndLoadDialog::createScreen(kABCHeap& heap, kiGuiEventListener* listener, bool fileButtons) {
  aBasePresentation* screen =
      aPresentationCreators::create(aPresentationCreators::SAVE_AND_LOAD_PRESENTATION, heap, 0, false);
  if (screen == nullptr) return nullptr;
  screen->createPresentation();
  screen->loadPresentation();
  screen->registerEventListener(aSaveAndLoadPresentation::cOkPressedEvent, listener);
  screen->registerEventListener(aSaveAndLoadPresentation::cCancelPressedEvent, listener);
  if (fileButtons) {
    screen->registerEventListener(aSaveAndLoadPresentation::cFile1PressedEvent, listener);
    screen->registerEventListener(aSaveAndLoadPresentation::cFile2PressedEvent, listener);
    screen->registerEventListener(aSaveAndLoadPresentation::cFile3PressedEvent, listener);
  }
  return screen;
}

void aSaveAndLoadDialog::destroyScreen(aBasePresentation* screen) {
  if (screen == nullptr) return;
  if (screen->isPresentationLoaded()) screen->unloadPresentation();
  delete screen;
}

bool aSaveAndLoadDialog::runScreen(aBasePresentation& screen, float timeStep) {
  if (!screen.isPresentationLoaded()) return false;
  if (!screen.isActive()) {
    screen.activate();
    screen.fireEvent(kGuiEvent(aSaveAndLoadPresentation::cFocusEvent, kGuiNamedArgs()));
  }
  screen.tick(timeStep);
  return true;
}

void aSaveAndLoadDialog::fireText(aBasePresentation& screen, const kToken& event, const kString& text) {
  screen.fireEvent(kGuiEvent(event, kGuiNamedArgs(kGuiParams::propertyValue(), text)));
}

void aSaveAndLoadDialog::fireTexts(aBasePresentation& screen, const kToken& title, const kToken& body,
                                   const kToken& ok, const kToken& cancel, bool showOk, bool showCancel) {
  if (!title.isEmpty()) fireText(screen, aSaveAndLoadPresentation::cTitleEvent, kString(title.str()));
  if (!body.isEmpty()) fireText(screen, aSaveAndLoadPresentation::cBodyEvent, kString(body.str()));
  if (!showOk) {
    screen.fireEvent(kGuiEvent(aSaveAndLoadPresentation::cHideOkEvent, kGuiNamedArgs()));
  } else if (!ok.isEmpty()) {
    fireText(screen, aSaveAndLoadPresentation::cOkEvent, kString(ok.str()));
  }
  if (!showCancel) {
    screen.fireEvent(kGuiEvent(aSaveAndLoadPresentation::cHideCancelEvent, kGuiNamedArgs()));
  } else if (!cancel.isEmpty()) {
    fireText(screen, aSaveAndLoadPresentation::cCancelEvent, kString(cancel.str()));
  }
}

kSaveSystem* aSaveAndLoadDialog::saveSystem() { return ktSingleton<kSaveSystem>::get(); }

u32 aSaveAndLoadDialog::sessionState(kSaveSystem& saves) { return saves.getSessionState() & ~kSaveErrorKindBits; }
