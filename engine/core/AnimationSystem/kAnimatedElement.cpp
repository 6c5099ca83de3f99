#include "engine/core/AnimationSystem/kAnimatedElement.h"

#include "engine/core/ScribeSystem/kScribe.h"

const kTypeInfo kAnimatedElement::s_typeinfo = {"kAnimatedElement", &kElement::s_typeinfo};

kAnimatedElement::kAnimatedElement()
    : m_data(kAnimationTemplate()), m_radius(DEFAULT_RADIUS), m_maxRing(DEFAULT_MAX_RING) {}

kAnimatedElement::kAnimatedElement(kWorldComponent& component)
    : kElement(component), m_data(kAnimationTemplate()), m_radius(DEFAULT_RADIUS), m_maxRing(DEFAULT_MAX_RING) {}

void kAnimatedElement::loadElement(const kAnimationTemplate& animationTemplate, float radius, s32 maxRing) {
  m_data.getTemplate() = animationTemplate;
  m_radius = radius;
  m_maxRing = maxRing;
  addLoadState(eElementLoaded);
}

u8 kAnimatedElement::onAssetLoad() {
  m_data.load(false);
  return eAssetsLoading;
}

void kAnimatedElement::onAssetUnload() { m_data.unload(); }

u8 kAnimatedElement::onAssetUpdateLoad() {
  if (!m_data.isLoaded()) return m_data.hasErrors() ? eLoadError : eAssetsLoading;
  if (m_data.isRadiusSet()) m_radius = m_data.getRadius();
  if (m_data.isMaxRingSet()) m_maxRing = m_data.getMaxRing();
  return eAssetsLoaded;
}

void kAnimatedElement::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kAnimatedElement::onPostLoad(kScribe& scribe) {
  kElement::onPostLoad(scribe);
  addLoadState(eElementLoaded);
}

void kAnimatedElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kAnimationElement", 5, 5);
  if (revision == 5) transcribe(scribe, revision);
}

void kAnimatedElement::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("AnimationTemplate", m_data.getTemplate());
  scribe.transcribe("Radius", m_radius);
  scribe.transcribe("MaxRing", m_maxRing);
}
