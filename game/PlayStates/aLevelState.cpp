#include "game/PlayStates/aLevelState.h"

#include "game/DamageSystem/aDamageMask.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/PresentationStates/aStatisticsState.h"
#include "game/PlayStates/aArcadePlayState.h"
#include "game/PlayStates/aLevelLoadState.h"
#include "game/PlayStates/aProfilePlayState.h"
#include "game/PlayStates/aStoryPlayState.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

#include "game/AudioSystem/aAudioSystem.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/Application/kApplication.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aXmlGameState.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "platform/os/os.h"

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
      m_pServices(nullptr), m_extraData() {
  startup();
  m_actCompleted = false;
}

aLevelState::~aLevelState() {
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

void aLevelState::failLevel(aGameEngine& engine) {
  // The mediator hears that the act was not completed, so nothing waits for a result.
  tActCompleteData report;
  if (m_pLevelOptions != nullptr) report.level = m_pLevelOptions->reference;
  report.completed = false;
  setActComplete(report);
  if (m_pWorkingData != nullptr) m_pWorkingData->endLevel();
  m_outroStates.clear();
  engine.popState(*this);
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
