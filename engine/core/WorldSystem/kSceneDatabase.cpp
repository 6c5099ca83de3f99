#include "engine/core/WorldSystem/kSceneDatabase.h"

#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "engine/core/WorldSystem/kWorldComponent.h"
#include "platform/os/os.h"

const kTypeInfo kSceneDatabase::s_typeinfo = {"kSceneDatabase", nullptr};

namespace {

kInstance* kSceneNext(kInstance* instance) { return instance->m_tSceneDatabaseList.m_pNext; }

}  // namespace

kSceneDatabase::~kSceneDatabase() {
  m_preloadCounts.clear();
  m_elements.clear();
  m_elementsToDelete.clear();
  m_views.clear();
}

// ---- submissions -----------------------------------------------------------------------

kInstance::kRequested* kSceneDatabase::takeRequest(kInstance& instance) {
  if (instance.m_pRequest == nullptr) {
    instance.m_pRequest = m_requestPool.talloc(kInstance::kRequested());
    if (instance.m_pRequest == nullptr) OSReport("kSceneDatabase: no memory for a request; the change is lost\n");
  }
  return instance.m_pRequest;
}

void kSceneDatabase::releaseRequest(kInstance::kRequested* request) { m_requestPool.trelease(request); }

void kSceneDatabase::pushPending(kInstance& instance) { m_pending.addHead(&instance); }

void kSceneDatabase::submitInsertTransaction(kInstance& instance) {
  if (kInstance::kRequested* request = takeRequest(instance)) request->changed.setFlag(kTransaction::eInserted);
  pushPending(instance);
}

void kSceneDatabase::submitRemovalTransaction(kInstance& instance) {
  if (kInstance::kRequested* request = takeRequest(instance)) request->changed.setFlag(kTransaction::eRemoved);
  pushPending(instance);
}

void kSceneDatabase::submitTransformTransaction(kInstance& instance, const kTransform& transform) {
  if (kInstance::kRequested* request = takeRequest(instance)) {
    request->transform = transform;
    request->changed.setFlag(kTransaction::eTransform);
  }
  pushPending(instance);
}

void kSceneDatabase::submitRadiusTransaction(kInstance& instance, float radius) {
  if (kInstance::kRequested* request = takeRequest(instance)) {
    request->radius = radius;
    request->changed.setFlag(kTransaction::eRadius);
  }
  pushPending(instance);
}

void kSceneDatabase::submitPropertyTransaction(kInstance& instance, u32 bits, bool on) {
  // Several property submissions of one frame accumulate in the request.
  kInstance::kRequested* request = instance.m_pRequest;
  if (request != nullptr && request->changed.testFlag(kTransaction::eProperties)) {
    request->properties.setFlag(bits, on);
  } else {
    ktPrimitiveMask<u32> properties = instance.m_properties;
    properties.setFlag(bits, on);
    if (request == nullptr) {
      instance.m_pRequest = m_requestPool.talloc(kInstance::kRequested(properties));
      if (instance.m_pRequest == nullptr) OSReport("kSceneDatabase: no memory for a request; the change is lost\n");
    } else {
      request->properties = properties;
      request->changed.setFlag(kTransaction::eProperties);
    }
  }
  pushPending(instance);
}

void kSceneDatabase::submitActiveTransaction(kInstance& instance, bool on) {
  if (kInstance::kRequested* request = takeRequest(instance)) request->changed.setFlag(kTransaction::eActivation);
  instance.m_flags.setFlag(kInstance::eFlagActivationRequested, on);
  pushPending(instance);
}

void kSceneDatabase::submitLoadingTransaction(kElement& element) { m_elementLoading.addHead(&element); }

void kSceneDatabase::submitUnloadingTransaction(kElement& element) { tElementList::remove(&element); }

// ---- commit ------------------------------------------------------------------------------

void kSceneDatabase::deliver(const kTransaction& transaction) {
  for (s32 i = 0; i < m_views.getCount(); ++i) m_views[i]->onTransaction(transaction);
}

void kSceneDatabase::abandonActivation(kInstance& instance) {
  kElement* element = instance.m_pElement;
  instance.unloadAssets();
  const bool unlinked = element == nullptr || element->unloadAssets();
  instance.m_flags.clearFlag(kInstance::eFlagActivating);
  m_committed.addHead(&instance);
  if (unlinked && element != nullptr) submitUnloadingTransaction(*element);
}

