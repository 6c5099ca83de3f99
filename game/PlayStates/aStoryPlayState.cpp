#include "game/PlayStates/aStoryPlayState.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aCollectiblePickupManager.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPrimeState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"

const kFrameworkTypeInfo aStoryPlayState::s_typeinfo = {"aStoryPlayState", &aPlayState::s_typeinfo};
const kToken aStoryPlayState::LEVELEVENT_LEVEL_COMPLETE("levelEvent_levelComplete");
const kToken aStoryPlayState::LEVEL_COMPLETE("LEVEL_COMPLETE");
const kToken aStoryPlayState::LEVELEVENT_CHECKPOINT_REACHED("levelEvent_checkpointReached");
const kToken aStoryPlayState::LEVELEVENT_BACKTRACK_LEVEL("levelEvent_backtrackLevel");
const kToken aStoryPlayState::LEVELEVENT_ENEMY_DEATH("levelEvent_enemyDeath");
const kToken aStoryPlayState::LEVELEVENT_COLLECTIBLE_COLLECTED("levelEvent_collectibleCollected");
const kToken aStoryPlayState::LEVELEVENT_AMBIENT_CHANGE_ENTERED("levelEvent_ambientChangeEntered");
const kToken aStoryPlayState::LEVELEVENT_AMBIENT_CHANGE_EXITED("levelEvent_ambientChangeExited");
const kToken aStoryPlayState::PLAYSTATE_PLAYER_INJURED("playstate_playerInjured");
const kToken aStoryPlayState::BACKTRACK_PRIME_STATE_NAME("BacktrackPrime");

aStoryPlayState::aStoryPlayState()
    : m_checkpointManager(), m_killRewardComponent(), m_advancePending(false), m_backtrackPending(false),
      m_playerInjured(false), m_deathFadeDelay(0.0f) {}

aStoryPlayState::~aStoryPlayState() = default;

bool aStoryPlayState::initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine,
                                 aiActHandler& actHandler, const aLevelExtraData& extraData) {
  if (!aPlayState::initialise(levelData, options, engine, actHandler, extraData)) return false;
  aPlayWorkingData& working = getWorkingData();
  m_checkpointManager.initialise(working.getCheckpointSystem());
  m_killRewardComponent.initialise(working.getLevel());
  levelData.getGameplayStatistics().setShouldRevertToCheckpointOnDeath(true);

  const keEventStatusChangeType start = eEventStatusStart;
  listenForEvent(LEVELEVENT_LEVEL_COMPLETE, start, ktMessageFunc(*this, &aStoryPlayState::event_levelComplete));
  listenForEvent(LEVEL_COMPLETE, start, ktMessageFunc(*this, &aStoryPlayState::event_levelComplete));
  listenForEvent(LEVELEVENT_CHECKPOINT_REACHED, start, ktMessageFunc(*this, &aStoryPlayState::event_checkpointReached));
  listenForEvent(LEVELEVENT_BACKTRACK_LEVEL, start, ktMessageFunc(*this, &aStoryPlayState::event_backtrackLevel));
  listenForEvent(LEVELEVENT_ENEMY_DEATH, start, ktMessageFunc(*this, &aStoryPlayState::event_enemyDied));
  listenForEvent(LEVELEVENT_COLLECTIBLE_COLLECTED, start,
                 ktMessageFunc(*this, &aStoryPlayState::event_collectibleCollected));
  listenForEvent(LEVELEVENT_AMBIENT_CHANGE_ENTERED, start,
                 ktMessageFunc(*this, &aStoryPlayState::event_ambientChangeEntered));
  listenForEvent(LEVELEVENT_AMBIENT_CHANGE_EXITED, start,
                 ktMessageFunc(*this, &aStoryPlayState::event_ambientChangeExited));
  listenForEvent(PLAYSTATE_PLAYER_INJURED, start, ktMessageFunc(*this, &aStoryPlayState::event_playerInjured));
  return true;
}

void aStoryPlayState::createHud() {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  aHudComponent* hud = nullptr;
  if (getOptions().getLevelOptions().gameType == GAMEPLAYTYPE_FLYING)
    hud = new (heap) aFlyingHudComponent();
  else
    hud = new (heap) aStoryHudComponent();
  if (hud == nullptr) return;
  if (!hud->initialise(getPlayerManager(), getWorkingData().getLevelData().getGameplayStatistics())) {
    delete hud;
    return;
  }
  setHud(hud);
}

void aStoryPlayState::postLevelLoadCallback() {
  aPlayWorkingData& working = getWorkingData();
  aLevelWorkingData& levelData = working.getLevelData();
  aCheckpointSystem& checkpoints = working.getCheckpointSystem();
  m_checkpointManager.setCurrentCheckpoint(levelData.getLastReachedCheckpoint());
  const s32 current = m_checkpointManager.getCurrentCheckpoint();
  aCheckpoint* checkpoint =
      current != aCheckpoint::INVALID_CHECKPOINT_NUMBER ? checkpoints.getCheckpoint(current) : nullptr;
  if (checkpoint != nullptr) {
    checkpoints.disableCheckpointsBeforeID(levelData.getLastReachedCheckpoint());
  } else {
    // Nothing stored: the level starts at its first checkpoint. The manager's current one
    // stays empty until a checkpoint is reached.
    checkpoint = checkpoints.getLevelStartCheckpoint();
    if (checkpoint != nullptr) {
      levelData.setLastReachedCheckpoint(checkpoint->getCheckpointNumber());
      checkpoint->activateCheckpoint();
    }
  }
  if (getOptions().getLevelOptions().gameType == GAMEPLAYTYPE_FLYING) {
    if (aRailSplineManager* rail = aRailSplineManager::get()) rail->initialise(working.getLevel());
  }
  if (!getPlayerManager().setupPlayers(checkpoint))
    startNoPlayerDebugFlyCamera(checkpoint != nullptr ? checkpoint->getPosition() : kVectorF3(0.0f, 0.0f, 0.0f));
  aPlayState::postLevelLoadCallback();
}

