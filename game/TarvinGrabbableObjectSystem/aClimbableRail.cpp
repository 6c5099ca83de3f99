#include "game/TarvinGrabbableObjectSystem/aClimbableRail.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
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

const kFrameworkTypeInfo aClimbableRailArchetype::s_typeinfo = {"aClimbableRailArchetype",
                                                                &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aClimbableRail::s_typeinfo = {"aClimbableRail", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aClimbableRailArchetype)

bool aClimbableRailArchetype::readSweepSettings(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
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
  return true;
}

bool aClimbableRailArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!readSweepSettings(record, level, error)) return false;
  kToken file;
  if (!aClimbable::readItem(record, "mechanicEffectXML", file, error)) return false;
  kTokenPath path;
  path.set(file.str());
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  m_pMechanicEffectElement =
      animated != nullptr ? animated->loadPropElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                                      kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"))
                          : nullptr;
  if (m_pMechanicEffectElement == nullptr) {
    error = kString("Archetype ") + getDDFRecordName().str() + " failed to load the mechanic effect actor file " +
            file.str() + ".";
    return false;
  }
  return true;
}

kGameObject* aClimbableRailArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aClimbable::instantiate<aClimbableRail>(*this, record, "Out of memory for a climbable rail.", error);
}

aClimbableRail::~aClimbableRail() {
  if (m_pDetectionBox != nullptr) m_pDetectionBox->submitDestroyTransaction();
  m_pDetectionBox = nullptr;
  if (m_pMechanicEffectInstance != nullptr) m_pMechanicEffectInstance->submitDestroyTransaction();
  m_pMechanicEffectInstance = nullptr;
  aClimbable::destroyInstances(m_visualInstances);
}

s32 aClimbableRail::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiClimbableRail")) return aInterfaceThunk<aiClimbableRail>(*this);
  return kGameObject::getThunk(name);
}

bool aClimbableRail::initialise(const kGameObjectRecord& record, const aClimbableRailArchetype& archetype,
                                kString& error) {
  m_pRailArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!aClimbable::readVisuals(record, *this, m_visualInstances, error)) return false;
  kVectorF3 bounds;
  if (!aClimbable::readItem(record, "railBounds", bounds, error)) return false;
  if (!setRailProperties(bounds, error)) return false;
  float width = 0.0f;
  if (!aClimbable::readItem(record, "collisionWidth", width, error)) return false;
  if (!createCollision(width)) {
    error = "Failed to create the rail's collision.";
    return false;
  }
  return fixRotation(error);
}

bool aClimbableRail::setRailProperties(const kVectorF3& bounds, kString& error) {
  if (bounds.y < bounds.x || bounds.y < bounds.z) {
    error =
        kString("The y-bound on this rail (") + getName().str() + ") is not the largest, check the railBounds value.\n";
    return false;
  }
  m_railLength = 2.0f * bounds.y;
  const kVectorF3 half = getRotation().rotated(kVectorF3(0.0f, bounds.y, 0.0f));
  m_railStart = getPosition() - half;
  m_railEnd = getPosition() + half;
  if (kMath::fabsf(m_railEnd.z - m_railStart.z) > 0.01f) {
    error = kString("This rail (") + getName().str() + ") is not flat.\n";
    return false;
  }
  const kVectorF3 span = m_railEnd - m_railStart;
  m_railDirection = span.squaredLength() < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : span.normalized();
  return true;
}

bool aClimbableRail::createCollision(float width) {
  kCollisionComponent* collision = m_pRailArchetype->getCollisionComponent();
  if (collision == nullptr) return false;
  const u32 player = kObjectMask::getMaskFromToken(kToken("Player")).toMask();
  kCollisionBox* box =
      collision->loadCollisionBox(kVectorF3(0.5f * width, 0.5f * m_railLength, 0.5f * width), 0u, player);
  kInstance* made = box != nullptr ? box->createInstance(getTransform()) : nullptr;
  if (made == nullptr) return false;
  m_pDetectionBox = static_cast<kCollisionInstance*>(made);
  m_pDetectionBox->setListener(this);
  return true;
}

bool aClimbableRail::fixRotation(kString& error) {
  const kQuatF4 q = aClimbable::fromForward(m_railDirection);
  const kVectorF3 down = q.rotated(kVectorF3(0.0f, 0.0f, -1.0f));
  if (down.dot(kVectorF3(0.0f, 0.0f, -1.0f)) < 0.95f) {
    error = kString("This rail (") + getName().str() + ") is not oriented facing directly down.\n";
    return false;
  }
  setRotation(q);
  m_pDetectionBox->submitTransformTransaction(getTransform());
  updatePlayerWorldTransform();
  return true;
}

