#include "game/MiscZoneSystem/aBoneDrivenZone.h"

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/PropSystem/aPlacedPropBinding.h"

const char* const aBoneDrivenZone::DDFVALUE_PROP_INSTANCE = "propInstance";

aBoneDrivenZone::~aBoneDrivenZone() {
  if (m_pPropInstance == nullptr) return;
  if (m_pPropListener != nullptr) m_pPropInstance->unregisterListener(*m_pPropListener);
  if (aPlacedPropBinding::release(*m_pPropInstance)) m_pPropInstance->submitDestroyTransaction();
  m_pPropInstance = nullptr;
}

s32 aBoneDrivenZone::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  return kGameObject::getThunk(name);
}

bool aBoneDrivenZone::initialiseDamage(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                       kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "A damage zone needs a level.";
    return false;
  }
  return m_damageZone.initialise(record, *this, *level, getTransform(), error);
}

bool aBoneDrivenZone::findPlacedProp(const kGameObjectRecord& record, kPropInstance*& prop, kString& error) {
  prop = nullptr;
  const kDDFVariant* value = record.getVariant(kToken(DDFVALUE_PROP_INSTANCE));
  if (value == nullptr || !value->isType<kInstance*>()) {
    error = kString::format("Could not get item: %s", DDFVALUE_PROP_INSTANCE);
    return false;
  }
  kInstance* instance = value->get<kInstance*>();
  if (instance != nullptr && instance->isKindOf(kPropInstance::s_typeinfo)) prop = static_cast<kPropInstance*>(instance);
  return true;
}

void aBoneDrivenZone::adoptProp(kPropInstance& prop, kiAnimationStateListener* listener) {
  aPlacedPropBinding::bind(prop);
  m_pPropInstance = &prop;
  if (listener != nullptr) {
    m_pPropListener = listener;
    prop.registerListener(*listener);
  }
  prop.submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  prop.submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  setAttachmentPointInstance(&prop, aChildElementComponent::ANIM_NODE);
}

kTransform aBoneDrivenZone::followBone() {
  kAnimatedModel* model = m_pPropInstance != nullptr ? m_pPropInstance->getAnimatedModel() : nullptr;
  if (model != nullptr && m_animNodeBone == NO_BONE) m_animNodeBone = model->getBoneIndex(aChildElementComponent::ANIM_NODE);
  kTransform bone;
  if (model != nullptr && model->updateForTransform(m_animNodeBone, true)) bone = model->getBoneTransform(m_animNodeBone);
  return bone * m_baseTransform;
}

void aBoneDrivenZone::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_damageZone.onFinalizeTransform(transform);
}
