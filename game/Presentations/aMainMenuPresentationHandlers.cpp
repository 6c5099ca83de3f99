// The menu's answers to the game: music, unlocks, stored options and the reset, all held by
// the background's one permanent state.
#include <initializer_list>
#include <utility>

#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"

namespace {

// An action built from its name whose arguments come from the event's, argument by argument.
kGuiAction mainMenuFromEvent(const kToken& action, const kToken& target,
                             std::initializer_list<std::pair<const kToken*, const kToken*>> bindings) {
  kGuiNamedArgs args;
  for (const auto& binding : bindings) args.setArgumentValueToParameter(*binding.first, *binding.second);
  return kGuiAction(action, target, args);
}

// "enableToggleState" with the event's "propertyValue" and "enabled".
kGuiAction mainMenuEnableToggleFromEvent(const kToken& target) {
  return mainMenuFromEvent(
      kGuiActions::enableToggleStateName(), target,
      {{&kGuiParams::toggleState(), &kGuiParams::propertyValue()}, {&kGuiParams::enabled(), &kGuiParams::enabled()}});
}

kGuiEventHandler mainMenuOn(const kToken& event, const kGuiActionList& actions, const kToken& value = kToken(),
                            const kToken& enabled = kToken()) {
  kGuiEventHandler handler(event, actions);
  if (!value.isEmpty()) handler.setArgumentFilter(kGuiParams::propertyValue(), value);
  if (!enabled.isEmpty()) handler.setArgumentFilter(kGuiParams::enabled(), enabled);
  return handler;
}

// An object of that name unlocked: back to its first state and switched on.
kGuiActionList mainMenuUnlock(const kToken& object) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  return kGuiActionList(enter(object, cInitialState), setEnabled(object, true));
}

const kToken cMainMenuTrue("true");
const kToken cMainMenuFalse("false");

}  // namespace

void aMainMenuPresentation::createMusicEventHandlers(kGuiTimeline& timeline) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  timeline.addEventHandler(mainMenuOn(
      cMusicEvent,
      kGuiActionList(kGuiPlayMusicAction(cAmbientMusicPath, true, true), kGuiPlayMusicAction(cMusicPath, true, false)),
      kToken(), cMainMenuTrue));
  // An empty stream only stops its channel.
  timeline.addEventHandler(mainMenuOn(
      cMusicEvent,
      kGuiActionList(kGuiPlayMusicAction(kTokenPath(), true, true), kGuiPlayMusicAction(kTokenPath(), true, false)),
      kToken(), cMainMenuFalse));
}

