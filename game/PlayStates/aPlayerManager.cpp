#include "game/PlayStates/aPlayerManager.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/ControllerSystem/aiController.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayWorkingData.h"
#include "game/PlayerSystem/aiPlayer.h"

const kToken aPlayerManager::LEVELEVENT_BACKTRACK_LEVEL("levelEvent_backtrackLevel");
const kToken aPlayerManager::FUNCNAME_MESSAGE_TELEPORT("message_teleport");

bool aPlayerManager::initialise(aPlayOptions& options, aPlayWorkingData& workingData, const aGameState&) {
  m_pPlayOptions = &options;
  m_pWorkingData = &workingData;
  return true;
}

kQuatF4 aPlayerManager::rotationFacing(const kVectorF3& direction) {
  const kVectorF3 from(0.0f, -1.0f, 0.0f);
  kVectorF3 half = from + direction;
  const float squared = half.squaredLength();
  if (squared < kMath::K_ZERO_MARGIN || !(kMath::sqrt(squared) > kMath::K_ZERO_MARGIN))
    return kQuatF4(0.0f, 0.0f, 1.0f, 0.0f);
  half = half * kMath::rsqrt(squared);
  const kVectorF3 axis = from.crossed(half);
  return kQuatF4(axis.x, axis.y, axis.z, from.dot(half));
}

bool aPlayerManager::setupPlayers(aCheckpoint* checkpoint) {
  ktArray<aCheckpoint*> checkpoints;
  if (checkpoint != nullptr) checkpoints.add(checkpoint);
  return setupPlayers(checkpoints);
}

bool aPlayerManager::setupPlayers(const ktArray<aCheckpoint*>& checkpoints) {
  if (m_pWorkingData == nullptr || m_pPlayOptions == nullptr) return false;
  ktArray<kToken> names;
  m_pPlayOptions->getLevelOptions().players.getPlayerNames(names);
  kGameObjectManager& objects = *m_pWorkingData->getLevel().getGameObjectManager();
  for (s32 i = 0; i < names.getCount(); ++i) {
    kTransform transform;
    const aCheckpoint* checkpoint = nullptr;
    if (i < checkpoints.getCount())
      checkpoint = checkpoints[i];
    else if (checkpoints.getCount() > 0)
      checkpoint = checkpoints[checkpoints.getCount() - 1];
    if (checkpoint != nullptr) {
      transform.setTranslate(checkpoint->getSpawnPosition(i));
      transform.setRotate(rotationFacing(checkpoint->getPlayerFaceDirection()));
    }
    if (objects.createGameObjectWithName(names[i], transform, names[i]) == nullptr) return false;
  }
  return true;
}

void aPlayerManager::initialisePlayerPresence() {
  if (m_pWorkingData == nullptr) return;
  const s32 count = m_pWorkingData->getLevel().getActualPlayerObjectCount();
  for (s32 i = 0; i < count; ++i) {
    aiPlayer* player = m_pWorkingData->getActualPlayerObject(i);
    if (player == nullptr || player->isPlayerHumanControlled()) continue;
    player->assignController(m_pWorkingData->getControllerComponent().getController(i));
    player->spawnTeleportEffect();
  }
}

void aPlayerManager::applyPlayerPreferences() {
  if (m_pWorkingData == nullptr || m_pPlayOptions == nullptr) return;
  const aPlayerData& players = m_pPlayOptions->getLevelOptions().players;
  kGameLevel& level = m_pWorkingData->getLevel();
  if (kGameCameraManager* cameras = level.getGameCameraManager()) {
    const aPlayerData::tPlayerPreferences& first = players.getPlayerPreferences(0);
    cameras->getPreferences().invertX = first.invertX;
    cameras->getPreferences().invertY = first.invertY;
  }
  const s32 count = level.getLogicalPlayerCount();
  for (s32 i = 0; i < count; ++i) {
    aiPlayer* player = m_pWorkingData->getLogicalPlayer(i);
    if (player == nullptr) continue;
    const aPlayerData::tPlayerPreferences& preferences = players.getPlayerPreferences(i);
    aiController* controller = player->getAssignedController();
    if (controller == nullptr) continue;
    controller->setUseRumble(preferences.useRumble);
    player->setPlayerInvertXCameraPreference(preferences.invertX);
  }
}

void aPlayerManager::tick(float timeStep, aGameEngine&) {
  if (m_deathCountdown <= 0.0f) return;
  m_deathCountdown -= timeStep;
  if (m_deathCountdown > 0.0f || m_pWorkingData == nullptr || m_pPlayOptions == nullptr) return;
  if (m_pPlayOptions->getLevelOptions().playMode == aLevelOptions::ePlayModeArcade) return;
  if (kEventManager* events = m_pWorkingData->getLevel().getEventManager())
    events->startEvent(-1, LEVELEVENT_BACKTRACK_LEVEL, kMessageVariantArray(true));
}

void aPlayerManager::onPlayerDeath() { m_deathCountdown = DEATH_DELAY; }

void aPlayerManager::teleportPlayerToLastReachedCheckpoint() {
  if (m_pWorkingData == nullptr) return;
  kGameLevel& level = m_pWorkingData->getLevel();
  const aCheckpointSystem& checkpoints = m_pWorkingData->getCheckpointSystem();
  const s32 count = level.getActualPlayerObjectCount();
  for (s32 i = 0; i < count; ++i) {
    kGameObject* object = level.getActualPlayerObject(i);
    if (object == nullptr) continue;
    const s32 reached = m_pWorkingData->getLevelData().getLastReachedCheckpoint();
    const aCheckpoint* checkpoint =
        reached != aCheckpoint::INVALID_CHECKPOINT_NUMBER ? checkpoints.getCheckpoint(reached) : nullptr;
    if (checkpoint == nullptr) checkpoint = checkpoints.getLevelStartCheckpoint();
    if (checkpoint == nullptr) continue;
    object->processMessage(FUNCNAME_MESSAGE_TELEPORT,
                           kMessageVariantArray(checkpoint->getSpawnPosition(i), checkpoint->getPlayerFaceDirection()));
  }
}

kGameObject* aPlayerManager::getPlayerAsGameObject(bool logical, s32 index) const {
  if (m_pWorkingData == nullptr) return nullptr;
  const kGameLevel& level = m_pWorkingData->getLevel();
  return logical ? level.getLogicalPlayer(index) : level.getActualPlayerObject(index);
}

kVectorF3 aPlayerManager::getPlayerPos(bool logical, s32 index) const {
  const kGameObject* object = getPlayerAsGameObject(logical, index);
  return object != nullptr ? object->getPosition() : kVectorF3(0.0f, 0.0f, 0.0f);
}

const aiPlayerHud* aPlayerManager::getPlayerHud(s32 index) const {
  return m_pWorkingData != nullptr ? m_pWorkingData->getLogicalPlayerHud(index) : nullptr;
}

s32 aPlayerManager::getPlayerHudCount() const {
  return m_pPlayOptions != nullptr ? m_pPlayOptions->getLevelOptions().players.getPlayerCount() : 0;
}
