#include "engine/core/AnimationSystem/kPropInstance.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/ScribeSystem/kScribe.h"

const kTypeInfo kPropInstance::s_typeinfo = {"kPropInstance", &kAnimatedInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kPropInstance)

void kPropInstance::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kPropInstance::scribecall_transcribe(kScribe& scribe) {
  kAnimatedInstance::scribecall_transcribe(scribe);
  transcribeKind(scribe, "kPropInstance");
}

void kPropInstance::onActivate() {
  kAnimatedInstance::onActivate();
  const kElement* element = getElement();
  if (element == nullptr || !element->typeinfo().isKindOf(kPropElement::s_typeinfo)) return;
  const kPropElement& prop = *static_cast<const kPropElement*>(element);
  if (prop.isArchived() && m_pModel != nullptr)
    if (kABCModel* model = m_pModel->getRendererModel().getObject()) model->setAlphaLayer(0u);
  if (!m_playDefault) return;
  // Clock-synchronised: every prop with this animation moves in step, whenever it came in.
  kAnimationParams params;
  params.m_loop = true;
  params.m_clockSynchronised = true;
  kAnimatedInstance::playAnimation(prop.getDefaultAnimation(), params);
}

void kPropInstance::playAnimation(const kToken& name, const kAnimationParams& params) {
  m_playDefault = false;
  kAnimatedInstance::playAnimation(name, params);
}
