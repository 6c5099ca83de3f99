#include "game/PlayStates/aPlayState.h"

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/GameStates/aFMVState.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/TutorialSystem/aTutorialSystem.h"

const kFrameworkTypeInfo aPlayState::s_typeinfo = {"aPlayState", &aGameState::s_typeinfo};
const kToken aPlayState::FUNCNAME_MESSAGE_PLAYER_DEATH("message_playerDeath");
const kToken aPlayState::FUNCNAME_MESSAGE_LEVEL_COMPLETE("message_levelComplete");
const kToken aPlayState::FUNCNAME_MESSAGE_PLAY_MUSIC("message_playMusic");
const kToken aPlayState::FUNCNAME_MESSAGE_SET_DIALOG_BUBBLE("message_setDialogBubble");
const kToken aPlayState::FUNCNAME_MESSAGE_SET_HINT_POPUP("message_setHintPopup");
const kToken aPlayState::FUNCNAME_MESSAGE_SET_TUTORIAL_POPUP("message_setTutorialPopup");
const kToken aPlayState::FUNCNAME_MESSAGE_PLAY_FMV("message_playFMV");
const kToken aPlayState::FUNCNAME_EVENT_SCRIPTED_SEQUENCE_START("event_scriptedSequenceStart");
const kToken aPlayState::FUNCNAME_EVENT_SCRIPTED_SEQUENCE_END("event_scriptedSequenceEnd");
const kToken aPlayState::FUNCNAME_EVENT_ENEMY_ENGAGING_PLAYER("message_enemyEngagingPlayer");
const kToken aPlayState::FUNCNAME_EVENT_ENEMY_DISENGAGING_PLAYER("message_enemyDisengagingPlayer");
const kToken aPlayState::SOUND_SPEECH_POPUP("SPEECH_POPUP");
const kToken aPlayState::SOUND_INTERACT_POPUP("INTERACT_POPUP");
const kToken aPlayState::DEBUG_FLY_CAMERA_TYPE_NAME("aDebugFlyCamera");
const kToken aPlayState::DEBUG_FLY_CAMERA_INSTANCE_NAME("DebugFlyCamera");
const kToken aPlayState::CAMERA_CATEGORY_DEBUG("DEBUG");
const kToken aPlayState::GAMEPLAYTYPE_FLYING("Flying");

// ---- construction ---------------------------------------------------------------------------

aPlayState::aPlayState()
    : m_statisticsEventHandler(), m_playerManager(), m_musicManager(), m_playTime(0.0), m_pPlayOptions(nullptr),
      m_pPlayWorkingData(nullptr), m_viewportData(), m_pPendingState(nullptr), m_pActHandler(nullptr),
      m_pHud(nullptr), m_ingameMenu(), m_occlusionHandles{0, 0, 0, 0}, m_cheatApplier(),
      m_pDebugFlyCamera(nullptr), m_levelCompleteCountdown(0.0f), m_engagedEnemies(0), m_eventHandlers(),
      m_loadedArchetypes(), m_viewerPositions(), m_unpluggedPorts(), m_timerStopped(true), m_ingameMenuOpen(false),
      m_primeFocusPending(false), m_levelComplete(false), m_wireframe(false), m_occlusion(true),
      m_lightsOncePerFrame(true), m_resumeMusicOnFocus(false) {
  registerMessage(FUNCNAME_MESSAGE_PLAYER_DEATH, ktMessageFunc(*this, &aPlayState::message_playerDeath));
  registerMessage(FUNCNAME_MESSAGE_PLAY_MUSIC, ktMessageFunc(*this, &aPlayState::message_playMusic));
  registerMessage(FUNCNAME_MESSAGE_SET_DIALOG_BUBBLE, ktMessageFunc(*this, &aPlayState::message_setDialogBubble));
  registerMessage(FUNCNAME_MESSAGE_SET_HINT_POPUP, ktMessageFunc(*this, &aPlayState::message_setHintPopup));
  registerMessage(FUNCNAME_MESSAGE_SET_TUTORIAL_POPUP, ktMessageFunc(*this, &aPlayState::message_setTutorialPopup));
  registerMessage(FUNCNAME_MESSAGE_PLAY_FMV, ktMessageFunc(*this, &aPlayState::message_playFMV));
  registerMessage(FUNCNAME_EVENT_ENEMY_ENGAGING_PLAYER, ktMessageFunc(*this, &aPlayState::message_enemyEngagingPlayer));
  registerMessage(FUNCNAME_EVENT_ENEMY_DISENGAGING_PLAYER,
                  ktMessageFunc(*this, &aPlayState::message_enemyDisengagingPlayer));
  registerMessage(FUNCNAME_EVENT_SCRIPTED_SEQUENCE_START,
                  ktMessageFunc(*this, &aPlayState::event_scriptedSequenceStart));
  registerMessage(FUNCNAME_EVENT_SCRIPTED_SEQUENCE_END, ktMessageFunc(*this, &aPlayState::event_scriptedSequenceEnd));
}