void kSceneDatabase::commit(kInstance& instance) {
  // The request leaves the instance before any hook runs, so that a submission made by a
  // hook or a view during this commit starts a request of its own.
  kInstance::kRequested* request = instance.m_pRequest;
  instance.m_pRequest = nullptr;
  if (request == nullptr) return;
  kElement* element = instance.m_pElement;
  kWorldComponent* component = instance.getComponent();
  u32 changed = request->changed;

  if ((changed & kTransaction::eRemoved) != 0u) {
    changed = kTransaction::eRemoved;
    if (instance.m_flags.testFlag(kInstance::eFlagActivating)) {
      abandonActivation(instance);
    } else if (instance.isActive()) {
      changed |= kTransaction::eActivation;
    }
    instance.m_flags.clearFlag(kInstance::eFlagActivationRequested);
  }

  if ((changed & kTransaction::eActivation) != 0u) {
    changed &= ~static_cast<u32>(kTransaction::eActivation);
    const bool activating = instance.m_flags.testFlag(kInstance::eFlagActivating);
    if (instance.m_flags.testFlag(kInstance::eFlagActivationRequested)) {
      if (!instance.isActive() && !activating) {
        instance.loadAssets();
        if (element != nullptr) element->loadAssets();
        instance.m_flags.setFlag(kInstance::eFlagActivating);
        m_activating.addHead(&instance);
      }
    } else if (activating) {
      abandonActivation(instance);
    } else if (instance.isActive()) {
      changed |= kTransaction::eActivation;
    }
  }

  if (changed == 0u) {
    releaseRequest(request);
    return;
  }

  const kTransaction transaction(instance, changed, instance.m_properties);
  if ((changed & kTransaction::eActivation) != 0u) {
    instance.m_flags.clearFlag(kInstance::eFlagActive);
    instance.onDeactivate();
    instance.unloadAssets();
    if (element != nullptr && element->unloadAssets()) submitUnloadingTransaction(*element);
    if (component != nullptr) component->onInstanceDeactivation(instance);
  }
  if ((changed & kTransaction::eTransform) != 0u) {
    instance.m_transform = request->transform;
    instance.onTransformModified();
  }
  if ((changed & kTransaction::eRadius) != 0u) {
    instance.m_radius = request->radius;
    instance.onRadiusModified();
  }
  if ((changed & kTransaction::eProperties) != 0u) {
    const u32 before = instance.m_properties;
    const u32 difference = before ^ static_cast<u32>(request->properties);
    instance.m_properties = request->properties;
    instance.onPropertyModified(difference);
    if (component != nullptr)
      component->onInstancePropertyModified(instance, before ^ static_cast<u32>(instance.m_properties));
  }
  deliver(transaction);
  releaseRequest(request);

  if ((changed & kTransaction::eRemoved) != 0u) {
    // Off every list first: an instance removed while inactive may still be on its
    // component's ticked list (its fading flag can list it), and must never be ticked again.
    tInstanceList::remove(&instance);
    kWorldComponent::unlistInstance(instance);
    if (instance.m_pRequest != nullptr) {
      releaseRequest(instance.m_pRequest);
      instance.m_pRequest = nullptr;
    }
    instance.del();
  }
}

bool kSceneDatabase::isElementSettled(kElement& element) {
  const u8 state = element.getLoadState();
  if ((state & kElement::eLoadError) != 0u) return true;
  if ((state & kElement::eElementLoading) != 0u)
    return element.isElementLoaded() && (element.getLoadState() & kElement::eAssetsLoading) == 0u;
  if ((state & kElement::eAssetsLoading) != 0u) return element.areAssetsLoaded();
  return true;
}

bool kSceneDatabase::settleActivation(kInstance& instance) {
  kElement* element = instance.m_pElement;
  const bool elementFailed = element == nullptr || (element->getLoadState() & kElement::eLoadError) != 0u;
  if (elementFailed || instance.wereErrorsEncountered()) {
    // Abandoned without a message; the request flag stays set.
    instance.m_flags.clearFlag(kInstance::eFlagActivating);
    m_committed.addHead(&instance);
    instance.unloadAssets();
    if (element != nullptr && element->unloadAssets()) submitUnloadingTransaction(*element);
    return true;
  }
  // All three every time, in this order: the calls advance the loads.
  const bool elementLoaded = element->isElementLoaded();
  const bool elementAssets = element->areAssetsLoaded();
  const bool instanceAssets = instance.areAssetsLoaded();
  if (!elementLoaded || !elementAssets || !instanceAssets) return false;
  // Settled before anything is told, so that what the hooks submit finds it committed.
  instance.m_flags.clearFlag(kInstance::eFlagActivating);
  m_committed.addHead(&instance);
  instance.m_flags.setFlag(kInstance::eFlagActive);
  instance.onActivate();
  if (kWorldComponent* component = instance.getComponent()) component->onInstanceActivation(instance);
  deliver(kTransaction(instance, kTransaction::eActivation, instance.m_properties));
  return true;
}

void kSceneDatabase::flush() {
  for (kInstance* instance = m_pending.getHead(); instance != nullptr;) {
    kInstance* next = kSceneNext(instance);
    if (instance->m_flags.testFlag(kInstance::eFlagActivating))
      m_activating.addHead(instance);
    else
      m_committed.addHead(instance);
    commit(*instance);
    instance = next;
  }

  for (kElement* element = m_elementLoading.getHead(); element != nullptr;) {
    kElement* next = element->m_tElementLoadingList.m_pNext;
    if (isElementSettled(*element)) submitUnloadingTransaction(*element);
    element = next;
  }

  for (kInstance* instance = m_activating.getHead(); instance != nullptr;) {
    kInstance* next = kSceneNext(instance);
    settleActivation(*instance);
    instance = next;
  }

  flushElements();
}

