#pragma once
// The message box: a backing panel with a title, a body and up to two answer buttons (OK and
// Cancel) that the pointer focuses. It holds no text of its own: the owner fills it with
// events after activate, in the order title, body, OK or hide OK, Cancel or hide Cancel, then
// fades it in with the focus event; the answer comes back as one of the two press events.
// Texts keep their last value; a hidden button stays hidden until its show event comes again.
#include "engine/core/Foundation/kToken.h"
#include "game/Presentations/aBasePresentation.h"

class aPromptPresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;    // "prompt"
  static const kToken cTitleEvent;          // "titleEvent": "propertyValue" is the title
  static const kToken cBodyEvent;           // "bodyEvent": "propertyValue" is the body
  static const kToken cOkEvent;             // "okEvent": shows OK, "propertyValue" its label
  static const kToken cCancelEvent;         // "cancelEvent": shows Cancel, "propertyValue" its label
  static const kToken cHideOkEvent;         // "hideOkEvent"
  static const kToken cHideCancelEvent;     // "hideCancelEvent"
  static const kToken cFocusEvent;          // "focusEvent": fades in over 0.2 s
  static const kToken cDefocusEvent;        // "defocusEvent": fades out over 0.2 s
  static const kToken cOkPressedEvent;      // "okPressedEvent", to the owner
  static const kToken cCancelPressedEvent;  // "cancelPressedEvent", to the owner

  aPromptPresentation();
  bool createPresentation() override;
};
