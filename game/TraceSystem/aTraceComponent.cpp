#include "game/TraceSystem/aTraceComponent.h"

#include <cmath>

#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/Math/kTriangleI3.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kGeometrySetup.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"

namespace {
float traceClampUnit(float v) { return v < 0.01f ? 0.01f : (v > 0.99f ? 0.99f : v); }

// 255 × alpha, keeping its low eight bits; values no integer holds give 0.
u8 traceAlphaByte(float alpha) {
  const float v = 255.0f * alpha;
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<u8>(static_cast<s32>(v) & 0xFF);
}

// A trace transform's rotation and scale as rows of a 3×3 matrix.
struct tTraceBasis {
  float m[3][3];
  void set(const kQuatF4& q, float scale) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = (1.0f - 2.0f * (yy + zz)) * scale;
    m[0][1] = 2.0f * (xy - wz) * scale;
    m[0][2] = 2.0f * (xz + wy) * scale;
    m[1][0] = 2.0f * (xy + wz) * scale;
    m[1][1] = (1.0f - 2.0f * (xx + zz)) * scale;
    m[1][2] = 2.0f * (yz - wx) * scale;
    m[2][0] = 2.0f * (xz - wy) * scale;
    m[2][1] = 2.0f * (yz + wx) * scale;
    m[2][2] = (1.0f - 2.0f * (xx + yy)) * scale;
  }
  kVectorF3 apply(const kVectorF3& v) const {
    return kVectorF3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                     m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
  }
};
}  // namespace

// ---- one trace ---------------------------------------------------------------------------------------

void aTraceComponentData::describeRings(s32 n, s32 l, kGeometrySetup& setup) {
  const u32 count = n > 0 && l > 0 ? static_cast<u32>(n) * static_cast<u32>(l) : 0u;
  ktBuffer<kVectorF3, 16> vertices;
  vertices.setCount(count, kVectorF3(0.0f, 0.0f, 0.0f));
  ktBuffer<kUVCoordF2, 16> uvs;
  uvs.setCount(count, kUVCoordF2());
  for (s32 i = 0; i < n; ++i) {
    for (s32 j = 0; j < l; ++j) {
      kUVCoordF2& uv = uvs[static_cast<u32>(i * l + j)];
      uv.u = l > 1 ? traceClampUnit(static_cast<float>(j) / static_cast<float>(l - 1)) : 0.0f;
      uv.v = n > 1 ? traceClampUnit(1.0f - static_cast<float>(i) / static_cast<float>(n - 1)) : 0.0f;
    }
  }
  ktBuffer<kTriangleI3, 16> triangles;
  if (n > 1 && l > 1) triangles.setCount(static_cast<u32>((l - 1) * (n - 1) * 2), kTriangleI3());
  u32 t = 0;
  for (s32 a = 0; a + 1 < l; ++a) {
    for (s32 b = 0; b + 1 < n; ++b) {
      const s32 k = a + b * l;
      triangles[t++] = kTriangleI3(static_cast<u16>(k), static_cast<u16>(k + 1), static_cast<u16>(k + l));
      triangles[t++] = kTriangleI3(static_cast<u16>(k + l + 1), static_cast<u16>(k + l), static_cast<u16>(k + 1));
    }
  }
  setup.setVertices(vertices);
  setup.setTriangles(triangles);
  setup.setUVCoords(0, uvs);
}

