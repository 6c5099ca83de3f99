#include "engine/core/WorldSystem/kWorldComponent.h"

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kWorld.h"

const kTypeInfo kWorldComponent::s_typeinfo = {"kWorldComponent", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kWorldComponent)

void kABCWorldableSystem::releaseWorldComponent(kWorldComponent* component) {
  if (component != nullptr) component->del();
}

kWorldComponent::~kWorldComponent() {
  while (kInstance* instance = m_ticked.getHead()) tTickedList::remove(instance);
}

void kWorldComponent::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kWorldComponent", 2, 2);
  if (revision == 2) transcribe(scribe, revision);
}

void kWorldComponent::transcribe(kScribe& scribe, s32) { scribe.transcribeReference("ParentWorld", m_pWorld); }

bool kWorldComponent::tick(float timeStep) {
  // The successor is noted first: a tick may move or unlist its own instance.
  for (kInstance* instance = m_ticked.getHead(); instance != nullptr;) {
    kInstance* next = instance->m_tActiveInstanceList.m_pNext;
    instance->tick(timeStep);
    instance = next;
  }
  return false;
}

void kWorldComponent::onInstanceActivation(kInstance& instance) {
  if (instance.getPropertyMask().testFlag(kInstance::ePropertyTickedWhileFading) &&
      !instance.getFlags().testFlag(kInstance::eFlagFading))
    return;
  m_ticked.addHead(&instance);
}

void kWorldComponent::onInstanceDeactivation(kInstance& instance) { unlistInstance(instance); }

void kWorldComponent::onInstanceFlagModified(kInstance& instance, ktPrimitiveMask<u32> changed) {
  if (!changed.testFlag(kInstance::eFlagFading)) return;
  if (instance.getPropertyMask().testFlag(kInstance::ePropertyTickedWhileFading) &&
      !instance.getFlags().testFlag(kInstance::eFlagFading))
    unlistInstance(instance);
  else
    m_ticked.addHead(&instance);
}
