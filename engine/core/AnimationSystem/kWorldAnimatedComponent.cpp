#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"

#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

const kTypeInfo kWorldAnimatedComponent::s_typeinfo = {"kAnimationComponent", &kWorldComponent::s_typeinfo};

// Archives name the class by its scribe name.
void registerFactory_kWorldAnimatedComponent() {
  kWorldAnimatedComponent::getFactory().reg(kToken("kAnimationComponent"), &kWorldAnimatedComponent::instantiate);
}

kABCWorldableSystem* kWorldAnimatedComponent::getParentSystem() const { return kWorldAnimatedSystem::get(); }

kWorldComponent* kWorldAnimatedSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kWorldAnimatedComponent(world);
}
