#include "engine/core/VisualSystem/kVisualInstance.h"

#include <cmath>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/VisualSystem/kVisualElement.h"

const kTypeInfo kVisualInstance::s_typeinfo = {"kVisualInstance", &kRenderableInstance::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kVisualInstance)

const kTypeInfo& kVisualInstance::getElementType() const { return kVisualElement::s_typeinfo; }

kVisualInstance::~kVisualInstance() {
  destroyModels();
  m_modelRing = -1;
}

void kVisualInstance::scribecall_transcribe(kScribe& scribe) {
  kRenderableInstance::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kVisualInstance", 3, 1);
  if (!scribe.loading() || scribe.failed()) return;
  if (revision == 1) setPropertyMask(getPropertyMask() | 0x198000u | 0x200000u);
  if (revision == 2) setPropertyMask(getPropertyMask() | 0x200000u);
}

const kVisualElement* kVisualInstance::visualElement() const {
  const kElement* element = getElement();
  return element != nullptr && element->typeinfo().isKindOf(kVisualElement::s_typeinfo)
             ? static_cast<const kVisualElement*>(element)
             : nullptr;
}

void kVisualInstance::ring(s32, s32 newRing) {
  const kVisualElement* element = visualElement();
  const bool valid = element != nullptr && element->isRingValid(newRing);
  const bool wasActive = isActive();
  if (valid) {
    m_currentRing = static_cast<s16>(newRing);
    activateWithFade();
  } else {
    deactivateWithFade();
  }
  if (wasActive && valid) createModel();
}

void kVisualInstance::onActivate() {
  kRenderableInstance::onActivate();
  createModel();
}

void kVisualInstance::onDeactivate() {
  destroyModels();
  m_modelRing = -1;
  kRenderableInstance::onDeactivate();
  m_currentRing = -1;
}

void kVisualInstance::destroyModels() {
  if (m_models.getCount() == 0) return;
  onModelDestroy();
  const kRenderer renderer = kRenderer::get();
  for (u32 i = 0; i < m_models.getCount(); ++i) renderer.destroyModel(m_models[i]);
  m_models.expandCount(0);
  m_boxes.expandCount(0);
}

bool kVisualInstance::needsUpdating() const {
  if (m_modelRing == -1) return true;
  const kVisualElement* element = visualElement();
  if (element == nullptr) return true;
  const u32 count = element->getModelAssetCount(m_currentRing);
  if (count != element->getModelAssetCount(m_modelRing)) return true;
  for (u32 i = 0; i < count; ++i)
    if (element->getModelData(m_currentRing, i) != element->getModelData(m_modelRing, i)) return true;
  return false;
}

kTransform kVisualInstance::modelTransform(s32 ring, u32 index) const {
  const kVisualElement* element = visualElement();
  const ktArray<kTransform>& locals = element->getSetup().m_rings[ring].m_transforms;
  const kTransform local = index < static_cast<u32>(locals.getCount()) ? locals[static_cast<s32>(index)] : kTransform();
  // The local placement followed by the instance's.
  return local * m_transform;
}

kOBB kVisualInstance::modelBox(s32 ring, u32 index, const kTransform& world) const {
  return placeBox(visualElement()->getSetup().m_rings[ring].m_bounds[static_cast<s32>(index)], world);
}

kOBB kVisualInstance::placeBox(const kAABB& bounds, const kTransform& world) {
  const float scale = world.getScale();
  const kVectorF3 middle = (bounds.getMin() + bounds.getMax()) * 0.5f;
  const kVectorF3 half = (bounds.getMax() - bounds.getMin()) * (0.5f * scale);
  return kOBB(world.getTranslate() + world.getRotate().rotated(middle) * scale, kOrthoBasis3(world.getRotate()),
              kVectorF3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
}

void kVisualInstance::createModel() {
  const kVisualElement* element = visualElement();
  if (element == nullptr || !element->isRingValid(m_currentRing)) return;
  if (!needsUpdating()) return;
  destroyModels();
  m_modelRing = -1;
  const s32 ring = m_currentRing;
  const u32 n = element->getModelAssetCount(ring);
  const kRingAssets& assets = element->getSetup().m_rings[ring];
  const bool useBoxes = assets.hasBounds() && static_cast<u32>(assets.m_bounds.getCount()) == n;
  if (!m_models.expandCount(n) || !m_boxes.expandCount(useBoxes ? n : 0u)) {
    m_models.expandCount(0);
    m_boxes.expandCount(0);
    return;
  }
  const kRenderer renderer = kRenderer::get();
  const bool occlusion = m_properties.testFlag(ePropertyUseOcclusionCulling);
  for (u32 i = 0; i < n; ++i) {
    const kTransform world = modelTransform(ring, i);
    const kModel model = renderer.createModel(element->getModelData(ring, i));
    if (kABCModel* object = model.getObject()) {
      object->setWorldTransform(world);
      object->setUseOcclusionCulling(occlusion);
      object->setAlphaLayer(0u);
    }
    m_models[i] = model;
    if (useBoxes) m_boxes[i] = modelBox(ring, i, world);
  }
  m_modelRing = static_cast<s16>(ring);
  onModelCreate();
}

void kVisualInstance::onTransformModified() {
  const kVisualElement* element = visualElement();
  if (element == nullptr || m_models.getCount() == 0) return;
  const s32 ring = element->isRingValid(m_currentRing) ? m_currentRing : m_modelRing;
  if (!element->isRingValid(ring)) return;
  const bool boxes = m_boxes.getCount() == m_models.getCount() &&
                     static_cast<u32>(element->getSetup().m_rings[ring].m_bounds.getCount()) >= m_models.getCount();
  for (u32 i = 0; i < m_models.getCount(); ++i) {
    const kTransform world = modelTransform(ring, i);
    if (kABCModel* object = m_models[i].getObject()) object->setWorldTransform(world);
    if (boxes) m_boxes[i] = modelBox(ring, i, world);
  }
}

bool kVisualInstance::isOutside(const kOBB& box, const kFrustum& frustum) {
  const kOrthoBasis3& axes = box.getAxes();
  const kVectorF3& half = box.getHalfExtents();
  for (s32 p = 0; p < kFrustum::PLANE_COUNT; ++p) {
    const kPlane& plane = frustum.getPlane(static_cast<kFrustum::keFrustumPlane>(p));
    const kVectorF3 n = plane.getNormal().getReinterpretedAsVectorF3();
    const float s = n.x * box.getCentre().x + n.y * box.getCentre().y + n.z * box.getCentre().z - plane.getDistance();
    const float r = std::fabs(n.x * axes[0].x + n.y * axes[0].y + n.z * axes[0].z) * half.x +
                    std::fabs(n.x * axes[1].x + n.y * axes[1].y + n.z * axes[1].z) * half.y +
                    std::fabs(n.x * axes[2].x + n.y * axes[2].y + n.z * axes[2].z) * half.z;
    if (!(s < r)) return true;
  }
  return false;
}

void kVisualInstance::render(const kFrustum& frustum, bool whollyInside) {
  const kRenderer renderer = kRenderer::get();
  if (!renderer.isValid()) return;
  const bool culled = m_boxes.getCount() == m_models.getCount();
  for (u32 i = 0; i < m_models.getCount(); ++i) {
    if (culled && isOutside(m_boxes[i], frustum)) continue;
    if (m_models[i].isValid()) renderer.renderModel(m_models[i], whollyInside);
  }
}
