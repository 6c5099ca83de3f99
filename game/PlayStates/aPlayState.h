#pragma once
// The state that runs a loaded level. It owns the running level with its checkpoint system,
// the music, the in-game menu, the HUD, the statistics event handler, the viewports and the
// cheat applier. Each frame it advances the play clock, the menu, the music, the level and
// the players, and draws sky and level per viewport, then the HUD and the menu. It answers
// the level's broadcast messages, hands level events to its subclasses and, once a level is
// completed, ends it after a short delay. The story, arcade and profile states derive from it.
#include "engine/core/ConsoleSystem/kABCConsoleReceiver.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "game/GameEngine/aGameState.h"
#include "game/PlayStates/aCheatApplier.h"
#include "game/PlayStates/aControllerComponent.h"
#include "game/PlayStates/aEventHandlerTable.h"
#include "game/PlayStates/aIngameMenuComponent.h"
#include "game/PlayStates/aMusicManager.h"
#include "game/PlayStates/aPlayWorkingData.h"
#include "game/PlayStates/aPlayerManager.h"
#include "game/PlayStates/aViewportData.h"
#include "game/PlayStates/aiActHandler.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"

class aDebugFlyCamera;
class aHudComponent;
class aLevelExtraData;
class aLevelWorkingData;
class aPlayOptions;
class aiPlayer;
class aiPlayerHud;
class kGameObjectArchetype;