aPlayState::~aPlayState() {
  // The level's objects may still start events as the level goes (a zone completing the level
  // as it deactivates); a subclass's handlers are gone by now, so nothing may reach them.
  m_eventHandlers.clear();
  deletePendingState();
  if (m_pPlayWorkingData != nullptr && m_pDebugFlyCamera != nullptr)
    m_pPlayWorkingData->getLevel().getGameCameraManager()->destroyCamera(*m_pDebugFlyCamera);
  m_pDebugFlyCamera = nullptr;
  allowPlayerAssetUnloading();
  if (aAudioSystem* audio = aAudioSystem::get()) audio->onLevelDestroyed();
  if (aTutorialSystem* tutorials = aTutorialSystem::get()) tutorials->setGameLevel(nullptr);
  delete m_pPlayWorkingData;
  m_pPlayWorkingData = nullptr;
  // Objects the level's teardown made (an effect spawned as another object goes) took audio
  // components after the call above, whose sound instances went with the world just now.
  if (aAudioSystem* audio = aAudioSystem::get()) audio->onLevelDestroyed();
  delete m_pHud;
  m_pHud = nullptr;
}

bool aPlayState::isRailLevel() const {
  if (m_pPlayOptions == nullptr) return false;
  const aLevelOptions& options = m_pPlayOptions->getLevelOptions();
  return options.gameType == GAMEPLAYTYPE_FLYING || options.playMode == aLevelOptions::ePlayModeArcade ||
         options.playMode == aLevelOptions::ePlayModeArcadeCoop;
}

