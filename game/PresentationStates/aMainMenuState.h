#pragma once
// The main menu: press-start, the hand-over to the load state, options, chapter and mission
// choice, arcade set-up for one or two players, extras and cheat entry. It owns the menu
// screen, hears the events the screen fires back (dispatched through a table by name),
// fires its own into it, and reaches the game only through the presentation services.
// While the screen takes no menu input (press-start) the state watches the remotes itself.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/GameManagement/aCheatSequence.h"
#include "game/PresentationStates/aPresentationState.h"

class aBasePresentation;
class aGameData;
class kGuiNamedArgs;

class aMainMenuState : public aPresentationState, public kiGuiEventListener {
 public:
  K_DECLARE_FACTORY(aMainMenuState, aPresentationState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CHEAT_SUCCEEDED_SOUND_CUE_NAME;        // "CHEAT"
  static const kToken CHEAT_INPUT_MODE_ENTER_SOUND_CUE_NAME;  // "SELECT"
  static const kToken CHEAT_INPUT_MODE_EXIT_SOUND_CUE_NAME;   // "BACK"
  static const kToken CHEAT_INPUT_UP_SOUND_CUE_NAME;          // "TOGGLE", as the other three
  static const kToken CHEAT_INPUT_DOWN_SOUND_CUE_NAME;
  static const kToken CHEAT_INPUT_LEFT_SOUND_CUE_NAME;
  static const kToken CHEAT_INPUT_RIGHT_SOUND_CUE_NAME;
  static const kToken cStandardPellCostume;    // "SelectPellStandard"
  static const kToken cPellSkin;               // "pellskin"
  static const kToken cStandardSorrelCostume;  // "SelectSorrelStandard"
  static const kToken cSorrelSkin;             // "sorrelskin"
  static const kToken cUnlockableSkinTokens[10];
  static const kToken cUnlockableFMVTokens[10];
  static const kToken cUnlockableMiniGameTokens[2];
  static const char* const cSinglePlayer;  // "_SP"
  static const char* const cMultiPlayer;   // "_MP"

  aMainMenuState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aMainMenuState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  bool onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) override;
  bool isReadyToRender() override;
  void onEvent(const kGuiEvent& event) override;
  virtual void processCheatInput(float timeStep);

  aBasePresentation* getPresentation() const { return m_pPresentation; }
  const kToken& getPendingLevel() const { return m_pendingLevel; }
  const kToken& getPendingVideo() const { return m_pendingVideo; }
  const kString& getArcadeLevelName() const { return m_arcadeLevelName; }
  const aCheatSequence& getCheatSequence() const { return m_cheatSequence; }
  bool isRebuildPending() const { return m_rebuildPresentation; }
  bool isSecondPlayerPending() const { return m_secondPlayerPending; }
  bool isListeningForCheats() const { return m_listeningForCheats; }
  bool isCheatEntryActive() const { return m_cheatEntryActive; }
  bool wasMenuEnteredBefore() const { return m_menuEnteredBefore; }

 private:
  typedef void (aMainMenuState::*tHandler)(const kGuiNamedArgs&);

  void onDeactivateControllersEvent(const kGuiNamedArgs& args);
  void onInvertXChangedEvent(const kGuiNamedArgs& args);
  void onInvertYChangedEvent(const kGuiNamedArgs& args);
  void onVibrateChangedEvent(const kGuiNamedArgs& args);
  void onMusicChangedEvent(const kGuiNamedArgs& args);
  void onEffectsChangedEvent(const kGuiNamedArgs& args);
  void onContinueEvent(const kGuiNamedArgs& args);
  void onLaunchMissionEvent(const kGuiNamedArgs& args);
  void onSetUpMenuEvent(const kGuiNamedArgs& args);
  void onArcadeWorldSelectEvent(const kGuiNamedArgs& args);
  void onArcadeModeSelectEvent(const kGuiNamedArgs& args);
  void onLaunchArcadeEvent(const kGuiNamedArgs& args);
  void onActivateSecondPlayerEvent(const kGuiNamedArgs& args);
  void onDeactivateSecondPlayerEvent(const kGuiNamedArgs& args);
  void onCostumeEvent(const kGuiNamedArgs& args);
  void onUnlockExtrasEvent(const kGuiNamedArgs& args);
  void onListenForCheatsEvent(const kGuiNamedArgs& args);
  void onIgnoreCheatsEvent(const kGuiNamedArgs& args);
  void onFMVEvent(const kGuiNamedArgs& args);

  void fire(const kToken& event, const kGuiNamedArgs& args);
  void fire(const kToken& event);
  // The option's new value when the argument is there.
  void setOptionFlag(const kGuiNamedArgs& args, const kToken& name, void (*set)(aGameData&, bool));
  void unlockMissions();
  void setOptions();
  void setUnlockables();
  // Whether the levels file names an arcade level of the world (any mode, one or two players).
  static bool hasArcadeLevel(const ktArray<kToken>& levels, const kToken& world);
  bool activateSecondController(aGameEngine& engine);
  // Deactivates every controller but the first active port when more than one is active.
  static void keepFirstActiveController();
  void pushNunchukRequired(aGameEngine& engine, s32 slot, bool allowCancel);

  aBasePresentation* m_pPresentation = nullptr;  // owned
  kToken m_pendingLevel;
  kToken m_pendingVideo;
  kString m_arcadeLevelName;
  aCheatSequence m_cheatSequence;
  bool m_menuEnteredBefore : 1;
  bool m_rebuildPresentation : 1;
  bool m_secondPlayerPending : 1;
  bool m_cheatEntryActive : 1;
  bool m_listeningForCheats : 1;
  bool m_menuMusicPending : 1;
  ktArrayMap<kToken, tHandler> m_eventHandlers;
};

K_DECLARE_REGISTER_FACTORY(aMainMenuState);
