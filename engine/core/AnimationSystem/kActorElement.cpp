#include "engine/core/AnimationSystem/kActorElement.h"

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/ScribeSystem/kScribe.h"

const kTypeInfo kActorElement::s_typeinfo = {"kActorElement", &kAnimatedElement::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kActorElement)

void kActorElement::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kActorElement::scribecall_transcribe(kScribe& scribe) {
  kAnimatedElement::scribecall_transcribe(scribe);
  scribe.transcribeRevision("kActorElement", 1, 1);
}

kInstance* kActorElement::createInstance(const kTransform& transform) {
  void* memory = kActorInstance::alloc(kMemorySystem::getDefaultHeap(), "kActorInstance");
  if (memory == nullptr) return nullptr;
  return ::new (memory) kActorInstance(*this, transform, getRadius(), kAnimatedInstance::NEW_PROPERTIES);
}
