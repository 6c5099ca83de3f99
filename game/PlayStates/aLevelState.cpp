#include "game/PlayStates/aLevelState.h"

#include "game/DamageSystem/aDamageMask.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/PresentationStates/aStatisticsState.h"
#include "game/PlayStates/aArcadePlayState.h"
#include "game/PlayStates/aLevelLoadState.h"
#include "game/PlayStates/aProfilePlayState.h"
#include "game/PlayStates/aStoryPlayState.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodySystem.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/Application/kApplication.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aXmlGameState.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "platform/os/os.h"

namespace {
// The level's frame clears like an empty one.
constexpr u32 kLevelFrameClearFlags = 4;
}  // namespace

const kFrameworkTypeInfo aLevelState::s_typeinfo = {"aLevelState", &aGameState::s_typeinfo};
const kToken aLevelState::GAMEPLAYTYPE_FLYING("Flying");
const kToken aLevelState::STATISTICS_STATE_NAME("StatisticsState");
const kToken aLevelState::FUNCNAME_MESSAGE_SET_NEXT_SPLIT("FlyingLevel_setNextSplit");
const kToken aLevelState::FUNCNAME_MESSAGE_SPAWN_PATTERN("FlyingLevel_SpawnPattern");
const kToken aLevelState::FUNCNAME_MESSAGE_SPEED_MODIFY("FlyingLevel_SpeedModify");

aLevelWorkingData::aLevelWorkingData(aGameData& gameData, aGamePlayStatistics& statistics)
    : m_gameData(gameData), m_statistics(statistics), m_inventory(), m_lastReachedCheckpoint(-1),
      m_levelEnded(false) {
  m_gameData.setGamePlayEventRecorder(&statistics);
}

aLevelState::aLevelState()
    : m_introStates(), m_outroStates(), m_pWorkingData(nullptr), m_pLevelOptions(nullptr),
      m_pPlayOptions(nullptr), m_pActHandler(nullptr), m_started(false), m_actCompleted(false),
      m_pServices(nullptr), m_extraData(), m_pLevel(nullptr), m_phase(ePhaseIdle), m_primeFrames(0),
      m_runningFrames(0), m_playerPositions() {
  startup();
  m_actCompleted = false;
}

aLevelState::~aLevelState() {
  deleteLevel();
  shutdown();
  delete m_pWorkingData;
  delete m_pPlayOptions;
}

bool aLevelState::initialise(aGameData& gameData, aLevelOptions& options, aiActHandler& actHandler,
                             aiPresentationServices* services, aGamePlayStatistics& statistics,
                             const tStateList& intro, const tStateList& outro, s32 sequence, float goalTime) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  delete m_pWorkingData;
  delete m_pPlayOptions;
  m_pWorkingData = new (heap) aLevelWorkingData(gameData, statistics);
  m_pPlayOptions = new (heap) aPlayOptions(options);
  m_pLevelOptions = &options;
  m_pActHandler = &actHandler;
  m_pServices = services;
  m_introStates.clear();
  m_outroStates.clear();
  for (kXmlElement* element : intro) m_introStates.addTail(element);
  for (kXmlElement* element : outro) m_outroStates.addTail(element);
  m_extraData.sequence = sequence;
  m_extraData.goalTime = goalTime;
  return true;
}

bool aLevelState::isRailLevel() const {
  if (m_pLevelOptions == nullptr) return false;
  return m_pLevelOptions->gameType == GAMEPLAYTYPE_FLYING || m_pLevelOptions->playMode == aLevelOptions::ePlayModeArcade ||
         m_pLevelOptions->playMode == aLevelOptions::ePlayModeArcadeCoop;
}

void aLevelState::startup() {
  if (m_started) return;
  m_started = true;
  kMemorySystem::pushTrack();
  if (kScriptSystem* scripts = kScriptSystem::get()) scripts->startup();
  if (m_pLevelOptions == nullptr || !isRailLevel()) return;
  // Rail levels run on the flying rail with its enemy pacing, arcade levels included.
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  if (!aRailSplineManager::created()) aRailSplineManager::set(new (heap) aRailSplineManager());
  if (!aEnemyOverseer::created()) aEnemyOverseer::set(new (heap) aEnemyOverseer());
}

