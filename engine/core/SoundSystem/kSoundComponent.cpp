#include "engine/core/SoundSystem/kSoundComponent.h"

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"

const kTypeInfo kSoundComponent::s_typeinfo = {"kSoundComponent", &kWorldComponent::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kSoundComponent)

kABCWorldableSystem* kSoundComponent::getParentSystem() const { return kSoundSystem::get(); }

void kSoundComponent::scribecall_transcribe(kScribe& scribe) {
  kWorldComponent::scribecall_transcribe(scribe);
  scribe.transcribeRevision("kSoundComponent", 1, 1);
}

kWorldComponent* kSoundSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kSoundComponent(world);
}
