#include "main/aSampleTraversal.h"

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AvatarSystem/aAvatar.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleGrindRailArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSampleThrowableCrateArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSamplePitArchetype)

kGameObject* aSampleGrindRailArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  kGameObject* made = aGrindableRailArchetype::instantiateGameObject(record, error);
  const aGrindableRail* rail = static_cast<const aGrindableRail*>(made);
  if (rail == nullptr) return nullptr;
  const char* name = rail->getName().str();
  OSReport("rail %s: %d points, %d segments\n", name, static_cast<int>(rail->getPoints().getCount()),
           static_cast<int>(rail->getSegments().getCount()));
  for (s32 i = 0; i < rail->getSegments().getCount(); ++i) {
    const aGrindableRail::tSegment& s = rail->getSegments()[i];
    const kCollisionInstance* box = rail->getCollisionInstances()[i];
    const kVectorF3 half = static_cast<const kCollisionBox*>(box->getElement())->getExtents();
    const kVectorF3& at = box->getPosition();
    OSReport("rail %s: segment %d (%g, %g, %g) -> (%g, %g, %g), box at (%g, %g, %g) half (%g, %g, %g)\n", name,
             static_cast<int>(i), static_cast<double>(s.start.x), static_cast<double>(s.start.y),
             static_cast<double>(s.start.z), static_cast<double>(s.end.x), static_cast<double>(s.end.y),
             static_cast<double>(s.end.z), static_cast<double>(at.x), static_cast<double>(at.y),
             static_cast<double>(at.z), static_cast<double>(half.x), static_cast<double>(half.y),
             static_cast<double>(half.z));
  }
  return made;
}

s32 aSampleThrowableCrate::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("aiThrowableObject")) return aInterfaceThunk<aiThrowableObject>(*this);
  if (wanted == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
  return kGameObject::getThunk(name);
}

bool aSampleThrowableCrate::initialiseActionable(const kGameObjectRecord& record,
                                                 const aActionableArchetypeComponent& archetype, kString& error) {
  kiGameLevel* level = getGameLevel();
  if (level == nullptr) {
    error = "a crate needs a level to be actionable";
    return false;
  }
  return m_actionable.initialise(*this, record, getTransform(), *level, archetype, error);
}

void aSampleThrowableCrate::tick(float seconds) {
  kGameObject::tick(seconds);
  m_actionable.tick(seconds);
}

void aSampleThrowableCrate::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_actionable.onFinalizeTransform(transform);
}

void aSampleThrowableCrate::onEnteredActionableRadius(kGameObject& actor) {
  OSReport("crate %s: %s comes within reach\n", getName().str(), actor.getName().str());
}

void aSampleThrowableCrate::onExitedActionableRadius(kGameObject& actor) {
  OSReport("crate %s: %s goes out of reach\n", getName().str(), actor.getName().str());
}

void aSampleThrowableCrate::hasBeenPickedUp(aiThrowableObjectHandler&) {
  OSReport("crate %s: picked up\n", getName().str());
  m_held = true;
  m_actionable.setCanBeActioned(false);
}

void aSampleThrowableCrate::hasBeenThrown(s32, const kVectorF3& velocity) {
  m_velocity = velocity;
  m_held = false;
  m_actionable.setCanBeActioned(true);
}

void aSampleThrowableCrate::onActivate() {
  kGameObject::onActivate();
  const kVectorF3 at = getPosition();
  OSReport("crate %s: throwable, one hand, at (%g, %g, %g)\n", getName().str(), static_cast<double>(at.x),
           static_cast<double>(at.y), static_cast<double>(at.z));
}

kGameObject* aSampleThrowableCrateArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                   kString& error) const {
  aSampleThrowableCrate* crate = new (kMemorySystem::whatHeap(this)) aSampleThrowableCrate();
  if (crate == nullptr) {
    error = "Out of memory for a crate.";
    return nullptr;
  }
  if (!crate->initialise(record, *this, error) || !crate->initialiseActionable(record, m_actionable, error)) {
    crate->del();
    return nullptr;
  }
  return crate;
}

bool aSampleThrowableCrateArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && m_actionable.initialise(record, error);
}

void aSamplePit::onEnterTriggerZone(kGameObject& object) {
  OSReport("pit %s: %s entered, sending message_enteredPit(%d, %d, %s)\n", getName().str(), object.getName().str(),
           static_cast<int>(getID()), static_cast<int>(object.getID()), isLiquidBased() ? "true" : "false");
  aPitZone::onEnterTriggerZone(object);
}
