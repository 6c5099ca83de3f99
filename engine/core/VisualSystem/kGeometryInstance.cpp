#include "engine/core/VisualSystem/kGeometryInstance.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/VisualSystem/kGeometryElement.h"

const kTypeInfo kGeometryInstance::s_typeinfo = {"kGeometryInstance", &kRenderableInstance::s_typeinfo};

const kTypeInfo& kGeometryInstance::getElementType() const { return kGeometryElement::s_typeinfo; }

namespace {
kGeometryElement* geometryElement(const kInstance& instance) {
  kElement* element = instance.getElement();
  return element != nullptr && element->typeinfo().isKindOf(kGeometryElement::s_typeinfo)
             ? static_cast<kGeometryElement*>(element)
             : nullptr;
}
}  // namespace

kGeometryInstance::~kGeometryInstance() { destroyModel(); }

void kGeometryInstance::scribecall_transcribe(kScribe& scribe) {
  kRenderableInstance::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kGeometryInstance", 2, 1);
  if (revision == 1 && scribe.loading() && !scribe.failed()) setPropertyMask(getPropertyMask() | 0x190000u);
}

void kGeometryInstance::ring(s32, s32 newRing) {
  m_ring = newRing;
  const kGeometryElement* element = geometryElement(*this);
  if (element != nullptr && element->isRingValid(newRing)) {
    activateWithFade();
  } else {
    deactivateWithFade();
  }
}

void kGeometryInstance::onActivate() {
  kRenderableInstance::onActivate();
  createModel();
}

void kGeometryInstance::createModel() {
  if (m_model.isValid()) return;
  kGeometryElement* element = geometryElement(*this);
  if (element == nullptr) return;
  m_modelData = element->retrieveModelData();
  m_model = kRenderer::get().createModel(m_modelData);
  if (kABCModel* model = m_model.getObject()) {
    model->setWorldTransform(m_transform);
    model->setUseOcclusionCulling(m_properties.testFlag(ePropertyUseOcclusionCulling));
    model->setAlphaLayer(1u);
  } else if (m_modelData.isValid()) {
    // Dynamic model data nobody draws from would be lost.
    element->returnModelData(m_modelData);
    m_modelData = kModelData::invalidHandle();
  }
  onModelCreate();
}

void kGeometryInstance::destroyModel() {
  if (!m_model.isValid()) return;
  onModelDestroy();
  kRenderer::get().destroyModel(m_model);
  m_model = kModel::invalidHandle();
  if (kGeometryElement* element = geometryElement(*this)) element->returnModelData(m_modelData);
  m_modelData = kModelData::invalidHandle();
}

void kGeometryInstance::onDeactivate() {
  destroyModel();
  kRenderableInstance::onDeactivate();
}

void kGeometryInstance::onTransformModified() {
  if (kABCModel* model = m_model.getObject()) model->setWorldTransform(m_transform);
}

void kGeometryInstance::render(const kFrustum&, bool whollyInside) {
  const kRenderer renderer = kRenderer::get();
  if (m_model.isValid() && renderer.isValid()) renderer.renderModel(m_model, whollyInside);
}

bool kGeometryInstance::lockGeometry() {
  if (!m_modelData.isValid()) return false;
  m_modelData.lock();
  return true;
}

void kGeometryInstance::unlockGeometry(bool recalculateNormals) { m_modelData.unlock(recalculateNormals); }

void kGeometryInstance::setVertices(const ktBuffer<kVectorF3, 16>& vertices) { m_modelData.setVertices(vertices); }

void kGeometryInstance::setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) {
  m_modelData.setUVCoords(set, coords);
}