class aPlayState : public aGameState, public kABCConsoleReceiver, public kiEventListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken FUNCNAME_MESSAGE_PLAYER_DEATH;
  static const kToken FUNCNAME_MESSAGE_LEVEL_COMPLETE;
  static const kToken FUNCNAME_MESSAGE_PLAY_MUSIC;
  static const kToken FUNCNAME_MESSAGE_SET_DIALOG_BUBBLE;
  static const kToken FUNCNAME_MESSAGE_SET_HINT_POPUP;
  static const kToken FUNCNAME_MESSAGE_SET_TUTORIAL_POPUP;
  static const kToken FUNCNAME_MESSAGE_PLAY_FMV;
  static const kToken FUNCNAME_EVENT_SCRIPTED_SEQUENCE_START;
  static const kToken FUNCNAME_EVENT_SCRIPTED_SEQUENCE_END;
  static const kToken FUNCNAME_EVENT_ENEMY_ENGAGING_PLAYER;
  static const kToken FUNCNAME_EVENT_ENEMY_DISENGAGING_PLAYER;
  static const kToken SOUND_SPEECH_POPUP;
  static const kToken SOUND_INTERACT_POPUP;
  static const kToken DEBUG_FLY_CAMERA_TYPE_NAME;
  static const kToken DEBUG_FLY_CAMERA_INSTANCE_NAME;
  static const kToken CAMERA_CATEGORY_DEBUG;
  static const kToken GAMEPLAYTYPE_FLYING;
  static constexpr float LEVEL_COMPLETE_DELAY = 0.85f;
  static constexpr float HUD_FADE_TIME = 0.75f;
  static constexpr float AMBIENT_VOLUME = 0.75f;
  static constexpr s32 MAX_VIEWPORTS = 4;

  // The renderer's pass and render flags the frame uses.
  enum : u32 {
    PASS_FIRST = 3,  // clears the frame
    PASS_LATER = 2,
    RENDER_OCCLUSION = 0x1,
    RENDER_LIGHTS_DONE = 0x4,
    RENDER_LEVEL = 0x8,
    RENDER_WIREFRAME = 0x200,
  };

  typedef ktFunctor<void> tCallback;

  aPlayState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aPlayState() override;

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;
  bool onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) override;
  bool isReadyToRender() override { return true; }

  // Makes the running level and its services; false when the level, the controller
  // component, the players, the music or the debug camera cannot be set up.
  virtual bool initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine,
                          aiActHandler& actHandler, const aLevelExtraData& extraData);
  using aGameState::initialise;
  virtual float getCurrentPlayTime() const { return static_cast<float>(m_playTime); }
  void onCommand(const kString&) override {}
  // Called by the load state once the level has loaded, and once it is primed.
  virtual void postLevelLoadCallback();
  virtual void postLevelPrimeCallback() { m_primeFocusPending = true; }
  virtual void onPlayerDeath() {}
  virtual void onLevelComplete();
  virtual void onMusicManagerLoaded() {}
  // The subclass's HUD, or none.
  virtual void createHud() = 0;
  // The instigator and the running count go ahead of the event's own arguments.
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 count,
                           const kMessageVariantArray& args) override;

  aPlayOptions& getOptions() { return *m_pPlayOptions; }
  aPlayWorkingData& getWorkingData() { return *m_pPlayWorkingData; }
  aPlayWorkingData* findWorkingData() const { return m_pPlayWorkingData; }
  // Functors that call the virtual callbacks, so a subclass's override runs.
  tCallback getPostLevelLoadCallback();
  tCallback getPostLevelPrimeCallback();

  // For the subclasses' initialise: the handler hears the event's changes of that kind.
  void listenForEvent(const kToken& name, keEventStatusChangeType change, const ktMessageFunc& handler);
  void activateIngameMenu(bool open, s32 controller);
  void updateIngameMenu(aGameEngine& engine, float timeStep, bool& menuActive);
  // The countdown and the end on its own, for a subclass that ticks without the base.
  void updateLevelComplete(float timeStep, aGameEngine& engine);
  // Ends the level after the delay without reporting the act.
  void popSelf();
  void activateDefaultFadeOut();
  void activateDefaultFadeIn();
  void startNoPlayerDebugFlyCamera(const kVectorF3& position);
  void allowPlayerAssetUnloading();
  void onPostPrimeFocus();

  // The level's messages.
  void message_playerDeath() { onPlayerDeath(); }
  void message_playMusic(const kToken& track);
  void message_setDialogBubble(const kToken& text);
  void message_setHintPopup(const kToken& text, bool withSound);
  void message_setTutorialPopup(const kToken& text);
  void message_playFMV(const kToken& video);
  void message_enemyEngagingPlayer();
  void message_enemyDisengagingPlayer();
  void event_scriptedSequenceStart() {}
  void event_scriptedSequenceEnd() {}

  bool isRailLevel() const;
  aHudComponent* getHud() const { return m_pHud; }
  aMusicManager& getMusicManager() { return m_musicManager; }
  aIngameMenuComponent& getIngameMenu() { return m_ingameMenu; }
  aCheatApplier& getCheatApplier() { return m_cheatApplier; }
  aGameplayStatisticsEventHandler& getStatisticsEventHandler() { return m_statisticsEventHandler; }
  aPlayerManager& getPlayerManager() { return m_playerManager; }
  aDebugFlyCamera* getDebugFlyCamera() const { return m_pDebugFlyCamera; }
  aGameState* getPendingState() const { return m_pPendingState; }
  aViewportData& getOwnViewportData() { return m_viewportData; }
  const ktArray<kGameObjectArchetype*>& getLoadedPlayerArchetypes() const { return m_loadedArchetypes; }
  float getLevelCompleteCountdown() const { return m_levelCompleteCountdown; }
  s32 getEngagedEnemies() const { return m_engagedEnemies; }
  s32 getOcclusionHandle(s32 viewport) const { return m_occlusionHandles[viewport]; }
  bool isTimerStopped() const { return m_timerStopped; }
  bool isIngameMenuOpen() const { return m_ingameMenuOpen; }
  bool isPrimeFocusPending() const { return m_primeFocusPending; }
  bool isLevelComplete() const { return m_levelComplete; }
  bool isWireframe() const { return m_wireframe; }
  bool isResumeMusicOnFocus() const { return m_resumeMusicOnFocus; }
  void setOcclusion(bool occlusion) { m_occlusion = occlusion; }

 protected:
  void setHud(aHudComponent* hud) { m_pHud = hud; }
  // Freezes the play time (and the HUD timer that shows it).
  void stopTimer() { m_timerStopped = true; }
  aiActHandler* getActHandler() const { return m_pActHandler; }

 private:
  void reportAct(bool completed);
  // Every logical player hears that the menu opened or shut.
  void tellPlayersMenu(bool open);
  void renderViewport(s32 viewport, const aViewportData& viewports, u32& passFlags);
  void deletePendingState();
  // Forgets the unplugged ports the stack no longer reports disconnected.
  void forgetReconnectedPorts(aGameEngine& engine);

  aGameplayStatisticsEventHandler m_statisticsEventHandler;
  aPlayerManager m_playerManager;
  aMusicManager m_musicManager;
  // Summed in double: a float sum of frame steps drifts over a long session.
  double m_playTime;
  aPlayOptions* m_pPlayOptions;
  aPlayWorkingData* m_pPlayWorkingData;
  aViewportData m_viewportData;
  aGameState* m_pPendingState;
  aiActHandler* m_pActHandler;
  aHudComponent* m_pHud;
  aIngameMenuComponent m_ingameMenu;
  s32 m_occlusionHandles[MAX_VIEWPORTS];
  aCheatApplier m_cheatApplier;
  aDebugFlyCamera* m_pDebugFlyCamera;
  float m_levelCompleteCountdown;
  s32 m_engagedEnemies;
  aEventHandlerTable m_eventHandlers;
  ktArray<kGameObjectArchetype*> m_loadedArchetypes;
  ktArray<kVectorF3> m_viewerPositions;
  // Ports whose unplugging has already opened the menu; the stack offers the disconnect again
  // every frame until the remote is back, and it opens the menu once per unplugging.
  ktArray<s32> m_unpluggedPorts;
  bool m_timerStopped : 1;
  bool m_ingameMenuOpen : 1;
  bool m_primeFocusPending : 1;
  bool m_levelComplete : 1;
  bool m_wireframe : 1;
  bool m_occlusion : 1;
  bool m_lightsOncePerFrame : 1;
  bool m_resumeMusicOnFocus : 1;
};
