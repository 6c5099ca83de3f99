#include "game/TarvinGrabbableObjectSystem/aClimbablePole.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/TarvinGrabbableObjectSystem/aClimbableSupport.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kFrameworkTypeInfo aClimbablePoleArchetype::s_typeinfo = {"aClimbablePoleArchetype",
                                                                &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aClimbablePole::s_typeinfo = {"aClimbablePole", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aClimbablePoleArchetype)

namespace {
u32 poleMaskOf(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }
}  // namespace

bool aClimbablePoleArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kWorld* world = level.getWorld();
  m_pCollisionComponent = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (m_pCollisionComponent == nullptr) {
    error = "Failed to obtain handle to collision component.";
    return false;
  }
  if (!aClimbable::readItem(record, "playerSweepSphereRadius", m_playerSweepSphereRadius, error)) return false;
  ktArray<kToken> names;
  if (!aClimbable::readItem(record, "playerSweepSphereCollisionMask", names, error)) return false;
  m_playerSweepSphereCollisionMask = aRecordUtil::parseStringArrayIntoObjectMask(names);
  // The stand-off suits one size of figure; a smaller one would hang out of reach of the pole.
  m_playerStandOff = aClimbablePole::PLAYER_STAND_OFF;
  if (record.getVariant(kToken("playerStandOff")) == nullptr) return true;
  if (!aClimbable::readItem(record, "playerStandOff", m_playerStandOff, error)) return false;
  if (!(m_playerStandOff >= 0.0f)) {
    error = "The pole's playerStandOff must not be negative.";
    return false;
  }
  return true;
}

kGameObject* aClimbablePoleArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aClimbable::instantiate<aClimbablePole>(*this, record, "Out of memory for a climbable pole.", error);
}

aClimbablePole::~aClimbablePole() {
  if (m_pDetectionBox != nullptr) m_pDetectionBox->submitDestroyTransaction();
  if (m_pSolidBox != nullptr) m_pSolidBox->submitDestroyTransaction();
  m_pDetectionBox = m_pSolidBox = nullptr;
  aClimbable::destroyInstances(m_visualInstances);
}

s32 aClimbablePole::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiClimbablePole")) return aInterfaceThunk<aiClimbablePole>(*this);
  return kGameObject::getThunk(name);
}

bool aClimbablePole::initialise(const kGameObjectRecord& record, const aClimbablePoleArchetype& archetype,
                                kString& error) {
  m_pPoleArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!aClimbable::readVisuals(record, *this, m_visualInstances, error)) return false;

  kVectorF3 bounds;
  if (!aClimbable::readItem(record, "poleBounds", bounds, error)) return false;
  if (bounds.z < bounds.x || bounds.z < bounds.y) {
    error =
        kString("The z-bound on this pole (") + getName().str() + ") is not the largest, check the poleBounds value.\n";
    return false;
  }
  m_poleLength = 2.0f * bounds.z;
  float detectionWidth = 0.0f;
  float solidWidth = 0.0f;
  if (!aClimbable::readItem(record, "playerDetectionCollisionWidth", detectionWidth, error)) return false;
  if (!aClimbable::readItem(record, "solidCollisionWidth", solidWidth, error)) return false;
  if (!createCollision(detectionWidth, solidWidth)) {
    error = "Failed to create the pole's collision.";
    return false;
  }
  updatePlayerWorldTransform();
  return true;
}

bool aClimbablePole::createCollision(float detectionWidth, float solidWidth) {
  kCollisionComponent* collision = m_pPoleArchetype->getCollisionComponent();
  if (collision == nullptr) return false;
  const float half = 0.5f * m_poleLength;
  const u32 player = poleMaskOf("Player");
  kCollisionBox* detection =
      collision->loadCollisionBox(kVectorF3(0.5f * detectionWidth, 0.5f * detectionWidth, half), 0u, player);
  kInstance* made = detection != nullptr ? detection->createInstance(getTransform()) : nullptr;
  if (made == nullptr) return false;
  m_pDetectionBox = static_cast<kCollisionInstance*>(made);
  m_pDetectionBox->setListener(this);
  kCollisionBox* solid =
      collision->loadCollisionBox(kVectorF3(0.5f * solidWidth, 0.5f * solidWidth, half), poleMaskOf("Wall"), player);
  made = solid != nullptr ? solid->createInstance(getTransform()) : nullptr;
  if (made == nullptr) return false;
  m_pSolidBox = static_cast<kCollisionInstance*>(made);
  m_pSolidBox->setListener(this);
  return true;
}

