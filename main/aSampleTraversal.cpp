#include "main/aSampleTraversal.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleGrindRailArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSampleThrowableCrateArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSamplePitArchetype)

const kToken DDFVALUE_SAMPLE_PROP_XML_FILE("propXMLFile");

namespace {
// The prop element of the actor file the kind's record names, from the level world's
// animated component; null with the error written.
kElement* sampleTraversalLoadProp(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  const kToken& file = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_SAMPLE_PROP_XML_FILE, error);
  if (!error.isEmpty()) return nullptr;
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  if (animated == nullptr) {
    error = "Failed to get an animated component from the world.";
    return nullptr;
  }
  kElement* prop = animated->loadPropElement(kTokenPath(kString(file.str())), kWorldAnimatedComponent::cDefaultRadius,
                                             kWorldAnimatedComponent::cDefaultMaxRing, kPropElement::DEFAULT_ANIMATION);
  if (prop == nullptr) error = kString::format("Failed to create the prop element from %s.", file.str());
  return prop;
}
}  // namespace

aSampleGrindRail::~aSampleGrindRail() {
  for (s32 i = 0; i < m_bars.getCount(); ++i) m_bars[i]->submitDestroyTransaction();
}

bool aSampleGrindRail::createSegmentBars(kElement& bar, kString& error) {
  const kVectorF3 barAxis(0.0f, -1.0f, 0.0f);  // the model's, the same axis the boxes turn
  for (s32 i = 0; i < getSegments().getCount(); ++i) {
    const tSegment& s = getSegments()[i];
    const kVectorF3 e = s.end - s.start;
    if (e.dot(e) < kMath::K_ZERO_MARGIN) continue;
    const float length = e.length();
    kInstance* made = bar.createInstance(
        kTransform((s.start + s.end) * 0.5f, kQuatF4::aligned(barAxis, e * (1.0f / length)), length));
    if (made == nullptr || m_bars.add(made) == nullptr) {
      if (made != nullptr) made->submitDestroyTransaction();
      error = kString::format("No bar for segment %d of the rail.", static_cast<int>(i));
      return false;
    }
  }
  return true;
}

bool aSampleGrindRailArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                           kiGameLevel& level, kString& error) {
  if (!aGrindableRailArchetype::initialise(record, manager, level, error)) return false;
  m_pBarElement = sampleTraversalLoadProp(record, level, error);
  return m_pBarElement != nullptr;
}

kGameObject* aSampleGrindRailArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aSampleGrindRail* rail = new (kMemorySystem::whatHeap(this)) aSampleGrindRail();
  if (rail == nullptr) {
    error = "Out of memory for a grind rail.";
    return nullptr;
  }
  if (!rail->initialise(record, *this, error) || m_pBarElement == nullptr ||
      !rail->createSegmentBars(*m_pBarElement, error)) {
    if (error.isEmpty()) error = "The rail's kind has no bar to draw.";
    rail->del();
    return nullptr;
  }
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
  return rail;
}

aSampleThrowableCrate::~aSampleThrowableCrate() {
  if (m_pProp != nullptr) m_pProp->submitDestroyTransaction();
}

bool aSampleThrowableCrate::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                       kElement* prop, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_pProp = prop != nullptr ? prop->createInstance(getTransform()) : nullptr;
  if (m_pProp == nullptr) {
    error = "Failed to create the crate's prop instance.";
    return false;
  }
  return true;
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

namespace {
constexpr float kSampleCrateGravity = 20.0f;  // units a second squared

aiThrowableObjectHandler* sampleCrateHandlerOf(kGameObject& actor) {
  return actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
}
}  // namespace

bool aSampleThrowableCrate::shouldAllowAction(kGameObject& actor) const {
  if (m_held || m_flying) return false;
  const aiThrowableObjectHandler* handler = sampleCrateHandlerOf(actor);
  return handler == nullptr || handler->canPickUpThrowableObject(*this);
}

void aSampleThrowableCrate::onAction(kGameObject& actor) {
  if (aiThrowableObjectHandler* handler = sampleCrateHandlerOf(actor)) handler->beginThrowableObjectPickUp(*this);
}

