#pragma once
// The game's screens, built in code on the GUI framework: the base of every screen, which
// wraps one GUI presentation and turns menu input into GUI events, and the screens the front
// end and the levels drive. Only the interfaces exist so far; the screens are built with the
// GUI framework.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class kGuiEvent;
class kiGuiEventListener;

class aBasePresentation {
 public:
  static const kToken cHideCursorEvent;  // "hideCursorEvent"

  virtual ~aBasePresentation() = default;
  void loadPresentation();
  bool isPresentationLoaded() const;
  void activate();
  bool isActive() const;
  void fireEvent(const kGuiEvent& event);
  void registerEventListener(const kToken& event, kiGuiEventListener* listener);
  // The screen takes input from that port only (-1: any).
  void setControllerFilter(s32 port);
  void setHandleInput(bool handle);
  bool isHandlingInput() const;
  // Menu input becomes GUI events only while the screen takes input and the cheat-code mode
  // input is not held.
  void tick(float timeStep);
  void render();
};

// The in-game menu.
class aInGamePresentation : public aBasePresentation {
 public:
  virtual void createPresentation();
  void initialise(s32 logicalPlayers, bool railLevel);
};

// The loading screen: "loadEvent" (progress) and "tipEvent" (tip text).
class aLoadScreenPresentation : public aBasePresentation {
 public:
  virtual void createPresentation();
};

class aHudPresentation : public aBasePresentation {
 public:
  aHudPresentation();
};

class aSkarrowHudPresentation : public aBasePresentation {
 public:
  aSkarrowHudPresentation();
};

class aArcadeHudPresentation : public aBasePresentation {
 public:
  aArcadeHudPresentation(bool singlePlayer, bool noTimer, bool noHealthBars, bool noLives, bool noScoreBars,
                         bool noCombinedScore);
};

class aMainMenuPresentation : public aBasePresentation {
 public:
  static const kToken cOnState;   // "onState"
  static const kToken cOffState;  // "offState"
  static const kToken cInvertX;   // "invertX"
  static const kToken cInvertY;   // "invertY"
  static const kToken cVibrate;   // "vibrate"
  static const kToken cMusic;     // "music"
  static const kToken cEffects;   // "effects"

  aMainMenuPresentation();
  virtual void createPresentation();
};

// Fires "okPressedEvent" and "cancelPressedEvent".
class aPromptPresentation : public aBasePresentation {
 public:
  aPromptPresentation();
  virtual void createPresentation();
};

// Fires "okPressedEvent" and "cancelPressedEvent".
class aSaveAndLoadPresentation : public aBasePresentation {
 public:
  aSaveAndLoadPresentation();
  virtual void createPresentation();
};

class aStatsPresentation : public aBasePresentation {
 public:
  enum eStatsType : s32 { eStoryPlatforming = 0, eStoryOther = 1, eArcade = 2, eArcadeTwoPlayer = 3 };

  // The layout, before createPresentation.
  void initialize(eStatsType type);
  virtual void createPresentation();
};