s32 aStoryPlayState::getSpawnCheckpointNumber() {
  const s32 current = getWorkingData().getLevelData().getLastReachedCheckpoint();
  if (current != aCheckpoint::INVALID_CHECKPOINT_NUMBER) return current;
  const aCheckpoint* start = getWorkingData().getCheckpointSystem().getLevelStartCheckpoint();
  return start != nullptr ? start->getCheckpointNumber() : current;
}

void aStoryPlayState::onMusicManagerLoaded() {
  aPlayState::onMusicManagerLoaded();
  getMusicManager().playerSpawnedAtCheckpoint(getSpawnCheckpointNumber());
}

void aStoryPlayState::onPlayerDeath() {
  getPlayerManager().onPlayerDeath();
  aPlayState::onPlayerDeath();
  m_deathFadeDelay = DEATH_FADE_DELAY;
}

void aStoryPlayState::onLevelComplete() {
  aPlayState::onLevelComplete();
  activateDefaultFadeOut();
}

void aStoryPlayState::tick(float timeStep, aGameEngine& engine) {
  aPlayState::tick(timeStep, engine);
  // A level that ended this frame has let go of its services.
  if (findWorkingData() == nullptr) return;
  kGameLevel& level = getWorkingData().getLevel();
  if (m_advancePending) {
    level.advanceLevelProgression();
    m_advancePending = false;
  }
  if (m_backtrackPending) {
    pushBacktrackPrimeState(engine);
    level.backtrackLevelProgression();
    activateDefaultFadeIn();
    if (aHudComponent* hud = getHud()) hud->onLevelProgressionBacktrack();
    m_backtrackPending = false;
  }
  m_killRewardComponent.tick(timeStep);
  if (m_deathFadeDelay > 0.0f) {
    m_deathFadeDelay -= timeStep;
    if (m_deathFadeDelay <= 0.0f) {
      m_deathFadeDelay = 0.0f;
      activateDefaultFadeOut();
    }
  }
}

void aStoryPlayState::pushBacktrackPrimeState(aGameEngine& engine) {
  aPrimeState* prime = new (kMemorySystem::whatHeap(this)) aPrimeState();
  if (prime == nullptr) return;
  kGameLevel& level = getWorkingData().getLevel();
  ktArray<kVectorF3> positions;
  for (s32 i = 0; i < level.getLogicalPlayerCount(); ++i) {
    if (const kGameObject* player = getPlayerManager().getPlayerAsGameObject(true, i))
      positions.add(player->getPosition());
  }
  if (!prime->initialise(getName() + BACKTRACK_PRIME_STATE_NAME, level, positions)) {
    delete prime;
    return;
  }
  engine.pushState(prime);
}

// ---- level events ---------------------------------------------------------------------------

void aStoryPlayState::event_levelComplete(s32, s32) { onLevelComplete(); }

void aStoryPlayState::event_checkpointReached(s32, s32, s32 checkpoint) {
  getWorkingData().getLevelData().setLastReachedCheckpoint(checkpoint);
  m_checkpointManager.onCheckpointReached(checkpoint, getPlayerManager());
  getWorkingData().getLevelData().getGameplayStatistics().checkpointReached();
  getMusicManager().playerReachedCheckpoint(checkpoint);
  // The objects record their state on the next tick, once this event has been dispatched.
  m_advancePending = true;
}

void aStoryPlayState::event_backtrackLevel(s32, s32, bool resetStatistics) {
  if (resetStatistics) getWorkingData().getLevelData().getGameplayStatistics().checkpointReset();
  getPlayerManager().teleportPlayerToLastReachedCheckpoint();
  getMusicManager().playerSpawnedAtCheckpoint(getSpawnCheckpointNumber());
  m_backtrackPending = true;
}

void aStoryPlayState::event_collectibleCollected(s32, s32, const kToken& type, const kToken& pickup) {
  // The event carries (type, name); the record takes (name, type).
  getWorkingData().getLevelData().getGameData().getCollectiblePickupManager().addCollectablePickupToCollectedList(
      pickup, type);
}

void aStoryPlayState::event_ambientChangeEntered(s32, s32, const kToken& ambientChange) {
  getMusicManager().playerEnteredAmbientChangeZone(ambientChange);
}

void aStoryPlayState::event_ambientChangeExited(s32, s32, const kToken& ambientChange) {
  getMusicManager().playerExitedAmbientChangeZone(ambientChange);
}

void aStoryPlayState::event_playerInjured(s32, s32, s32) { m_playerInjured = true; }