bool aPlayState::initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine&,
                            aiActHandler& actHandler, const aLevelExtraData&) {
  const aLevelOptions& levelOptions = options.getLevelOptions();
  // The load state finds this state by the level's name.
  aGameState::initialise(levelOptions.reference, false);
  m_pPlayOptions = &options;
  if (m_pPlayWorkingData != nullptr) return false;  // once only
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  m_pPlayWorkingData = new (heap) aPlayWorkingData(levelData);
  if (m_pPlayWorkingData == nullptr) return false;
  kGameLevel& level = m_pPlayWorkingData->getLevel();
  if (aTutorialSystem* tutorials = aTutorialSystem::get()) tutorials->setGameLevel(&level);
  m_playTime = 0.0;
  m_pActHandler = &actHandler;
  m_statisticsEventHandler.initialise(*m_pPlayWorkingData);

  kDDFSystem* ddf = kDDFSystem::get();
  if (ddf == nullptr) return false;
  if (!level.initialise(&levelData.getInventory(), *ddf, levelOptions.players.getLogicalPlayerCount(), false))
    return false;
  level.setCollectiblePickupManager(&levelData.getGameData().getCollectiblePickupManager());
  if (!m_pPlayWorkingData->getControllerComponent().initialise()) return false;
  aViewportUtility::makeSingleViewport(m_viewportData);
  aViewportUtility::makeSingleViewport(m_pPlayWorkingData->getViewportData());

  // The objects read their state machines, bodies and attacks while the level loads.
  level.registerPakOwner(*ddf);
  if (kStateEngineSystem* states = kStateEngineSystem::get()) level.registerPakOwner(*states);
  if (aBodySystem* bodies = aBodySystem::get()) level.registerPakOwner(*bodies);
  if (aAttackSystem* attacks = aAttackSystem::get()) level.registerPakOwner(*attacks);
  level.registerGameLevelSystem(m_pPlayWorkingData->getCheckpointSystem());
  level.registerLevelEventListener(*this);
  if (!m_playerManager.initialise(options, *m_pPlayWorkingData, *this)) return false;

  createHud();
  m_ingameMenu.initialise(levelOptions.players.getLogicalPlayerCount(), isRailLevel());
  if (!m_musicManager.initialise(AMBIENT_VOLUME)) return false;

  kiGameCamera* camera = level.getGameCameraManager()->createCamera(
      DEBUG_FLY_CAMERA_TYPE_NAME, DEBUG_FLY_CAMERA_INSTANCE_NAME, CAMERA_CATEGORY_DEBUG, 0, false);
  m_pDebugFlyCamera = dynamic_cast<aDebugFlyCamera*>(camera);
  if (m_pDebugFlyCamera == nullptr) {
    if (camera != nullptr) level.getGameCameraManager()->destroyCamera(*camera);
    return false;
  }

  for (s32& handle : m_occlusionHandles) handle = static_cast<s32>(kRenderer::s_nextOcclusionHandle++);
  m_timerStopped = true;
  m_cheatApplier.setActiveCheats(levelOptions.activeCheats);
  level.getGameObjectManager()->registerGameObjectSystem(m_cheatApplier);
  for (const kToken& cheat : levelOptions.activeCheats)
    if (cheat == aCheatApplier::WIREFRAME_MODE_CHEAT_NAME) m_wireframe = true;
  return true;
}

aPlayState::tCallback aPlayState::getPostLevelLoadCallback() {
  typedef ktMemFuncHandler<aPlayState, void (aPlayState::*)(), tCallback::tImpl> tHandler;
  return tCallback(new (kMemorySystem::whatHeap(this)) tHandler(this, &aPlayState::postLevelLoadCallback));
}

aPlayState::tCallback aPlayState::getPostLevelPrimeCallback() {
  typedef ktMemFuncHandler<aPlayState, void (aPlayState::*)(), tCallback::tImpl> tHandler;
  return tCallback(new (kMemorySystem::whatHeap(this)) tHandler(this, &aPlayState::postLevelPrimeCallback));
}

// ---- level events ---------------------------------------------------------------------------

void aPlayState::listenForEvent(const kToken& name, keEventStatusChangeType change, const ktMessageFunc& handler) {
  if (m_pPlayWorkingData == nullptr) return;
  m_pPlayWorkingData->getLevel().getEventManager()->registerEventListener(*this, name, change);
  m_eventHandlers.add(name, change, handler, kMemorySystem::whatHeap(this));
}

void aPlayState::onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 count,
                                     const kMessageVariantArray& args) {
  m_eventHandlers.dispatch(name, instigatorId, change, count, args);
}

// ---- the frame ------------------------------------------------------------------------------

