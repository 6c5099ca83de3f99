#include "engine/core/DisplaySystem/kNDLDebug.h"

#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/StandardLibrary/kAlgorithm.h"
#include "kit/main/NiDynamicEffect.h"

kNDLDebug::kNDLDebug() {
  m_spEffectState = new (this, __FILE__, __LINE__) NiDynamicEffectState;
  m_spLight = new (this, __FILE__, __LINE__) NiDirectionalLight;
  if (m_spEffectState) m_spEffectState->AddEffect(m_spLight);
}

kNDLDebug::~kNDLDebug() {
  clear();
  m_spEffectState = nullptr;
  m_spLight = nullptr;
}

void kNDLDebug::debugLines(const ktBuffer<kVectorF2, 16>& points, const kColour& colour) {
  auto* set = new (kMemorySystem::whatHeap(this)) tLineSet;
  if (!set) return;
  set->colour = colour;
  if (!set->points.expandCount(points.getCount())) {
    delete set;
    return;
  }
  for (u32 i = 0; i < points.getCount(); ++i) set->points.newAt(i, points[i]);
  if (!m_lineSets.add(set)) delete set;
}

void kNDLDebug::render(kNDLRenderer& renderer, const kCameraParams& camera) {
  if (m_shapes.getCount() > 0) {
    const kVectorF3& view = camera.getDirection();
    auto depth = [&view](const NiPointer<NiTriShape>& shape) {
      const NiPoint3& t = shape->GetWorldTranslate();
      return t.x * view.x + t.y * view.y + t.z * view.z;
    };
    kAlgorithm::bubbleSort(m_shapes, [&depth](const NiPointer<NiTriShape>& a, const NiPointer<NiTriShape>& b) {
      return depth(a) < depth(b);
    });
    for (NiPointer<NiTriShape>& shape : m_shapes) {
      renderer.SetCurrentPropertyState(shape->GetPropertyState());
      renderer.SetCurrentEffectState(m_spEffectState);
      renderer.RenderShape(shape);
    }
  }
  for (NiPointer<NiGeometry>& object : m_objects) object->RenderImmediate(&renderer);
  for (tLineSet* set : m_lineSets) renderer.renderLines(set->points, set->colour);
  clear();
}

void kNDLDebug::clear() {
  m_shapes.clear();
  m_objects.clear();
  for (tLineSet* set : m_lineSets) delete set;
  m_lineSets.clear();
}
