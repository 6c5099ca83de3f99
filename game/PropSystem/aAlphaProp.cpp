#include "game/PropSystem/aAlphaProp.h"

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"

const kFrameworkTypeInfo aAlphaPropArchetype::s_typeinfo = {"aAlphaPropArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aAlphaProp::s_typeinfo = {"aAlphaProp", &kGameObject::s_typeinfo};
const char* const aAlphaProp::DDFVALUE_PROP_ELEMENTS = "propElements";

K_IMPLEMENT_REGISTER_FACTORY(aAlphaPropArchetype)

kGameObject* aAlphaPropArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aAlphaProp* prop = new (kMemorySystem::whatHeap(this)) aAlphaProp();
  if (prop == nullptr) {
    error = "Out of memory for an alpha prop.";
    return nullptr;
  }
  if (!prop->initialise(record, *this, error)) {
    prop->del();
    return nullptr;
  }
  return prop;
}

aAlphaProp::~aAlphaProp() {
  m_alphaProp.deregisterRenderableInstances();
  for (kInstanceWithPropertiesBase* handle : m_handles) delete handle;
  m_handles.clear();
  for (kInstance* instance : m_instances) {
    if (instance->isKindOf(kCollisionInstance::s_typeinfo)) static_cast<kCollisionInstance*>(instance)->setListener(nullptr);
    instance->submitDestroyTransaction();
  }
  m_instances.clear();
}

s32 aAlphaProp::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("kiEventListener")) return kGameObject::getThunk(name);
  return -1;
}

bool aAlphaProp::initialise(const kGameObjectRecord& record, const aAlphaPropArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr || !m_alphaProp.initialise(record, static_cast<kABCCollisionListener*>(this), *level, error))
    return false;
  ktArray<kChildElement> elements;
  if (!kRecordItems::readItem(record, kToken(DDFVALUE_PROP_ELEMENTS), elements, error)) return false;
  const kTransform& base = getTransform();
  for (const kChildElement& child : elements) {
    kElement* element = child.getElement();
    kInstance* instance = element != nullptr ? element->createInstance(child.getLocalTransform() * base) : nullptr;
    if (instance == nullptr) continue;
    if (instance->isKindOf(kRenderableInstance::s_typeinfo)) {
      kInstanceWithPropertiesBase* handle = new (kMemorySystem::whatHeap(this))
          kInstanceWithPropertiesBase(static_cast<kRenderableInstance*>(instance));
      if (handle != nullptr) {
        m_handles.add(handle);
        m_alphaProp.registerRenderableInstance(*handle);
      }
    }
    if (instance->isKindOf(kCollisionInstance::s_typeinfo)) {
      kCollisionInstance* collision = static_cast<kCollisionInstance*>(instance);
      collision->initialiseCollisionMasks(static_cast<u32>(collision->getColliderMask()) |
                                              m_alphaProp.getBoundingObjectMask(),
                                          0u);
      collision->setListener(static_cast<kABCCollisionListener*>(this));
    }
    m_instances.add(instance);
  }
  return true;
}

void aAlphaProp::tick(float dt) {
  kGameObject::tick(dt);
  m_alphaProp.tick(dt);
}

void aAlphaProp::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  // The pieces stay where they were placed; only the camera's box follows.
  m_alphaProp.onFinalizeTransform(transform);
}

void aAlphaProp::onDeactivate() {
  kGameObject::onDeactivate();
  m_alphaProp.onDeactivate();
}
