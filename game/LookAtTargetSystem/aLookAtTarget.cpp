#include "game/LookAtTargetSystem/aLookAtTarget.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/PropSystem/aPlacedPropBinding.h"

const kFrameworkTypeInfo aLookAtTarget::s_typeinfo = {"aLookAtTarget", &kGameObject::s_typeinfo};
const kToken aLookAtTarget::DDFVALUE_PROP_INSTANCE("propInstance");

K_IMPLEMENT_REGISTER_FACTORY(aLookAtTargetArchetype)

kGameObject* aLookAtTargetArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aLookAtTarget* target = new (kMemorySystem::whatHeap(this)) aLookAtTarget();
  if (target == nullptr) {
    error = "Out of memory for a look-at target.";
    return nullptr;
  }
  if (!target->initialise(record, *this, error)) {
    target->del();
    return nullptr;
  }
  return target;
}

bool aLookAtTarget::takePathProp(const kGameObjectRecord& record, kPropInstance*& prop, kString& error) {
  prop = nullptr;
  const kDDFVariant* item = record.getVariant(DDFVALUE_PROP_INSTANCE);
  if (item == nullptr || !item->isType<kInstance*>()) {
    error = kString::format("Could not get item: %s", DDFVALUE_PROP_INSTANCE.str());
    return false;
  }
  kInstance* instance = item->get<kInstance*>();
  if (instance == nullptr || !instance->isKindOf(kPropInstance::s_typeinfo)) return true;
  prop = static_cast<kPropInstance*>(instance);
  aPlacedPropBinding::bind(*prop);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  return true;
}

bool aLookAtTarget::followPathProp(kPropInstance* prop, const kTransform& initial, kTransform& placed) {
  const u32 bone = prop != nullptr ? prop->getBoneId(aChildElementComponent::ANIM_NODE) : aChildElementComponent::NO_BONE;
  return aChildElementComponent::placeOnAnimatingBone(prop, bone, initial, true, placed);
}

void aLookAtTarget::releasePathProp(kPropInstance*& prop) {
  if (prop != nullptr && aPlacedPropBinding::release(*prop)) prop->submitDestroyTransaction();
  prop = nullptr;
}

aLookAtTarget::~aLookAtTarget() { releasePathProp(m_pPropInstance); }

bool aLookAtTarget::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                               kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!takePathProp(record, m_pPropInstance, error)) return false;
  // Objects attached to the target with the default name ride the bone.
  if (m_pPropInstance != nullptr) setAttachmentPointInstance(m_pPropInstance, aChildElementComponent::ANIM_NODE);
  m_initialTransform = getTransform();
  return true;
}

void aLookAtTarget::tick(float frameTime) {
  kGameObject::tick(frameTime);
  // Against the placement, never the prop's current transform: the bone's motion is traced
  // as if the prop stood where the target was placed.
  kTransform placed;
  if (followPathProp(m_pPropInstance, m_initialTransform, placed)) setTransform(placed);
}

void aLookAtTarget::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
}

u32 aLookAtTarget::getBoneIDFromName(const kToken& name) const {
  return m_pPropInstance != nullptr ? m_pPropInstance->getBoneId(name) : aChildElementComponent::NO_BONE;
}