void aPlayState::tick(float timeStep, aGameEngine& engine) {
  if (m_pPendingState != nullptr) {
    aGameState* pending = m_pPendingState;
    m_pPendingState = nullptr;
    engine.pushState(pending);
  }
  forgetReconnectedPorts(engine);
  // A state that was never initialised has no level to run.
  if (m_pPlayWorkingData == nullptr) return;
  if (!m_timerStopped) m_playTime += timeStep;
  bool menuActive = false;
  updateIngameMenu(engine, timeStep, menuActive);
  m_musicManager.tick(timeStep);
  if (!menuActive) {
    kGameLevel& level = m_pPlayWorkingData->getLevel();
    m_viewerPositions.setCount(0);
    for (s32 number = 0; number < level.getLogicalPlayerCount(); ++number) {
      if (level.getLogicalPlayer(number) != nullptr) m_viewerPositions.add(m_playerManager.getPlayerPos(true, number));
    }
    m_pPlayWorkingData->getControllerComponent().tick(timeStep);
    level.tick(timeStep, m_viewerPositions);
    m_playerManager.tick(timeStep, engine);
  }
  if (m_pHud != nullptr) m_pHud->tick(timeStep);
  if (menuActive) return;
  updateLevelComplete(timeStep, engine);
  const s32 menuController = m_pPlayWorkingData->getControllerComponent().getMenuController();
  if (menuController != -1 && m_levelCompleteCountdown <= 0.0f) {
    activateIngameMenu(true, menuController);
  } else if (kSystemMenu* systemMenu = kSystemMenu::get(); systemMenu != nullptr && systemMenu->isInSystemMenu()) {
    activateIngameMenu(true, 0);
  }
}

void aPlayState::updateLevelComplete(float timeStep, aGameEngine& engine) {
  if (m_levelCompleteCountdown > 0.0f) {
    m_levelCompleteCountdown -= timeStep;
    if (m_levelCompleteCountdown <= 0.0f) m_levelComplete = true;
  }
  if (!m_levelComplete) return;
  m_levelComplete = false;
  if (m_pPlayWorkingData != nullptr) m_pPlayWorkingData->getLevelData().endLevel();
  engine.popState(*this);
}

