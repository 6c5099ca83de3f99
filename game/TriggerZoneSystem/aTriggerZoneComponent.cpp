#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kFrameworkTypeInfo aTriggerZoneComponent::s_typeinfo = {"aTriggerZoneComponent", nullptr};
const char* const aTriggerZoneComponent::DDFVALUE_BOUNDS = "bounds";
const char* const aTriggerZoneComponent::DDFVALUE_ZONE_COLLISION_MASK = "zoneCollisionMask";
const char* const aTriggerZoneComponent::DDFVALUE_ZONE_COLLIDES_WITH_MASK = "zoneCollidesWithMask";

namespace {
bool holds(const ktArray<kGameObject*>& set, const kGameObject* object) { return set.find(const_cast<kGameObject*>(object)) != set.end(); }

// Empties a set but keeps its storage: the sets are refilled every tick.
void emptyKeepingStorage(ktArray<kGameObject*>& set) {
  while (set.getCount() > 0) set.removeAt(set.getCount() - 1);
}

void copyKeepingStorage(ktArray<kGameObject*>& to, const ktArray<kGameObject*>& from) {
  emptyKeepingStorage(to);
  if (!to.reserve(from.getCount())) return;
  for (kGameObject* object : from) to.add(object);
}

void removeAll(ktArray<kGameObject*>& set, const kGameObject* object) {
  for (s32 i = set.getCount() - 1; i >= 0; --i)
    if (set[i] == object) set.removeAt(i);
}

// The game object that holds a collision listener, or null for world geometry and shapes
// of anything that is not a game object.
kGameObject* gameObjectOf(kABCCollisionListener& listener) {
  if (listener.getThunk("kABCCollisionListener") < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(&listener);
  if (object == nullptr || !object->typeinfo().isKindOf(kGameObject::s_typeinfo)) return nullptr;
  return object;
}
}  // namespace

aTriggerZoneComponent::~aTriggerZoneComponent() {
  if (m_pCollisionInstance != nullptr) {
    m_pCollisionInstance->setListener(nullptr);
    m_pCollisionInstance->submitDestroyTransaction();
    m_pCollisionInstance = nullptr;
  }
  kGameObjectManager* manager = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (manager != nullptr)
    for (kGameObject* object : m_registered) manager->deregisterReference(*object, *this);
  m_registered.clear();
  m_previous.clear();
  m_current.clear();
}

s32 aTriggerZoneComponent::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  const char* const self = reinterpret_cast<const char*>(static_cast<const kABCCollisionListener*>(this));
  if (wanted == kToken("kABCCollisionListener")) return 0;
  if (wanted == kToken("kiGameObjectReferent"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kiGameObjectReferent*>(this)) - self);
  return -1;
}

bool aTriggerZoneComponent::initialise(const kGameObjectRecord& record, aiTriggerZoneComponentOwner& owner,
                                       kiGameLevel& level, const kTransform& transform, kString& error) {
  m_pOwner = &owner;
  m_pLevel = &level;
  kVectorF3 bounds(0.0f, 0.0f, 0.0f);
  u32 collider = 0u;
  u32 collidesWith = 0u;
  if (!aRecordUtil::readItem(record, DDFVALUE_BOUNDS, bounds, error)) return false;
  if (!aRecordUtil::readMaskItem(record, DDFVALUE_ZONE_COLLISION_MASK, collider, error)) return false;
  if (!aRecordUtil::readMaskItem(record, DDFVALUE_ZONE_COLLIDES_WITH_MASK, collidesWith, error)) return false;
  m_bounds = bounds;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  m_pCollisionElement = collision != nullptr ? collision->loadCollisionBox(m_bounds, collider, collidesWith) : nullptr;
  if (m_pCollisionElement == nullptr) {
    error = "Failed to create the collision box element.";
    return false;
  }
  m_pCollisionInstance = static_cast<kCollisionInstance*>(m_pCollisionElement->createInstance(transform));
  if (m_pCollisionInstance == nullptr) {
    error = "Failed to create the collision box instance.";
    return false;
  }
  m_pCollisionInstance->setListener(this);
  return true;
}

void aTriggerZoneComponent::tick(float) { processCollisionEvents(); }

void aTriggerZoneComponent::setEnabled(bool enabled) {
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->setEnabled(enabled);
}

void aTriggerZoneComponent::onFinalizeTransform(const kTransform& transform) {
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->submitTransformTransaction(transform);
}

void aTriggerZoneComponent::onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener* otherListener,
                                      const kContactData&) {
  if (otherListener == nullptr || m_pLevel == nullptr) return;
  kGameObject* object = gameObjectOf(*otherListener);
  if (object == nullptr) return;
  if (!holds(m_registered, object)) {
    kGameObjectManager* manager = m_pLevel->getGameObjectManager();
    if (manager == nullptr) return;
    manager->registerReference(*object, *this);
    m_registered.add(object);
  }
  if (!holds(m_current, object)) m_current.add(object);
}

void aTriggerZoneComponent::withdraw(kGameObject& object) {
  kGameObjectManager* manager = m_pLevel != nullptr ? m_pLevel->getGameObjectManager() : nullptr;
  if (manager != nullptr) manager->deregisterReference(object, *this);
  removeAll(m_registered, &object);
}

void aTriggerZoneComponent::processCollisionEvents() {
  if (m_pOwner == nullptr) return;
  // The owner's handlers must not see the sets change under them: walk copies, kept from
  // tick to tick so that a steady zone takes no memory.
  copyKeepingStorage(m_walkCurrent, m_current);
  copyKeepingStorage(m_walkPrevious, m_previous);
  copyKeepingStorage(m_previous, m_current);
  emptyKeepingStorage(m_current);
  const ktArray<kGameObject*>& current = m_walkCurrent;
  const ktArray<kGameObject*>& previous = m_walkPrevious;
  for (kGameObject* object : current) {
    if (!holds(previous, object)) m_pOwner->onEnterTriggerZone(*object);
    m_pOwner->onInsideTriggerZone(*object);
  }
  for (kGameObject* object : previous) {
    if (holds(current, object)) continue;
    withdraw(*object);
    m_pOwner->onExitTriggerZone(*object);
  }
}

void aTriggerZoneComponent::detachReference(kGameObject& object) {
  if (holds(m_previous, &object) && m_pOwner != nullptr) m_pOwner->onExitTriggerZone(object);
  removeAll(m_previous, &object);
  removeAll(m_current, &object);
  // The manager drops its own record of the pair.
  removeAll(m_registered, &object);
}

void aTriggerZoneComponent::clearCurrentState() {
  const ktArray<kGameObject*> previous = m_previous;
  m_previous.clear();
  m_current.clear();
  if (m_pOwner != nullptr)
    for (kGameObject* object : previous) m_pOwner->onExitTriggerZone(*object);
}