// ---- views and lists ---------------------------------------------------------------------

void kSceneDatabase::addView(kABCSceneView& view) {
  flush();
  ktArray<kInstance*> instances;
  getInstanceList(instances);
  for (kInstance* instance : instances) {
    u32 changed = kTransaction::eInserted | kTransaction::eTransform | kTransaction::eRadius | kTransaction::eProperties;
    if (instance->isActive()) changed |= kTransaction::eActivation;
    view.onTransaction(kTransaction(*instance, changed, instance->m_properties));
  }
  m_views.add(&view);
}

void kSceneDatabase::removeView(kABCSceneView& view) {
  for (s32 i = m_views.getCount() - 1; i >= 0; --i)
    if (m_views[i] == &view) m_views.removeAt(i);
}

void kSceneDatabase::getInstanceList(ktArray<kInstance*>& instances) const {
  for (kInstance& instance : m_committed) instances.add(&instance);
  for (kInstance& instance : m_activating) instances.add(&instance);
  for (kInstance& instance : m_pending) instances.add(&instance);
}

s32 kSceneDatabase::getActivatingCount() const {
  s32 count = 0;
  for (tInstanceList::iterator it = m_activating.begin(); it != m_activating.end(); ++it) ++count;
  return count;
}

s32 kSceneDatabase::getElementLoadingCount() const {
  s32 count = 0;
  for (tElementList::iterator it = m_elementLoading.begin(); it != m_elementLoading.end(); ++it) ++count;
  return count;
}

// ---- elements ----------------------------------------------------------------------------

void kSceneDatabase::insertElement(kElement& element) { m_elements.add(&element); }

s32 kSceneDatabase::destroyElement(kElement& element) {
  if (kWorldComponent* component = element.getComponent()) component->onElementRemove(element);
  for (s32 i = m_elements.getCount() - 1; i >= 0; --i)
    if (m_elements[i] == &element) m_elements.removeAt(i);
  if (m_elementsToDelete.find(&element) == m_elementsToDelete.end()) m_elementsToDelete.add(&element);
  tPreloadMap::iterator entry = m_preloadCounts.find(&element);
  if (entry != m_preloadCounts.end()) {
    element.unloadAssets();
    m_preloadCounts.remove(entry);
  }
  // A pending load is never polled again once the element is gone.
  submitUnloadingTransaction(element);

  ktArray<kInstance*> instances;
  getInstanceList(instances);
  s32 alive = 0;
  for (kInstance* instance : instances) {
    if (instance->m_pElement != &element) continue;
    // One whose removal is already submitted goes in this flush anyway.
    if (instance->m_pRequest != nullptr && (instance->m_pRequest->changed & kTransaction::eRemoved) != 0u) continue;
    ++alive;
    submitRemovalTransaction(*instance);
  }
  if (alive > 0) OSReport("kSceneDatabase: an element destroyed with %d instances still alive; they are removed\n", alive);
  return alive;
}

void kSceneDatabase::flushElements() {
  // Taken out first: a deleted element may destroy others.
  ktArray<kElement*> doomed(m_elementsToDelete);
  m_elementsToDelete.clear();
  for (kElement* element : doomed) element->del();
}

u32 kSceneDatabase::preloadElement(kElement& element) {
  tPreloadMap::iterator entry = m_preloadCounts.find(&element);
  if (entry == m_preloadCounts.end()) {
    element.loadAssets();
    entry = m_preloadCounts.insert(&element, 0u);
    if (entry == m_preloadCounts.end()) return 0u;
  }
  const u32 before = entry->data();
  entry->data() = before + 1u;
  return before;
}

void kSceneDatabase::unPreloadElement(kElement& element) {
  tPreloadMap::iterator entry = m_preloadCounts.find(&element);
  if (entry == m_preloadCounts.end()) return;
  const u32 count = entry->data();
  entry->data() = count - 1u;
  if (count == 1u) {
    element.unloadAssets();
    m_preloadCounts.remove(entry);
  }
}

void kSceneDatabase::unloadPreloadedElements() {
  for (tPreloadMap::iterator it = m_preloadCounts.begin(); it != m_preloadCounts.end(); ++it) it->key()->unloadAssets();
  m_preloadCounts.clear();
}

void kSceneDatabase::release() {
  unloadPreloadedElements();
  ktArray<kInstance*> instances;
  getInstanceList(instances);
  for (kInstance* instance : instances) submitRemovalTransaction(*instance);
  flush();
  // Elements removed by this flush's hooks are already deleted; the rest go now.
  ktArray<kElement*> elements(m_elements);
  m_elements.clear();
  for (kElement* element : elements) {
    if (kWorldComponent* component = element->getComponent()) component->onElementRemove(*element);
    element->del();
  }
}