void aClimbableRail::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kPropElement* element = m_pRailArchetype != nullptr ? m_pRailArchetype->getMechanicEffectElement() : nullptr;
  if (element == nullptr || m_pMechanicEffectInstance != nullptr) return;
  const kVectorF3 position = m_railStart + m_railDirection * (0.5f * m_railLength - MECHANIC_EFFECT_OFFSET);
  const kQuatF4 rotation = aClimbable::fromForward(getRotation().rotated(kVectorF3(-1.0f, 0.0f, 0.0f)));
  m_pMechanicEffectInstance = element->createInstance(kTransform(position, rotation, 1.0f));
}

kVectorF3 aClimbableRail::across() const { return aClimbable::aboutZ(kMath::K_HALF_PI).rotated(m_railDirection); }

bool aClimbableRail::sweepHits(const kVectorF3& a, const kVectorF3& b) const {
  return aClimbable::sweepSphereHits(m_pRailArchetype->getCollisionComponent(),
                                     m_pRailArchetype->getPlayerSweepSphereRadius(), a, b,
                                     m_pRailArchetype->getPlayerSweepSphereCollisionMask(), 0u, nullptr);
}

void aClimbableRail::onCollide(kCollisionInstance&, kCollisionInstance& other, kABCCollisionListener*,
                               const kContactData&) {
  kGameObject* object = nullptr;
  aiTarvinGrabbableObjectHandler* handler = aClimbable::findGrabHandler(other, object);
  if (handler == nullptr || !handler->canGrabTarvinGrabbableObject(this)) return;
  setPlayerSwingingState(true);
  const kVectorF3 perp = across();
  const kVectorF3 back = object->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  changePlayerDirectionOfFacing(perp.dot(back) > 0.0f ? perp : -perp);
  const float h = 0.5f * m_railLength;
  kVectorF3 local = object->getPosition() * getTransform().inverted();
  local.y = kMath::clamp(local.y, -h, h);
  m_playerLocalTransform.setTranslate(local);
  updatePlayerWorldTransform();
  const kVectorF3 hold = kVectorF3(0.0f, local.y, 0.0f) * getTransform();
  // A blocked body is not offered the grab; the place and facing set above stay.
  if (sweepHits(hold, hold)) return;
  handler->tryGrabbingTarvinGrabbableObject(this);
}

void aClimbableRail::changePlayerDirectionOfFacing(const kVectorF3& facing) {
  if (m_swinging) {
    const float side = facing.dot(across());
    if (side > 0.0f) m_playerLocalFacing = kVectorF3(1.0f, 0.0f, 0.0f);
    if (side < 0.0f) m_playerLocalFacing = kVectorF3(-1.0f, 0.0f, 0.0f);
  } else {
    m_playerLocalFacing =
        facing.dot(m_railDirection) > 0.0f ? kVectorF3(0.0f, -1.0f, 0.0f) : kVectorF3(0.0f, 1.0f, 0.0f);
  }
  m_playerLocalTransform.setRotate(aClimbable::fromForward(m_playerLocalFacing));
  updatePlayerWorldTransform();
}

bool aClimbableRail::movePlayerAlongFacing(float distance) {
  const float h = 0.5f * m_railLength;
  const float change = distance * (m_playerLocalFacing.y < 0.0f ? -1.0f : 1.0f);
  const kVectorF3 from = m_playerLocalTransform.getTranslate();
  if ((from.y == h && change > 0.0f) || (from.y == -h && change < 0.0f)) return false;
  kVectorF3 to = from;
  to.y = kMath::clamp(from.y + change, -h, h);
  if (sweepHits(from * getTransform(), to * getTransform())) return false;
  m_playerLocalTransform.setTranslate(to);
  updatePlayerWorldTransform();
  return true;
}

kVectorF3 aClimbableRail::getPlayerWorldFacingVector() const { return getRotation().rotated(m_playerLocalFacing); }

void aClimbableRail::tick(float dt) {
  kGameObject::tick(dt);
  const float t = kMath::minimum(20.0f * dt, 1.0f);
  kVectorF3 local = m_playerLocalTransform.getTranslate();
  local.x *= 1.0f - t;
  local.z *= 1.0f - t;
  m_playerLocalTransform.setTranslate(local);
  updatePlayerWorldTransform();
}
