#pragma once
// The level services a play state creates for one attempt at a level and that the load
// state, the player manager, the HUD and the play states reach through it: the level's data,
// its checkpoints, the running level, the controllers and the viewports. The members are
// made in that order and destroyed in reverse, so the checkpoint system outlives the level
// it is registered with.
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/core/MemorySystem/kObject.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "game/PlayStates/aControllerComponent.h"
#include "game/PlayStates/aViewportData.h"
#include "platform/types.h"

class aLevelWorkingData;
class aiPlayer;
class aiPlayerHud;

class aPlayWorkingData : public kObject {
 public:
  explicit aPlayWorkingData(aLevelWorkingData& levelData) : m_levelData(levelData) {}
  virtual ~aPlayWorkingData() = default;
  aPlayWorkingData(const aPlayWorkingData&) = delete;
  aPlayWorkingData& operator=(const aPlayWorkingData&) = delete;

  aLevelWorkingData& getLevelData() { return m_levelData; }
  const aLevelWorkingData& getLevelData() const { return m_levelData; }
  aCheckpointSystem& getCheckpointSystem() { return m_checkpointSystem; }
  const aCheckpointSystem& getCheckpointSystem() const { return m_checkpointSystem; }
  kGameLevel& getLevel() { return m_level; }
  const kGameLevel& getLevel() const { return m_level; }
  aControllerComponent& getControllerComponent() { return m_controllerComponent; }
  const aControllerComponent& getControllerComponent() const { return m_controllerComponent; }
  aViewportData& getViewportData() { return m_viewportData; }
  const aViewportData& getViewportData() const { return m_viewportData; }

  // The level's logical player or actual player object of that number as a player, or null
  // (none, or an object that is no player).
  aiPlayer* getLogicalPlayer(s32 number);
  const aiPlayer* getLogicalPlayer(s32 number) const;
  aiPlayer* getActualPlayerObject(s32 number);
  const aiPlayer* getActualPlayerObject(s32 number) const;
  const aiPlayerHud* getLogicalPlayerHud(s32 number) const;

 private:
  aLevelWorkingData& m_levelData;
  aCheckpointSystem m_checkpointSystem;
  kGameLevel m_level;
  aControllerComponent m_controllerComponent;
  aViewportData m_viewportData;
};
