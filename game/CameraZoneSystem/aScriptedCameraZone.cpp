#include "game/CameraZoneSystem/aScriptedCameraZone.h"

#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/CameraSystem/aScriptedCamera.h"
#include "game/CameraZoneSystem/aScriptedCameraAnimatedPath.h"
#include "game/PlayerSystem/aiPlayer.h"

const kFrameworkTypeInfo aScriptedCameraZone::s_typeinfo = {"aScriptedCameraZone", &aZoneBase::s_typeinfo};
const kToken aScriptedCameraZone::DDFVALUE_CAN_BE_REUSED("canBeReused");
const kToken aScriptedCameraZone::DDFVALUE_DISABLES_PLAYER_CONTROL("disablesPlayerControl");
const kToken aScriptedCameraZone::DDFVALUE_TRIGGER_EVENT("triggerEvent");
const kToken aScriptedCameraZone::DDFVALUE_ANIMATED_PATH_OBJECT_NAME("animatedPathObjectName");
const kToken aScriptedCameraZone::CAMERA_CATEGORY_SCRIPTED_SEQUENCE("SCRIPTED_SEQUENCE");
const kToken aScriptedCameraZoneArchetype::DDFVALUE_SCRIPTED_CAMERA_TYPE("scriptedCameraType");
const kToken aScriptedCameraZoneArchetype::DDFVALUE_BUILD_SEQUENCE_SCRIPT_FUNCTION_NAME(
    "buildSequenceScriptFunctionName");

K_IMPLEMENT_REGISTER_FACTORY(aScriptedCameraZoneArchetype)

bool aScriptedCameraZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                              kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         kRecordItems::readItem(record, DDFVALUE_SCRIPTED_CAMERA_TYPE, m_scriptedCameraType, error) &&
         kRecordItems::readItem(record, DDFVALUE_BUILD_SEQUENCE_SCRIPT_FUNCTION_NAME, m_buildSequenceFunctionName,
                                error);
}

kGameObject* aScriptedCameraZoneArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                 kString& error) const {
  return aInstantiateZone<aScriptedCameraZone>(*this, record, error);
}

aScriptedCameraZone::~aScriptedCameraZone() {
  if (m_sequenceState == SEQUENCE_RUNNING) endSequence();
  m_pathReference.release(*this);
  m_pAnimatedPath = nullptr;
}

bool aScriptedCameraZone::initialise(const kGameObjectRecord& record, const aScriptedCameraZoneArchetype& archetype,
                                     kString& error) {
  return aZoneBase::initialise(record, archetype, error) &&
         kRecordItems::readItem(record, DDFVALUE_CAN_BE_REUSED, m_canBeReused, error) &&
         kRecordItems::readItem(record, DDFVALUE_DISABLES_PLAYER_CONTROL, m_disablesPlayerControl, error) &&
         kRecordItems::readItem(record, DDFVALUE_TRIGGER_EVENT, m_triggerEvent, error) &&
         kRecordItems::readItem(record, DDFVALUE_ANIMATED_PATH_OBJECT_NAME, m_animatedPathObjectName, error);
}

void aScriptedCameraZone::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aZoneBase::onPostCreate(record, error);
  if (!m_triggerEvent.isEmpty())
    listenForEvent(m_triggerEvent, eEventStatusStart, ktMessageFunc(*this, &aScriptedCameraZone::event_trigger));
  kGameObjectManager* objects = getGameObjectManager();
  kGameObject* path = objects != nullptr ? objects->getGameObject(m_animatedPathObjectName) : nullptr;
  if (path != nullptr && path->typeinfo().isKindOf(aScriptedCameraAnimatedPath::s_typeinfo)) {
    m_pAnimatedPath = static_cast<aScriptedCameraAnimatedPath*>(path);
    m_pathReference.hold(*path, *this);
  }
}

kGameCameraManager* aScriptedCameraZone::cameraManager() const {
  kiGameLevel* level = getGameLevel();
  return level != nullptr ? level->getGameCameraManager() : nullptr;
}

void aScriptedCameraZone::event_trigger(s32, s32) { startSequence(); }