void aSampleThrowableCrate::tick(float seconds) {
  kGameObject::tick(seconds);
  m_actionable.tick(seconds);
  if (!m_flying) return;
  kVectorF3 at = getPosition() + m_velocity * seconds;
  m_velocity.z -= kSampleCrateGravity * seconds;
  if (at.z <= m_restHeight) {
    at.z = m_restHeight;
    m_flying = false;
    m_velocity = kVectorF3();
    m_actionable.setCanBeActioned(true);
    OSReport("crate %s: lands at (%.2f, %.2f, %.2f)\n", getName().str(), static_cast<double>(at.x),
             static_cast<double>(at.y), static_cast<double>(at.z));
  }
  setPosition(at);
}

void aSampleThrowableCrate::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_actionable.onFinalizeTransform(transform);
  if (m_pProp != nullptr) m_pProp->submitTransformTransaction(transform);
}

void aSampleThrowableCrate::onEnteredActionableRadius(kGameObject& actor) {
  OSReport("crate %s: %s comes within reach\n", getName().str(), actor.getName().str());
}

void aSampleThrowableCrate::onExitedActionableRadius(kGameObject& actor) {
  OSReport("crate %s: %s goes out of reach\n", getName().str(), actor.getName().str());
}

void aSampleThrowableCrate::hasBeenPickedUp(aiThrowableObjectHandler& holder) {
  OSReport("crate %s: picked up\n", getName().str());
  m_pHolder = &holder;
  m_held = true;
  m_actionable.setCanBeActioned(false);
}

void aSampleThrowableCrate::hasBeenThrown(s32, const kVectorF3& velocity) {
  m_velocity = velocity;
  m_held = false;
  m_flying = getPosition().z > m_restHeight || velocity.z > 0.0f;
  OSReport("crate %s: thrown at (%.2f, %.2f, %.2f) from (%.2f, %.2f, %.2f)\n", getName().str(),
           static_cast<double>(velocity.x) + 0.0, static_cast<double>(velocity.y) + 0.0,
           static_cast<double>(velocity.z) + 0.0, static_cast<double>(getPosition().x) + 0.0,
           static_cast<double>(getPosition().y) + 0.0, static_cast<double>(getPosition().z) + 0.0);
  // The holder hears at once that the crate has gone; cleared first, as it may call back.
  if (aiThrowableObjectHandler* holder = m_pHolder) {
    m_pHolder = nullptr;
    holder->throwableHasForcedDrop(*this, true);
  }
  // Actionable again, though refused while it flies.
  m_actionable.setCanBeActioned(true);
}

void aSampleThrowableCrate::onActivate() {
  kGameObject::onActivate();
  m_restHeight = getPosition().z;
  const kVectorF3 at = getPosition();
  OSReport("crate %s: throwable, one hand, at (%g, %g, %g)\n", getName().str(), static_cast<double>(at.x),
           static_cast<double>(at.y), static_cast<double>(at.z));
}

bool aSampleThrowableCrateArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pPropElement = sampleTraversalLoadProp(record, level, error);
  return m_pPropElement != nullptr && m_actionable.initialise(record, error);
}

kGameObject* aSampleThrowableCrateArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                   kString& error) const {
  aSampleThrowableCrate* crate = new (kMemorySystem::whatHeap(this)) aSampleThrowableCrate();
  if (crate == nullptr) {
    error = "Out of memory for a crate.";
    return nullptr;
  }
  if (!crate->initialise(record, *this, m_pPropElement, error) ||
      !crate->initialiseActionable(record, m_actionable, error)) {
    crate->del();
    return nullptr;
  }
  return crate;
}

void aSamplePit::onEnterTriggerZone(kGameObject& object) {
  OSReport("pit %s: %s entered, sending message_enteredPit(%d, %d, %s)\n", getName().str(), object.getName().str(),
           static_cast<int>(getID()), static_cast<int>(getPitReturnPointID()), isLiquidBased() ? "true" : "false");
  // The named return point is placed in the level: where it stands and the way it faces.
  const kGameObjectManager* objects = getGameObjectManager();
  const kGameObject* point = objects != nullptr ? objects->getGameObject(getPitReturnPointName()) : nullptr;
  if (point != nullptr) {
    const kVectorF3 at = point->getTransform().getTranslate();
    const kVectorF3 facing = point->getTransform().getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    OSReport("pit %s: return point %s is object %d at (%.2f, %.2f, %.2f) facing (%.2f, %.2f, %.2f)\n", getName().str(),
             getPitReturnPointName().str(), static_cast<int>(point->getID()), static_cast<double>(at.x),
             static_cast<double>(at.y), static_cast<double>(at.z), static_cast<double>(facing.x),
             static_cast<double>(facing.y), static_cast<double>(facing.z));
  }
  aPitZone::onEnterTriggerZone(object);
}
