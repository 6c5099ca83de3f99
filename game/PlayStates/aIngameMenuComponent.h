#pragma once
// The pause menu of a running level: the in-game menu screen and its quit prompt. It loads
// the screen while the level loads, fills it with the current options when the menu opens,
// and keeps what the player chose as one-shot requests and option flags that the play
// state collects once a frame. It changes neither the game data nor the game state itself.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "game/PromptStates/aPromptComponent.h"
#include "platform/types.h"

class aBasePresentation;
class aGameData;
class aGameEngine;

class aIngameMenuComponent : public kiGuiEventListener {
 public:
  // Keys of the front end's one table of text keys, under the menu's own names.
  static const kToken& QUIT_ID;         // "InGameMenuQuit"
  static const kToken QUIT_MESSAGE_ID;  // "InGameMenuQuitMessage"
  static const kToken& BACK_ID;         // "MainMenuBack"
  static const kToken& PLAYER_1_ID;     // "StatisticsArcadePlayer1"
  static const kToken& PLAYER_2_ID;     // "StatisticsArcadePlayer2"
  static const kToken UNDEFINED_LINE_ID_WARNING;

  // The menu screen's events and arguments.
  static const kToken PLAYER_SET_EVENT;
  static const kToken INVERT_X_SET_EVENT;
  static const kToken INVERT_Y_SET_EVENT;
  static const kToken VIBRATE_SET_EVENT;
  static const kToken MUSIC_SET_EVENT;
  static const kToken EFFECTS_SET_EVENT;
  static const kToken FOCUS_EVENT;
  static const kToken RESUME_EVENT;
  static const kToken QUIT_EVENT;
  static const kToken INVERT_X_CHANGED_EVENT;
  static const kToken INVERT_Y_CHANGED_EVENT;
  static const kToken VIBRATE_CHANGED_EVENT;
  static const kToken MUSIC_CHANGED_EVENT;
  static const kToken EFFECTS_CHANGED_EVENT;
  static const kToken PROPERTY_VALUE;
  static const kToken INVERT_X;
  static const kToken INVERT_Y;
  static const kToken VIBRATE;
  static const kToken MUSIC;
  static const kToken EFFECTS;
  static const kToken ON_STATE;   // "onState"
  static const kToken OFF_STATE;  // "offState"

  aIngameMenuComponent();
  ~aIngameMenuComponent() override;
  aIngameMenuComponent(const aIngameMenuComponent&) = delete;
  aIngameMenuComponent& operator=(const aIngameMenuComponent&) = delete;

  // Makes the menu screen for the logical player count and the rail-level flag, and sets up
  // the quit prompt (any controller).
  void initialise(s32 logicalPlayers, bool railLevel);
  bool beginAsyncLoad();
  bool updateAsyncLoad(float timeStep);
  // Activates the screen and listens to its events.
  bool finishAsyncLoad();
  // Fills the screen with the game data's options for the controller (an index into the
  // active controllers) that opened the menu.
  void activate(aGameData& gameData, s32 controller);
  // The outputs: resume requested, quit confirmed, options changed; each reported once.
  // Changed options are written into the game data.
  void updateInGameMenuComponent(aGameData& gameData, bool& resume, bool& quit, bool& optionsChanged);
  void tick(aGameEngine& engine, float timeStep);
  void render();
  void onEvent(const kGuiEvent& event) override;

  // The id's line in the current language, or UNDEFINED_LINE_ID.
  kToken getTranslationText(const kToken& id) const;

  s32 getLogicalPlayers() const { return m_logicalPlayers; }
  bool isRailLevel() const { return m_railLevel; }
  // The controller that opened the menu last, -1 before.
  s32 getController() const { return m_controller; }
  bool isQuitPromptShown() const { return m_quitPromptShown; }
  bool getInvertX() const { return m_invertX; }
  bool getInvertY() const { return m_invertY; }
  bool getUseRumble() const { return m_useRumble; }
  float getMusicVolume() const { return m_musicVolume; }
  float getEffectsVolume() const { return m_effectsVolume; }
  aBasePresentation* getPresentation() const { return m_pPresentation; }
  aPromptComponent& getQuitPrompt() { return m_quitPrompt; }

 private:
  void fire(const kToken& event, const kToken& name, const kString& value);
  void fireOnOff(const kToken& event, const kToken& name, bool on);

  aBasePresentation* m_pPresentation = nullptr;  // owned; made by kind, null when none is registered
  aPromptComponent m_quitPrompt;
  bool m_resumeRequested : 1;
  bool m_optionsChanged : 1;
  bool m_quitPromptShown : 1;
  bool m_quitConfirmed : 1;
  bool m_invertX : 1;
  bool m_invertY : 1;
  bool m_useRumble : 1;
  float m_musicVolume = 0.0f;
  float m_effectsVolume = 0.0f;
  s32 m_logicalPlayers = 0;
  bool m_railLevel = false;
  s32 m_controller = -1;
};
