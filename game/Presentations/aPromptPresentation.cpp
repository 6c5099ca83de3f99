#include "game/Presentations/aPromptPresentation.h"

#include "engine/core/GuiSystem/kGuiScene.h"
#include "game/Presentations/aScreenBuild.h"

const kToken aPromptPresentation::cPresentationName("prompt");
const kToken aPromptPresentation::cTitleEvent("titleEvent");
const kToken aPromptPresentation::cBodyEvent("bodyEvent");
const kToken aPromptPresentation::cOkEvent("okEvent");
const kToken aPromptPresentation::cCancelEvent("cancelEvent");
const kToken aPromptPresentation::cHideOkEvent("hideOkEvent");
const kToken aPromptPresentation::cHideCancelEvent("hideCancelEvent");
const kToken aPromptPresentation::cFocusEvent("focusEvent");
const kToken aPromptPresentation::cDefocusEvent("defocusEvent");
const kToken aPromptPresentation::cOkPressedEvent("okPressedEvent");
const kToken aPromptPresentation::cCancelPressedEvent("cancelPressedEvent");

aPromptPresentation::aPromptPresentation()
    : aBasePresentation(cPresentationName, aScreenBuild::flatCamera(), true) {}

bool aPromptPresentation::createPresentation() {
  aScreenBuild::tDialog dialog;
  kGuiText* body = nullptr;
  if (aScreenBuild::createDialogSlide(m_presentation, 210.0f, cTitleEvent, dialog))
    body = aScreenBuild::createDialogBody(m_presentation, cBodyEvent);
  if (body == nullptr) return createCursorSlide();
  kGuiSlide* slide = dialog.slide;
  // The whole prompt fades: it is invisible until the focus event.
  slide->setAlpha(0.0f);
  aHudBuild::insert(*slide, aHudBuild::cInitialState, aScreenBuild::fadeHandlers(cFocusEvent, cDefocusEvent));
  body->setLocalScale(kVectorF3(1.1f, 1.1f, 1.1f));
  slide->addChild(body);
  aScreenBuild::addDialogButtons(m_presentation, *slide, cOkEvent, cOkPressedEvent, cHideOkEvent, cCancelEvent,
                                 cCancelPressedEvent, cHideCancelEvent);
  return createCursorSlide();
}
