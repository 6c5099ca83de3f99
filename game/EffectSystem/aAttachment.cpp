#include "game/EffectSystem/aAttachment.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aPropElementSource.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aAttachmentArchetype::s_typeinfo = {"aAttachmentArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aAttachment::s_typeinfo = {"aAttachment", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aAttachmentArchetype)

namespace attachmentnames {
const kToken DDFVALUE_PROP_ELEMENT("propElement");
const kToken DDFVALUE_ANIM_NAME("animName");
const kToken DDFVALUE_LOOPING("looping");
const kToken DDFVALUE_KEEP_DEFAULT_ROTATION("keepDefaultRotation");
const kToken DDFVALUE_USE_LIGHTING("useLighting");
}  // namespace attachmentnames

bool aAttachmentArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                      kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kToken file;
  if (!kRecordItems::readItem(record, attachmentnames::DDFVALUE_PROP_ELEMENT, file, error)) return false;
  m_pPropElement = aPropElementSource::loadFile(file, level);
  if (m_pPropElement == nullptr) {
    error = "Failed in creation of PropElement.";
    return false;
  }
  return kRecordItems::readItem(record, attachmentnames::DDFVALUE_ANIM_NAME, m_animName, error) &&
         kRecordItems::readItem(record, attachmentnames::DDFVALUE_LOOPING, m_looping, error) && error.isEmpty();
}

kGameObject* aAttachmentArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aAttachment>(*this, record, error);
}

void aAttachmentArchetype::onLoad() const {
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
}

void aAttachmentArchetype::onDeload() const {
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
}

aAttachment::~aAttachment() {
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    m_pPropInstance->submitDestroyTransaction();
    m_pPropInstance = nullptr;
  }
}

bool aAttachment::initialise(const kGameObjectRecord& record, const aAttachmentArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kInstance* made =
      archetype.getPropElement() != nullptr ? archetype.getPropElement()->createInstance(getTransform()) : nullptr;
  if (made == nullptr || !made->isKindOf(kPropInstance::s_typeinfo)) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed in creation of Prop Instance.";
    return false;
  }
  m_pPropInstance = static_cast<kPropInstance*>(made);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyUseOcclusionCulling, false);
  kAnimationParams params;
  params.m_loop = archetype.isLooping();
  m_pPropInstance->playAnimation(archetype.getAnimName(), params);
  m_pPropInstance->registerListener(*this);
  if (!kRecordItems::readItem(record, attachmentnames::DDFVALUE_KEEP_DEFAULT_ROTATION, m_keepDefaultRotation, error) ||
      !kRecordItems::readItem(record, attachmentnames::DDFVALUE_USE_LIGHTING, m_useLighting, error))
    return false;
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyLightReceiver, m_useLighting);
  return true;
}

void aAttachment::onFinalizeTransform(const kTransform& transform) {
  kTransform placed = transform;
  if (m_keepDefaultRotation) placed.setRotate(kQuatF4(0.0f, 0.0f, 0.0f, 1.0f));
  kGameObject::onFinalizeTransform(placed);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(placed);
}

void aAttachment::onAnimationEnd(const kToken&) {
  if (m_pPropInstance != nullptr) m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
}

void aAttachment::onAttach(kGameObject& object, kAttachmentPoint& point) { kGameObject::onAttach(object, point); }

void aAttachment::onDetach(kGameObject& object, kAttachmentPoint& point) {
  kGameObject::onDetach(object, point);
  // Letting go of its attachees while it is destroyed ends nothing more.
  if (isDestroyed()) return;
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
}
