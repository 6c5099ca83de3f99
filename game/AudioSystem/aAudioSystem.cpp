#include "game/AudioSystem/aAudioSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

bool aAudioComponentFoundation::initialise(kiGameLevel&, kString&) { return true; }

bool aAudioComponent::initialise(const aAudioComponentFoundation& foundation, const kTransform& transform, kString&) {
  m_pFoundation = &foundation;
  m_transform = transform;
  return true;
}

aAudioComponent* aAudioSystem::createAudioComponent() {
  aAudioComponent* component = new (kMemorySystem::whatHeap(this)) aAudioComponent();
  if (component != nullptr) ++m_liveCount;
  return component;
}

void aAudioSystem::releaseAudioComponent(aAudioComponent& component, bool, float) {
  --m_liveCount;
  delete &component;
}
