#include "engine/core/VisualSystem/kWaterInstance.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/VisualSystem/kVisualInstance.h"
#include "engine/core/VisualSystem/kWaterElement.h"

const kTypeInfo kWaterInstance::s_typeinfo = {"kWaterInstance", &kRenderableInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kWaterInstance)

const kTypeInfo& kWaterInstance::getElementType() const { return kWaterElement::s_typeinfo; }

kWaterInstance::~kWaterInstance() { destroy(); }

void kWaterInstance::scribecall_transcribe(kScribe& scribe) {
  kRenderableInstance::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kWaterInstance", 1, 1);
  if (!scribe.loading() || scribe.failed() || revision != 1) return;
  setPropertyMask((getPropertyMask() & ePropertyStatic) | kWaterElement::NEW_PROPERTIES);
}

const kWaterElement* kWaterInstance::waterElement() const {
  const kElement* element = getElement();
  return element != nullptr && element->typeinfo().isKindOf(kWaterElement::s_typeinfo)
             ? static_cast<const kWaterElement*>(element)
             : nullptr;
}

void kWaterInstance::ring(s32, s32 newRing) {
  const kWaterElement* element = waterElement();
  if (element != nullptr && newRing >= 0 && newRing <= element->getMaxRing()) {
    activateWithFade();
  } else {
    deactivateWithFade();
  }
}

void kWaterInstance::onActivate() {
  kRenderableInstance::onActivate();
  create();
}

void kWaterInstance::onDeactivate() {
  destroy();
  kRenderableInstance::onDeactivate();
}

void kWaterInstance::create() {
  destroy();
  const kWaterElement* element = waterElement();
  if (element == nullptr) return;
  const kWaterSetup& setup = element->getSetup();
  const kRenderer renderer = kRenderer::get();

  m_model = renderer.createModel(element->getModelData());
  if (kABCModel* model = m_model.getObject()) {
    model->setWorldTransform(m_transform);
    model->setUseOcclusionCulling(m_properties.testFlag(ePropertyUseOcclusionCulling));
    model->setAlphaLayer(0u);
  }
  onModelCreate();

  m_water = renderer.createWater();
  if (kABCWater* water = m_water.getObject()) {
    if (kABCModel* model = m_model.getObject()) water->setModel(*model);
    water->setReflectionPlane(setup.m_reflectionPlane);
    water->setTextureCoordSpeed(kWater::eWaterTextureReflection, setup.m_reflectionSpeed.x, setup.m_reflectionSpeed.y);
    water->setTextureCoordSpeed(kWater::eWaterTextureRefraction, setup.m_refractionSpeed.x, setup.m_refractionSpeed.y);
    water->setTextureCoordSpeed(kWater::eWaterTextureWater, setup.m_waterSpeed.x, setup.m_waterSpeed.y);
    water->setNormalTextureScale(kWater::eWaterTextureReflectionNormalMap, setup.m_reflectionNormalScale);
    water->setNormalTextureScale(kWater::eWaterTextureRefractionNormalMap, setup.m_refractionNormalScale);
    water->setReflectivity(setup.m_reflectivity);
    water->setRefractivity(setup.m_refractivity);
  }

  m_occlusionHandle = static_cast<s32>(kRenderer::s_nextOcclusionHandle++);
  m_boxUsed = setup.m_hasBounds;
  if (m_boxUsed) m_box = kVisualInstance::placeBox(setup.m_bounds, m_transform);
}

void kWaterInstance::destroy() {
  const kRenderer renderer = kRenderer::get();
  if (m_model.isValid()) {
    onModelDestroy();
    renderer.destroyModel(m_model);
    m_model = kModel::invalidHandle();
  }
  if (m_water.isValid()) {
    renderer.destroyWater(m_water);
    m_water = kWater::invalidHandle();
  }
  m_occlusionHandle = -1;
  m_boxUsed = false;
}

void kWaterInstance::onTransformModified() {
  if (kABCModel* model = m_model.getObject()) model->setWorldTransform(m_transform);
  const kWaterElement* element = waterElement();
  if (m_boxUsed && element != nullptr) m_box = kVisualInstance::placeBox(element->getSetup().m_bounds, m_transform);
}

void kWaterInstance::render(const kFrustum& frustum, bool) {
  if (m_boxUsed && kVisualInstance::isOutside(m_box, frustum)) return;
  const kRenderer renderer = kRenderer::get();
  if (renderer.isValid() && m_water.isValid()) renderer->renderWater(*m_water.getObject());
}