void aClimbablePole::updatePlayerWorldTransform() {
  const kTransform& pole = getTransform();
  const kQuatF4 rotation = pole.getRotate() * m_playerLocalRotation;
  const kVectorF3 position = pole.getTranslate() + pole.getRotate().rotated(m_playerLocalOffset) * pole.getScale() +
                             rotation.rotated(kVectorF3(0.0f, 1.0f, 0.0f)) * m_pPoleArchetype->getPlayerStandOff();
  m_playerWorldTransform = kTransform(position, rotation, pole.getScale());
}

void aClimbablePole::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener*,
                               const kContactData&) {
  if (&own == m_pSolidBox) m_solidContact = true;
  if (&own != m_pDetectionBox) return;
  kGameObject* object = nullptr;
  aiTarvinGrabbableObjectHandler* handler = aClimbable::findGrabHandler(other, object);
  if (handler == nullptr || !handler->canGrabTarvinGrabbableObject(this)) return;
  m_playerLocalRotation = object->getRotation() * getRotation().inverted();
  kVectorF3 local = object->getPosition() * getTransform().inverted();
  local.z = kMath::clamp(local.z, getBottom(), getTop());
  m_playerLocalOffset = kVectorF3(local.x, local.y, local.z);
  updatePlayerWorldTransform();
  m_pGrabHandler = handler;
  const kVectorF3 at = m_playerWorldTransform.getTranslate();
  // A blocked body is not offered the grab; the place worked out above stays.
  if (sweepPlayerSphereAgainstWorld(at, at)) return;
  handler->tryGrabbingTarvinGrabbableObject(this);
}

bool aClimbablePole::movePlayerAlongPole(float distance) {
  const float top = getTop();
  const float bottom = getBottom();
  const float z = m_playerLocalOffset.z;
  if ((z == top && distance > 0.0f) || (z == bottom && distance < 0.0f)) return false;
  const float target = kMath::clamp(z + distance, bottom, top);
  kVectorF3 moved = m_playerLocalOffset;
  moved.z = target;
  if (sweepPlayerSphereAgainstWorld(toWorld(m_playerLocalOffset), toWorld(moved))) return false;
  m_playerLocalOffset.z = target;
  updatePlayerWorldTransform();
  return true;
}

bool aClimbablePole::inHandStandPosition() { return m_playerLocalOffset.z >= getTop(); }

void aClimbablePole::rotatePlayerAroundPole(float radians) {
  m_playerLocalRotation = m_playerLocalRotation * aClimbable::aboutZ(radians);
  updatePlayerWorldTransform();
}

bool aClimbablePole::sweepPlayerSphereAgainstWorld(const kVectorF3& a, const kVectorF3& b) {
  const kVectorF3 raise(0.0f, 0.0f, SWEEP_RAISE);
  return aClimbable::sweepSphereHits(m_pPoleArchetype->getCollisionComponent(),
                                     m_pPoleArchetype->getPlayerSweepSphereRadius(), a + raise, b + raise,
                                     m_pPoleArchetype->getPlayerSweepSphereCollisionMask(), poleMaskOf("Floor"), this);
}

void aClimbablePole::tick(float dt) {
  kGameObject::tick(dt);
  const float t = kMath::minimum(20.0f * dt, 1.0f);
  m_playerLocalOffset.x *= 1.0f - t;
  m_playerLocalOffset.y *= 1.0f - t;
  updatePlayerWorldTransform();
  if (m_stoppedGrabbing && !m_solidContact) {
    m_stoppedGrabbing = false;
    if (m_pGrabHandler != nullptr &&
        m_pGrabHandler->getTarvinGrabbableIgnoreListener() == static_cast<kABCCollisionListener*>(this))
      m_pGrabHandler->setTarvinGrabbableIgnoreListener(nullptr);
    m_pGrabHandler = nullptr;
  }
  m_solidContact = false;
}
