#include "game/MiscZoneSystem/aMiscZones.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/PropSystem/aPropElementSource.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aJumpZone::s_typeinfo = {"aJumpZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aBossZone::s_typeinfo = {"aBossZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aFountainZone::s_typeinfo = {"aFountainZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aAmbientChangeZone::s_typeinfo = {"aAmbientChangeZone", &aZoneBase::s_typeinfo};
const kToken aJumpZone::DDFVALUE_JUMP_HEIGHT("jumpHeightInUnits");
const char* const aFountainZone::ERROR_PROP = "Failed to instantiate the prop";
const char* const aFountainZone::ERROR_PROP_COLLISION = "Failed to instantiate the props collision";
const kToken aAmbientChangeZone::EVENT_ENTERED("levelEvent_ambientChangeEntered");
const kToken aAmbientChangeZone::EVENT_EXITED("levelEvent_ambientChangeExited");

K_IMPLEMENT_REGISTER_FACTORY(aJumpZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aBossZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aFountainZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aAmbientChangeZoneArchetype)

bool aJumpZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  m_jumpHeight = kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_JUMP_HEIGHT, error);
  return error.isEmpty();
}

void aJumpZone::onEnterTriggerZone(kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  arguments.add(kMessageVariant(m_jumpHeight));
  send(object, "message_enteredJumpZone", arguments);
}

void aJumpZone::onExitTriggerZone(kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  send(object, "message_exitedJumpZone", arguments);
}

namespace {
kMessageVariantArray inBossFight(bool inside) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(inside));
  return arguments;
}
}  // namespace

void aBossZone::onEnterTriggerZone(kGameObject& object) { send(object, "message_inBossFight", inBossFight(true)); }
void aBossZone::onInsideTriggerZone(kGameObject& object) { send(object, "message_inBossFight", inBossFight(true)); }
void aBossZone::onExitTriggerZone(kGameObject& object) { send(object, "message_inBossFight", inBossFight(false)); }

// ---- fountain -------------------------------------------------------------------------------

bool aFountainZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                        kiGameLevel& level, kString& error) {
  kToken propFile;
  if (!kGameObjectArchetype::initialise(record, manager, level, error) ||
      !readItem(record, kToken("fountainOnEnterMessage"), m_onEnterMessage, error) ||
      !readItem(record, kToken("fountainOnExitMessage"), m_onExitMessage, error) ||
      !readItem(record, kToken("propOffset"), m_propOffset, error) ||
      !readItem(record, kToken("propXMLFile"), propFile, error))
    return false;
  m_pPropElement = aPropElementSource::loadFile(propFile, level);
  if (m_pPropElement == nullptr) {
    error = "The prop element failed to load";
    return false;
  }
  kVectorF3 extents;
  kObjectMask mask;
  if (!readItem(record, kToken("propCollisionExtents"), extents, error) ||
      !kRecordItems::readMask(record, kToken("propCollisionMask"), mask, error))
    return false;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  m_pPropCollisionElement = collision != nullptr ? collision->loadCollisionBox(extents, mask.toMask(), 0u) : nullptr;
  if (m_pPropCollisionElement == nullptr) {
    error = "The props collision element failed to load.";
    return false;
  }
  return true;
}

aFountainZone::~aFountainZone() {
  // A creation that stopped part way made only some of these.
  if (m_pProp != nullptr) m_pProp->submitDestroyTransaction();
  if (m_pPropCollision != nullptr) m_pPropCollision->submitDestroyTransaction();
}

bool aFountainZone::initialise(const kGameObjectRecord& record, const aFountainZoneArchetype& archetype,
                               kString& error) {
  m_pArchetype = &archetype;
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  kTransform at = getTransform();
  at.setTranslate(at.getTranslate() + at.getRotate().rotated(archetype.getPropOffset()));
  kInstance* prop = archetype.getPropElement() != nullptr ? archetype.getPropElement()->createInstance(at) : nullptr;
  if (prop == nullptr) {
    error = ERROR_PROP;
    return false;
  }
  m_pProp = static_cast<kPropInstance*>(prop);
  kCollisionElement* box = archetype.getPropCollisionElement();
  m_pPropCollision = box != nullptr ? static_cast<kCollisionInstance*>(box->createInstance(at)) : nullptr;
  if (m_pPropCollision == nullptr) {
    error = ERROR_PROP_COLLISION;
    return false;
  }
  return readItem(record, kToken("fountainMaxGiveAmount"), m_maxGiveAmount, error);
}

void aFountainZone::onEnterTriggerZone(kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(m_maxGiveAmount));
  object.processMessage(m_pArchetype->getOnEnterMessage(), arguments);
}

void aFountainZone::onExitTriggerZone(kGameObject& object) {
  object.processMessage(m_pArchetype->getOnExitMessage(), kMessageVariantArray());
}

// ---- ambient change -------------------------------------------------------------------------

bool aAmbientChangeZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         readItem(record, kToken("ambientChangeZoneType"), m_zoneType, error);
}

bool aAmbientChangeZone::initialise(const kGameObjectRecord& record, const aAmbientChangeZoneArchetype& archetype,
                                    kString& error) {
  m_pArchetype = &archetype;
  return aZoneBase::initialise(record, archetype, error);
}

void aAmbientChangeZone::startEvent(const kToken& name) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(m_pArchetype->getZoneType()));
  events->startEvent(getID(), name, arguments);
}

void aAmbientChangeZone::onEnterTriggerZone(kGameObject&) { startEvent(EVENT_ENTERED); }
void aAmbientChangeZone::onExitTriggerZone(kGameObject&) { startEvent(EVENT_EXITED); }