bool aTraceComponentData::initialise(kWorld& world, const kToken& name, const kTransform& transform, s32 segmentCount,
                                     s32 outlineLength, float alpha, const kColour& emittance,
                                     const kTokenPath& texture, const kTokenPath& glowTexture, float radius,
                                     keAlphaBlendSrcMode srcMode, keAlphaBlendDestMode dstMode) {
  release();
  m_filled = 0;
  m_head = 0;
  m_active = false;
  m_name = name;
  // Counts the foundation let through; anything else makes no trail rather than bad indices.
  if (segmentCount < 1 || outlineLength < 0 ||
      static_cast<s64>(segmentCount) * outlineLength > aTraceComponentFoundation::MAX_TRACE_VERTICES)
    return false;
  m_outlineLength = outlineLength;
  for (s32 i = 0; i < segmentCount; ++i) m_samples.add(kTransform());
  if (m_samples.getCount() != segmentCount) return false;

  if (segmentCount * outlineLength > 0) {
    kGeometrySetup setup;
    describeRings(segmentCount, outlineLength, setup);
    setup.setRadius(radius);
    setup.setGeometryFlag(kGeometryDesc::eGeometryDynamic, true);
    setup.setGeometryFlag(kGeometryDesc::eGeometryDrawCCW, true);
    setup.setGeometryFlag(kGeometryDesc::eGeometryDrawCW, true);
    setup.setGeometryFlag(kGeometryDesc::eGeometryDepthWrite, false);
    setup.setMaterialColour(eMaterialColourEmissive, emittance);
    setup.setTexture(eTextureMapBase, texture, 0);
    setup.setTexture(eTextureMapGlow, glowTexture, 0);
    setup.setMaterialValue(eMaterialValueAlphaBlending, 1);
    setup.setMaterialValue(eMaterialValueAlpha, traceAlphaByte(alpha));
    setup.setMaterialValue(eMaterialValueAlphaBlendMode, static_cast<u8>((srcMode | dstMode) & 0xFF));
    kVisualComponent* visuals = world.getWorldComponent<kVisualSystem>();
    kGeometryElement* element = visuals != nullptr ? visuals->loadGeometryElement(setup) : nullptr;
    m_pElement = element;
    if (element != nullptr) {
      kInstance* made = element->createInstance(transform);
      m_pInstance = dynamic_cast<kGeometryInstance*>(made);
      if (m_pInstance == nullptr && made != nullptr) made->submitDestroyTransaction();
    }
  }
  if (m_pInstance == nullptr) return false;
  m_pInstance->submitPropertyChangeTransaction(kInstance::ePropertyLightReceiver, false);
  m_pInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  m_pInstance->submitPropertyChangeTransaction(kInstance::ePropertyUseOcclusionCulling, false);
  // Hidden until the trace holds two samples.
  m_shown = true;
  show(false);
  return true;
}

void aTraceComponentData::release() {
  m_samples.clear();
  m_filled = 0;
  m_head = 0;
  if (m_pInstance != nullptr) m_pInstance->submitDestroyTransaction();
  m_pInstance = nullptr;
  if (m_pElement != nullptr) m_pElement->destroy();
  m_pElement = nullptr;
}

void aTraceComponentData::show(bool on) {
  if (m_pInstance == nullptr || m_shown == on) return;
  m_shown = on;
  m_pInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, on);
}

void aTraceComponentData::addTraceTransform(const kTransform& transform) {
  const s32 n = m_samples.getCount();
  if (!m_active || n == 0) return;
  m_filled = m_filled + 1 < n ? m_filled + 1 : n;
  m_samples[m_head] = transform;
  m_head = m_head + 1 == n ? 0 : m_head + 1;
}

void aTraceComponentData::erodeTraceTransform() { m_filled = m_filled > 0 ? m_filled - 1 : 0; }

void aTraceComponentData::updateTransform(const kTransform& transform) {
  if (m_pInstance != nullptr) m_pInstance->submitTransformTransaction(transform);
}

bool aTraceComponentData::buildVertices(const ktArray<kVectorF3>& outline, const kTransform& inverseOwner,
                                        ktBuffer<kVectorF3, 16>& out) const {
  const s32 n = m_samples.getCount();
  const s32 l = outline.getCount() < m_outlineLength ? outline.getCount() : m_outlineLength;
  if (m_filled < 2 || n == 0) return false;
  if (!out.setCount(static_cast<u32>(n) * static_cast<u32>(m_outlineLength), kVectorF3(0.0f, 0.0f, 0.0f)))
    return false;
  const kQuatF4& inverseRotation = inverseOwner.getRotate();
  const float inverseScale = inverseOwner.getScale();
  tTraceBasis basis{};
  for (s32 i = 0; i < n; ++i) {
    if (i < m_filled) {
      s32 slot = m_head - m_filled + i;
      while (slot < 0) slot += n;
      const kTransform& sample = m_samples[slot];
      basis.set(inverseRotation * sample.getRotate(), sample.getScale() * inverseScale);
    }
    // Rings past the filled ones keep the newest sample's basis.
    for (s32 j = 0; j < l; ++j) out[static_cast<u32>(i * m_outlineLength + j)] = basis.apply(outline[j]);
  }
  return true;
}

