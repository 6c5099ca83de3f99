#pragma once
// The play state of a story level, platforming or flying. On top of the common play loop it
// listens for the level's gameplay events, keeps the last reached checkpoint, has the
// level's objects record their state at each checkpoint, and after a player's death fades
// out, sends the players back to that checkpoint, restores the objects and primes the world
// around the players again before fading back in. Checkpoints, pickups and ambient zones
// reach the statistics, the collectible record and the music.
#include "engine/core/Foundation/kToken.h"
#include "game/PlayStates/aCheckpointProgress.h"
#include "game/PlayStates/aPlayState.h"
#include "platform/types.h"

class aCheckpoint;

class aStoryPlayState : public aPlayState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken LEVELEVENT_LEVEL_COMPLETE;              // "levelEvent_levelComplete"
  static const kToken LEVEL_COMPLETE;                         // "LEVEL_COMPLETE"
  static const kToken LEVELEVENT_CHECKPOINT_REACHED;          // "levelEvent_checkpointReached"
  static const kToken LEVELEVENT_BACKTRACK_LEVEL;             // "levelEvent_backtrackLevel"
  static const kToken LEVELEVENT_ENEMY_DEATH;                 // "levelEvent_enemyDeath"
  static const kToken LEVELEVENT_COLLECTIBLE_COLLECTED;       // "levelEvent_collectibleCollected"
  static const kToken LEVELEVENT_AMBIENT_CHANGE_ENTERED;      // "levelEvent_ambientChangeEntered"
  static const kToken LEVELEVENT_AMBIENT_CHANGE_EXITED;       // "levelEvent_ambientChangeExited"
  static const kToken PLAYSTATE_PLAYER_INJURED;               // "playstate_playerInjured"
  // Seconds from a player's death to the HUD's fade-out.
  static constexpr float DEATH_FADE_DELAY = 1.1f;

  aStoryPlayState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aStoryPlayState() override;

  // The base frame, then the checkpoint advance or the return to it that the last frame's
  // events asked for, the kill rewards and the death's fade-out delay.
  void tick(float timeStep, aGameEngine& engine) override;
  // The base set-up, then the checkpoints, the kill rewards, the statistics' return to the
  // checkpoint on death and the level-event handlers. False (nothing registered) when the
  // base fails.
  bool initialise(aLevelWorkingData& levelData, aPlayOptions& options, aGameEngine& engine, aiActHandler& actHandler,
                  const aLevelExtraData& extraData) override;
  using aPlayState::initialise;
  // Resumes at the stored checkpoint, or activates the level start; makes the players there
  // (a free camera when they cannot be made).
  void postLevelLoadCallback() override;
  void onPlayerDeath() override;
  void onLevelComplete() override;
  void onMusicManagerLoaded() override;
  // The flying HUD for a flying level, the story HUD otherwise; none when it cannot start.
  void createHud() override;

  // Primes the world around the logical players on top of this state.
  void pushBacktrackPrimeState(aGameEngine& engine);

  // The level-event handlers: the instigator and the running count come first.
  void event_levelComplete(s32 instigator, s32 count);
  void event_checkpointReached(s32 instigator, s32 count, s32 checkpoint);
  void event_backtrackLevel(s32 instigator, s32 count, bool resetStatistics);
  void event_enemyDied(s32, s32) {}
  void event_collectibleCollected(s32 instigator, s32 count, const kToken& type, const kToken& pickup);
  void event_ambientChangeEntered(s32 instigator, s32 count, const kToken& ambientChange);
  void event_ambientChangeExited(s32 instigator, s32 count, const kToken& ambientChange);
  void event_playerInjured(s32 instigator, s32 count, s32 player);

  aStoryCheckpointManager& getCheckpointManager() { return m_progress.getCheckpointManager(); }
  aKillRewardComponent& getKillRewardComponent() { return m_progress.getKillRewardComponent(); }
  bool isAdvancePending() const { return m_progress.isAdvancePending(); }
  bool isBacktrackPending() const { return m_progress.isBacktrackPending(); }
  bool isPlayerInjured() const { return m_playerInjured; }
  float getDeathFadeDelay() const { return m_deathFadeDelay; }

 private:
  // One line naming the archetypes of the players the level starts without.
  void reportMissingPlayers();

  aCheckpointProgress m_progress;
  bool m_playerInjured;
  float m_deathFadeDelay;
};
