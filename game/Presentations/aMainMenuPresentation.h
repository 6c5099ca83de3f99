#pragma once
// The game's front end: the title and every menu page in one presentation. The pages are
// slides floating at fixed places in a 3-D set of console models, and the default camera
// flies between viewpoints to show one or another, so moving through the menu is a camera
// move rather than a change of screen.
//
// The main menu state owns it: it builds and loads it, registers for the events below that
// go from menu to game, activates it once loaded and drives it with the events that go the
// other way. Input is off at construction; the title's "press start" is the owner's to watch,
// and the owner fires a press of "accept" when it has done what starting asks for.
#include "game/Presentations/aBasePresentation.h"

class kGuiActionList;
class kGuiInputButton;
class kGuiSlide;
class kGuiTimeline;

class aMainMenuPresentation : public aBasePresentation, public kiGuiEventListener {
 public:
  // The two toggle states of a check button.
  static const kToken cOnState;   // "onState"
  static const kToken cOffState;  // "offState"

  // Game to menu unless marked "to game".
  static const kToken cMusicEvent;                   // "enabled": "true" or "false"
  static const kToken cResetEvent;                   // every lock closed, play focused
  static const kToken cMiniGameUnlockEvent;          // "propertyValue": a mini-game token
  static const kToken cFMVEvent;                     // to game, "FMVevent": "propertyValue" a video name
  static const kToken cFMVUnlockEvent;               // "propertyValue": a video token; "enabled"
  static const kToken cListenForCheatsEvent;         // to game
  static const kToken cIgnoreCheatsEvent;            // to game
  static const kToken cUnlockExtrasEvent;            // to game
  static const kToken cCostumeEvent;                 // to game: "propertyValue" a costume select token
  static const kToken cCostumeUnlockEvent;           // "propertyValue": a costume unlock token; "enabled"
  static const kToken cActivateSecondPlayerEvent;    // to game
  static const kToken cDeactivateSecondPlayerEvent;  // to game
  static const kToken cArcadeWorldSelectEvent;       // to game: "F1" or "F2"
  // "propertyValue": a world with a level to play; the others stay locked.
  static const kToken cArcadeWorldUnlockEvent;
  static constexpr int cArcadeWorldCount = 2;
  static const kToken cArcadeWorldToken[cArcadeWorldCount];  // "F1" (cave), "F2" (cloud)
  static const kToken cArcadeModeSelectEvent;        // to game: "C", "S" or "T"
  static const kToken cLaunchArcadeEvent;            // to game
  static const kToken cSetUpMenuEvent;               // to game, 1.3 s into the fly-in
  static const kToken cMoveToScreenEvent;            // the main screen at once, without the flight
  static const kToken cInvertXChangedEvent;          // to game: "invertX" "onState" or "offState"
  static const kToken cInvertYChangedEvent;          // to game: "invertY"
  static const kToken cVibrateChangedEvent;          // to game: "vibrate"
  static const kToken cMusicChangedEvent;            // to game: "music", the slider's value
  static const kToken cEffectsChangedEvent;          // to game: "effects"
  static const kToken cInvertXSetEvent;              // the stored options, under the same names
  static const kToken cInvertYSetEvent;
  static const kToken cVibrateSetEvent;
  static const kToken cMusicSetEvent;
  static const kToken cEffectsSetEvent;
  static const kToken cContinueEvent;               // to game: play the next level
  static const kToken cDeactivateControllersEvent;  // to game: the title is waiting
  static const kToken cChapterUnlockEvent;          // "propertyValue": a chapter "1" to "6"; "enabled"
  static const kToken cMissionUnlockEvent;          // "propertyValue": a reached level's token
  static const kToken cLaunchMissionEvent;          // to game, "missionEvent": "propertyValue" the mission

  // The option arguments.
  static const kToken cInvertX;  // "invertX"
  static const kToken cInvertY;  // "invertY"
  static const kToken cVibrate;  // "vibrate"
  static const kToken cMusic;    // "music"
  static const kToken cEffects;  // "effects"

  aMainMenuPresentation();
  ~aMainMenuPresentation() override;

  // Builds the whole menu; called once, right after construction. Nothing in it can fail
  // (missing assets show when loading), so it answers true.
  bool createPresentation() override;

  // A chapter unlock: the chapter select's arrows are locked while the chapter toggle has no
  // other chapter to step to.
  void onEvent(const kGuiEvent& event) override;

 private:
  void updateChapterArrows();

  // The title viewpoint and the nine flights between viewpoints.
  void configureDefaultCamera();

  void createShuttleSlide();
  void createScreenSlide();
  void createHudSlide();
  // The 3-D set inside "shuttle".
  void installBigModels(kGuiSlide* slide);
  void installLevelSelectModels(kGuiSlide* slide);
  void installLights(kGuiSlide* slide);
  // The background's handlers, which answer the game's events for as long as the menu lives.
  void createMusicEventHandlers(kGuiTimeline& timeline);
  void createUnlockEventHandlers(kGuiTimeline& timeline);
  void createResetEventHandlers(kGuiTimeline& timeline);

  void createChapterSelectSlide();
  // label, slide it opens, toggle state that shows it, state that hides it, the level-select
  // model's place for the chapter, shown at start.
  kGuiInputButton* createChapterButton(const kToken& label, const kToken& slide, const kToken& toggleState,
                                       const kToken& untoggleState, float position, bool shown);
  void createBeastMissionSlide();
  void createPalaceMissionSlide();
  // Slide name and title, then label, token and button name of each mission.
  void createThreeMissionSlide(const kToken& slide, const kString& title, const kString& label1, const kToken& token1,
                               const kToken& button1, const kString& label2, const kToken& token2,
                               const kToken& button2, const kString& label3, const kToken& token3,
                               const kToken& button3);
  void createTwoMissionSlide(const kToken& slide, const kString& title, const kString& label1, const kToken& token1,
                             const kToken& button1, const kString& label2, const kToken& token2, const kToken& button2);

  // The consoles' pages: options, its control and sound pages; extras with media, concept art,
  // the arcade steps and the three carousels.
  void createOptionsSlide();
  void createControlSlide();
  void createSoundSlide();
  void createExtrasSlide();
  void createMediaSlide();
  void createConceptSlide();
  void createEnemySlide();
  void createArcadeSlide();
  void createArcadeModeSlide();
  void createPlayersSlide();
  void createActivateSlide();
  void createPellCostumeSlide();
  void createSorrelCostumeSlide();
  // A carousel of six entries stepped through by two arrows: slide, toggle, the entries'
  // toggle states and labels, and what accept on entry i sends (a video or a costume).
  void createCarouselSlide(const kToken& slide, const kToken& toggle, const kToken* states, const kToken* labels,
                           const kToken* values, bool videos, const kGuiActionList& back);
  // label, show state, hide state, the highlight's name, the video, first entry.
  kGuiInputButton* createEnemyButton(const kToken& label, const kToken& showState, const kToken& hideState,
                                     const kToken& highlight, const kToken& video, bool first);
  // label, costume select token, show state, hide state, the highlight's name, first entry.
  kGuiInputButton* createCostumeButton(const kToken& label, const kToken& costume, const kToken& showState,
                                       const kToken& hideState, const kToken& highlight, bool first);
  kGuiInputButton* createCarouselEntry(const kToken& label, const kToken& showState, const kToken& hideState,
                                       const kToken& highlight, const kGuiActionList& accept, bool first);

  // The chapter select's arrows, back and forth, and the toggle they step (null until built).
  kGuiInputButton* m_pChapterArrows[2] = {};
  kGuiInputButton* m_pChapterToggle = nullptr;
};
