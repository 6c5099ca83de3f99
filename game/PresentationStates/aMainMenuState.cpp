#include "game/PresentationStates/aMainMenuState.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameStates/aFMVState.h"
#include "game/GameStates/aNunchukRequiredState.h"
#include "game/PresentationStates/aLoadState.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aMainMenuPresentation.h"

const kFrameworkTypeInfo aMainMenuState::s_typeinfo = {"aMainMenuState", &aPresentationState::s_typeinfo};
const kToken aMainMenuState::CHEAT_SUCCEEDED_SOUND_CUE_NAME("CHEAT");
const kToken aMainMenuState::CHEAT_INPUT_MODE_ENTER_SOUND_CUE_NAME("SELECT");
const kToken aMainMenuState::CHEAT_INPUT_MODE_EXIT_SOUND_CUE_NAME("BACK");
const kToken aMainMenuState::CHEAT_INPUT_UP_SOUND_CUE_NAME("TOGGLE");
const kToken aMainMenuState::CHEAT_INPUT_DOWN_SOUND_CUE_NAME("TOGGLE");
const kToken aMainMenuState::CHEAT_INPUT_LEFT_SOUND_CUE_NAME("TOGGLE");
const kToken aMainMenuState::CHEAT_INPUT_RIGHT_SOUND_CUE_NAME("TOGGLE");
const kToken aMainMenuState::cStandardPellCostume("SelectPellStandard");
const kToken aMainMenuState::cPellSkin("pellskin");
const kToken aMainMenuState::cStandardSorrelCostume("SelectSorrelStandard");
const kToken aMainMenuState::cSorrelSkin("sorrelskin");
const kToken aMainMenuState::cUnlockableSkinTokens[10] = {
    kToken("UnlockPellTuxedo"),     kToken("UnlockPellPirate"),         kToken("UnlockPellMime"),
    kToken("UnlockPellCircus"),     kToken("UnlockPellRedFlightSuit"),  kToken("UnlockSorrelAirForce"),
    kToken("UnlockSorrelNinja"),    kToken("UnlockSorrelBumblebee"),    kToken("UnlockSorrelScout"),
    kToken("UnlockSorrelRedFlightSuit")};
const kToken aMainMenuState::cUnlockableFMVTokens[10] = {
    kToken("FMVUNLOCK1"), kToken("FMVUNLOCK2"), kToken("FMVUNLOCK3"), kToken("FMVUNLOCK4"), kToken("FMVUNLOCK5"),
    kToken("FMVUNLOCK6"), kToken("FMVUNLOCK7"), kToken("FMVUNLOCK8"), kToken("FMVUNLOCK9"), kToken("FMVUNLOCK10")};
const kToken aMainMenuState::cUnlockableMiniGameTokens[2] = {kToken("MINIGAMEUNLOCK1"), kToken("MINIGAMEUNLOCK2")};
const char* const aMainMenuState::cSinglePlayer = "_SP";
const char* const aMainMenuState::cMultiPlayer = "_MP";

K_IMPLEMENT_REGISTER_FACTORY(aMainMenuState)

namespace {

constexpr u32 kMainMenuRenderFlags = 4;
constexpr u32 kMainMenuRemoteBit = 0x10;
constexpr u32 kMainMenuNunchukBit = 0x20;
const kToken kMainMenuLoadStateName("aLoadState");

bool mainMenuAPressed(const kInputController* controller) {
  return controller != nullptr && controller->isButtonPressed(eButtonRemoteA);
}

}  // namespace

