#pragma once
// The game's standard menu controls, built inside a screen's GUI presentation: square and
// wide push buttons, the check button, the slider with its two arrows and the text-only
// dialog button of prompts. Every screen builds its buttons here, so the look, the sounds
// and the press rule are the same everywhere: accept on the focused control runs the
// caller's actions (push buttons then play "SELECT"), and entering "focused" plays "FOCUS".
//
// Each factory returns the control (null when the presentation ran out of memory) for the
// screen to place and to link with its focus neighbours. Labels are displayed as given:
// screens pass translated text.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"

class kGuiActionList;
class kGuiGroup;
class kGuiInputButton;
class kGuiPresentation;
class kGuiSlider;
class kGuiTimeline;

class aWidgets {
 public:
  static const kTokenPath cGuiPath;           // "GAMEDATA/VISUALS/GUI/"
  static const kTokenPath cSoundPath;         // "SOUNDS/MENU"
  static const kToken cSelectSound;           // "SELECT"
  static const kToken cToggleSound;           // "TOGGLE"
  static const kToken cFocusSound;            // "FOCUS"
  static const kTokenPath cFontTexturePath;   // "UI/FONT.NIF"
  static const kTokenPath cFontTemplatePath;  // "UI/FONT.xml"
  static const kColour cDefocusedColour;      // (0, 0.7, 0.7, 1)
  static const kColour cFocusedColour;        // (0, 1, 1, 1)

  static const kToken cInitialState;     // "initialState"
  static const kToken cActiveState;      // "activeState"
  static const kToken cWaitState;        // "waitState"
  static const kToken cResetState;       // "resetState"
  static const kToken cForcePressState;  // "forcePressState"
  static const kToken cUpdateState;      // "updateState"
  static const kToken cOnState;          // "onState"
  static const kToken cOffState;         // "offState"

  static const kToken cVibrationButton;  // "vibrationButton"
  static const kToken cInvertXButton;    // "invertXButton"
  static const kToken cInvertYButton;    // "invertYButton"
  static const kToken cMusicSlider;      // "musicSlider"
  static const kToken cEffectsSlider;    // "effectsSlider"

  // The animation names of the models the factories play.
  static const kToken cSquareButtonAnim;  // "squareButtonAnim"
  static const kToken cWideButtonAnim;    // "wideButtonAnim"
  static const kToken cLeftAnim;          // "leftAnim"
  static const kToken cSliderAnim;        // "sliderAnim"
  static const kToken cToggleAnim;        // "toggleAnim"

  // label, actions run on press, starts focused, object name, and whether the press goes
  // into the button's own "focused" and "refocused" timelines (keeping their focus moves)
  // rather than fresh ones.
  static kGuiInputButton* createSquareButton(kGuiPresentation& presentation, const kToken& label,
                                             const kGuiActionList& actions, bool focused, const kToken& name,
                                             bool extend);
  static kGuiInputButton* createWideButton(kGuiPresentation& presentation, const kToken& label,
                                           const kGuiActionList& actions, bool focused, const kToken& name,
                                           bool extend);
  // Makes a square or wide button start locked: its disabled state becomes the one that building
  // and activating the screen put it in, until entering "initialState" unlocks it.
  static void startLocked(kGuiInputButton& button);
  // A button toggling between "offState" (first) and "onState"; the actions run on each
  // toggle, after the "TOGGLE" cue.
  static kGuiInputButton* createCheckButton(kGuiPresentation& presentation, const kToken& name, const kToken& label,
                                            const kGuiActionList& actions, bool focused);
  // A slider of 0 to 1 in steps of 0.1 between a decrease and an increase arrow; the actions
  // run whenever the value changes. group receives the group holding label, arrows and
  // slider (null on failure).
  static kGuiSlider* createSliderButton(kGuiPresentation& presentation, const kToken& name, const kToken& label,
                                        const kGuiActionList& actions, bool focused, kGuiGroup*& group);
  // The arrow of a slider, pointing left; it starts unfocused.
  static kGuiInputButton* createDecreaseButton(kGuiPresentation& presentation, const kGuiActionList& actions);
  // Locks an arrow that has nowhere to step to: its disabled state hides the arrow and leaves
  // the button deaf to the pointer and the d-pad; unlocked ("initialState") it is back as built. Either becomes
  // the state the screen's activation puts the arrow in.
  static void lockArrow(kGuiInputButton& arrow, bool locked);
  // A prompt's text button with a pulsing highlight. The show event makes it visible and
  // sets its text from its "propertyValue"; the press event is fired on accept; the hide
  // event hides it. Empty show or hide names leave those out.
  static kGuiInputButton* createDialogButton(kGuiPresentation& presentation, const kToken& label,
                                             const kToken& showEvent, const kToken& pressEvent, const kToken& hideEvent,
                                             bool focused);

  // Handlers that show a stored option: the event's argument becomes the slider's value (its
  // bar, the model named after it with "Model", follows in "updateState"), or the check
  // button's toggle state.
  static void addSliderSetHandler(kGuiTimeline& timeline, const kToken& event, const kToken& slider,
                                  const kToken& argument);
  static void addCheckSetHandler(kGuiTimeline& timeline, const kToken& event, const kToken& button,
                                 const kToken& argument);
};
