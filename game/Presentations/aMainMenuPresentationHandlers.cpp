// The menu's answers to the game: music, unlocks, stored options and the reset, all held by
// the background's one permanent state.
#include <initializer_list>
#include <utility>

#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"
#include "game/Presentations/aScreenBuild.h"
#include "game/Presentations/aWidgets.h"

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

}  // namespace

void aMainMenuPresentation::createMusicEventHandlers(kGuiTimeline& timeline) {
  aScreenBuild::addMusicHandlers(timeline, cMusicEvent, aMainMenuNames::cAmbientMusicPath, aMainMenuNames::cMusicPath);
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
  for (int i = 0; i < cArcadeWorldCount; ++i)
    timeline.addEventHandler(
        mainMenuOn(cArcadeWorldUnlockEvent, mainMenuUnlock(cArcadeWorldButton[i]), cArcadeWorldToken[i]));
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

  // The stored options.
  aWidgets::addSliderSetHandler(timeline, cMusicSetEvent, cMusicSlider, cMusic);
  aWidgets::addSliderSetHandler(timeline, cEffectsSetEvent, cEffectsSlider, cEffects);
  aWidgets::addCheckSetHandler(timeline, cVibrateSetEvent, cVibrationButton, cVibrate);
  aWidgets::addCheckSetHandler(timeline, cInvertXSetEvent, cInvertXButton, cInvertX);
  aWidgets::addCheckSetHandler(timeline, cInvertYSetEvent, cInvertYButton, cInvertY);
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
  for (const kToken& world : cArcadeWorldButton) locks.addAction(enter(world, kGuiInputButton::cDisabledState));
  for (int i = 0; i < 5; ++i) locks.addAction(enter(cFMVTokens[i], kGuiInputButton::cDisabledState));
  locks.addAction(kGuiSetToggleStateAction(cEnemyToggle, cFMVTokens[4]));
  locks.addAction(kGuiSetToggleStateAction(cPellCostumeToggle, cPellUnlockCostumeToken[0]));
  locks.addAction(kGuiSetToggleStateAction(cSorrelCostumeToggle, cSorrelUnlockCostumeToken[0]));
  timeline.addEventHandler(kGuiEventHandler(cResetEvent, locks));
}