aMainMenuState::aMainMenuState()
    : m_menuEnteredBefore(false),
      m_rebuildPresentation(true),
      m_secondPlayerPending(false),
      m_cheatEntryActive(false),
      m_listeningForCheats(false),
      m_menuMusicPending(true) {
  const struct {
    const kToken* event;
    tHandler handler;
  } rows[] = {
      {&aMainMenuPresentation::cDeactivateControllersEvent, &aMainMenuState::onDeactivateControllersEvent},
      {&aMainMenuPresentation::cInvertXChangedEvent, &aMainMenuState::onInvertXChangedEvent},
      {&aMainMenuPresentation::cInvertYChangedEvent, &aMainMenuState::onInvertYChangedEvent},
      {&aMainMenuPresentation::cVibrateChangedEvent, &aMainMenuState::onVibrateChangedEvent},
      {&aMainMenuPresentation::cMusicChangedEvent, &aMainMenuState::onMusicChangedEvent},
      {&aMainMenuPresentation::cEffectsChangedEvent, &aMainMenuState::onEffectsChangedEvent},
      {&aMainMenuPresentation::cContinueEvent, &aMainMenuState::onContinueEvent},
      {&aMainMenuPresentation::cLaunchMissionEvent, &aMainMenuState::onLaunchMissionEvent},
      {&aMainMenuPresentation::cSetUpMenuEvent, &aMainMenuState::onSetUpMenuEvent},
      {&aMainMenuPresentation::cArcadeWorldSelectEvent, &aMainMenuState::onArcadeWorldSelectEvent},
      {&aMainMenuPresentation::cArcadeModeSelectEvent, &aMainMenuState::onArcadeModeSelectEvent},
      {&aMainMenuPresentation::cLaunchArcadeEvent, &aMainMenuState::onLaunchArcadeEvent},
      {&aMainMenuPresentation::cActivateSecondPlayerEvent, &aMainMenuState::onActivateSecondPlayerEvent},
      {&aMainMenuPresentation::cDeactivateSecondPlayerEvent, &aMainMenuState::onDeactivateSecondPlayerEvent},
      {&aMainMenuPresentation::cCostumeEvent, &aMainMenuState::onCostumeEvent},
      {&aMainMenuPresentation::cUnlockExtrasEvent, &aMainMenuState::onUnlockExtrasEvent},
      {&aMainMenuPresentation::cListenForCheatsEvent, &aMainMenuState::onListenForCheatsEvent},
      {&aMainMenuPresentation::cIgnoreCheatsEvent, &aMainMenuState::onIgnoreCheatsEvent},
      {&aMainMenuPresentation::cFMVEvent, &aMainMenuState::onFMVEvent},
  };
  for (const auto& row : rows) m_eventHandlers.replace(*row.event, row.handler);
}

aMainMenuState::~aMainMenuState() {
  if (m_pPresentation == nullptr) return;
  if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
  delete m_pPresentation;
}

void aMainMenuState::onEvent(const kGuiEvent& event) {
  if (const auto* row = m_eventHandlers.find(event.getName()); row != m_eventHandlers.end())
    (this->*(row->data()))(event.getEventArguments());
}

void aMainMenuState::fire(const kToken& event, const kGuiNamedArgs& args) {
  if (m_pPresentation != nullptr) m_pPresentation->fireEvent(kGuiEvent(event, args));
}

void aMainMenuState::fire(const kToken& event) { fire(event, kGuiNamedArgs()); }

// --- the screen's events ---

void aMainMenuState::onDeactivateControllersEvent(const kGuiNamedArgs&) {
  if (aControllerSystem* controllers = aControllerSystem::get()) controllers->deactivateControllers();
  if (m_pPresentation != nullptr) m_pPresentation->setHandleInput(false);
  fire(aBasePresentation::cHideCursorEvent);
  resetBatteryLevelLowDisplayedStates();
}

void aMainMenuState::setOptionFlag(const kGuiNamedArgs& args, const kToken& name, void (*set)(aGameData&, bool)) {
  const kString* value = args.findText(name);
  aGameData* data = m_pServices != nullptr ? m_pServices->getGameData() : nullptr;
  if (value == nullptr || data == nullptr) return;
  set(*data, kToken(*value) == aMainMenuPresentation::cOnState);
}

void aMainMenuState::onInvertXChangedEvent(const kGuiNamedArgs& args) {
  setOptionFlag(args, aMainMenuPresentation::cInvertX, [](aGameData& data, bool on) { data.setInvertX(on); });
}

void aMainMenuState::onInvertYChangedEvent(const kGuiNamedArgs& args) {
  setOptionFlag(args, aMainMenuPresentation::cInvertY, [](aGameData& data, bool on) { data.setInvertY(on); });
}

void aMainMenuState::onVibrateChangedEvent(const kGuiNamedArgs& args) {
  setOptionFlag(args, aMainMenuPresentation::cVibrate, [](aGameData& data, bool on) { data.setUseRumble(on); });
}

void aMainMenuState::onMusicChangedEvent(const kGuiNamedArgs& args) {
  const kString* value = args.findText(aMainMenuPresentation::cMusic);
  aGameData* data = m_pServices != nullptr ? m_pServices->getGameData() : nullptr;
  if (value == nullptr || value->isEmpty() || data == nullptr) return;
  data->setMusicVolumeFloat(static_cast<float>(kSystem::atof64(value->str())));
}