void aLevelState::shutdown() {
  if (!m_started) return;
  m_started = false;
  if (aAudioSystem* audio = aAudioSystem::get()) audio->clear();
  if (kAssetSystem* assets = kAssetSystem::get()) assets->flush();
  if (kSoundSystem* sound = kSoundSystem::get()) sound->stopAll();
  if (kScriptSystem* scripts = kScriptSystem::get()) scripts->shutdown();
  if (kConsoleSystem* console = kConsoleSystem::get()) console->shutdown();
  if (kApplication* application = kApplication::get()) application->flush();
  if (m_pLevelOptions != nullptr && isRailLevel()) {
    aRailSplineManager::destroy();
    aEnemyOverseer::destroy();
  }
  // Each level hands out its mask bits from scratch.
  ktTokenMask<kObjectMask>::clearTypeToMaskMap();
  kWardlowSystems::registerObjectMasks();
  ktTokenMask<aDamageMask>::clearTypeToMaskMap();
  // No cache flush here: the display back end's flush starts a frame that replays display
  // lists still naming the level's freed models.
  kRenderer::sync();
  kMemorySystem::getDefaultHeap().compactHeap();
  kMemorySystem::popTrack(true, true, false);
  if (kConsoleSystem* console = kConsoleSystem::get()) console->initialise();
}

void aLevelState::onFocus(aGameEngine& engine) {
  // The level goes before the services that hold its content are shut down.
  deleteLevel();
  shutdown();
  startup();
  if (m_pWorkingData != nullptr && !m_pWorkingData->isLevelEnded()) {
    m_pWorkingData->getInventory().levelLoadReset();
    loadLevel(engine);
    return;
  }
  if (m_actCompleted) {
    pushStates(m_outroStates, engine);
    // The results come first: the statistics state goes above the outros.
    if (m_pLevelOptions != nullptr && m_pWorkingData != nullptr) {
      aStatisticsState* statistics = new (kMemorySystem::whatHeap(this)) aStatisticsState();
      if (statistics != nullptr) {
        statistics->initialise(STATISTICS_STATE_NAME, m_pServices);
        statistics->setStatistics(m_pWorkingData->getGameplayStatistics(), m_pLevelOptions, m_extraData.goalTime);
        engine.pushState(statistics);
      }
    }
  }
  m_outroStates.clear();
  engine.popState(*this);
}

void aLevelState::pushStates(tStateList& states, aGameEngine& engine) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  for (kXmlElement* element : states) {
    if (aGameState* state = aXmlGameState::createXmlGameState(element, heap)) engine.pushState(state);
  }
  states.clear();
}

aPlayState* aLevelState::createPlayState(const aLevelOptions& options, kABCHeap& heap) {
  if (options.profile) return new (heap) aProfilePlayState();
  if (options.playMode == aLevelOptions::ePlayModeArcade || options.playMode == aLevelOptions::ePlayModeArcadeCoop)
    return new (heap) aArcadePlayState();
  return new (heap) aStoryPlayState();
}

void aLevelState::loadLevel(aGameEngine& engine) {
  if (m_pLevelOptions == nullptr || m_pWorkingData == nullptr) return;
  if (s_levelHook != nullptr || s_runsLevelItself) {
    loadLevelInPlace(engine);
    return;
  }
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  // Both states are made and initialised before anything is pushed, so that a failure
  // leaves nothing half set up on the stack.
  aPlayState* play = createPlayState(*m_pLevelOptions, heap);
  if (play == nullptr || !play->initialise(*m_pWorkingData, *m_pPlayOptions, engine, *this, m_extraData)) {
    OSReport("level: %s: the play state cannot be set up\n", m_pLevelOptions->reference.str());
    delete play;
    failLevel(engine);
    return;
  }
  aLevelLoadState* load = new (heap) aLevelLoadState();
  ktArray<kToken> players;
  m_pLevelOptions->players.getPlayerNames(players);
  if (load == nullptr || !load->initialise(m_pLevelOptions->reference, players)) {
    OSReport("level: %s: the load state cannot be set up\n", m_pLevelOptions->reference.str());
    delete load;
    delete play;
    failLevel(engine);
    return;
  }
  if (isRailLevel()) wireRailLevel(*play);
  engine.pushState(play);
  // The intro states run once, before the level's first frame.
  pushStates(m_introStates, engine);
  load->addPostLevelLoadCallback(play->getPostLevelLoadCallback());
  load->addPostLevelPrimeCallback(play->getPostLevelPrimeCallback());
  engine.pushState(load);
}

