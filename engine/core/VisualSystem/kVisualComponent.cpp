#include "engine/core/VisualSystem/kVisualComponent.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kVisualSystem.h"

const kTypeInfo kVisualComponent::s_typeinfo = {"kVisualComponent", &kWorldComponent::s_typeinfo};
const kToken kVisualSystem::SYSTEM_NAME("kVisualSystem");

K_IMPLEMENT_REGISTER_FACTORY(kVisualComponent)

void kVisualComponent::scribecall_transcribe(kScribe& scribe) {
  kWorldComponent::scribecall_transcribe(scribe);
  scribe.transcribeRevision("kVisualComponent", 3, 3);
}

kABCWorldableSystem* kVisualComponent::getParentSystem() const { return kVisualSystem::get(); }

kGeometryElement* kVisualComponent::loadGeometryElement(const kGeometrySetup& setup) {
  kGeometryElement* element = new (kMemorySystem::whatHeap(this)) kGeometryElement(*this);
  if (element != nullptr) element->loadElement(setup);
  return element;
}

kWorldComponent* kVisualSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kVisualComponent(world);
}