void aMainMenuPresentation::createUnlockEventHandlers(kGuiTimeline& timeline) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  timeline.addEventHandler(
      mainMenuOn(cChapterUnlockEvent, kGuiActionList(mainMenuEnableToggleFromEvent(cChapterToggle))));
  timeline.addEventHandler(mainMenuOn(
      cChapterUnlockEvent, kGuiActionList(kGuiSetToggleStateAction(cChapterToggle, cC1)), cC1, cMainMenuTrue));
  for (int i = 0; i < cMissionCount; ++i)
    timeline.addEventHandler(mainMenuOn(cMissionUnlockEvent, mainMenuUnlock(cMissionButton[i]), cMissionToken[i]));

  // With the last mission open, play has nothing left: missions takes the focus.
  kGuiActionList last(enter(cPlayButton, kGuiInputButton::cDisabledState), setFocused(cPlayButton, false),
                      enter(cMissionsButton, kGuiInputButton::cRefocusedState), setFocused(cMissionsButton, true),
                      enter(cOptionsButton, kGuiInputButton::cDefocusedState), setFocused(cOptionsButton, false),
                      enter(cExtrasButton, kGuiInputButton::cDefocusedState));
  last.addAction(setFocused(cExtrasButton, false));
  timeline.addEventHandler(mainMenuOn(cMissionUnlockEvent, last, cMissionToken[cMissionCount - 1]));

  for (const kToken& game : cMiniGameToken)
    timeline.addEventHandler(mainMenuOn(cMiniGameUnlockEvent, mainMenuUnlock(game), game));
  timeline.addEventHandler(mainMenuOn(cMiniGameUnlockEvent, kGuiActionList(enter(cClassicButton, cInitialState))));
  timeline.addEventHandler(mainMenuOn(cFMVUnlockEvent, kGuiActionList(enter(cFirstFMVButton, cInitialState))));
  timeline.addEventHandler(mainMenuOn(cFMVUnlockEvent, kGuiActionList(mainMenuEnableToggleFromEvent(cEnemyToggle))));
  timeline.addEventHandler(mainMenuOn(cFMVUnlockEvent,
                                      kGuiActionList(kGuiSetToggleStateAction(cEnemyToggle, cFMVTokens[4])),
                                      cFMVTokens[4], cMainMenuTrue));
  // Only the first five videos have objects of their own.
  for (int i = 0; i < 5; ++i)
    timeline.addEventHandler(mainMenuOn(cFMVUnlockEvent, mainMenuUnlock(cFMVTokens[i]), cFMVTokens[i]));
  timeline.addEventHandler(
      mainMenuOn(cCostumeUnlockEvent, kGuiActionList(mainMenuEnableToggleFromEvent(cPellCostumeToggle),
                                                     mainMenuEnableToggleFromEvent(cSorrelCostumeToggle))));

  // The stored options. A slider's model is named after it.
  const struct {
    const kToken& event;
    const kToken& slider;
    const kToken& argument;
  } sliders[] = {{cMusicSetEvent, cMusicSlider, cMusic}, {cEffectsSetEvent, cEffectsSlider, cEffects}};
  for (const auto& entry : sliders) {
    const kToken model(kString(entry.slider) + kString("Model"));
    timeline.addEventHandler(mainMenuOn(
        entry.event,
        kGuiActionList(kGuiSetPropertyToParameterAction(entry.slider, kGuiProperties::slider(), entry.argument,
                                                        kGuiActions::setPropertyDefaultChannel(),
                                                        kGuiActions::setPropertyDefaultScalar()),
                       enter(model, cUpdateState))));
  }
  const struct {
    const kToken& event;
    const kToken& button;
    const kToken& argument;
  } checks[] = {{cVibrateSetEvent, cVibrationButton, cVibrate},
                {cInvertXSetEvent, cInvertXButton, cInvertX},
                {cInvertYSetEvent, cInvertYButton, cInvertY}};
  for (const auto& entry : checks)
    timeline.addEventHandler(
        mainMenuOn(entry.event, kGuiActionList(mainMenuFromEvent(kGuiActions::setToggleStateName(), entry.button,
                                                                 {{&kGuiParams::toggleState(), &entry.argument}}))));
}

void aMainMenuPresentation::createResetEventHandlers(kGuiTimeline& timeline) {
  using namespace aMainMenuNames;
  using namespace aMainMenuBuild;
  kGuiActionList screen(enter(cPlayButton, cInitialState), setFocused(cPlayButton, true),
                        enter(cMissionsButton, kGuiInputButton::cDefocusedState), setFocused(cMissionsButton, false),
                        enter(cOptionsButton, kGuiInputButton::cDefocusedState), setFocused(cOptionsButton, false),
                        enter(cExtrasButton, kGuiInputButton::cDefocusedState));
  screen.addAction(setFocused(cExtrasButton, false));
  screen.addAction(setEnabled(cPlayButton, true));
  timeline.addEventHandler(kGuiEventHandler(cResetEvent, screen));

  kGuiActionList locks;
  for (const kToken& button : cMissionButton) locks.addAction(enter(button, kGuiInputButton::cDisabledState));
  for (const kToken& game : cMiniGameToken) locks.addAction(enter(game, kGuiInputButton::cDisabledState));
  for (int i = 0; i < 5; ++i) locks.addAction(enter(cFMVTokens[i], kGuiInputButton::cDisabledState));
  locks.addAction(kGuiSetToggleStateAction(cEnemyToggle, cFMVTokens[4]));
  locks.addAction(kGuiSetToggleStateAction(cPellCostumeToggle, cPellUnlockCostumeToken[0]));
  locks.addAction(kGuiSetToggleStateAction(cSorrelCostumeToggle, cSorrelUnlockCostumeToken[0]));
  timeline.addEventHandler(kGuiEventHandler(cResetEvent, locks));
}
