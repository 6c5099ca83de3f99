#include "game/CameraZoneSystem/aCameraZones.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/CameraSystem/aFixedCamera.h"
#include "game/CameraSystem/aFollowCamera.h"
#include "game/CameraSystem/aRailCamera.h"

const kFrameworkTypeInfo aCameraZone::s_typeinfo = {"aCameraZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aFixedCameraZone::s_typeinfo = {"aFixedCameraZone", &aCameraZone::s_typeinfo};
const kFrameworkTypeInfo aFollowCameraZone::s_typeinfo = {"aFollowCameraZone", &aCameraZone::s_typeinfo};
const kFrameworkTypeInfo aRailCameraZone::s_typeinfo = {"aRailCameraZone", &aCameraZone::s_typeinfo};

const kToken aCameraZone::DDFVALUE_CAMERA_INSTANCE_PRIORITY("cameraInstancePriority");
const kToken aCameraZone::CAMERA_CATEGORY_LEVEL_SPECIAL("LEVEL_SPECIAL");
const kToken aFixedCameraZone::DDFVALUE_FIXED_POSITION("fixedPosition");
const kToken aFollowCameraZone::DDFVALUE_FOLLOW_POSITION_OFFSET("followPositionOffset");
const kToken aFollowCameraZone::DDFVALUE_CAMERA_FACE_DIRECTION("cameraFaceDirection");
const kToken aRailCameraZone::DDFVALUE_RAIL_CAMERA_POINTS("railCameraPoints");
const kToken aFixedCameraZoneArchetype::DDFVALUE_FIXED_CAMERA_TYPE("fixedCameraType");
const kToken aFollowCameraZoneArchetype::DDFVALUE_FOLLOW_CAMERA_TYPE("followCameraType");
const kToken aRailCameraZoneArchetype::DDFVALUE_RAIL_CAMERA_TYPE("railCameraType");

K_IMPLEMENT_REGISTER_FACTORY(aFixedCameraZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aFollowCameraZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aRailCameraZoneArchetype)

// ---- shared zone ---------------------------------------------------------------------------

aCameraZone::~aCameraZone() {
  if (m_pCamera == nullptr) return;
  if (kGameCameraManager* cameras = cameraManager()) cameras->destroyCamera(*m_pCamera);
  m_pCamera = nullptr;
  m_pGameCamera = nullptr;
}

kGameCameraManager* aCameraZone::cameraManager() const {
  kiGameLevel* level = getGameLevel();
  return level != nullptr ? level->getGameCameraManager() : nullptr;
}

bool aCameraZone::createCamera(const kGameObjectRecord& record, const kToken& cameraType,
                               const kTypeInfo& cameraClass, const char* zoneClass, kString& error) {
  if (!kRecordItems::readItem(record, DDFVALUE_CAMERA_INSTANCE_PRIORITY, m_priority, error)) return false;
  kGameCameraManager* cameras = cameraManager();
  m_pGameCamera = cameras != nullptr ? cameras->createCamera(cameraType, cameraType, CAMERA_CATEGORY_LEVEL_SPECIAL,
                                                             m_priority, false)
                                     : nullptr;
  if (m_pGameCamera != nullptr && m_pGameCamera->typeinfo().isKindOf(cameraClass)) m_pCamera = m_pGameCamera;
  if (m_pCamera == nullptr) {
    error += kString::format("%s (%s) failed to create its camera of type %s", zoneClass, getName().str(),
                             cameraType.str());
    return false;
  }
  return true;
}

kVectorF3 aCameraZone::toWorld(const kVectorF3& local) const { return local * getTransform(); }

kVectorF3 aCameraZone::toWorldAxes(const kVectorF3& local) const { return getTransform().getRotate().rotated(local); }

void aCameraZone::onEnterTriggerZone(kGameObject& object) {
  if (m_pCamera == nullptr) return;
  kGameCameraManager* cameras = cameraManager();
  if (cameras != nullptr) cameras->setCameraEnabled(*m_pCamera, true);
  // Enabled first: a switch to the camera starts while it watches nothing, and the new
  // target then resets it onto the entrant.
  if (m_pCamera->getFocusTarget() == nullptr) m_pCamera->setFocusTarget(object);
}

void aCameraZone::onExitTriggerZone(kGameObject& object) {
  if (m_pCamera == nullptr) return;
  // Whatever else is still inside: the zone shows its camera only from an entry.
  kGameCameraManager* cameras = cameraManager();
  if (cameras != nullptr) cameras->setCameraEnabled(*m_pCamera, false);
  if (m_pCamera->getFocusTarget() == &object) m_pCamera->releaseFocusTarget();
}

// ---- the three kinds ----------------------------------------------------------------------

bool aFixedCameraZone::initialise(const kGameObjectRecord& record, const aCameraZoneArchetype& archetype,
                                  kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  kVectorF3 local;
  if (!kRecordItems::readItem(record, DDFVALUE_FIXED_POSITION, local, error)) return false;
  m_cameraPosition = toWorld(local);
  if (!createCamera(record, archetype.getCameraType(), aFixedCamera::s_typeinfo, "aFixedCameraZone", error))
    return false;
  getFixedCamera()->setCameraPosition(m_cameraPosition);
  return true;
}

aFixedCamera* aFixedCameraZone::getFixedCamera() const { return static_cast<aFixedCamera*>(getCamera()); }

bool aFollowCameraZone::initialise(const kGameObjectRecord& record, const aCameraZoneArchetype& archetype,
                                   kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  kVectorF3 offset;
  if (!kRecordItems::readItem(record, DDFVALUE_FOLLOW_POSITION_OFFSET, offset, error)) return false;
  m_positionOffset = toWorldAxes(offset);
  kVectorF3 face;
  if (!kRecordItems::readItem(record, DDFVALUE_CAMERA_FACE_DIRECTION, face, error)) return false;
  // A direction too short to have one looks nowhere.
  const float squared = face.squaredLength();
  face = squared < kMath::K_ZERO_MARGIN ? kVectorF3() : face / kMath::sqrt(squared);
  m_faceDirection = toWorldAxes(face);
  if (!createCamera(record, archetype.getCameraType(), aFollowCamera::s_typeinfo, "aFollowCameraZone", error))
    return false;
  getFollowCamera()->setPositionOffset(m_positionOffset);
  getFollowCamera()->setFaceDirection(m_faceDirection);
  return true;
}

aFollowCamera* aFollowCameraZone::getFollowCamera() const { return static_cast<aFollowCamera*>(getCamera()); }

bool aRailCameraZone::initialise(const kGameObjectRecord& record, const aCameraZoneArchetype& archetype,
                                 kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  if (!kRecordItems::readItem(record, DDFVALUE_RAIL_CAMERA_POINTS, m_railPoints, error)) return false;
  for (s32 i = 0; i < m_railPoints.getCount(); ++i) m_railPoints[i] = toWorld(m_railPoints[i]);
  // The camera rides the line through the first two points; without one it has nowhere to be.
  if (m_railPoints.getCount() < 2 || !((m_railPoints[1] - m_railPoints[0]).squaredLength() > 0.0f)) {
    error += kString::format("aRailCameraZone (%s) needs two different first points in railCameraPoints",
                             getName().str());
    return false;
  }
  if (!createCamera(record, archetype.getCameraType(), aRailCamera::s_typeinfo, "aRailCameraZone", error))
    return false;
  getRailCamera()->setRailPoints(m_railPoints);
  return true;
}

aRailCamera* aRailCameraZone::getRailCamera() const { return static_cast<aRailCamera*>(getCamera()); }

// ---- archetypes ---------------------------------------------------------------------------

bool aCameraZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                      kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         kRecordItems::readItem(record, m_cameraTypeKey, m_cameraType, error);
}
