#include "engine/core/DisplaySystem/kNDLLight.h"

#include <algorithm>

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "kit/main/NiMatrix3.h"

NiImplementRTTI(kNDLLightExtraData, NiExtraData);

namespace {

// Point and spot attenuation: the range at which the light has faded.
constexpr float kNDLLightRangeFactor = 0.15f;
constexpr float kNDLLightMinRadius = 0.1f;

NiColor lightNiColour(const kColour& c) { return NiColor(c.getRedF(), c.getGreenF(), c.getBlueF()); }

}  // namespace

kNDLLight::kNDLLight(const kLightDesc& desc)
    : m_radius(std::max(kNDLLightMinRadius, desc.radius)), m_spotAngle(desc.spotAngle) {
  NiLight* light = nullptr;
  switch (desc.type) {
    case eLightAmbient:
      light = new (getNiMemObject(), __FILE__, __LINE__) NiAmbientLight;
      break;
    case eLightDirectional:
      light = new (getNiMemObject(), __FILE__, __LINE__) NiDirectionalLight;
      break;
    case eLightPoint:
      light = new (getNiMemObject(), __FILE__, __LINE__) NiPointLight;
      break;
    case eLightSpot:
      light = new (getNiMemObject(), __FILE__, __LINE__) NiSpotLight;
      break;
    default:
      return;
  }
  m_spKitLight = light;
  if (!light) return;
  light->SetAmbientColor(desc.type == eLightAmbient ? lightNiColour(desc.colours[eLightColourAmbient]) : NiColor(0, 0, 0));
  light->SetDiffuseColor(lightNiColour(desc.colours[eLightColourDiffuse]));
  light->SetSpecularColor(lightNiColour(desc.colours[eLightColourSpecular]));
  if (NiPointLight* point = NiDynamicCast(NiPointLight, light)) {
    point->SetConstantAttenuation(0.0f);
    point->SetLinearAttenuation(desc.strength / (kNDLLightRangeFactor * m_radius));
    point->SetQuadraticAttenuation(0.0f);
  }
  if (NiSpotLight* spot = NiDynamicCast(NiSpotLight, light)) {
    spot->SetSpotAngle(m_spotAngle);
    spot->SetInnerSpotAngle(0.5f * m_spotAngle);
    spot->SetSpotExponent(1.0f);
  }
  setStrength(desc.strength);
  light->AddExtraData(new (getNiMemObject(), __FILE__, __LINE__) kNDLLightExtraData(this));
}

kNDLLight::~kNDLLight() {
  // Models must not keep a kit light that is about to go, nor a pointer to this light.
  ktArray<kNDLModel*> models;
  models.reserve(m_models.getCount());
  for (auto it = m_models.begin(); it != m_models.end(); ++it) models.add(it->key());
  for (kNDLModel* model : models) removeModel(*model);
}

void kNDLLight::updateKitLight() {
  if (m_spKitLight) m_spKitLight->Update(0.0f, true);
}

void kNDLLight::setPosition(const kVectorF3& position) {
  m_position = position;
  if (!m_spKitLight) return;
  m_spKitLight->SetTranslate(NiPoint3(position.x, position.y, position.z));
  updateKitLight();
}

void kNDLLight::setDirection(const kVectorF3& direction) {
  m_direction = direction;
  if (!m_spKitLight) return;
  const kVectorF3& d = direction;
  m_spKitLight->SetRotate(NiMatrix3(d.x, 0.0f, 0.0f, d.y, 1.0f, 0.0f, d.z, 0.0f, 1.0f));
  updateKitLight();
}

void kNDLLight::setStrength(float strength) {
  if (m_spKitLight) m_spKitLight->SetDimmer(strength);
}

void kNDLLight::setColour(keLightColour which, const kColour& colour) {
  if (!m_spKitLight) return;
  switch (which) {
    case eLightColourAmbient:
      m_spKitLight->SetAmbientColor(lightNiColour(colour));
      break;
    case eLightColourDiffuse:
      m_spKitLight->SetDiffuseColor(lightNiColour(colour));
      break;
    case eLightColourSpecular:
      m_spKitLight->SetSpecularColor(lightNiColour(colour));
      break;
    default:
      break;
  }
}

void kNDLLight::setShadowMap(kABCShadowMap& map) {
  if (m_pShadowMap == &map) return;
  m_pShadowMap = &map;
  refreshAllEffectCaches();
}

void kNDLLight::removeShadowMap() {
  if (!m_pShadowMap) return;
  m_pShadowMap = nullptr;
  refreshAllEffectCaches();
}

void kNDLLight::refreshEffectCaches(kNDLModel& model) const {
  for (kNDLGeometry* geometry : model.getGeometries())
    if (kNDLEffectState* effects = geometry->getEffectState()) effects->updateEffectCache(geometry->getPropertyState());
}

void kNDLLight::refreshAllEffectCaches() const {
  for (auto it = m_models.begin(); it != m_models.end(); ++it) refreshEffectCaches(*it->key());
}

void kNDLLight::addModel(kNDLModel& model) {
  for (kNDLGeometry* geometry : model.getGeometries())
    if (kNDLEffectState* effects = geometry->getEffectState())
      if (NiDynamicEffectState* state = effects->getState()) state->AddEffect(m_spKitLight);
  refreshEffectCaches(model);
  if (!m_models.exists(&model)) {
    m_models.insert(&model, kEmptyType());
    model.onLightAttached(*this);
  }
}

void kNDLLight::removeModel(kNDLModel& model) {
  for (kNDLGeometry* geometry : model.getGeometries())
    if (kNDLEffectState* effects = geometry->getEffectState())
      if (NiDynamicEffectState* state = effects->getState()) state->RemoveEffect(m_spKitLight);
  refreshEffectCaches(model);
  auto it = m_models.find(&model);
  if (it != m_models.end()) {
    m_models.remove(it);
    model.onLightDetached(*this);
  }
}
