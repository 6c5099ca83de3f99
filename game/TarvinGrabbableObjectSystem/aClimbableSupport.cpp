#include "game/TarvinGrabbableObjectSystem/aClimbableSupport.h"

#include <cmath>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"

namespace aClimbable {

float createVisualInstances(const ktArray<kChildElement>& elements, const kTransform& parent,
                            ktArray<kInstance*>& visuals) {
  float largest = 0.0f;
  for (const kChildElement& child : elements) {
    kElement* element = child.getElement();
    kInstance* instance = element != nullptr ? element->createInstance(child.getLocalTransform() * parent) : nullptr;
    if (instance == nullptr) continue;
    if (instance->isKindOf(kRenderableInstance::s_typeinfo) && visuals.add(instance) != nullptr) {
      if (instance->getBoundingRadius() > largest) largest = instance->getBoundingRadius();
    } else {
      // Visual elements give no collision, and nothing else is kept.
      instance->submitDestroyTransaction();
    }
  }
  return largest;
}

void destroyInstances(ktArray<kInstance*>& instances) {
  for (kInstance* instance : instances)
    if (instance != nullptr) instance->submitDestroyTransaction();
  instances.clear();
}

bool readVisuals(const kGameObjectRecord& record, kGameObject& object, ktArray<kInstance*>& visuals, kString& error) {
  ktArray<kChildElement> elements;
  if (!readItem(record, "visualElements", elements, error)) return false;
  float activationRadius = 0.0f;
  if (!readItem(record, "activationRadius", activationRadius, error)) return false;
  const float largest = createVisualInstances(elements, object.getTransform(), visuals);
  object.setActivationRadius(activationRadius + largest);
  return true;
}

aiTarvinGrabbableObjectHandler* findGrabHandler(const kCollisionInstance& other, kGameObject*& object) {
  object = dynamic_cast<kGameObject*>(other.getListener());
  return object != nullptr ? object->getInterface<aiTarvinGrabbableObjectHandler>("aiTarvinGrabbableObjectHandler")
                           : nullptr;
}

bool sweepSphereHits(kCollisionComponent* collision, float radius, const kVectorF3& a, const kVectorF3& b, u32 include,
                     u32 exclude, kABCCollisionListener* ignore) {
  if (collision == nullptr) return false;
  kGeom sphere;
  sphere.m_centre = a;
  sphere.m_radius = radius;
  kSweepData data;
  kCollisionInstance* hit = nullptr;
  if (collision->sweepGeom(sphere, b, ktPrimitiveMask<u32>(include), ktPrimitiveMask<u32>(exclude), ignore, data, hit))
    return true;
  return hit != nullptr;
}

kQuatF4 aboutZ(float angle) { return kQuatF4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)); }

}  // namespace aClimbable