void aLevelState::setOverseerPacing(aEnemyOverseer& overseer, const aLevelOptions& options) {
  if (options.playMode != aLevelOptions::ePlayModeArcade && options.playMode != aLevelOptions::ePlayModeArcadeCoop) return;
  static const kToken suddenDeath("SuddenDeath"), timeAttack("TimeAttack");
  if (options.gameType == suddenDeath) {
    overseer.setDifficulty(aEnemyOverseer::eDifficultyMedium);
    overseer.setSpawnFrequency(5.0f);
  } else if (options.gameType == timeAttack) {
    overseer.setDifficulty(aEnemyOverseer::eDifficultyEasy);
    overseer.setSpawnFrequency(10.0f);
  }
}

void aLevelState::wireRailLevel(aPlayState& play) {
  kGameLevel& level = play.getWorkingData().getLevel();
  if (aRailSplineManager* rail = aRailSplineManager::get()) {
    level.registerGameLevelSystem(*rail);
    play.registerMessage(FUNCNAME_MESSAGE_SET_NEXT_SPLIT, ktMessageFunc(*this, &aLevelState::message_setNextSplit));
    play.registerMessage(FUNCNAME_MESSAGE_SPEED_MODIFY, ktMessageFunc(*this, &aLevelState::message_speedModify));
  }
  if (aEnemyOverseer* overseer = aEnemyOverseer::get()) {
    level.registerGameLevelSystem(*overseer);
    overseer->setPlayMode(m_pLevelOptions->playMode);
    overseer->setGameType(m_pLevelOptions->gameType);
    setOverseerPacing(*overseer, *m_pLevelOptions);
    play.registerMessage(FUNCNAME_MESSAGE_SPAWN_PATTERN,
                         ktMessageFunc(*this, &aLevelState::message_spawnEnemyPattern));
  }
}

void aLevelState::loadLevelInPlace(aGameEngine& engine) {
  deleteLevel();
  kDDFSystem* ddf = kDDFSystem::get();
  m_pLevel = ddf != nullptr ? new (kMemorySystem::whatHeap(this)) kGameLevel() : nullptr;
  if (m_pLevel == nullptr) {
    OSReport("level: %s cannot be made\n", m_pLevelOptions->reference.str());
    failLevel(engine);
    return;
  }
  // Until players are placed, every logical player stands at the origin.
  const s32 players = m_pLevelOptions->players.getLogicalPlayerCount() > 0 ? m_pLevelOptions->players.getLogicalPlayerCount() : 1;
  m_playerPositions.setCount(0);
  for (s32 i = 0; i < players; ++i) m_playerPositions.add(kVectorF3(0.0f, 0.0f, 0.0f));
  m_pLevel->initialise(&m_pWorkingData->getInventory(), *ddf, players, false);
  m_pLevel->registerPakOwner(*ddf);
  // The objects' kinds read their state machines while the level loads.
  if (kStateEngineSystem* states = kStateEngineSystem::get()) m_pLevel->registerPakOwner(*states);
  // ... and their body data.
  if (aBodySystem* bodies = aBodySystem::get()) m_pLevel->registerPakOwner(*bodies);
  // ... and their attack data.
  if (aAttackSystem* attacks = aAttackSystem::get()) m_pLevel->registerPakOwner(*attacks);
  m_pLevel->setCollectiblePickupManager(&m_pWorkingData->getGameData().getCollectiblePickupManager());
  m_pLevel->startLoad(m_pLevelOptions->worldPath, ktArray<kToken>(), m_pLevelOptions->skyPath,
                      m_pLevelOptions->audioData.getSounds());
  m_phase = ePhaseLoading;
  OSReport("level: loading %s (%s)\n", m_pLevelOptions->reference.str(), m_pLevelOptions->worldPath.asString('/').str());
  // The intro states run once, before the level's first frame.
  pushStates(m_introStates, engine);
}

