#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"

void aEnemyOverseer::setDifficulty(eDifficulty difficulty) {
  // Outside the four levels the nearest one holds.
  if (difficulty < eDifficultyEasy) difficulty = eDifficultyEasy;
  if (difficulty > eDifficultyExtreme) difficulty = eDifficultyExtreme;
  m_difficulty = difficulty;
}

void aEnemyOverseer::spawnEnemyGroup(s32 id) {
  m_lastGroup = id;
  ++m_groupsRequested;
}
