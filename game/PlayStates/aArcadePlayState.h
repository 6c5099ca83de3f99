#pragma once
// The play state of an arcade level: a flying level played alone or by two players together
// for score. On top of the common play loop and the shared checkpoint rules it sets the
// creatures and the enemy overseer up for the game type, keeps each player's last reported
// lives, score and multiplier, shows the running or remaining time, and ends the level on
// game over, a score past the cap or the time-attack limit, after a five-second wind-down.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/PlayStates/aCheckpointProgress.h"
#include "game/PlayStates/aPlayState.h"
#include "platform/types.h"

struct aArcadePlayerRecord {
  s32 lives = 0;
  s32 score = 0;
  s32 multiplier = 0;
  float healthRatio = 0.0f;
};

class aArcadePlayState : public aPlayState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken GAMETYPE_CLASSIC;       // "Classic"
  static const kToken GAMETYPE_TIME_ATTACK;   // "TimeAttack"
  static const kToken GAMETYPE_SUDDEN_DEATH;  // "SuddenDeath"
  static const kToken LEVELEVENT_LEVEL_COMPLETE;
  static const kToken LEVELEVENT_CHECKPOINT_REACHED;
  static const kToken LEVELEVENT_BACKTRACK_LEVEL;
  static const kToken LEVELEVENT_ENEMY_DEATH;
  static const kToken LEVELEVENT_COLLECTIBLE_COLLECTED;
  static const kToken PLAYSTATE_PLAYER_LIVES_LOST;
  static const kToken PLAYSTATE_PLAYER_RESET_MULTIPLIER;
  static const kToken PLAYSTATE_PLAYER_STATS_UPDATED;
  static const kToken PLAYSTATE_FLASH_TEXT;
  static const kToken PLAYSTATE_PLAYER_FIRED_SHOT;
  static const kToken PLAYSTATE_PLAYER_SHOT_MISSED;
  static const kToken PLAYSTATE_PLAYER_INJURED;
  static const kToken CAMERA_NAME;      // "aFlyingLevelCamera"
  static const kToken CAMERA_CATEGORY;  // "PLAYER_MAIN"
  static const kToken GAME_OVER_TEXT;   // "SkarrowGameOver"
  static constexpr s32 SCORE_CAP = 2147000000;
  static constexpr float TIME_LIMIT = 300.0f;
  static constexpr float TIME_LIMIT_COOP = 420.0f;
  static constexpr float TIME_OVERRUN = -0.2f;
  static constexpr float END_COUNTDOWN = 5.0f;
  static constexpr float END_FADE_AT = 1.0f;

  aArcadePlayState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aArcadePlayState() override;

  // The base frame; during the wind-down only its countdown; otherwise the checkpoint
  // progression, the kill rewards, the score cap, the timer and the time-attack limit.
  void tick(float timeStep, aGameEngine& engine) override;
  // The base set-up, then the checkpoint rules, the level-event handlers and the arcade
  // camera. False (nothing registered) when the base fails.
  bool initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine, aiActHandler& actHandler,
                  const aLevelExtraData& extraData) override;
  using aPlayState::initialise;
  // Resumes at the stored checkpoint or the level start, starts the rail, makes the players
  // and sets the creatures and the overseer up for the game type.
  void postLevelLoadCallback() override;
  void onPlayerDeath() override;
  // Stops the enemy groups and the clock and (re)starts the wind-down.
  void onLevelComplete() override;
  void onMusicManagerLoaded() override;
  void createHud() override;

  // The level-event handlers: the instigator and the running count come first.
  void event_levelComplete(s32 instigator, s32 count);
  void event_checkpointReached(s32 instigator, s32 count, s32 checkpoint);
  void event_backtrackLevel(s32 instigator, s32 count, bool resetStatistics);
  void event_enemyDied(s32, s32, s32) {}
  void event_collectibleCollected(s32 instigator, s32 count, const kToken& type, const kToken& pickup);
  void event_playerLivesLost(s32 instigator, s32 count);
  void event_playerResetMultiplier(s32, s32, s32, s32) {}
  void event_updatePlayerStastics(s32 instigator, s32 count, s32 player, s32 lives, s32 score, s32 multiplier,
                                  float healthRatio);
  void event_flashText(s32 instigator, s32 count, const kToken& text);
  void event_playerFiredShot(s32, s32, s32) {}
  void event_playerShotMissed(s32, s32, s32) {}
  void event_playerInjured(s32, s32, s32) {}

  // What the arcade HUD leaves out, in the order its constructor takes them.
  struct tHudFlags {
    bool singlePlayer, noTimer, noHealthBars, noLives, noScoreBars, noCombinedScore;
  };
  static tHudFlags getHudFlags(const kToken& gameType, s32 playMode, s32 logicalPlayers);
  // " %02d : %02d : %02d" of whole hours, minutes and seconds.
  static kString formatTime(float seconds);

  const kToken& getGameType() const;
  bool isCoOp() const;
  aStoryCheckpointManager& getCheckpointManager() { return m_progress.getCheckpointManager(); }
  bool isAdvancePending() const { return m_progress.isAdvancePending(); }
  bool isBacktrackPending() const { return m_progress.isBacktrackPending(); }
  float getTimeLimit() const { return m_timeLimit; }
  s32 getCombinedScore() const { return m_combinedScore; }
  s32 getPlayersOut() const { return m_playersOut; }
  const ktArrayMap<s32, aArcadePlayerRecord>& getPlayerRecords() const { return m_playerRecords; }
  float getEndCountdown() const { return m_endCountdown; }
  bool isEndFadeStarted() const { return m_endFadeStarted; }

 private:
  // The player's record, inserted as zeros when missing.
  aArcadePlayerRecord& record(s32 player);
  bool overCap(s64 score) const { return score > SCORE_CAP; }

  aCheckpointProgress m_progress;
  float m_timeLimit;
  s32 m_combinedScore;
  s32 m_playersOut;
  ktArrayMap<s32, aArcadePlayerRecord> m_playerRecords;
  float m_endCountdown;
  bool m_endFadeStarted;
};