void aLevelState::tick(float timeStep, aGameEngine& engine) {
  switch (m_phase) {
    case ePhaseLoading:
      tickLoad(engine);
      break;
    case ePhasePriming:
      tickPrime();
      break;
    case ePhaseRunning:
      m_pLevel->tick(timeStep, m_playerPositions);
      if (++m_runningFrames == 1) {
        ktArray<kGameObject*> active;
        m_pLevel->getGameObjectManager()->getActiveGameObjects(active, kObjectMask(0xFFFFFFFFu), kObjectMask(0u));
        OSReport("level: running; %d of %d objects active\n", static_cast<int>(active.getCount()),
                 static_cast<int>(m_pLevel->getGameObjectManager()->getRegisteredCount()));
        if (kWorld* world = m_pLevel->getWorld()) {
          ktArray<kInstance*> instances;
          world->getInstances(instances);
          int activeInstances = 0;
          for (kInstance* instance : instances) activeInstances += instance->isActive() ? 1 : 0;
          OSReport("level: world running; %d of %d instances active\n", activeInstances,
                   static_cast<int>(instances.getCount()));
        }
        tellHook(eLevelStarted);
      }
      tellHook(eLevelTicked);
      break;
    case ePhaseIdle:
      break;
  }
}

void aLevelState::tickLoad(aGameEngine& engine) {
  keResult result = eResultSucceeded;
  float progress = 0.0f;
  if (!m_pLevel->updateLoad(result, progress)) return;
  if (result == eResultFailed) {
    OSReport("level: load failed at step %d: %s\n", static_cast<int>(m_pLevel->getCurrentLoadStep() + 1),
             m_pLevel->getLastLoadError().str());
    failLevel(engine);
    return;
  }
  OSReport("level: loaded; %d objects made from its placements\n",
           static_cast<int>(m_pLevel->getGameObjectManager()->getRegisteredCount()));
  m_pLevel->startPrime();
  m_phase = ePhasePriming;
  m_primeFrames = 0;
}

void aLevelState::tickPrime() {
  float progress = 0.0f;
  const bool primed = m_pLevel->updatePrime(0.0f, progress);
  if (!primed && ++m_primeFrames < PRIME_FRAME_LIMIT) return;
  if (primed) {
    OSReport("level: primed\n");
  } else {
    OSReport("level: priming cut short at %d%%\n", static_cast<int>(progress * 100.0f));
  }
  m_phase = ePhaseRunning;
  m_runningFrames = 0;
}

void aLevelState::failLevel(aGameEngine& engine) {
  deleteLevel();
  // The mediator hears that the act was not completed, so nothing waits for a result.
  tActCompleteData report;
  if (m_pLevelOptions != nullptr) report.level = m_pLevelOptions->reference;
  report.completed = false;
  setActComplete(report);
  if (m_pWorkingData != nullptr) m_pWorkingData->endLevel();
  m_outroStates.clear();
  engine.popState(*this);
}

void aLevelState::deleteLevel() {
  if (m_pLevel == nullptr) return;
  tellHook(eLevelUnloading);
  // Audio components hold sound instances of the level's world: they let go of them before
  // the world goes, and whatever the level's objects leave behind goes with the level.
  aAudioSystem* audio = aAudioSystem::get();
  if (audio != nullptr) audio->onLevelDestroyed();
  delete m_pLevel;
  m_pLevel = nullptr;
  if (audio != nullptr) audio->clear();
  m_phase = ePhaseIdle;
  OSReport("level: unloaded\n");
}

void aLevelState::render(const aGameEngine&) {
  kCameraParams camera;
  if (m_phase != ePhaseRunning || m_pLevel == nullptr || !m_pLevel->getLevelCamera(camera, 0)) {
    renderEmptyFrame(false);
    return;
  }
  const kRenderer renderer = kRenderer::get();
  kRenderer::s_inRender = true;
  renderer.startRender(camera, kLevelFrameClearFlags, 0);
  m_pLevel->render(camera);
  renderer.endRender();
  kRenderer::s_inRender = false;
  tellHook(eLevelRendered);
}

void aLevelState::message_setNextSplit(float from, float to) {
  if (aRailSplineManager* rail = aRailSplineManager::get()) rail->setNextSplit(from, to);
}

void aLevelState::message_speedModify(float modifier) {
  if (aRailSplineManager* rail = aRailSplineManager::get()) rail->setSplineSpeedMod(modifier);
}

void aLevelState::message_spawnEnemyPattern(s32 group) {
  if (aEnemyOverseer* overseer = aEnemyOverseer::get()) overseer->spawnEnemyGroup(group);
}

void aLevelState::setActComplete(const tActCompleteData& data) {
  if (m_pActHandler != nullptr) m_pActHandler->setActComplete(data);
  m_actCompleted = data.completed;
}
