#include "engine/core/VisualSystem/kVisualComponent.h"

#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

const kTypeInfo kVisualComponent::s_typeinfo = {"kVisualComponent", &kWorldComponent::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kVisualComponent)

kABCWorldableSystem* kVisualComponent::getParentSystem() const { return kVisualSystem::get(); }

kWorldComponent* kVisualSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kVisualComponent(world);
}
