#include "game/Presentations/aSaveAndLoadPresentation.h"

#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "game/Presentations/aScreenBuild.h"
#include "game/Presentations/aWidgets.h"

const kToken aSaveAndLoadPresentation::cPresentationName("saveAndLoad");
const kToken aSaveAndLoadPresentation::cTitleEvent("titleEvent");
const kToken aSaveAndLoadPresentation::cBodyEvent("bodyEvent");
const kToken aSaveAndLoadPresentation::cOkEvent("okEvent");
const kToken aSaveAndLoadPresentation::cCancelEvent("cancelEvent");
const kToken aSaveAndLoadPresentation::cHideOkEvent("hideOkEvent");
const kToken aSaveAndLoadPresentation::cHideCancelEvent("hideCancelEvent");
const kToken aSaveAndLoadPresentation::cPromptEvent("promptEvent");
const kToken aSaveAndLoadPresentation::cWaitEvent("waitEvent");
const kToken aSaveAndLoadPresentation::cFileEvent("fileEvent");
const kToken aSaveAndLoadPresentation::cFile1SetTextEvent("file1SetTextEvent");
const kToken aSaveAndLoadPresentation::cFile2SetTextEvent("file2SetTextEvent");
const kToken aSaveAndLoadPresentation::cFile3SetTextEvent("file3SetTextEvent");
const kToken aSaveAndLoadPresentation::cHintEvent("hintEvent");
const kToken aSaveAndLoadPresentation::cFocusEvent("focusEvent");
const kToken aSaveAndLoadPresentation::cDefocusEvent("defocusEvent");
const kToken aSaveAndLoadPresentation::cOkPressedEvent("okPressedEvent");
const kToken aSaveAndLoadPresentation::cCancelPressedEvent("cancelPressedEvent");
const kToken aSaveAndLoadPresentation::cFile1PressedEvent("file1PressedEvent");
const kToken aSaveAndLoadPresentation::cFile2PressedEvent("file2PressedEvent");
const kToken aSaveAndLoadPresentation::cFile3PressedEvent("file3PressedEvent");
const kToken aSaveAndLoadPresentation::cWaitAnimationName("waitAnim");

namespace {

// A group that shows nothing and hears nothing until its group event.
kGuiGroup* saveAndLoadHiddenGroup(kGuiPresentation& p) {
  kGuiGroup* group = p.createGroup(kToken());
  if (group == nullptr) return nullptr;
  group->setVisible(false);
  group->setEventEnabled(false);
  return group;
}

// Sets the target's property from the event's "propertyValue".
kGuiSetPropertyToParameterAction saveAndLoadCopyTo(const kGuiObject* target, const kToken& property) {
  return kGuiSetPropertyToParameterAction(target->getName(), property, kGuiParams::propertyValue(),
                                          kGuiActions::setPropertyDefaultChannel(),
                                          kGuiActions::setPropertyDefaultScalar());
}

}  // namespace

// The owner sets a dialog up before it picks the group that shows it, and slot labels may
// change while the file list is hidden; a group that hears no events would lose all of that.
// So the always-listening slide passes texts, labels and the buttons' show and hide on to
// the groups' objects, and a hidden group still keeps its buttons from being pressed.
kGuiTimeline aSaveAndLoadPresentation::relayHandlers(kGuiGroup* const (&groups)[3]) {
  kGuiTimeline relay;
  kGuiGroup* question = groups[0];
  kGuiGroup* wait = groups[1];
  kGuiGroup* files = groups[2];
  kGuiActionList body;
  if (question != nullptr && question->getChildCount() > 0)
    body.addAction(saveAndLoadCopyTo(question->getChildAt(0), kGuiProperties::string()));
  if (wait != nullptr && wait->getChildCount() > 0)
    body.addAction(saveAndLoadCopyTo(wait->getChildAt(0), kGuiProperties::string()));
  relay.addEventHandler(kGuiEventHandler(cBodyEvent, body));
  // A dialog button: the button, then its label.
  const auto addButton = [&relay](const kGuiObject* button, const kToken& show, const kToken& hide) {
    if (button == nullptr || button->getChildCount() == 0) return;
    relay.addEventHandler(kGuiEventHandler(
        show, kGuiActionList(aMainMenuBuild::set(button->getName(), kGuiProperties::visible(), true),
                             saveAndLoadCopyTo(button->getChildAt(0), kGuiProperties::string()))));
    if (!hide.isEmpty())
      relay.addEventHandler(kGuiEventHandler(
          hide, kGuiActionList(aMainMenuBuild::set(button->getName(), kGuiProperties::visible(), false))));
  };
  if (question != nullptr && question->getChildCount() == 3) {
    addButton(question->getChildAt(1), cOkEvent, cHideOkEvent);
    addButton(question->getChildAt(2), cCancelEvent, cHideCancelEvent);
  }
  if (files != nullptr && files->getChildCount() == 4) {
    const kToken* setTexts[3] = {&cFile1SetTextEvent, &cFile2SetTextEvent, &cFile3SetTextEvent};
    for (u32 i = 0; i < 3; ++i) addButton(files->getChildAt(i), *setTexts[i], kToken());
    relay.addEventHandler(
        kGuiEventHandler(cHintEvent, kGuiActionList(saveAndLoadCopyTo(files->getChildAt(3), kGuiProperties::string()))));
  }
  return relay;
}

