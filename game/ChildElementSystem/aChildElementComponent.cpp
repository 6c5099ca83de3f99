#include "game/ChildElementSystem/aChildElementComponent.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"

const kToken aChildElementComponent::ANIM_NODE("AnimNode");

aChildElementComponent::~aChildElementComponent() {
  m_propProperties.~kInstanceWithPropertiesBase();
  new (&m_propProperties) kInstanceWithPropertiesBase();
  m_alphaProp.deregisterRenderableInstances();
  for (tChildInstance& child : m_childInstances) {
    if (child.instance != nullptr && child.instance->isKindOf(kCollisionInstance::s_typeinfo))
      static_cast<kCollisionInstance*>(child.instance)->setListener(nullptr);
    delete child.properties;
    child.properties = nullptr;
    if (child.instance != nullptr) child.instance->submitDestroyTransaction();
    child.instance = nullptr;
  }
  m_childInstances.clear();
  m_childElements.clear();
}

kPropInstance* aChildElementComponent::getPropInstance() const {
  return static_cast<kPropInstance*>(m_propProperties.m_pInstance);
}

bool aChildElementComponent::initialise(const kGameObjectRecord& record, kiGameLevel& level, kPropInstance* propInstance,
                                        const kToken& boneName, const ktArray<kChildElement>& children,
                                        const kTransform& baseTransform, const ktPrimitiveMask<u32>& colliderMask,
                                        const ktPrimitiveMask<u32>& collidesWithMask, kABCCollisionListener* listener,
                                        bool fixedBase, float& radius, kString& error) {
  m_alphaProp.initialise(record, listener, level, error);
  if (propInstance != nullptr) {
    m_propProperties.m_pInstance = propInstance;
    m_alphaProp.registerRenderableInstance(m_propProperties);
  }
  m_boneName = boneName;
  m_baseTransform = baseTransform;
  m_fixedBase = fixedBase;
  m_childInstances.reserve(children.getCount());
  m_childElements = children;
  for (s32 i = 0; i < m_childElements.getCount(); ++i) {
    const kChildElement& child = m_childElements[i];
    kElement* element = child.getElement();
    kInstance* instance = element != nullptr ? element->createInstance(child.getLocalTransform() * baseTransform) : nullptr;
    if (instance == nullptr) {
      error = kString::format("Failed to create the instance of child element %d.", static_cast<int>(i));
      return false;
    }
    instance->submitPropertyChangeTransaction(kInstance::ePropertyStatic, false);
    tChildInstance pair;
    pair.instance = instance;
    if (instance->isKindOf(kCollisionInstance::s_typeinfo)) {
      kCollisionInstance* collision = static_cast<kCollisionInstance*>(instance);
      u32 collider = static_cast<u32>(collision->getColliderMask()) | static_cast<u32>(colliderMask);
      if (m_alphaProp.isAlphaProp()) collider |= m_alphaProp.getBoundingObjectMask();
      const u32 collidesWith = static_cast<u32>(collision->getCollidesWithMask()) | static_cast<u32>(collidesWithMask);
      collision->initialiseCollisionMasks(collider, collidesWith);
      collision->setListener(listener);
    }
    if (instance->isKindOf(kRenderableInstance::s_typeinfo)) {
      kRenderableInstance* renderable = static_cast<kRenderableInstance*>(instance);
      pair.properties = new (kMemorySystem::whatHeap(this)) kInstanceWithPropertiesBase(renderable);
      if (pair.properties == nullptr) {
        instance->submitDestroyTransaction();
        error = kString::format("Failed to create the instance of child element %d.", static_cast<int>(i));
        return false;
      }
      const float childRadius = instance->getBoundingRadius();
      if (childRadius > radius) radius = childRadius;
      m_alphaProp.registerRenderableInstance(*pair.properties);
    }
    m_childInstances.add(pair);
  }
  return true;
}

u32 aChildElementComponent::getBoneIDFromName(const kToken& name) const {
  const kPropInstance* prop = getPropInstance();
  return prop != nullptr ? prop->getBoneId(name) : NO_BONE;
}

kTransform aChildElementComponent::placeOnBone(kPropInstance* prop, u32 bone, const kTransform& base,
                                               bool keepBoneScale) {
  kTransform boneTransform;
  if (prop == nullptr || bone == NO_BONE || !prop->getModelSpaceBoneTransform(bone, boneTransform)) {
    boneTransform = kTransform();
  }
  if (!keepBoneScale) boneTransform.setScale(1.0f);
  return boneTransform * base;
}

bool aChildElementComponent::placeOnAnimatingBone(kPropInstance* prop, u32 bone, const kTransform& base,
                                                  bool keepBoneScale, kTransform& placed) {
  if (prop == nullptr || bone == NO_BONE || !prop->isActive() ||
      !prop->getPropertyMask().testFlag(kInstance::ePropertyAnimating))
    return false;
  placed = placeOnBone(prop, bone, base, keepBoneScale);
  return true;
}

void aChildElementComponent::placeChildren(const kTransform& carrier) {
  for (s32 i = 0; i < m_childInstances.getCount(); ++i)
    m_childInstances[i].instance->submitTransformTransaction(m_childElements[i].getLocalTransform() * carrier);
  m_alphaProp.onFinalizeTransform(carrier);
}

void aChildElementComponent::tick(float dt, const kTransform& ownerTransform) {
  kPropInstance* prop = getPropInstance();
  if (prop == nullptr || m_fixedBase) {
    placeChildren(ownerTransform);
  } else {
    // A resting prop leaves its children where the last animated frame put them.
    kTransform carrier;
    if (placeOnAnimatingBone(prop, getBoneIDFromName(m_boneName), m_baseTransform, false, carrier))
      placeChildren(carrier);
  }
  m_alphaProp.tick(dt);
}

void aChildElementComponent::onDeactivate() {
  m_alphaProp.onDeactivate();
  m_propProperties.onDeactivate();
}

void aChildElementComponent::setAlphaOfRenderableInstances(float alpha) {
  const u8 byte = aAlphaPropComponent::alphaToByte(alpha);
  for (tChildInstance& child : m_childInstances)
    if (child.properties != nullptr && child.properties->m_pInstance != nullptr) child.properties->setAlpha(byte);
}

void aChildElementComponent::setEnabledCollisionInstances(bool enabled) {
  for (tChildInstance& child : m_childInstances)
    if (child.instance != nullptr && child.instance->isKindOf(kCollisionInstance::s_typeinfo))
      static_cast<kCollisionInstance*>(child.instance)->setEnabled(enabled);
}

kTransform aChildElementComponent::getCurrentChildElementBaseTransform() const {
  if (m_fixedBase) return m_baseTransform;
  return placeOnBone(getPropInstance(), getBoneIDFromName(ANIM_NODE), m_baseTransform, false);
}