void aScriptedCameraZone::startSequence() {
  if (m_sequenceState != SEQUENCE_READY || m_pAnimatedPath == nullptr) return;
  kGameCameraManager* cameras = cameraManager();
  if (cameras == nullptr) return;
  const aScriptedCameraZoneArchetype* archetype = static_cast<const aScriptedCameraZoneArchetype*>(getArchetype());
  kiGameCamera* camera = cameras->createCamera(archetype->getScriptedCameraType(), getName(),
                                               CAMERA_CATEGORY_SCRIPTED_SEQUENCE, 0, false);
  if (camera == nullptr) return;
  if (!camera->typeinfo().isKindOf(aScriptedCamera::s_typeinfo)) {
    cameras->destroyCamera(*camera);
    return;
  }
  m_pCamera = static_cast<aScriptedCamera*>(camera);
  if (m_disablesPlayerControl) setPlayerControl(false);
  m_sequenceState = SEQUENCE_RUNNING;
  keepInRange(true);
  cameras->setCameraEnabled(*m_pCamera, true);
  placeCamera();
  m_pAnimatedPath->startFollowinPath();
}

void aScriptedCameraZone::tick(float frameTime) {
  aZoneBase::tick(frameTime);
  placeCamera();
  if (m_sequenceState == SEQUENCE_RUNNING && (m_pAnimatedPath == nullptr || m_pAnimatedPath->hasFinishedPath()))
    endSequence();
}

void aScriptedCameraZone::placeCamera() {
  if (m_pCamera == nullptr || m_pAnimatedPath == nullptr) return;
  const kTransform& pose = m_pAnimatedPath->getTransform();
  const kVectorF3 direction = pose.getRotate().rotated(kVectorF3(0.0f, 1.0f, 0.0f));
  kiGameLevel* level = getGameLevel();
  m_pCamera->setPositionAndOrientation(pose.getTranslate(), direction,
                                       aCameraFocus::fitFarWithinWorld(level != nullptr ? level->getWorld() : nullptr));
}

void aScriptedCameraZone::endSequence() {
  if (m_pCamera != nullptr) {
    if (kGameCameraManager* cameras = cameraManager()) {
      cameras->setCameraEnabled(*m_pCamera, false);
      cameras->destroyCamera(*m_pCamera);
    }
    m_pCamera = nullptr;
  }
  if (m_disablesPlayerControl) setPlayerControl(true);
  keepInRange(false);
  m_sequenceState = m_canBeReused ? SEQUENCE_READY : SEQUENCE_SPENT;
}

// The placement and the end check run in the ticks of the zone and its path, which only
// active objects get: a run started by its event out of the players' range, or one they walk
// away from, would otherwise hold their control for good.
void aScriptedCameraZone::keepInRange(bool keep) {
  if (keep == m_keptInRange) return;
  m_keptInRange = keep;
  if (keep) {
    m_ownActivationRadius = getActivationRadius();
    setActivationRadius(RUNNING_ACTIVATION_RADIUS);
    if (m_pAnimatedPath != nullptr) {
      m_pathActivationRadius = m_pAnimatedPath->getActivationRadius();
      m_pAnimatedPath->setActivationRadius(RUNNING_ACTIVATION_RADIUS);
    }
    return;
  }
  setActivationRadius(m_ownActivationRadius);
  if (m_pAnimatedPath != nullptr) m_pAnimatedPath->setActivationRadius(m_pathActivationRadius);
}

void aScriptedCameraZone::setPlayerControl(bool enabled) {
  kiGameLevel* level = getGameLevel();
  if (level == nullptr) return;
  for (s32 i = 0; i < level->getActualPlayerObjectCount(); ++i) {
    kGameObject* object = level->getActualPlayerObject(i);
    aiPlayer* player = object != nullptr ? object->getInterface<aiPlayer>("aiPlayer") : nullptr;
    if (player != nullptr) player->setControllerEnabled(enabled);
  }
}

void aScriptedCameraZone::detachReference(kGameObject& object) {
  if (&object != m_pAnimatedPath) return;
  // Going: its range needs no restoring.
  m_pAnimatedPath = nullptr;
  // The reference manager has already dropped the registration.
  m_pathReference.release(*this);
  if (m_sequenceState == SEQUENCE_RUNNING) endSequence();
}

void aScriptedCameraZone::onLevelProgressionAdvance() {
  aZoneBase::onLevelProgressionAdvance();
  m_savedSequenceState = m_sequenceState == SEQUENCE_RUNNING ? SEQUENCE_SPENT : m_sequenceState;
}

void aScriptedCameraZone::onLevelProgressionBackTrackInitialiseState() {
  // Ended before the saved state returns: otherwise the camera would stay shown and the
  // players without control.
  if (m_sequenceState == SEQUENCE_RUNNING) endSequence();
  m_sequenceState = m_savedSequenceState;
  aZoneBase::onLevelProgressionBackTrackInitialiseState();
}
