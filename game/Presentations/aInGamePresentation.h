#pragma once
// The pause menu over a running level: a handheld phone that grows into view and opens, a main
// page (resume, quit, sound, controls), a sound page with the two volume sliders, a controls
// page with the three check buttons, and a hint bar; with two players it names the player who
// paused. The owner opens it with the focus event after pushing the current options in with
// the five set events; it hears the resume event once the phone has closed, the quit event,
// and one change event per control, whose argument is the control's value when it fired.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "game/Presentations/aBasePresentation.h"
#include "platform/types.h"

class kGuiSlide;

class aInGamePresentation : public aBasePresentation {
 public:
  static const kToken cPresentationName;  // "ingame"
  // Fired to the owner.
  static const kToken cResumeEvent;          // "resumeEvent"
  static const kToken cQuitEvent;            // "quitEvent"
  static const kToken cMusicChangedEvent;    // "musicChangedEvent": "music"
  static const kToken cEffectsChangedEvent;  // "effectsChangedEvent": "effects"
  static const kToken cInvertXChangedEvent;  // "invertXChangedEvent": "invertX"
  static const kToken cInvertYChangedEvent;  // "invertYChangedEvent": "invertY"
  static const kToken cVibrateChangedEvent;  // "vibrateChangedEvent": "vibrate"
  // Fired by the owner.
  static const kToken cFocusEvent;       // "focusEvent": opens the phone
  static const kToken cPlayerSetEvent;   // "playerSetEvent": "propertyValue" names the player
  static const kToken cMusicSetEvent;    // "musicSetEvent": "music", 0 to 1
  static const kToken cEffectsSetEvent;  // "effectsSetEvent": "effects", 0 to 1
  static const kToken cInvertXSetEvent;  // "invertXSetEvent": "invertX", "onState" or "offState"
  static const kToken cInvertYSetEvent;  // "invertYSetEvent": "invertY"
  static const kToken cVibrateSetEvent;  // "vibrateSetEvent": "vibrate"
  // Argument names and toggle values.
  static const kToken cMusic;
  static const kToken cEffects;
  static const kToken cInvertX;
  static const kToken cInvertY;
  static const kToken cVibrate;
  static const kToken cOnState;
  static const kToken cOffState;
  // Objects and states.
  static const kToken cPhone;           // "phone"
  static const kToken cMainSlide;       // "mainSlide"
  static const kToken cSoundSlide;      // "soundSlide"
  static const kToken cControlsSlide;   // "controlsSlide"
  static const kToken cHintGroup;       // "hintGroup"
  static const kToken cPlayerText;      // "playerText"
  static const kToken cFocusState;      // "focusState"
  static const kToken cDefocusState;    // "defocusState"
  static const kToken cInitialState;    // "initialState"
  static const kToken cUpdateState;     // "updateState"
  static const kToken cPhoneAnimationName;  // "phoneAnim"
  static const kToken cPauseSound;          // "PAUSE"
  static const kTokenPath cSoundPath;       // "SOUNDS/MENU"

  aInGamePresentation();
  // The level's logical player count (2 adds the paused player's label) and whether the
  // controls page is closed to the player. Read by createPresentation, so called before it.
  void initialise(s32 playerCount, bool controlsDisabled);
  bool createPresentation() override;

 private:
  bool createPhoneSlide();
  void createMainSlide();
  void createSoundSlide();
  void createControlsSlide();
  void createHintSlide();
  // A page's back press: from the main page it closes the phone, from the others it returns.
  static void addBack(kGuiSlide& slide, const kGuiActionList& actions);

  s32 m_playerCount = 1;
  bool m_controlsDisabled = false;
};