void aMainMenuState::onEffectsChangedEvent(const kGuiNamedArgs& args) {
  const kString* value = args.findText(aMainMenuPresentation::cEffects);
  aGameData* data = m_pServices != nullptr ? m_pServices->getGameData() : nullptr;
  if (value == nullptr || value->isEmpty() || data == nullptr) return;
  data->setSoundVolumeFloat(static_cast<float>(kSystem::atof64(value->str())));
}

void aMainMenuState::onContinueEvent(const kGuiNamedArgs&) {
  if (m_pServices == nullptr) return;
  m_pServices->getNextProgressiveLevel(m_pendingLevel);
  m_pServices->setContinueAfterCurrentLevelComplete(true);
}

void aMainMenuState::onLaunchMissionEvent(const kGuiNamedArgs& args) {
  if (const kString* value = args.findText(kGuiParams::propertyValue())) m_pendingLevel = kToken(*value);
  if (m_pServices != nullptr) m_pServices->setContinueAfterCurrentLevelComplete(false);
}

void aMainMenuState::onSetUpMenuEvent(const kGuiNamedArgs&) {
  fire(aMainMenuPresentation::cResetEvent);
  if (m_pServices != nullptr) m_pServices->clearCheats();
  unlockMissions();
  setOptions();
  setUnlockables();
}

void aMainMenuState::onArcadeWorldSelectEvent(const kGuiNamedArgs& args) {
  if (const kString* value = args.findText(kGuiParams::propertyValue())) m_arcadeLevelName = *value;
}

void aMainMenuState::onArcadeModeSelectEvent(const kGuiNamedArgs& args) {
  const kString* value = args.findText(kGuiParams::propertyValue());
  if (value == nullptr || value->length() != 1) return;
  if (m_arcadeLevelName.length() == 3) {
    m_arcadeLevelName = kString::format("%.2s%s", m_arcadeLevelName.str(), value->str());
  } else {
    m_arcadeLevelName = m_arcadeLevelName + *value;
  }
}

void aMainMenuState::onLaunchArcadeEvent(const kGuiNamedArgs&) {
  m_pendingLevel = kToken(m_arcadeLevelName + cSinglePlayer);
  if (m_pServices != nullptr) m_pServices->setContinueAfterCurrentLevelComplete(false);
}

void aMainMenuState::onActivateSecondPlayerEvent(const kGuiNamedArgs&) { m_secondPlayerPending = true; }

void aMainMenuState::onDeactivateSecondPlayerEvent(const kGuiNamedArgs&) {
  if (!m_pendingLevel.isEmpty()) return;
  m_secondPlayerPending = false;
  keepFirstActiveController();
}

void aMainMenuState::onCostumeEvent(const kGuiNamedArgs& args) {
  const kString* value = args.findText(kGuiParams::propertyValue());
  if (value == nullptr || m_pServices == nullptr) return;
  const kToken costume(*value);
  if (costume == cStandardPellCostume) {
    m_pServices->deactivateCheatGroup(cPellSkin);
  } else if (costume == cStandardSorrelCostume) {
    m_pServices->deactivateCheatGroup(cSorrelSkin);
  } else {
    m_pServices->turnOnSpecificCheat(costume);
  }
}

void aMainMenuState::onUnlockExtrasEvent(const kGuiNamedArgs&) { setUnlockables(); }
void aMainMenuState::onListenForCheatsEvent(const kGuiNamedArgs&) { m_listeningForCheats = true; }
void aMainMenuState::onIgnoreCheatsEvent(const kGuiNamedArgs&) { m_listeningForCheats = false; }

void aMainMenuState::onFMVEvent(const kGuiNamedArgs& args) {
  if (const kString* value = args.findText(kGuiParams::propertyValue())) m_pendingVideo = kToken(*value);
}

// --- filling the screen ---

void aMainMenuState::unlockMissions() {
  if (m_pServices == nullptr || m_pPresentation == nullptr) return;
  ktArray<kToken> completed, levels;
  ktArray<s32> completedChapters, chapters;
  m_pServices->getListOfCompletedLevels(completed, completedChapters);
  m_pServices->getListOfLevels(levels, chapters);
  for (s32 i = 0; i < chapters.getCount(); ++i) {
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::propertyValue(), kString::format("%d", static_cast<int>(chapters[i])));
    args.setArgumentValue(kGuiParams::enabled(), completedChapters.find(chapters[i]) != completedChapters.end());
    fire(aMainMenuPresentation::cChapterUnlockEvent, args);
  }
  for (s32 i = 0; i < completed.getCount(); ++i)
    fire(aMainMenuPresentation::cMissionUnlockEvent,
         kGuiNamedArgs(kGuiParams::propertyValue(), kString(completed[i].str())));
}

