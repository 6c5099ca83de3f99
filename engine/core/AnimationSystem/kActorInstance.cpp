#include "engine/core/AnimationSystem/kActorInstance.h"

#include "engine/core/AnimationSystem/kAnimatedElement.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "platform/os/os.h"

const kTypeInfo kActorInstance::s_typeinfo = {"kActorInstance", &kAnimatedInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kActorInstance)

namespace {
// A new actor's blend lasts half a second once a play request sets a mode.
kBlendState initialBlend() {
  kBlendState blend;
  blend.m_duration = 0.5f;
  return blend;
}
}  // namespace

kActorInstance::kActorInstance() : m_blend(initialBlend()), m_driveEnabled(false) {}

kActorInstance::kActorInstance(kElement& element, const kTransform& transform, float radius,
                               ktPrimitiveMask<u32> properties)
    : kAnimatedInstance(element, transform, radius, properties), m_blend(initialBlend()), m_driveEnabled(false) {}

void kActorInstance::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kActorInstance::scribecall_transcribe(kScribe& scribe) {
  kAnimatedInstance::scribecall_transcribe(scribe);
  transcribeKind(scribe, "kActorInstance");
}

void kActorInstance::tick(float timeStep) {
  if (kBlendedModel* model = getBlendedModel()) {
    while (!m_textureSwitches.isEmpty()) model->switchTexture(m_textureSwitches.popHead());
  }
  kAnimatedInstance::tick(timeStep);
}

kAnimatedModel* kActorInstance::createModel() {
  kElement* element = getElement();
  if (element == nullptr || !element->typeinfo().isKindOf(kAnimatedElement::s_typeinfo)) return nullptr;
  kAnimatedData& data = static_cast<kAnimatedElement*>(element)->getAnimatedData();
  if (data.getModelData() == nullptr) return nullptr;
  return new (kMemorySystem::whatHeap(this))
      kBlendedModel(data, m_state, m_secondState, m_blend, m_timeScale, m_driveEnabled);
}

void kActorInstance::destroyModel() {
  if (kBlendedModel* model = getBlendedModel()) {
    // The pose snapshot and the second clip are rebuilt when the next model initialises.
    m_secondState = model->getSecondState();
    m_blend = model->m_blend;
    m_driveEnabled = model->m_driveEnabled;
  }
  kAnimatedInstance::destroyModel();
}

void kActorInstance::switchTexture(const kToken& name) {
  if (!m_textureSwitches.addTail(name)) OSReport("kActorInstance: no memory to switch to \"%s\"\n", name.str());
}

void kActorInstance::blendAnimations(const kToken& first, const kToken& second, bool looping, float speed) {
  kAnimationParams params;
  params.m_loop = looping;
  params.m_playSpeed = speed;
  playAnimation(first, params);
  params.m_blendMode = kAnimationParams::BLEND_CROSS_FADE;
  params.m_blendTime = -1.0f;
  playAnimation(second, params);
}

void kActorInstance::setDriveEnabled(bool on) {
  m_driveEnabled = on;
  if (kBlendedModel* model = getBlendedModel()) model->m_driveEnabled = on;
}
