#include "game/PlayStates/aArcadePlayState.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrow.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"

const kFrameworkTypeInfo aArcadePlayState::s_typeinfo = {"aArcadePlayState", &aPlayState::s_typeinfo};
const kToken aArcadePlayState::GAMETYPE_CLASSIC("Classic");
const kToken aArcadePlayState::GAMETYPE_TIME_ATTACK("TimeAttack");
const kToken aArcadePlayState::GAMETYPE_SUDDEN_DEATH("SuddenDeath");
const kToken aArcadePlayState::LEVELEVENT_LEVEL_COMPLETE("levelEvent_levelComplete");
const kToken aArcadePlayState::LEVELEVENT_CHECKPOINT_REACHED("levelEvent_checkpointReached");
const kToken aArcadePlayState::LEVELEVENT_BACKTRACK_LEVEL("levelEvent_backtrackLevel");
const kToken aArcadePlayState::LEVELEVENT_ENEMY_DEATH("levelEvent_enemyDeath");
const kToken aArcadePlayState::LEVELEVENT_COLLECTIBLE_COLLECTED("levelEvent_collectibleCollected");
const kToken aArcadePlayState::PLAYSTATE_PLAYER_LIVES_LOST("playstate_playerLivesLost");
const kToken aArcadePlayState::PLAYSTATE_PLAYER_RESET_MULTIPLIER("playstate_playerResetMultiplier");
const kToken aArcadePlayState::PLAYSTATE_PLAYER_STATS_UPDATED("playstate_playerStatsUpdated");
const kToken aArcadePlayState::PLAYSTATE_FLASH_TEXT("playstate_flashText");
const kToken aArcadePlayState::PLAYSTATE_PLAYER_FIRED_SHOT("playstate_playerFiredShot");
const kToken aArcadePlayState::PLAYSTATE_PLAYER_SHOT_MISSED("playstate_playerShotMissed");
const kToken aArcadePlayState::PLAYSTATE_PLAYER_INJURED("playstate_playerInjured");
const kToken aArcadePlayState::CAMERA_NAME("aFlyingLevelCamera");
const kToken aArcadePlayState::CAMERA_CATEGORY("PLAYER_MAIN");
const kToken aArcadePlayState::GAME_OVER_TEXT("SkarrowGameOver");

aArcadePlayState::aArcadePlayState()
    : m_progress(), m_timeLimit(0.0f), m_combinedScore(-1), m_playersOut(0), m_playerRecords(),
      m_endCountdown(0.0f), m_endFadeStarted(false) {}

aArcadePlayState::~aArcadePlayState() = default;

const kToken& aArcadePlayState::getGameType() const {
  return const_cast<aArcadePlayState*>(this)->getOptions().getLevelOptions().gameType;
}

bool aArcadePlayState::isCoOp() const {
  return const_cast<aArcadePlayState*>(this)->getOptions().getLevelOptions().playMode == aLevelOptions::ePlayModeArcadeCoop;
}

bool aArcadePlayState::initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine,
                                  aiActHandler& actHandler, const aLevelExtraData& extraData) {
  if (!aPlayState::initialise(levelData, options, engine, actHandler, extraData)) return false;
  m_progress.initialise(*this, levelData);

  const keEventStatusChangeType start = eEventStatusStart;
  listenForEvent(LEVELEVENT_LEVEL_COMPLETE, start, ktMessageFunc(*this, &aArcadePlayState::event_levelComplete));
  listenForEvent(LEVELEVENT_CHECKPOINT_REACHED, start,
                 ktMessageFunc(*this, &aArcadePlayState::event_checkpointReached));
  listenForEvent(LEVELEVENT_BACKTRACK_LEVEL, start, ktMessageFunc(*this, &aArcadePlayState::event_backtrackLevel));
  listenForEvent(LEVELEVENT_ENEMY_DEATH, start, ktMessageFunc(*this, &aArcadePlayState::event_enemyDied));
  listenForEvent(LEVELEVENT_COLLECTIBLE_COLLECTED, start,
                 ktMessageFunc(*this, &aArcadePlayState::event_collectibleCollected));
  listenForEvent(PLAYSTATE_PLAYER_LIVES_LOST, start, ktMessageFunc(*this, &aArcadePlayState::event_playerLivesLost));
  listenForEvent(PLAYSTATE_PLAYER_RESET_MULTIPLIER, start,
                 ktMessageFunc(*this, &aArcadePlayState::event_playerResetMultiplier));
  listenForEvent(PLAYSTATE_PLAYER_STATS_UPDATED, start,
                 ktMessageFunc(*this, &aArcadePlayState::event_updatePlayerStastics));
  listenForEvent(PLAYSTATE_FLASH_TEXT, start, ktMessageFunc(*this, &aArcadePlayState::event_flashText));
  listenForEvent(PLAYSTATE_PLAYER_FIRED_SHOT, start, ktMessageFunc(*this, &aArcadePlayState::event_playerFiredShot));
  listenForEvent(PLAYSTATE_PLAYER_SHOT_MISSED, start,
                 ktMessageFunc(*this, &aArcadePlayState::event_playerShotMissed));
  listenForEvent(PLAYSTATE_PLAYER_INJURED, start, ktMessageFunc(*this, &aArcadePlayState::event_playerInjured));

  if (kGameCameraManager* cameras = getWorkingData().getLevel().getGameCameraManager())
    cameras->createCamera(CAMERA_NAME, CAMERA_NAME, CAMERA_CATEGORY, 0, true);
  return true;
}