void aMainMenuState::setOptions() {
  if (m_pServices == nullptr || m_pPresentation == nullptr) return;
  const aGameData* data = m_pServices->getGameData();
  if (data == nullptr) return;
  const auto state = [](bool on) {
    return kString((on ? aMainMenuPresentation::cOnState : aMainMenuPresentation::cOffState).str());
  };
  fire(aMainMenuPresentation::cInvertXSetEvent, kGuiNamedArgs(aMainMenuPresentation::cInvertX, state(data->getInvertX())));
  fire(aMainMenuPresentation::cInvertYSetEvent, kGuiNamedArgs(aMainMenuPresentation::cInvertY, state(data->getInvertY())));
  fire(aMainMenuPresentation::cVibrateSetEvent,
       kGuiNamedArgs(aMainMenuPresentation::cVibrate, state(data->getUseRumble())));
  kGuiNamedArgs music;
  music.setArgumentValue(aMainMenuPresentation::cMusic, data->getMusicVolumeFloat());
  fire(aMainMenuPresentation::cMusicSetEvent, music);
  kGuiNamedArgs effects;
  effects.setArgumentValue(aMainMenuPresentation::cEffects, data->getSoundVolumeFloat());
  fire(aMainMenuPresentation::cEffectsSetEvent, effects);
}

void aMainMenuState::setUnlockables() {
  if (m_pServices == nullptr || m_pPresentation == nullptr) return;
  ktArray<kToken> cheats;
  m_pServices->getActivatedCheats(cheats);
  ktArray<kToken> bananaExtras;
  if (const ktArray<kToken>* extras = m_pServices->getCurrentRedovizuduUnlockedExtras()) bananaExtras = *extras;
  for (const kToken& skin : cUnlockableSkinTokens) {
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::propertyValue(), kString(skin.str()));
    args.setArgumentValue(kGuiParams::enabled(),
                          cheats.find(skin) != cheats.end() || bananaExtras.find(skin) != bananaExtras.end());
    fire(aMainMenuPresentation::cCostumeUnlockEvent, args);
  }
  ktArray<kToken> puffwickExtras;
  if (const ktArray<kToken>* extras = m_pServices->getCurrentPuffwickUnlockedExtras()) puffwickExtras = *extras;
  for (s32 i = 0; i < puffwickExtras.getCount(); ++i) {
    const kToken& extra = puffwickExtras[i];
    for (const kToken& video : cUnlockableFMVTokens) {
      if (extra != video) continue;
      kGuiNamedArgs args;
      args.setArgumentValue(kGuiParams::propertyValue(), kString(video.str()));
      args.setArgumentValue(kGuiParams::enabled(), true);
      fire(aMainMenuPresentation::cFMVUnlockEvent, args);
    }
    for (const kToken& game : cUnlockableMiniGameTokens)
      if (extra == game)
        fire(aMainMenuPresentation::cMiniGameUnlockEvent, kGuiNamedArgs(kGuiParams::propertyValue(), kString(game.str())));
  }
  // A world is offered only when the levels file has one of its arcade levels: the menu would
  // otherwise launch a level that does not exist.
  ktArray<kToken> levels;
  ktArray<s32> chapters;
  m_pServices->getListOfLevels(levels, chapters);
  for (const kToken& world : aMainMenuPresentation::cArcadeWorldToken)
    if (hasArcadeLevel(levels, world))
      fire(aMainMenuPresentation::cArcadeWorldUnlockEvent, kGuiNamedArgs(kGuiParams::propertyValue(), kString(world.str())));
}

bool aMainMenuState::hasArcadeLevel(const ktArray<kToken>& levels, const kToken& world) {
  for (const char mode : {'C', 'S', 'T'})
    for (const char* players : {cSinglePlayer, cMultiPlayer})
      if (levels.find(kToken(kString::format("%s%c%s", world.str(), mode, players))) != levels.end()) return true;
  return false;
}

// --- controllers ---

void aMainMenuState::keepFirstActiveController() {
  aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return;
  ktArray<s32> ports;
  controllers->getLocalActiveControllerPorts(ports);
  if (ports.getCount() <= 1) return;
  controllers->deactivateControllers();
  controllers->activateController(ports[0]);
}

