#include "game/PlayStates/aStoryPlayState.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aLevelState.h"
#include "platform/os/os.h"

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

aStoryPlayState::aStoryPlayState()
    : m_progress(), m_playerInjured(false), m_deathFadeDelay(0.0f) {}

aStoryPlayState::~aStoryPlayState() = default;

bool aStoryPlayState::initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine,
                                 aiActHandler& actHandler, const aLevelExtraData& extraData) {
  if (!aPlayState::initialise(levelData, options, engine, actHandler, extraData)) return false;
  m_progress.initialise(*this, levelData);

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
  aCheckpoint* checkpoint = m_progress.resolveLoadCheckpoint(*this);
  if (getOptions().getLevelOptions().gameType == GAMEPLAYTYPE_FLYING) {
    if (aRailSplineManager* rail = aRailSplineManager::get()) rail->initialise(getWorkingData().getLevel());
  }
  if (!getPlayerManager().setupPlayers(checkpoint)) {
    reportMissingPlayers();
    startNoPlayerDebugFlyCamera(checkpoint != nullptr ? checkpoint->getPosition() : kVectorF3(0.0f, 0.0f, 0.0f));
  }
  aPlayState::postLevelLoadCallback();
}

void aStoryPlayState::reportMissingPlayers() {
  // Players are made under their archetypes' names; the ones not there are the ones that failed.
  ktArray<kToken> names;
  getOptions().getLevelOptions().players.getPlayerNames(names);
  const kGameObjectManager* objects = getWorkingData().getLevel().getGameObjectManager();
  kString missing;
  for (const kToken& name : names) {
    if (objects != nullptr && objects->getGameObject(name) != nullptr) continue;
    if (!missing.isEmpty()) missing += ", ";
    missing += name.str();
  }
  OSReport("play: the level starts without its player (archetype %s); the debug fly camera stands in\n",
           missing.isEmpty() ? "not named" : missing.str());
}

void aStoryPlayState::onMusicManagerLoaded() {
  aPlayState::onMusicManagerLoaded();
  getMusicManager().playerSpawnedAtCheckpoint(m_progress.getSpawnCheckpointNumber(*this));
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
  if (m_progress.tickProgression(*this, engine)) {
    if (aHudComponent* hud = getHud()) hud->onLevelProgressionBacktrack();
  }
  m_progress.getKillRewardComponent().tick(timeStep);
  if (m_deathFadeDelay > 0.0f) {
    m_deathFadeDelay -= timeStep;
    if (m_deathFadeDelay <= 0.0f) {
      m_deathFadeDelay = 0.0f;
      activateDefaultFadeOut();
    }
  }
}

void aStoryPlayState::pushBacktrackPrimeState(aGameEngine& engine) { m_progress.pushBacktrackPrimeState(*this, engine); }

// ---- level events ---------------------------------------------------------------------------

void aStoryPlayState::event_levelComplete(s32, s32) { onLevelComplete(); }

void aStoryPlayState::event_checkpointReached(s32, s32, s32 checkpoint) {
  m_progress.onCheckpointReached(*this, checkpoint);
}

void aStoryPlayState::event_backtrackLevel(s32, s32, bool resetStatistics) {
  m_progress.onBacktrackLevel(*this, resetStatistics);
}

void aStoryPlayState::event_collectibleCollected(s32, s32, const kToken& type, const kToken& pickup) {
  m_progress.onCollectibleCollected(*this, type, pickup);
}

void aStoryPlayState::event_ambientChangeEntered(s32, s32, const kToken& ambientChange) {
  getMusicManager().playerEnteredAmbientChangeZone(ambientChange);
}

void aStoryPlayState::event_ambientChangeExited(s32, s32, const kToken& ambientChange) {
  getMusicManager().playerExitedAmbientChangeZone(ambientChange);
}

void aStoryPlayState::event_playerInjured(s32, s32, s32) { m_playerInjured = true; }