aArcadePlayState::tHudFlags aArcadePlayState::getHudFlags(const kToken& gameType, s32 playMode, s32 logicalPlayers) {
  const bool suddenDeath = gameType == GAMETYPE_SUDDEN_DEATH;
  return {logicalPlayers != 2, false, false, suddenDeath, suddenDeath,
          playMode != aLevelOptions::ePlayModeArcadeCoop || suddenDeath};
}

void aArcadePlayState::createHud() {
  const tHudFlags flags = getHudFlags(getGameType(), getOptions().getLevelOptions().playMode,
                                      getWorkingData().getLevel().getLogicalPlayerCount());
  aArcadeHudComponent* hud = new (kMemorySystem::whatHeap(this))
      aArcadeHudComponent(flags.singlePlayer, flags.noTimer, flags.noHealthBars, flags.noLives, flags.noScoreBars,
                          flags.noCombinedScore);
  if (hud == nullptr) return;
  if (!hud->initialise(getPlayerManager(), getWorkingData().getLevelData().getGameplayStatistics())) {
    delete hud;
    return;
  }
  setHud(hud);
}

void aArcadePlayState::postLevelLoadCallback() {
  aCheckpoint* checkpoint = m_progress.resolveLoadCheckpoint(*this);
  kGameLevel& level = getWorkingData().getLevel();
  if (aRailSplineManager* rail = aRailSplineManager::get()) rail->initialise(level);
  // No free-camera fallback: an arcade level without players simply has none.
  getPlayerManager().setupPlayers(checkpoint);

  const kToken& gameType = getGameType();
  const bool coOp = isCoOp();
  aEnemyOverseer* overseer = aEnemyOverseer::get();
  for (s32 i = 0; i < level.getLogicalPlayerCount(); ++i) {
    kGameObject* object = getPlayerManager().getPlayerAsGameObject(true, i);
    if (object == nullptr) continue;
    aiPlayerSkarrow* creature = object->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow");
    if (creature == nullptr) continue;
    creature->setSinglePlayer(false);
    if (gameType == GAMETYPE_SUDDEN_DEATH) {
      creature->setSuddenDeath();
      if (overseer != nullptr) {
        overseer->setDifficulty(aEnemyOverseer::eDifficultyMedium);
        overseer->setSpawnFrequency(5.0f);
      }
    }
    if (coOp) creature->setCoOp();
  }
  if (gameType == GAMETYPE_TIME_ATTACK) {
    m_timeLimit = coOp ? TIME_LIMIT_COOP : TIME_LIMIT;
    if (overseer != nullptr) {
      overseer->setDifficulty(aEnemyOverseer::eDifficultyEasy);
      overseer->setSpawnFrequency(10.0f);
    }
  }
  aPlayState::postLevelLoadCallback();
}

void aArcadePlayState::onMusicManagerLoaded() {
  aPlayState::onMusicManagerLoaded();
  getMusicManager().playerSpawnedAtCheckpoint(m_progress.getSpawnCheckpointNumber(*this));
}

void aArcadePlayState::onPlayerDeath() { getPlayerManager().onPlayerDeath(); }

