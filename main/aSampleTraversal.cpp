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
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleGrindRailArchetype)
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
  // A throwable answers at once: where the pit's message put it.
  if (object.getInterface<aiThrowableObject>("aiThrowableObject") != nullptr) {
    const kVectorF3 at = object.getPosition();
    OSReport("pit %s: %s is back at (%.2f, %.2f, %.2f)\n", getName().str(), object.getName().str(),
             static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
  }
}
