#pragma once
// What the save and load states share about their save-and-load screen and the save system:
// making the screen, bringing it up, the texts and buttons of a dialog, and the session state
// the save system reports.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aBasePresentation;
class kABCHeap;
class kSaveSystem;
class kiGuiEventListener;

class aSaveAndLoadDialog {
 public:
  // A new screen, built and loading, with the listener registered for OK and Cancel (and the
  // three file buttons when asked); null when no save-and-load screen is registered.
  static aBasePresentation* createScreen(kABCHeap& heap, kiGuiEventListener* listener, bool fileButtons);
  // Unloads and deletes it.
  static void destroyScreen(aBasePresentation* screen);
  // Activates a loaded screen the first time (with its focus event) and ticks it; false while
  // it is still loading.
  static bool runScreen(aBasePresentation& screen, float timeStep);
  // Title and body when not empty, then each button: shown with its text (when it has one) or
  // hidden.
  static void fireTexts(aBasePresentation& screen, const kToken& title, const kToken& body, const kToken& ok,
                        const kToken& cancel, bool showOk, bool showCancel);
  static void fireText(aBasePresentation& screen, const kToken& event, const kString& text);

  static kSaveSystem* saveSystem();
  // The session state without the error-kind bits (the top four) a failure carries.
  static u32 sessionState(kSaveSystem& saves);
};
