#include "engine/core/LightSystem/kLightElement.h"

#include <algorithm>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

const kTypeInfo kLightElement::s_typeinfo = {"kLightElement", &kElement::s_typeinfo};
const kTypeInfo kLightInstance::s_typeinfo = {"kLightInstance", &kInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kLightElement)
K_IMPLEMENT_REGISTER_FACTORY(kLightInstance)

namespace {
constexpr s32 kElementRevision = 2;
constexpr s32 kInstanceRevision = 2;
constexpr s32 kOldestRevision = 1;
constexpr float kDefaultRadius = 1000.0f;
// The strength at which an attenuated light counts as reaching no further.
constexpr float kRangeStrength = 0.2f;

// The "Light" section: the description's items in the layout of the revision read.
struct tLightSection {
  kLightDesc& desc;
  s32 revision;

  void scribecall_transcribe(kScribe& scribe) {
    s32 type = desc.type;
    if (revision >= 2) {
      scribe.transcribe("Type", type);
      desc.type = static_cast<keLightType>(type);
      scribe.transcribe("Radius", desc.radius);
      scribe.transcribe("Strength", desc.strength);
      scribe.transcribe("Ambient", desc.colours[eLightColourAmbient]);
      scribe.transcribe("Diffuse", desc.colours[eLightColourDiffuse]);
      scribe.transcribe("Specular", desc.colours[eLightColourSpecular]);
      scribe.transcribe("Exponent", desc.exponent);
      scribe.transcribe("SpotAngle", desc.spotAngle);
      scribe.transcribe("SpotExponent", desc.spotExponent);
      return;
    }
    // The first revision described range by attenuation and stored a direction, which
    // the instance's rotation now gives.
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    kVectorF3 direction(0.0f, 0.0f, 0.0f);
    scribe.transcribe("Type", type);
    desc.type = static_cast<keLightType>(type);
    scribe.transcribe("Radius", desc.radius);
    scribe.transcribe("Ambient", desc.colours[eLightColourAmbient]);
    scribe.transcribe("Diffuse", desc.colours[eLightColourDiffuse]);
    scribe.transcribe("Specular", desc.colours[eLightColourSpecular]);
    scribe.transcribe("Strength", desc.strength);
    scribe.transcribe("ConstantAttenuation", constant);
    scribe.transcribe("LinearAttenuation", linear);
    scribe.transcribe("QuadraticAttenuation", quadratic);
    scribe.transcribe("Direction", direction);
    scribe.transcribe("SpotAngle", desc.spotAngle);
    scribe.transcribe("SpotExponent", desc.spotExponent);
    if (scribe.loading() && !scribe.failed() && (desc.type == eLightPoint || desc.type == eLightSpot))
      desc.radius = radiusFromAttenuation(desc.strength, constant, linear, quadratic);
  }

  static float radiusFromAttenuation(float strength, float constant, float linear, float quadratic) {
    const float spread = linear + 2.0f * quadratic;
    if (spread <= kMath::K_EPSILON) return kDefaultRadius;
    return std::max(kMath::K_EPSILON, (strength / kRangeStrength - constant) / spread);
  }
};
}  // namespace

void kLightElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kLightElement", kElementRevision, kOldestRevision);
  if (revision < kOldestRevision || revision > kElementRevision) return;
  m_desc.version = revision;
  tLightSection section{m_desc, revision};
  scribe.transcribe("Light", section);
  scribe.transcribe("Shadows", m_castsShadows);
  scribe.transcribe("Mode", m_updateMode);
}

kInstance* kLightElement::createInstance(const kTransform& transform) {
  return createPooledInstance(transform, m_desc.radius, INSTANCE_PROPERTIES);
}

void kLightElement::loadElement(const kLightDesc& desc, bool castsShadows, keLightUpdateMode mode) {
  m_desc = desc;
  m_castsShadows = castsShadows;
  m_updateMode = mode;
  addLoadState(eElementLoaded);
}

void kLightInstance::scribecall_transcribe(kScribe& scribe) {
  kInstance::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kLightInstance", kInstanceRevision, kOldestRevision);
  if (scribe.loading() && !scribe.failed() && revision == 1)
    setPropertyMask(getPropertyMask() | FIRST_REVISION_PROPERTY);
}

const kLightElement* kLightInstance::getLightElement() const {
  const kElement* element = getElement();
  return element != nullptr && element->typeinfo().isKindOf(kLightElement::s_typeinfo)
             ? static_cast<const kLightElement*>(element)
             : nullptr;
}

const kLightDesc& kLightInstance::getLightDesc() const {
  static const kLightDesc s_none;
  const kLightElement* element = getLightElement();
  return element != nullptr ? element->getDesc() : s_none;
}

bool kLightInstance::castsShadows() const {
  const kLightElement* element = getLightElement();
  return element != nullptr && element->getCastsShadows();
}

kVectorF3 kLightInstance::getDirection() const {
  const kQuatF4& q = getTransform().getRotate();
  kVectorF3 axis(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.z * q.w), 2.0f * (q.x * q.z - q.y * q.w));
  axis.w = 0.0f;
  return axis;
}

void kLightInstance::onAddition() {
  // The registry announces a light again when it is added twice: the renderer light it
  // already has stays (a second one would be lost).
  if (!m_light.isValid()) m_light = kRenderer::get().createLight(getLightDesc());
  if (m_light.isValid()) m_light.getObject()->setLightMapped(wasUsedDuringLightMapping());
  onTransformModified();
}

void kLightInstance::onRemoval() {
  kRenderer::get().destroyLight(m_light);
  m_light = kLight::invalidHandle();
}

void kLightInstance::onInstanceAddition(kRenderableInstance& renderable) {
  if (m_light.isValid()) renderable.addLight(m_light);
}

void kLightInstance::onInstanceRemoval(kRenderableInstance& renderable) {
  if (m_light.isValid()) renderable.removeLight(m_light);
}

void kLightInstance::onTransformModified() {
  if (!m_light.isValid()) return;
  m_light.getObject()->setDirection(getDirection());
  m_light.getObject()->setPosition(getTransform().getTranslate());
}
