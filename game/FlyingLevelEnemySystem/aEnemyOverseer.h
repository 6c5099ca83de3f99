#pragma once
// Directs the enemies of a flying level. It makes groups from fixed formations, writes each
// enemy's queue of behaviour steps and releases the enemies after their delays. Story levels
// ask for groups by number; in arcade play it runs the game itself: groups on a shrinking
// timer, difficulty steps with banners and half rolls of the rail frame, fly-bys, a quarter
// roll for every group shot down and the game over after the last step.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "platform/types.h"

class aFlyingLevelEnemy;
class kString;

class aEnemyOverseer : public kObject,
                       public kiGameLevelSystem,
                       public kiGameObjectReferent,
                       public ktSingleton<aEnemyOverseer> {
 public:
  enum eDifficulty { eDifficultyEasy = 1, eDifficultyMedium = 2, eDifficultyHard = 3, eDifficultyExtreme = 4 };
  enum eSpawnLocation {
    eSpawnBehind = 0,
    eSpawnAhead = 1,
    eSpawnFlyby = 2,
    eSpawnBehindLeft = 3,
    eSpawnBehindRight = 4
  };
  enum eSwoopType {
    eSwoopFront1 = 7,
    eSwoopHookL1 = 10,
    eSwoopHookR1 = 11,
    eSwoopDrivebyL1 = 16,
    eSwoopDrivebyR1 = 17
  };
  enum ePlayMode { ePlayModeStory = 0, ePlayModeArcade = 1, ePlayModeArcadeTwoPlayers = 2 };

  struct tLaunchEntry {
    aFlyingLevelEnemy* enemy = nullptr;
    float delay = 0.0f;
  };

  aEnemyOverseer();
  virtual ~aEnemyOverseer();

  // ---- set-up ---------------------------------------------------------------------------------
  void setDifficulty(eDifficulty difficulty) { m_difficulty = difficulty; }
  eDifficulty getDifficulty() const { return m_difficulty; }
  // Seconds between arcade groups.
  void setSpawnFrequency(float seconds) { m_groupInterval = seconds; }
  float getSpawnFrequency() const { return m_groupInterval; }
  void setPlayMode(s32 playMode) { m_playMode = playMode; }
  s32 getPlayMode() const { return m_playMode; }
  void setGameType(const kToken& gameType) { m_gameType = gameType; }
  const kToken& getGameType() const { return m_gameType; }
  bool isStoryMode() const { return m_playMode == ePlayModeStory; }
  kiGameLevel* getGameLevel() const { return m_pLevel; }
  void setSpawningActive(bool active) { m_spawningActive = active; }
  bool isSpawningActive() const { return m_spawningActive; }

  // ---- level system ---------------------------------------------------------------------------
  void tick(float dt) override;
  void onGameObjectCreate(kGameObject&) override {}
  void onGameObjectDestroy(kGameObject&) override {}
  kObjectMask getObjectsOfInterest() const override { return kObjectMask(); }
  void onLevelRegister(kiGameLevel& level) override { m_pLevel = &level; }
  void onLevelDeregister(kiGameLevel& level) override;
  // An enemy left the level some other way: it is dropped from every list.
  void detachReference(kGameObject& object) override;

  // ---- groups and enemies -----------------------------------------------------------------------
  void spawnEnemyGroup(s32 id);
  aFlyingLevelEnemy* spawnEnemy(float x, float y, s32 behaviourId, const kToken& archetype, eSpawnLocation location,
                                eSwoopType swoop);
  void addEnemyToLaunchList(aFlyingLevelEnemy* enemy, float delay);
  void spawnFlybyEnemyGroup();
  void spawnRandomEasyArcadeEnemyGroup();
  void spawnRandomMediumArcadeEnemyGroup();
  void spawnRandomHardArcadeEnemyGroup();
  void spawnRandomVeryHardArcadeEnemyGroup();
  void increaseDifficulty();
  kToken getRandomShooterName() const;
  // The behaviour list of an id and the swoop step of a type; both only append.
  void setEnemyBehaviourList(aFlyingLevelEnemy* enemy, s32 id);
  void addSwoop(aFlyingLevelEnemy* enemy, eSwoopType swoop);
  void reset();

  // ---- callbacks from the enemies -----------------------------------------------------------------
  void enemyHasFinished(aFlyingLevelEnemy* enemy);
  void enemyHasDied(aFlyingLevelEnemy* enemy);
  void enemyWasKilled(aFlyingLevelEnemy* enemy);

  // ---- state, for the level state and tests ---------------------------------------------------
  s32 getLastGroupRequested() const { return m_lastGroup; }
  s32 getGroupsRequested() const { return m_groupsRequested; }
  s32 getResetCount() const { return m_resets; }
  float getGroupTimer() const { return m_groupTimer; }
  s32 getGroupIndex() const { return m_groupIndex; }
  s32 getLevelNumber() const { return m_levelNumber; }
  s32 getPreviousFormation() const { return m_previousFormation; }
  s32 getDifficultyCountdown() const { return m_difficultyCountdown; }
  float getFlybyTimer() const { return m_flybyTimer; }
  float getFlybyInterval() const { return m_flybyInterval; }
  const ktArray<tLaunchEntry>& getLaunchQueue() const { return m_launchQueue; }
  const ktArray<aFlyingLevelEnemy*>& getLaunchedEnemies() const { return m_launchedEnemies; }
  const ktArray<aFlyingLevelEnemy*>& getLiveEnemies() const { return m_liveEnemies; }
  const ktArray<s32>& getGroupSizes() const { return m_groupSizes; }
  const ktArray<s32>& getGroupKills() const { return m_groupKills; }
  // The banner text of a level number from the translated line: used as a format only when it
  // holds exactly one integer conversion and nothing else to convert.
  static kString levelBannerText(const char* line, s32 levelNumber);

 private:
  void spawnFormation(s32 difficulty, s32 formation);
  s32 drawFormation();
  void flashText(const kToken& line);
  void startLevelEvent(const kToken& name, const kMessageVariantArray& args);
  bool holds(const aFlyingLevelEnemy* enemy) const;
  void forgetIfUnheld(aFlyingLevelEnemy* enemy);
  void destroyEnemy(aFlyingLevelEnemy& enemy);

  kiGameLevel* m_pLevel = nullptr;
  float m_groupTimer = -2.0f;
  float m_groupInterval = 20.0f;
  s32 m_groupIndex = -1;
  ktArray<tLaunchEntry> m_launchQueue;
  ktArray<aFlyingLevelEnemy*> m_launchedEnemies;
  ktArray<aFlyingLevelEnemy*> m_liveEnemies;
  ktArray<s32> m_groupSizes;
  ktArray<s32> m_groupKills;
  bool m_spawningActive = true;
  s32 m_playMode = ePlayModeStory;
  kToken m_gameType;
  eDifficulty m_difficulty = eDifficultyEasy;
  s32 m_levelNumber = 1;
  s32 m_previousFormation = -1;
  s32 m_difficultyCountdown = 10;
  float m_flybyTimer = 0.0f;
  float m_flybyInterval = 15.0f;
  s32 m_lastGroup = -1;
  s32 m_groupsRequested = 0;
  s32 m_resets = 0;
};