aSaveAndLoadPresentation::aSaveAndLoadPresentation()
    : aBasePresentation(cPresentationName, aScreenBuild::flatCamera(), true) {}

bool aSaveAndLoadPresentation::createPresentation() {
  setControllerFilter(0);
  aScreenBuild::tDialog dialog;
  if (!aScreenBuild::createDialogSlide(m_presentation, 240.0f, cTitleEvent, dialog)) return createCursorSlide();
  kGuiSlide* slide = dialog.slide;
  // Only the backing fades; the groups show as the owner picks them.
  dialog.backing->setAlpha(0.0f);
  aHudBuild::insert(*dialog.backing, aHudBuild::cInitialState,
                    aScreenBuild::fadeHandlers(cFocusEvent, cDefocusEvent));

  kGuiGroup* groups[3] = {createPromptGroup(), createWaitGroup(), createFileGroup()};
  const kToken* events[3] = {&cPromptEvent, &cWaitEvent, &cFileEvent};
  kGuiTimeline shown = relayHandlers(groups);
  for (s32 e = 0; e < 3; ++e) {
    kGuiActionList actions;
    for (s32 g = 0; g < 3; ++g) {
      if (groups[g] == nullptr) continue;
      actions.addAction(aMainMenuBuild::set(groups[g]->getName(), kGuiProperties::visible(), e == g));
      actions.addAction(aMainMenuBuild::set(groups[g]->getName(), kGuiProperties::eventEnabled(), e == g));
    }
    shown.addEventHandler(kGuiEventHandler(*events[e], actions));
  }
  aHudBuild::insert(*slide, aHudBuild::cInitialState, shown);
  for (kGuiGroup* group : groups)
    if (group != nullptr) slide->addChild(group);
  return createCursorSlide();
}

kGuiGroup* aSaveAndLoadPresentation::createPromptGroup() {
  kGuiGroup* group = saveAndLoadHiddenGroup(m_presentation);
  kGuiText* question = aScreenBuild::createDialogBody(m_presentation, kToken());
  if (group == nullptr || question == nullptr) return group;
  group->addChild(question);
  aScreenBuild::addDialogButtons(m_presentation, *group, cOkEvent, cOkPressedEvent, cHideOkEvent, cCancelEvent,
                                 cCancelPressedEvent, cHideCancelEvent);
  return group;
}

kGuiGroup* aSaveAndLoadPresentation::createWaitGroup() {
  kGuiGroup* group = saveAndLoadHiddenGroup(m_presentation);
  kGuiText* message = aScreenBuild::createDialogBody(m_presentation, kToken());
  kGuiModel* wait = m_presentation.createModel(aHudBuild::hudTemplate("WAIT", cWaitAnimationName), kToken());
  if (group == nullptr || message == nullptr || wait == nullptr) return group;
  wait->setLocalScale(kVectorF3(3.0f, 3.0f, 3.0f));
  wait->setLocalTranslate(kVectorF3(0.0f, -1.0f, -140.0f));
  aHudBuild::insert(*wait, aHudBuild::cInitialState,
                    aMainMenuBuild::at0(kGuiActionList(kGuiPlayAnimationAction(
                        aHudBuild::self(), cWaitAnimationName, true, true, false,
                        kGuiActions::playAnimationDefaultTimeScale()))));
  group->addChild(message);
  group->addChild(wait);
  return group;
}

kGuiGroup* aSaveAndLoadPresentation::createFileGroup() {
  kGuiGroup* group = saveAndLoadHiddenGroup(m_presentation);
  if (group == nullptr) return nullptr;
  const struct {
    const char* label;
    const kToken& setText;
    const kToken& pressed;
    float z;
  } files[] = {{"File 1", cFile1SetTextEvent, cFile1PressedEvent, 65.0f},
               {"File 2", cFile2SetTextEvent, cFile2PressedEvent, -18.0f},
               {"File 3", cFile3SetTextEvent, cFile3PressedEvent, -105.0f}};
  for (const auto& f : files) {
    kGuiInputButton* button =
        aWidgets::createDialogButton(m_presentation, kToken(f.label), f.setText, f.pressed, kToken(), false);
    if (button == nullptr) continue;
    button->setLocalTranslate(kVectorF3(0.0f, -1.0f, f.z));
    group->addChild(button);
  }
  kGuiText* hint = aHudBuild::createText(m_presentation, kString(), 30.0f);
  if (hint == nullptr) return group;
  aHudBuild::whiteOnBlack(*hint);
  hint->setTextAlignmentMask(8);
  hint->setLocalTranslate(kVectorF3(140.0f, -1.0f, -160.0f));
  group->addChild(hint);
  return group;
}