void aPlayState::updateIngameMenu(aGameEngine& engine, float timeStep, bool& menuActive) {
  menuActive = false;
  if (!m_ingameMenuOpen) return;
  menuActive = true;
  aGameData& gameData = m_pPlayWorkingData->getLevelData().getGameData();
  bool resume = false, quit = false, optionsChanged = false;
  m_ingameMenu.updateInGameMenuComponent(gameData, resume, quit, optionsChanged);
  if (resume) activateIngameMenu(false, -1);
  if (optionsChanged) {
    ktArray<s32> ports;
    if (aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
    aPlayerData& players = m_pPlayOptions->getLevelOptions().players;
    for (s32 player = 0; player < ports.getCount(); ++player) {
      aPlayerData::tPlayerPreferences preferences;
      preferences.invertX = gameData.getInvertX();
      preferences.invertY = gameData.getInvertY();
      preferences.useRumble = gameData.getUseRumble();
      players.setPlayerPreferences(player, preferences);
    }
    m_playerManager.applyPlayerPreferences();
  }
  if (quit) {
    reportAct(false);
    m_pPlayWorkingData->getLevelData().endLevel();
    engine.popToBelow(*this);
    return;
  }
  m_ingameMenu.tick(engine, timeStep);
}

void aPlayState::tellPlayersMenu(bool open) {
  kGameLevel& level = m_pPlayWorkingData->getLevel();
  for (s32 number = 0; number < level.getLogicalPlayerCount(); ++number) {
    aiPlayer* player = m_pPlayWorkingData->getLogicalPlayer(number);
    if (player == nullptr) continue;
    if (open) {
      player->onInGameMenuActivate();
    } else {
      player->onInGameMenuDeactivate();
    }
  }
}

void aPlayState::activateIngameMenu(bool open, s32 controller) {
  if (m_pPlayWorkingData == nullptr || open == m_ingameMenuOpen) return;
  kInputSystem* input = kInputSystem::get();
  if (open) {
    m_ingameMenu.activate(m_pPlayWorkingData->getLevelData().getGameData(), controller);
    m_ingameMenuOpen = true;
    m_timerStopped = true;
    if (input != nullptr) input->enablePointerOnAllControllers();
    if (m_pHud != nullptr) m_pHud->toggleCollects();
    tellPlayersMenu(true);
    if (input != nullptr) input->disableRumbleOnAllControllers();
    return;
  }
  m_ingameMenuOpen = false;
  m_timerStopped = false;
  if (input != nullptr) input->disablePointerOnAllControllers();
  if (m_pHud != nullptr) m_pHud->toggleCollects();
  tellPlayersMenu(false);
  if (isRailLevel()) {
    if (input != nullptr) input->disableRumbleOnAllControllers();
  } else {
    m_playerManager.applyPlayerPreferences();
  }
}

void aPlayState::reportAct(bool completed) {
  aiActHandler::tActCompleteData data;
  data.level = getName();
  data.completed = completed;
  data.unused = 0;
  data.playTime = static_cast<float>(m_playTime);
  m_playTime = 0.0;
  if (m_pActHandler != nullptr) m_pActHandler->setActComplete(data);
}

void aPlayState::onLevelComplete() {
  if (m_pHud != nullptr) m_pHud->onLevelComplete();
  reportAct(true);
  if (kInputSystem* input = kInputSystem::get()) input->disableRumbleOnAllControllers();
  m_levelCompleteCountdown = LEVEL_COMPLETE_DELAY;
  if (m_pHud != nullptr) m_pHud->fadeOut(HUD_FADE_TIME);
}

void aPlayState::popSelf() {
  m_levelCompleteCountdown = LEVEL_COMPLETE_DELAY;
  activateDefaultFadeOut();
}

void aPlayState::activateDefaultFadeOut() {
  if (m_pHud != nullptr) m_pHud->fadeOut(HUD_FADE_TIME);
}

void aPlayState::activateDefaultFadeIn() {
  if (m_pHud != nullptr) m_pHud->fadeIn(HUD_FADE_TIME);
}

void aPlayState::startNoPlayerDebugFlyCamera(const kVectorF3& position) {
  if (m_pDebugFlyCamera == nullptr) return;
  kCameraParams params = m_pDebugFlyCamera->engineCamera.getActualParams();
  params.setPosition(position);
  m_pDebugFlyCamera->engineCamera.getActualParams() = params;
}

void aPlayState::postLevelLoadCallback() {
  kGameLevel& level = m_pPlayWorkingData->getLevel();
  for (s32 number = 0; number < level.getActualPlayerObjectCount(); ++number) {
    kGameObject* player = level.getActualPlayerObject(number);
    kGameObjectArchetype* archetype =
        player != nullptr ? const_cast<kGameObjectArchetype*>(player->getArchetype()) : nullptr;
    if (archetype == nullptr) continue;
    bool loaded = false;
    for (kGameObjectArchetype* held : m_loadedArchetypes) loaded = loaded || held == archetype;
    if (loaded) continue;
    archetype->load();
    m_loadedArchetypes.add(archetype);
  }
  m_playerManager.initialisePlayerPresence();
  m_playerManager.initialiseCamera();
  m_playerManager.applyPlayerPreferences();
}

void aPlayState::allowPlayerAssetUnloading() {
  for (kGameObjectArchetype* archetype : m_loadedArchetypes) archetype->deload();
  m_loadedArchetypes.setCount(0);
}

// ---- focus ----------------------------------------------------------------------------------

void aPlayState::onFocus(aGameEngine&) {
  if (m_resumeMusicOnFocus) {
    m_musicManager.startAmbientTrack();
    m_musicManager.startMusicTrack();
    m_resumeMusicOnFocus = false;
  }
  m_timerStopped = false;
  if (m_primeFocusPending) {
    m_primeFocusPending = false;
    onPostPrimeFocus();
  }
  if (kConsoleSystem* console = kConsoleSystem::get()) console->registerConsoleReceiver(this);
  if (m_pPlayWorkingData == nullptr) return;
  if (kWorld* world = m_pPlayWorkingData->getLevel().getWorld()) world->flushSceneDatabase();
  if (isRailLevel()) {
    if (kInputSystem* input = kInputSystem::get()) input->disableRumbleOnAllControllers();
  } else {
    m_playerManager.applyPlayerPreferences();
  }
}

void aPlayState::onDefocus(const aGameEngine&) {
  m_timerStopped = true;
  if (kConsoleSystem* console = kConsoleSystem::get()) console->unregisterConsoleReceiver(this);
}

void aPlayState::onPostPrimeFocus() {
  const aAudioData& audio = m_pPlayOptions->getLevelOptions().audioData;
  if (!audio.getIdleMusicTrackFile().isEmpty()) m_musicManager.setIdleMusicTrack(audio.getIdleMusicTrackFile());
  for (const kTokenPath& track : audio.getActionMusicTracks()) m_musicManager.addActionMusicTrack(track);
  m_musicManager.startMusicTrack();
  const aAudioData::tAmbientTrack& a = audio.getAmbientTrack(0);
  if (!a.file.isEmpty()) m_musicManager.setAmbientTrackAData(a.file, a.transitionCue, a.checkpoints);
  const aAudioData::tAmbientTrack& b = audio.getAmbientTrack(1);
  if (!b.file.isEmpty()) m_musicManager.setAmbientTrackBData(b.file, b.transitionCue, b.checkpoints);
  const aAudioData::tAmbientTrack& c = audio.getAmbientTrack(2);
  if (!c.file.isEmpty()) m_musicManager.setAmbientTrackCData(c.file, c.transitionCue, c.checkpoints);
  onMusicManagerLoaded();
  activateDefaultFadeIn();
}

bool aPlayState::onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  switch (event.type) {
    case aHardwareEventManager::eEventControllerDisconnected: {
      const bool handled = onControllerDisconnect(engine, event.controller);
      // The menu opens once per unplugging and then stays until resumed.
      if (m_unpluggedPorts.find(event.controller) == m_unpluggedPorts.end()) {
        m_unpluggedPorts.add(event.controller);
        ktArray<s32> ports;
        if (aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
        s32 position = -1;
        for (s32 i = 0; i < ports.getCount() && position < 0; ++i)
          if (ports[i] == event.controller) position = i;
        activateIngameMenu(true, position);
      }
      return handled;
    }
    case aHardwareEventManager::eEventBatteryLow:
      onBatteryLevelLow(engine, event.controller);
      return false;
    case aHardwareEventManager::eEventSignInChanged:
      return leaveToMainMenuOnSignInChange(engine, event.controller);
    default:
      return false;
  }
}

void aPlayState::forgetReconnectedPorts(aGameEngine& engine) {
  const aHardwareEventManager& events = engine.getHardwareEventManager();
  for (s32 i = m_unpluggedPorts.getCount() - 1; i >= 0; --i)
    if (!events.isControllerDisconnected(m_unpluggedPorts[i])) m_unpluggedPorts.removeAt(i);
}

// ---- drawing --------------------------------------------------------------------------------

void aPlayState::render(const aGameEngine&) {
  if (m_pPlayWorkingData == nullptr) {
    renderEmptyFrame(false);
    return;
  }
  kGameLevel& level = m_pPlayWorkingData->getLevel();
  const aViewportData& viewports =
      level.isScriptedSequenceActive() ? m_viewportData : m_pPlayWorkingData->getViewportData();
  const s32 count = aViewportUtility::getViewportCount(viewports);
  m_lightsOncePerFrame = count == 1;
  kCameraParams camera;
  if (level.getLevelCamera(camera, 0)) {
    if (m_lightsOncePerFrame) {
      if (kLightComponent* lights = level.getLightComponent()) lights->update(camera);
    }
    if (kVisualComponent* visuals = level.getVisualComponent()) visuals->updateWater(camera, 0, level.getWorld());
  }
  const kRenderer renderer = kRenderer::get();
  u32 passFlags = PASS_FIRST;
  for (s32 viewport = 0; viewport < count; ++viewport) renderViewport(viewport, viewports, passFlags);
  renderer.renderBloomed();
  if (m_pHud != nullptr) m_pHud->render();
  if (m_ingameMenuOpen) m_ingameMenu.render();
}

void aPlayState::renderViewport(s32 viewport, const aViewportData& viewports, u32& passFlags) {
  kGameLevel& level = m_pPlayWorkingData->getLevel();
  const kRenderer renderer = kRenderer::get();
  u32 renderFlags = m_wireframe ? RENDER_WIREFRAME : 0u;
  kCameraParams camera;
  if (level.getSkyCamera(camera, viewport)) {
    aViewportUtility::getViewportData(viewports, viewport, camera, camera.getViewport().getMinZ(),
                                      camera.getViewport().getMaxZ(), camera.getAspectRatio(),
                                      camera.getFovVerticalRad());
    renderer.startRender(camera, passFlags, renderFlags);
    level.renderSky(camera);
    renderer.endRender();
    passFlags = PASS_LATER;
  }
  if (!level.getLevelCamera(camera, viewport)) return;
  aViewportUtility::getViewportData(viewports, viewport, camera, camera.getViewport().getMinZ(),
                                    camera.getViewport().getMaxZ(), camera.getAspectRatio(),
                                    camera.getFovVerticalRad());
  if (m_lightsOncePerFrame) renderFlags += RENDER_LIGHTS_DONE;
  renderFlags += RENDER_LEVEL;
  if (m_occlusion) {
    if (renderer.isValid()) renderer->setOcclusionHandle(kOcclusionHandle(static_cast<u32>(m_occlusionHandles[viewport])));
    renderFlags += RENDER_OCCLUSION;
  }
  renderer.startRender(camera, passFlags, renderFlags);
  level.render(camera);
  renderer.endRender();
  renderer.renderDebug(camera);
}

// ---- messages -------------------------------------------------------------------------------

void aPlayState::message_playMusic(const kToken& track) { m_musicManager.playSpecificTrack(kTokenPath(track)); }

void aPlayState::message_setDialogBubble(const kToken& text) {
  if (m_pHud != nullptr) m_pHud->setText(text);
}

void aPlayState::message_setHintPopup(const kToken& text, bool withSound) {
  if (m_pHud == nullptr) return;
  m_pHud->setHintText(text);
  if (!withSound) return;
  if (aAudioSystem* audio = aAudioSystem::get()) audio->playSound2D(SOUND_INTERACT_POPUP);
}

void aPlayState::message_setTutorialPopup(const kToken& text) {
  if (m_pHud == nullptr) return;
  m_pHud->setTutText(text);
  if (text.isEmpty()) return;
  if (aAudioSystem* audio = aAudioSystem::get()) audio->playSound2D(SOUND_SPEECH_POPUP);
}

void aPlayState::deletePendingState() {
  delete m_pPendingState;
  m_pPendingState = nullptr;
}

void aPlayState::message_playFMV(const kToken& video) {
  // A video still waiting for its push is replaced, not leaked.
  deletePendingState();
  aFMVState* state = new (kMemorySystem::whatHeap(this)) aFMVState();
  if (state == nullptr) return;
  state->initialise(kTokenPath(video));
  m_pPendingState = state;
  m_resumeMusicOnFocus = true;
  m_musicManager.stopAmbientTrack();
  m_musicManager.stopMusicTrack();
}

void aPlayState::message_enemyEngagingPlayer() {
  if (++m_engagedEnemies == 1) m_musicManager.actionStarted();
}

void aPlayState::message_enemyDisengagingPlayer() {
  if (--m_engagedEnemies == 0) m_musicManager.actionStopped();
}