void aMainMenuState::pushNunchukRequired(aGameEngine& engine, s32 slot, bool allowCancel) {
  auto* warning = new (kMemorySystem::whatHeap(this)) aNunchukRequiredState();
  if (warning == nullptr) return;
  m_rebuildPresentation = false;
  warning->initialise(slot, allowCancel);
  engine.pushState(warning);
}

bool aMainMenuState::activateSecondController(aGameEngine& engine) {
  aControllerSystem* controllers = aControllerSystem::get();
  kInputSystem* input = kInputSystem::get();
  if (controllers == nullptr || input == nullptr) return false;
  ktArray<s32> ports;
  controllers->getLocalActiveControllerPorts(ports);
  for (s32 slot = 0; slot < input->getNumControllerSlots(); ++slot) {
    const kInputController* controller = input->getController(slot);
    if (!mainMenuAPressed(controller) || ports.find(slot) != ports.end()) continue;
    const u32 flags = controller->getControllerFlags();
    if ((flags & kMainMenuRemoteBit) != 0 && (flags & kMainMenuNunchukBit) != 0) {
      controllers->activateController(slot);
      return true;
    }
    pushNunchukRequired(engine, slot, true);
    return false;
  }
  return false;
}

// --- the frame ---

void aMainMenuState::tick(float timeStep, aGameEngine& engine) {
  if (m_pPresentation == nullptr || !m_pPresentation->isPresentationLoaded()) return;
  if (!m_pPresentation->isActive()) {
    m_pPresentation->activate();
    if (m_menuEnteredBefore) {
      fire(aMainMenuPresentation::cMoveToScreenEvent);
      unlockMissions();
      setOptions();
      m_pPresentation->setHandleInput(true);
    }
    m_menuEnteredBefore = true;
  }
  if (m_menuMusicPending) {
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::enabled(), true);
    fire(aMainMenuPresentation::cMusicEvent, args);
    m_menuMusicPending = false;
  }
  if (m_secondPlayerPending && activateSecondController(engine))
    m_pendingLevel = kToken(m_arcadeLevelName + cMultiPlayer);
  if (!m_pendingLevel.isEmpty()) {
    if (m_pServices != nullptr) m_pServices->startGameWithLevel(m_pendingLevel, engine);
    m_pendingLevel = kToken();
    m_menuEnteredBefore = true;
    m_menuMusicPending = true;
  } else if (!m_pendingVideo.isEmpty()) {
    auto* video = new (kMemorySystem::whatHeap(this)) aFMVState();
    if (video != nullptr) {
      m_rebuildPresentation = false;
      m_menuEnteredBefore = false;
      video->initialise(kTokenPath(kString(m_pendingVideo.str())));
      engine.pushState(video);
    }
    m_pendingVideo = kToken();
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::enabled(), false);
    fire(aMainMenuPresentation::cMusicEvent, args);
    m_menuMusicPending = true;
  } else {
    m_pPresentation->tick(timeStep);
  }

  aControllerSystem* controllers = aControllerSystem::get();
  if (!m_listeningForCheats) {
    m_cheatSequence.clearSequence();
  } else if (controllers != nullptr) {
    if (controllers->isInputTriggered(aMenuInputTokens::INPUT_CHEAT_CODE_MODE)) m_cheatSequence.clearSequence();
    if (controllers->isInputActive(aMenuInputTokens::INPUT_CHEAT_CODE_MODE)) {
      if (!m_cheatEntryActive) {
        if (m_pServices != nullptr) m_pServices->playSoundEffect(CHEAT_INPUT_MODE_ENTER_SOUND_CUE_NAME);
        m_cheatEntryActive = true;
      }
      processCheatInput(timeStep);
    } else if (m_cheatEntryActive) {
      if (m_pServices != nullptr) m_pServices->playSoundEffect(CHEAT_INPUT_MODE_EXIT_SOUND_CUE_NAME);
      m_cheatEntryActive = false;
    }
  }

  if (m_pPresentation == nullptr || m_pPresentation->isHandlingInput() || controllers == nullptr) return;
  s32 port = -1;
  if (controllers->isInputTriggered(aMenuInputTokens::INPUT_MENU_START, port)) {
    controllers->activateController(port);
    m_rebuildPresentation = false;
    if (m_pServices != nullptr) m_pServices->resetAll();
    auto* load = new (kMemorySystem::whatHeap(this)) aLoadState();
    if (load != nullptr) {
      load->initialiseLoadState(kMainMenuLoadStateName, m_pServices, m_pPresentation);
      engine.pushState(load);
    }
  }
  kInputSystem* input = kInputSystem::get();
  if (input == nullptr) return;
  for (s32 slot = 0; slot < input->getNumControllerSlots(); ++slot) {
    const kInputController* controller = input->getController(slot);
    if (!mainMenuAPressed(controller)) continue;
    if ((controller->getControllerFlags() & kMainMenuNunchukBit) == 0) pushNunchukRequired(engine, slot, false);
    break;
  }
}

