#include "engine/framework/MessageSystem/kMessageSystem.h"

#include "engine/framework/MessageSystem/kMessageComponent.h"

kMessageComponent* kMessageSystem::createMessageComponent() {
  return new (kMemorySystem::whatHeap(this)) kMessageComponent();
}

void kMessageSystem::releaseMessageComponent(kMessageComponent& component) { delete &component; }
