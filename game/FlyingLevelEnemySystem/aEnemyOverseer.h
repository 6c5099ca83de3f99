#pragma once
// Paces the enemy groups of a flying level. The level state makes it for rail levels and
// registers it with the running level. This form keeps the pacing settings and the groups
// asked for; the groups themselves come with the flying enemies.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/GameObjectSystem/kiGameLevelSystem.h"
#include "platform/types.h"

class aEnemyOverseer : public kObject, public kiGameLevelSystem, public ktSingleton<aEnemyOverseer> {
 public:
  enum eDifficulty { eDifficultyEasy = 1, eDifficultyMedium = 2, eDifficultyHard = 3, eDifficultyExtreme = 4 };

  aEnemyOverseer() = default;
  virtual ~aEnemyOverseer() = default;

  void setDifficulty(eDifficulty difficulty);
  eDifficulty getDifficulty() const { return m_difficulty; }
  // Seconds between enemy groups; negative values count as none.
  void setSpawnFrequency(float seconds) { m_spawnFrequency = seconds > 0.0f ? seconds : 0.0f; }
  float getSpawnFrequency() const { return m_spawnFrequency; }
  void setPlayMode(s32 playMode) { m_playMode = playMode; }
  s32 getPlayMode() const { return m_playMode; }
  void setGameType(const kToken& gameType) { m_gameType = gameType; }
  const kToken& getGameType() const { return m_gameType; }

  // Asks for the enemy group with that id.
  void spawnEnemyGroup(s32 id);
  s32 getLastGroupRequested() const { return m_lastGroup; }
  s32 getGroupsRequested() const { return m_groupsRequested; }
  // The player went back to a checkpoint: the groups start over from there.
  void reset() { ++m_resets; }
  s32 getResetCount() const { return m_resets; }

  void tick(float) override {}
  void onGameObjectCreate(kGameObject&) override {}
  void onGameObjectDestroy(kGameObject&) override {}
  kObjectMask getObjectsOfInterest() const override { return kObjectMask(); }
  void onLevelRegister(kiGameLevel&) override {}
  void onLevelDeregister(kiGameLevel&) override {}

 private:
  eDifficulty m_difficulty = eDifficultyEasy;
  float m_spawnFrequency = 0.0f;
  s32 m_playMode = 0;
  kToken m_gameType;
  s32 m_lastGroup = -1;
  s32 m_groupsRequested = 0;
  s32 m_resets = 0;
};
