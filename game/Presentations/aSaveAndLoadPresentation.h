#pragma once
// The save and load menus' screen: a backing panel with a title and three groups of which the
// owner shows one at a time: a question with OK and Cancel, a waiting message with a looping
// animation, and three file slots with a hint line. Showing a group hides the other two and
// stops their events, so a hidden button can never be pressed. Pointer driven, on the first
// active controller.
#include "engine/core/Foundation/kToken.h"
#include "game/Presentations/aBasePresentation.h"

class kGuiGroup;
class kGuiTimeline;

class aSaveAndLoadPresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;   // "saveAndLoad"
  static const kToken cTitleEvent;         // "titleEvent": "propertyValue" is the title
  static const kToken cBodyEvent;          // "bodyEvent": the message of the question and wait groups
  static const kToken cOkEvent;            // "okEvent": shows OK, "propertyValue" its label
  static const kToken cCancelEvent;        // "cancelEvent"
  static const kToken cHideOkEvent;        // "hideOkEvent"
  static const kToken cHideCancelEvent;    // "hideCancelEvent"
  static const kToken cPromptEvent;        // "promptEvent": the question group only
  static const kToken cWaitEvent;          // "waitEvent": the wait group only
  static const kToken cFileEvent;          // "fileEvent": the file group only
  static const kToken cFile1SetTextEvent;  // "file1SetTextEvent": "propertyValue" is the slot's label
  static const kToken cFile2SetTextEvent;  // "file2SetTextEvent"
  static const kToken cFile3SetTextEvent;  // "file3SetTextEvent"
  static const kToken cHintEvent;          // "hintEvent": "propertyValue" is the file group's hint
  static const kToken cFocusEvent;         // "focusEvent": fades the backing in
  static const kToken cDefocusEvent;       // "defocusEvent": fades it out
  static const kToken cOkPressedEvent;     // the five answers, to the owner
  static const kToken cCancelPressedEvent;
  static const kToken cFile1PressedEvent;
  static const kToken cFile2PressedEvent;
  static const kToken cFile3PressedEvent;
  static const kToken cWaitAnimationName;  // "waitAnim"

  aSaveAndLoadPresentation();
  bool createPresentation() override;

  kGuiGroup* createPromptGroup();
  kGuiGroup* createWaitGroup();
  kGuiGroup* createFileGroup();

 private:
  kGuiTimeline relayHandlers(kGuiGroup* const (&groups)[3]);
};
