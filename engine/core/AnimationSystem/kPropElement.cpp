#include "engine/core/AnimationSystem/kPropElement.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/ScribeSystem/kScribeImp.h"

const kTypeInfo kPropElement::s_typeinfo = {"kPropElement", &kAnimatedElement::s_typeinfo};
const kToken kPropElement::DEFAULT_ANIMATION("Default");

K_IMPLEMENT_REGISTER_FACTORY(kPropElement)

void* kPropElement::instantiate(kABCHeap& heap) {
  kPropElement* element = static_cast<kPropElement*>(kFactoryInstantiate<kPropElement>(heap));
  if (element != nullptr) element->m_archived = true;
  return element;
}

void kPropElement::loadElement(const kAnimationTemplate& animationTemplate, float radius, s32 maxRing,
                               const kToken& defaultAnimation) {
  m_defaultAnimation = defaultAnimation;
  kAnimatedElement::loadElement(animationTemplate, radius, maxRing);
}

void kPropElement::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kPropElement::scribecall_transcribe(kScribe& scribe) {
  kAnimatedElement::scribecall_transcribe(scribe);
  if (scribe.transcribeRevision("kPropElement", 1, 1) == 1) scribe.transcribe("DefaultAnimation", m_defaultAnimation);
}

kInstance* kPropElement::createInstance(const kTransform& transform) {
  void* memory = kPropInstance::alloc(kMemorySystem::getDefaultHeap(), "kPropInstance");
  if (memory == nullptr) return nullptr;
  return ::new (memory) kPropInstance(*this, transform, getRadius(), kAnimatedInstance::NEW_PROPERTIES);
}
