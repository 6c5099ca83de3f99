#include "engine/core/LightSystem/kLightComponent.h"

#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

const kTypeInfo kLightComponent::s_typeinfo = {"kLightComponent", &kWorldComponent::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kLightComponent)

kABCWorldableSystem* kLightComponent::getParentSystem() const { return kLightSystem::get(); }

kWorldComponent* kLightSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kLightComponent(world);
}
