#include "engine/core/WorldSystem/kAnimatedInstance.h"

#include "engine/core/AnimationSystem/kAnimatedElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "platform/os/os.h"

const kTypeInfo kAnimatedInstance::s_typeinfo = {"kAnimatedInstance", &kRenderableInstance::s_typeinfo};

const kTypeInfo& kAnimatedInstance::getElementType() const { return kAnimatedElement::s_typeinfo; }

kAnimatedInstance::kAnimatedInstance()
    : m_timeScale(1.0f), m_pModel(nullptr), m_transformChanged(false), m_radiusPending(false) {}

kAnimatedInstance::kAnimatedInstance(kElement& element, const kTransform& transform, float radius,
                                     ktPrimitiveMask<u32> properties)
    : kRenderableInstance(element, transform, radius, properties),
      m_timeScale(1.0f),
      m_pModel(nullptr),
      m_transformChanged(false),
      m_radiusPending(true) {}

kAnimatedInstance::~kAnimatedInstance() {
  // Normally deactivation has taken the model already; an instance deleted while active must
  // not keep it, its renderer model or its render groups.
  if (m_pModel != nullptr) onModelDestroy();
  deleteModel();
}

void kAnimatedInstance::deleteModel() {
  if (m_pModel == nullptr) return;
  // Deleting the model gives back its renderer model and its clips' references.
  delete m_pModel;
  m_pModel = nullptr;
}

float kAnimatedInstance::getClock() const {
  const kWorldComponent* component = getComponent();
  if (component == nullptr || !component->typeinfo().isKindOf(kWorldAnimatedComponent::s_typeinfo)) return 0.0f;
  return static_cast<const kWorldAnimatedComponent*>(component)->getClock();
}

void kAnimatedInstance::setTimeScale(float scale) {
  m_timeScale = scale;
  if (m_pModel != nullptr) m_pModel->m_timeScale = scale;
}

void kAnimatedInstance::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kAnimatedInstance::onPostLoad(kScribe& scribe) { kInstance::onPostLoad(scribe); }

void kAnimatedInstance::scribecall_transcribe(kScribe& scribe) {
  // The instance and renderable parts, then a marker of its own: nothing of the animation is
  // stored, so a loaded instance starts finished.
  kRenderableInstance::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kAnimationInstance", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kAnimatedInstance::transcribe(kScribe&, s32) {}

void kAnimatedInstance::transcribeKind(kScribe& scribe, const char* kind) {
  const s32 revision = scribe.transcribeRevision(kind, 3, 2);
  if (scribe.loading() && !scribe.failed() && revision == 2) setPropertyMask(getPropertyMask() | 0x180000u);
}

void kAnimatedInstance::tick(float timeStep) {
  kRenderableInstance::tick(timeStep);
  if (m_radiusPending) {
    // The element's radius may have come from its template since the last activation.
    if (const kElement* element = getElement())
      if (element->typeinfo().isKindOf(kAnimatedElement::s_typeinfo))
        submitRadiusTransaction(static_cast<const kAnimatedElement*>(element)->getRadius());
    m_radiusPending = false;
  }
  if (m_pModel == nullptr) return;
  // Every request resets the state in turn; the last one decides what plays.
  bool started = false;
  while (!m_queue.isEmpty()) {
    const kQueuedAnimation request = m_queue.popHead();
    m_pModel->playAnimation(request.time, request.name, request.params);
    started = true;
  }
  if (started) submitPropertyChangeTransaction(ePropertyAnimating, true);
  const bool playing = m_pModel->update(getClock(), m_listeners);
  // update still reports the tick in which the animation ends, so the bit goes a tick later.
  if (!playing && m_properties.testFlag(ePropertyAnimating)) submitPropertyChangeTransaction(ePropertyAnimating, false);
}

void kAnimatedInstance::ring(s32, s32 newRing) {
  const kElement* element = getElement();
  const s32 maxRing = element != nullptr ? element->getMaxRing() : -1;
  if (newRing == -1 || newRing > maxRing)
    deactivateWithFade();
  else
    activateWithFade();
}

void kAnimatedInstance::onActivate() {
  kRenderableInstance::onActivate();
  m_radiusPending = true;
  m_pModel = createModel();
  if (m_pModel == nullptr) return;
  m_pModel->initialise(getClock());
  if (kABCModel* model = m_pModel->getRendererModel().getObject()) {
    model->setUseOcclusionCulling(m_properties.testFlag(ePropertyUseOcclusionCulling));
    model->setAlphaLayer(1u);
  }
  onModelCreate();
}

void kAnimatedInstance::onDeactivate() {
  onModelDestroy();
  destroyModel();
  kRenderableInstance::onDeactivate();
}

void kAnimatedInstance::render(const kFrustum& frustum, bool whollyInside) {
  if (m_pModel == nullptr) return;
  m_pModel->render(getTransform(), frustum, whollyInside, m_transformChanged);
  m_transformChanged = false;
}

u32 kAnimatedInstance::getModelCount() const {
  return m_pModel != nullptr && m_pModel->getRendererModel().isValid() ? 1u : 0u;
}

kModel kAnimatedInstance::getModel(u32) const { return m_pModel != nullptr ? m_pModel->getRendererModel() : kModel(); }

void kAnimatedInstance::playAnimation(const kToken& name, const kAnimationParams& params) {
  if (!m_queue.addTail(kQueuedAnimation{getClock(), name, params}))
    OSReport("kAnimatedInstance: no memory to queue \"%s\"\n", name.str());
}

kAnimatedModel* kAnimatedInstance::createModel() {
  kElement* element = getElement();
  if (element == nullptr || !element->typeinfo().isKindOf(kAnimatedElement::s_typeinfo)) return nullptr;
  kAnimatedData& data = static_cast<kAnimatedElement*>(element)->getAnimatedData();
  // A model poses the model data's skeleton, so there is none before the data is in.
  if (data.getModelData() == nullptr) return nullptr;
  return new (kMemorySystem::whatHeap(this)) kAnimatedModel(data, m_state, m_timeScale);
}

void kAnimatedInstance::destroyModel() {
  if (m_pModel == nullptr) return;
  m_state = m_pModel->getState();
  m_timeScale = m_pModel->m_timeScale;
  deleteModel();
}

void kAnimatedInstance::registerListener(kiAnimationStateListener& listener) {
  if (m_listeners.find(&listener) == m_listeners.end()) m_listeners.add(&listener);
}

void kAnimatedInstance::unregisterListener(kiAnimationStateListener& listener) {
  for (s32 i = m_listeners.getCount() - 1; i >= 0; --i)
    if (m_listeners[i] == &listener) m_listeners.removeAt(i);
}

u32 kAnimatedInstance::getBoneCount() const { return m_pModel != nullptr ? m_pModel->getBoneCount() : 0u; }

kToken kAnimatedInstance::getBoneName(u32 bone) const {
  return m_pModel != nullptr ? m_pModel->getBoneName(bone) : kToken();
}

u32 kAnimatedInstance::getBoneId(const kToken& name) const {
  return m_pModel != nullptr ? m_pModel->getBoneIndex(name) : NO_BONE;
}

bool kAnimatedInstance::getModelSpaceBoneTransform(u32 bone, kTransform& out) {
  if (m_pModel == nullptr || !m_pModel->updateForTransform(bone, true)) return false;
  out = m_pModel->getBoneTransform(bone);
  return true;
}

bool kAnimatedInstance::overrideLocalSpaceBoneTransform(u32 bone, const kTransform& local) {
  return m_pModel != nullptr && m_pModel->overrideBone(bone, local);
}