void aMainMenuState::processCheatInput(float) {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return;
  const struct {
    const kToken* input;
    aCheatSequence::eCheatInput direction;
    const kToken* cue;
  } directions[] = {
      {&aMenuInputTokens::INPUT_CHEAT_UP, aCheatSequence::eUp, &CHEAT_INPUT_UP_SOUND_CUE_NAME},
      {&aMenuInputTokens::INPUT_CHEAT_DOWN, aCheatSequence::eDown, &CHEAT_INPUT_DOWN_SOUND_CUE_NAME},
      {&aMenuInputTokens::INPUT_CHEAT_LEFT, aCheatSequence::eLeft, &CHEAT_INPUT_LEFT_SOUND_CUE_NAME},
      {&aMenuInputTokens::INPUT_CHEAT_RIGHT, aCheatSequence::eRight, &CHEAT_INPUT_RIGHT_SOUND_CUE_NAME},
  };
  for (const auto& direction : directions) {
    if (!controllers->isInputTriggered(*direction.input)) continue;
    m_cheatSequence.addInputToSequence(direction.direction);
    if (m_pServices != nullptr) m_pServices->playSoundEffect(*direction.cue);
    break;
  }
  if (m_pServices != nullptr && m_pServices->parseCheatSequence(m_cheatSequence)) {
    m_cheatSequence.clearSequence();
    m_pServices->playSoundEffect(CHEAT_SUCCEEDED_SOUND_CUE_NAME);
  }
}

void aMainMenuState::render(const aGameEngine&) {
  if (m_pPresentation != nullptr && m_pPresentation->isPresentationLoaded()) m_pPresentation->render();
  const kRenderer renderer = kRenderer::get();
  const kCameraParams camera;
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kMainMenuRenderFlags, 0);
  renderer.renderDebug(camera);
  renderer.endRender();
  kRenderer::s_inRender = false;
}

bool aMainMenuState::isReadyToRender() { return m_pPresentation != nullptr && m_pPresentation->isPresentationLoaded(); }

void aMainMenuState::onFocus(aGameEngine&) {
  if (m_rebuildPresentation && m_pPresentation == nullptr) {
    m_pPresentation = aPresentationCreators::create(aPresentationCreators::MAIN_MENU_PRESENTATION,
                                                    kMemorySystem::whatHeap(this), 0, false);
    if (m_pPresentation != nullptr) {
      m_pPresentation->createPresentation();
      m_pPresentation->loadPresentation();
      for (const auto& row : m_eventHandlers) m_pPresentation->registerEventListener(row.key(), this);
    }
    if (kInputSystem* input = kInputSystem::get()) input->enablePointerOnAllControllers();
    m_secondPlayerPending = false;
    keepFirstActiveController();
  }
  m_rebuildPresentation = true;
}

void aMainMenuState::onDefocus(const aGameEngine&) {
  if (!m_rebuildPresentation) {
    fire(aBasePresentation::cHideCursorEvent);
    return;
  }
  if (kInputSystem* input = kInputSystem::get()) input->disablePointerOnAllControllers();
  if (m_pPresentation != nullptr) {
    if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
    delete m_pPresentation;
    m_pPresentation = nullptr;
  }
  resetBatteryLevelLowDisplayedStates();
}

bool aMainMenuState::onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  if (m_pPresentation == nullptr || !m_pPresentation->isHandlingInput()) return true;
  switch (event.type) {
    case aHardwareEventManager::eEventControllerDisconnected: {
      const bool handled = onControllerDisconnect(engine, event.controller);
      if (handled) m_rebuildPresentation = false;
      return handled;
    }
    case aHardwareEventManager::eEventSignInChanged:
      m_rebuildPresentation = false;
      engine.popState(*this);
      return onSignInChange(engine, event.controller);
    case aHardwareEventManager::eEventBatteryLow: {
      if (m_secondPlayerPending) return false;
      const bool handled = onBatteryLevelLow(engine, event.controller);
      if (handled) m_rebuildPresentation = false;
      return handled;
    }
    default:
      return false;
  }
}