void aTraceComponentData::updateGeometry(const ktArray<kVectorF3>& outline, const kTransform& inverseOwner) {
  if (m_pInstance == nullptr) return;
  if (m_filled < 2) {
    show(false);
    return;
  }
  if (!m_pInstance->lockGeometry()) return;
  ktBuffer<kVectorF3, 16> vertices;
  if (buildVertices(outline, inverseOwner, vertices)) m_pInstance->setVertices(vertices);
  m_pInstance->unlockGeometry(false);
  show(true);
}

// ---- the component -----------------------------------------------------------------------------------

kTransform aTraceComponent::inverseOwnerTransform(const kTransform& owner) {
  const float s = owner.getScale() == 0.0f ? 1.0f : owner.getScale();
  const kQuatF4 conjugate = owner.getRotate().inverted();
  return kTransform(conjugate.rotated(-owner.getTranslate() / s), conjugate, 1.0f / s);
}

bool aTraceComponent::initialise(const kTransform& transform, const aTraceComponentFoundation& foundation,
                                 kiGameLevel& level) {
  release();
  const aTraceComponentFoundation& f = foundation;
  const s32 c = f.boneNames.getCount();
  if (c <= 0) return false;
  kWorld* world = level.getWorld();
  if (world == nullptr) return false;
  // A foundation that skipped its validation must still not be read past its arrays.
  if (f.traceNames.getCount() < c || f.segmentCounts.getCount() < c || f.outlines.getCount() < c ||
      f.alphas.getCount() < c || f.emittances.getCount() < c || f.texturePaths.getCount() < c ||
      f.glowTexturePaths.getCount() < c)
    return false;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  for (s32 k = 0; k < c; ++k) {
    aTraceComponentData* trace = new (heap) aTraceComponentData();
    if (trace == nullptr) return false;
    m_traces.add(trace);
  }
  for (s32 k = 0; k < c; ++k) {
    if (!m_traces[k]->initialise(*world, f.traceNames[k], transform, f.segmentCounts[k], f.outlines[k].getCount(),
                                 f.alphas[k], f.emittances[k], f.texturePaths[k], f.glowTexturePaths[k], f.radius,
                                 f.srcBlendMode, f.dstBlendMode))
      return false;
  }
  return true;
}

void aTraceComponent::release() {
  for (s32 i = 0; i < m_traces.getCount(); ++i) delete m_traces[i];
  m_traces.clear();
}

aTraceComponentData* aTraceComponent::getTrace(s32 trace) const {
  return trace >= 0 && trace < m_traces.getCount() ? m_traces[trace] : nullptr;
}

void aTraceComponent::setCurrentTrace(const kToken& name) {
  for (s32 i = 0; i < m_traces.getCount(); ++i) m_traces[i]->setTraceActive(m_traces[i]->getName() == name);
}

bool aTraceComponent::getTraceActive(s32 trace) const {
  const aTraceComponentData* data = getTrace(trace);
  return m_enabled && data != nullptr && data->getTraceActive();
}

void aTraceComponent::addTraceTransform(s32 trace, const kTransform& transform) {
  if (aTraceComponentData* data = getTrace(trace)) data->addTraceTransform(transform);
}

void aTraceComponent::erodeTraceTransform(s32 trace) {
  if (aTraceComponentData* data = getTrace(trace)) data->erodeTraceTransform();
}

void aTraceComponent::update(const kTransform& owner, const aTraceComponentFoundation& foundation) {
  const kTransform inverse = inverseOwnerTransform(owner);
  static const ktArray<kVectorF3> noOutline;
  for (s32 k = 0; k < m_traces.getCount(); ++k) {
    m_traces[k]->updateTransform(owner);
    m_traces[k]->updateGeometry(k < foundation.outlines.getCount() ? foundation.outlines[k] : noOutline, inverse);
  }
}