void aArcadePlayState::onLevelComplete() {
  if (aEnemyOverseer* overseer = aEnemyOverseer::get()) overseer->setSpawningActive(false);
  m_endCountdown = END_COUNTDOWN;
  m_endFadeStarted = false;
  stopTimer();
}

aArcadePlayerRecord& aArcadePlayState::record(s32 player) { return m_playerRecords.get(player); }

kString aArcadePlayState::formatTime(float seconds) {
  const s32 hours = static_cast<s32>(seconds / 3600.0f);
  const float withinHour = seconds - 3600.0f * static_cast<float>(hours);
  const s32 minutes = static_cast<s32>(withinHour / 60.0f);
  const s32 secs = static_cast<s32>(withinHour) % 60;
  return kString::format(" %02d : %02d : %02d", hours, minutes, secs);
}

void aArcadePlayState::tick(float timeStep, aGameEngine& engine) {
  aPlayState::tick(timeStep, engine);
  // A level that ended this frame has let go of its services.
  if (findWorkingData() == nullptr) return;
  if (m_endCountdown > 0.0f) {
    m_endCountdown -= timeStep;
    if (m_endCountdown <= END_FADE_AT && !m_endFadeStarted) {
      m_endFadeStarted = true;
      activateDefaultFadeOut();
    }
    if (m_endCountdown <= 0.0f) {
      m_endCountdown = 0.0f;
      aPlayState::onLevelComplete();
    }
    return;
  }
  m_progress.tickProgression(*this, engine);
  m_progress.getKillRewardComponent().tick(timeStep);

  const float played = getCurrentPlayTime();
  const kToken& gameType = getGameType();
  if (isCoOp() && m_playerRecords.getCount() >= 2) {
    // Summed in 64 bits: two scores near the cap overflow a 32-bit sum.
    const s64 sum = static_cast<s64>(record(0).score) + static_cast<s64>(record(1).score);
    m_combinedScore = sum > 0x7fffffff ? 0x7fffffff : static_cast<s32>(sum);
    if (overCap(sum)) onLevelComplete();
  }

  float shown = played;
  if (gameType == GAMETYPE_TIME_ATTACK) {
    shown = m_timeLimit - played;
    if (shown < TIME_OVERRUN) onLevelComplete();
  }
  if (aHudComponent* hud = getHud()) hud->setText(kToken(formatTime(shown)));

  if (gameType != GAMETYPE_SUDDEN_DEATH && m_playerRecords.getCount() > 0) {
    if (overCap(record(0).score)) onLevelComplete();
    if (getWorkingData().getLevel().getLogicalPlayerCount() == 2 && m_playerRecords.getCount() >= 2 &&
        overCap(record(1).score))
      onLevelComplete();
  }
}

// ---- level events ---------------------------------------------------------------------------

void aArcadePlayState::event_levelComplete(s32, s32) { onLevelComplete(); }

void aArcadePlayState::event_checkpointReached(s32, s32, s32 checkpoint) {
  m_progress.onCheckpointReached(*this, checkpoint);
}

void aArcadePlayState::event_backtrackLevel(s32, s32, bool resetStatistics) {
  m_progress.onBacktrackLevel(*this, resetStatistics);
}

void aArcadePlayState::event_collectibleCollected(s32, s32, const kToken& type, const kToken& pickup) {
  m_progress.onCollectibleCollected(*this, type, pickup);
}

void aArcadePlayState::event_playerLivesLost(s32, s32) {
  ++m_playersOut;
  if (m_playersOut != getWorkingData().getLevel().getLogicalPlayerCount() && getGameType() != GAMETYPE_SUDDEN_DEATH)
    return;
  if (aHudComponent* hud = getHud()) hud->setFlashText(getTranslationText(GAME_OVER_TEXT));
  onLevelComplete();
}

void aArcadePlayState::event_updatePlayerStastics(s32, s32, s32 player, s32 lives, s32 score, s32 multiplier,
                                                  float healthRatio) {
  aArcadePlayerRecord& entry = record(player);
  entry.lives = lives;
  entry.score = score;
  entry.multiplier = multiplier;
  entry.healthRatio = healthRatio;
}

void aArcadePlayState::event_flashText(s32, s32, const kToken& text) {
  if (aHudComponent* hud = getHud()) hud->setFlashText(text);
}
