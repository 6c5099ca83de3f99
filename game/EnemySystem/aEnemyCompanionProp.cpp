#include "game/EnemySystem/aEnemyCompanionProp.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kRenderGroup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"

bool aCompanionPropElement::load(const kArchetypeRecord& record, kiGameLevel& level, const char* offsetKey,
                                 const char* fileKey, const char* failureName, kString& error) {
  if (offsetKey != nullptr) {
    const kVectorF3& translate = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken(offsetKey), error);
    if (!error.isEmpty()) return false;
    offset = kTransform(translate, kQuatF4(), 1.0f);
  }
  const kToken& file = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken(fileKey), error);
  if (!error.isEmpty()) return false;
  const kTokenPath path(file);
  element = nullptr;
  if (!file.isEmpty()) {
    kWorld* world = level.getWorld();
    kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
    if (animated != nullptr)
      element = animated->loadPropElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                          kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"));
  }
  if (element == nullptr) {
    error = kString(failureName) + " " + path.asString('\\') + " failed to load";
    return false;
  }
  return true;
}

kTransform aCompanionProp::compose(const kTransform& a, const kTransform& b) {
  return kTransform(a.getTranslate() + a.getRotate().rotated(b.getTranslate() * a.getScale()),
                    a.getRotate() * b.getRotate(), a.getScale() * b.getScale());
}

bool aCompanionProp::create(const aCompanionPropElement& from, const kTransform& base, const kTransform& bone,
                            kiAnimationStateListener* listener, const char* noElement, const char* noInstance,
                            kString& error) {
  if (from.element == nullptr) {
    error = noElement;
    return false;
  }
  kInstance* made = from.element->createInstance(compose(compose(base, from.offset), bone));
  if (made == nullptr || !made->isKindOf(kPropInstance::s_typeinfo)) {
    error = noInstance;
    return false;
  }
  instance = static_cast<kPropInstance*>(made);
  visibility.track(*instance);
  if (listener != nullptr) instance->registerListener(*listener);
  group = instance->createGroup(0, ktMask<u32, 4>());
  return true;
}

void aCompanionProp::place(const kTransform& base, const kTransform& offset, const kTransform& bone) {
  if (instance != nullptr) instance->submitTransformTransaction(compose(compose(base, offset), bone));
}

void aCompanionProp::play(const kToken& animation) {
  if (instance != nullptr) instance->playAnimation(animation, kAnimationParams());
}

void aPendingVisibility::track(const kInstance& instance) {
  m_visible = instance.getPropertyMask().testFlag(kInstance::ePropertyVisible);
}

void aPendingVisibility::set(kInstance& instance, bool visible) {
  if (visible != m_visible) submit(instance, visible);
}

void aPendingVisibility::submit(kInstance& instance, bool visible) {
  instance.submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
  m_visible = visible;
}

void aCompanionProp::setVisible(bool visible) {
  if (instance != nullptr) visibility.set(*instance, visible);
}

void aCompanionProp::show(bool visible) {
  if (instance != nullptr) visibility.submit(*instance, visible);
}

void aCompanionProp::setAlpha(u8 alpha) {
  if (group == nullptr) return;
  group->setMaterialValue(eMaterialValueAlphaBlending, 1);
  group->setMaterialValue(eMaterialValueAlphaBlendMode, 118);
  group->setMaterialValue(eMaterialValueAlpha, alpha);
}

void aCompanionProp::destroy(kiAnimationStateListener* listener) {
  if (instance == nullptr) return;
  if (group != nullptr) instance->destroyGroup(*group);
  group = nullptr;
  if (listener != nullptr) instance->unregisterListener(*listener);
  instance->submitDestroyTransaction();
  instance = nullptr;
}
