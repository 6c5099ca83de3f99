#include "engine/core/DisplaySystem/kNDLGeometryData.h"

#include <algorithm>
#include <cstring>

#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/DisplaySystem/kNDLConvert.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "kit/main/NiTexturingProperty.h"

namespace {

// The kit's vertex and index counts are 16-bit.
constexpr u32 kMaxKitCount = 0xFFFFu;
// The kit's vertex data holds at most this many coordinate sets.
constexpr u32 kMaxKitUVSets = NiGeometryData::TEXTURE_SET_MASK;

template <class T>
void copyInto(ktBuffer<T, 16>& to, const ktBuffer<T, 16>& from) {
  if (&to == &from) return;
  to.expandCount(0);
  if (from.getCount() == 0 || !to.expandCount(from.getCount())) return;
  std::memcpy(static_cast<void*>(to.getRaw()), from.getRaw(), sizeof(T) * from.getCount());
}

NiColor toNiColour(const kColour& c) { return NiColor(c.getRedF(), c.getGreenF(), c.getBlueF()); }

}  // namespace

kNDLGeometryData::kNDLGeometryData(kNDLPropertyPool& pool) : m_pPool(&pool) {}

kNDLGeometryData::~kNDLGeometryData() {
  if ((m_flags & ePooledState) && m_spPropertyState) m_pPool->releaseState(m_spPropertyState);
  freePending();
}

NiTexturingProperty::Map* kNDLGeometryData::makeMap(u32 slot, NiTexture* texture, u32 set,
                                                   NiTexturingProperty::ClampMode clamp,
                                                   NiTexturingProperty::FilterMode filter, const NiMemObject* owner) {
  NiTexturingProperty::Map* map;
  if (slot == NiTexturingProperty::BUMP_INDEX) {
    auto* bump = new (owner, __FILE__, __LINE__) NiTexturingProperty::BumpMap(texture, set, clamp, filter);
    if (bump) {
      bump->m_fLumaScale = 1.0f;
      bump->m_fLumaOffset = 0.0f;
      const f32 matrix[4] = {0.5f, 0.0f, 0.0f, 0.5f};
      std::copy(matrix, matrix + 4, bump->m_afBumpMatrix);
    }
    map = bump;
  } else if (slot == NiTexturingProperty::PARALLAX_INDEX) {
    auto* parallax = new (owner, __FILE__, __LINE__) NiTexturingProperty::ParallaxMap(texture, set, clamp, filter);
    if (parallax) parallax->m_fOffset = 0.05f;
    map = parallax;
  } else {
    map = new (owner, __FILE__, __LINE__) NiTexturingProperty::Map(texture, set, clamp, filter);
  }
  if (map) map->SetTextureIndex(set & 0xFFu);
  return map;
}

u32 kNDLGeometryData::toNiMapSlot(keTextureMap map) {
  switch (map) {
    case eTextureMapBase: return NiTexturingProperty::BASE_INDEX;
    case eTextureMapBump: return NiTexturingProperty::BUMP_INDEX;
    case eTextureMapDark: return NiTexturingProperty::DARK_INDEX;
    case eTextureMapDetail: return NiTexturingProperty::DETAIL_INDEX;
    case eTextureMapGlow: return NiTexturingProperty::GLOW_INDEX;
    case eTextureMapLight0: return NiTexturingProperty::LIGHT0_INDEX;
    case eTextureMapLight1: return NiTexturingProperty::LIGHT1_INDEX;
    case eTextureMapLight2: return NiTexturingProperty::LIGHT2_INDEX;
    case eTextureMapNormal: return NiTexturingProperty::NORMAL_INDEX;
    case eTextureMapParallax: return NiTexturingProperty::PARALLAX_INDEX;
    default: return NiTexturingProperty::GLOSS_INDEX;
  }
}

bool kNDLGeometryData::load(NiTriBasedGeom* geometry, NiSkinData* skinData, NiSkinPartition* skinPartition) {
  if (!geometry) return false;
  m_spGeometry = geometry;
  m_spSkinData = skinData;
  m_spSkinPartition = skinPartition;
  // Loaded materials light their ambient like their diffuse.
  if (auto* material = static_cast<NiMaterialProperty*>(geometry->GetProperty(NiMaterialProperty::TYPE)))
    material->SetAmbientColor(material->GetDiffuseColor());
  geometry->Update(0.0f, true);
  geometry->UpdateProperties();
  geometry->UpdateNodeBound();
  geometry->SetDefaultMaterialNeedsUpdateFlag(false);
  // Instances place the geometry at draw time.
  geometry->SetTranslate(NiPoint3::ZERO);
  geometry->SetRotate(NiMatrix3::IDENTITY);
  geometry->SetScale(1.0f);
  generateAxisBounds();
  generateReflectionPlane();
  m_skinnedMargin = skinData && skinPartition ? SKINNED_BOUNDS_MARGIN : 0.0f;
  if (NiPropertyState* canonical = m_pPool->importState(geometry->GetPropertyState())) {
    m_spPropertyState = canonical;
    m_flags |= ePooledState;
  }
  m_spEffectState = geometry->GetEffectState();
  if (m_spEffectState) m_spEnvironmentMap = m_spEffectState->GetEnvironmentMap();
  return true;
}

bool kNDLGeometryData::create(const kGeometryDesc& desc) {
  const NiMemObject* owner = getNiMemObject();
  NiAlphaPropertyPtr alpha = new (owner, __FILE__, __LINE__) NiAlphaProperty;
  NiMaterialPropertyPtr material = new (owner, __FILE__, __LINE__) NiMaterialProperty;
  NiSpecularPropertyPtr specular = new (owner, __FILE__, __LINE__) NiSpecularProperty;
  NiStencilPropertyPtr stencil = new (owner, __FILE__, __LINE__) NiStencilProperty;
  NiTexturingPropertyPtr texturing = new (owner, __FILE__, __LINE__) NiTexturingProperty;
  NiVertexColorPropertyPtr vertexColour = new (owner, __FILE__, __LINE__) NiVertexColorProperty;
  NiWireframePropertyPtr wireframe = new (owner, __FILE__, __LINE__) NiWireframeProperty;
  NiZBufferPropertyPtr zbuffer = new (owner, __FILE__, __LINE__) NiZBufferProperty;
  NiPropertyStatePtr state = new (owner, __FILE__, __LINE__) NiPropertyState;
  if (!alpha || !material || !specular || !stencil || !texturing || !vertexColour || !wireframe || !zbuffer ||
      !state)
    return false;

  const ktPrimitiveMask<u32> flags = desc.getGeometryFlags();
  zbuffer->SetFlags(static_cast<u16>((flags.testFlag(0x4u) ? 0x1 : 0) | (flags.testFlag(0x2u) ? 0x2 : 0) |
                                     (kNDLConvert::toNiTestFunction(flags) << 2)));
  stencil->SetFlags(static_cast<u16>((stencil->GetFlags() & ~0x0C00u) | (kNDLConvert::toNiDrawMode(flags) << 10)));
  vertexColour->SetFlags(static_cast<u16>((vertexColour->GetFlags() & ~0x0038u) |
                                          (kNDLConvert::toNiLightingMode(flags) << 3) |
                                          (kNDLConvert::toNiSourceVertexMode(flags) << 4)));
  wireframe->SetSetting(flags.testFlag(0x10u));
  alpha->SetNoSorter(flags.testFlag(0x20u));

  material->SetAlpha(desc.getMaterialValue(eMaterialValueAlpha) / 255.0f);
  material->SetShineness(10.0f * desc.getMaterialValue(eMaterialValueShininess) / 255.0f);
  alpha->SetAlphaBlending(desc.getMaterialValue(eMaterialValueAlphaBlending) != 0);
  const u8 blend = desc.getMaterialValue(eMaterialValueAlphaBlendMode);
  alpha->SetSrcBlendMode(std::min<u16>(blend & 0xF, 9));
  alpha->SetDestBlendMode(std::min<u16>(blend >> 4, 9));
  alpha->SetAlphaTesting(desc.getMaterialValue(eMaterialValueAlphaTesting) != 0);
  alpha->SetTestMode(std::min<u16>(desc.getMaterialValue(eMaterialValueAlphaTestMode), 7));
  alpha->SetTestRef(desc.getMaterialValue(eMaterialValueAlphaTestRef));
  specular->SetSetting(desc.getMaterialValue(eMaterialValueSpecular) != 0);

  material->SetAmbientColor(toNiColour(desc.getMaterialColour(eMaterialColourAmbient)));
  material->SetDiffuseColor(toNiColour(desc.getMaterialColour(eMaterialColourDiffuse)));
  material->SetSpecularColor(toNiColour(desc.getMaterialColour(eMaterialColourSpecular)));
  material->SetEmittance(toNiColour(desc.getMaterialColour(eMaterialColourEmissive)));

  for (NiProperty* property : {static_cast<NiProperty*>(alpha), static_cast<NiProperty*>(material),
                               static_cast<NiProperty*>(specular), static_cast<NiProperty*>(stencil),
                               static_cast<NiProperty*>(texturing), static_cast<NiProperty*>(vertexColour),
                               static_cast<NiProperty*>(wireframe), static_cast<NiProperty*>(zbuffer)})
    state->SetProperty(property);
  m_spPropertyState = state;
  m_bounds = kAABB::getZero();
  m_radius = 0.0f;
  m_skinnedMargin = 0.0f;
  if (desc.isDynamic()) m_flags |= eDynamic;
  m_flags |= eNotBuilt;
  return true;
}

NiTriShapeData* kNDLGeometryData::getShapeData() const {
  return m_spGeometry ? NiDynamicCast(NiTriShapeData, m_spGeometry->GetModelData()) : nullptr;
}

void kNDLGeometryData::markChanged(u16 revision) {
  if (!(m_flags & eDynamic)) return;
  if (NiGeometryData* data = m_spGeometry ? m_spGeometry->GetModelData() : nullptr) data->MarkAsChanged(revision);
}

void kNDLGeometryData::setVertices(const ktBuffer<kVectorF3, 16>& vertices) {
  if (m_flags & eNotBuilt) {
    copyInto(m_vertices, vertices);
    return;
  }
  NiTriShapeData* data = getShapeData();
  if (!data || !data->GetVertices()) return;
  const u32 n = std::min<u32>(vertices.getCount(), data->GetVertexCount());
  NiPoint3* positions = data->GetVertices();
  for (u32 i = 0; i < n; ++i) positions[i] = NiPoint3(vertices[i].x, vertices[i].y, vertices[i].z);
  markChanged(NiGeometryData::VERTEX_MASK);
}

void kNDLGeometryData::setTriangles(const ktBuffer<kTriangleI3, 16>& triangles) {
  if (m_flags & eNotBuilt) {
    copyInto(m_triangles, triangles);
    return;
  }
  NiTriShapeData* data = getShapeData();
  if (!data || !data->GetTriList()) return;
  const u32 n = std::min<u32>(triangles.getCount(), data->GetTriListLength() / 3);
  const u16 vertices = data->GetVertexCount();
  u16* list = data->GetTriList();
  // An index past the vertices would send the kit reading outside its arrays: it becomes
  // vertex 0, leaving a degenerate triangle.
  auto index = [vertices](u16 i) -> u16 { return i < vertices ? i : 0; };
  for (u32 i = 0; i < n; ++i) {
    list[3 * i] = index(triangles[i].i1);
    list[3 * i + 1] = index(triangles[i].i2);
    list[3 * i + 2] = index(triangles[i].i3);
  }
  markChanged(NiGeometryData::TRIANGLE_INDEX_MASK);
}

void kNDLGeometryData::setColours(const ktBuffer<kColour, 16>& colours) {
  if (m_flags & eNotBuilt) {
    copyInto(m_colours, colours);
    return;
  }
  NiTriShapeData* data = getShapeData();
  if (!data || !data->GetColors()) return;
  const u32 n = std::min<u32>(colours.getCount(), data->GetVertexCount());
  NiColorA* out = data->GetColors();
  for (u32 i = 0; i < n; ++i)
    out[i] = NiColorA(colours[i].getRedF(), colours[i].getGreenF(), colours[i].getBlueF(), colours[i].getAlphaF());
  markChanged(NiGeometryData::COLOR_MASK);
}

void kNDLGeometryData::setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) {
  if (m_flags & eNotBuilt) {
    if (set >= kMaxKitUVSets) return;  // the kit could never build it
    while (static_cast<u32>(m_uvSets.getCount()) <= set) {
      auto* empty = new ktBuffer<kUVCoordF2, 16>();
      if (!m_uvSets.add(empty)) {
        delete empty;
        return;
      }
    }
    copyInto(*m_uvSets[static_cast<s32>(set)], coords);
    return;
  }
  NiTriShapeData* data = getShapeData();
  NiPoint2* out = data ? data->GetTextureSet(static_cast<u16>(std::min<u32>(set, kMaxKitCount))) : nullptr;
  if (!out || set >= data->GetTextureSets()) return;
  const u32 n = std::min<u32>(coords.getCount(), data->GetVertexCount());
  for (u32 i = 0; i < n; ++i) out[i] = NiPoint2(coords[i].u, coords[i].v);
  markChanged(NiGeometryData::TEXTURE_MASK);
}

void kNDLGeometryData::setTextureMap(kABCTextureData& texture, keTextureMap map, u32 set) {
  if (m_flags & eNotBuilt) {
    m_textureMaps.add(tPendingMap{&texture, map, set});
    return;
  }
  NiTexturingProperty* texturing = m_spPropertyState ? m_spPropertyState->GetTexturing() : nullptr;
  if (!texturing) return;
  const u32 slot = toNiMapSlot(map);
  NiTexturingProperty::Map* target = texturing->GetMap(slot);
  if (!target) {
    target = makeMap(slot, nullptr, 0, NiTexturingProperty::WRAP_S_WRAP_T, NiTexturingProperty::FILTER_BILERP,
                     getNiMemObject());
    if (!target) return;
    texturing->SetMap(slot, target);
  }
  auto* data = dynamic_cast<kNDLTextureData*>(&texture);
  target->SetTexture(data ? data->getTexture() : nullptr);
  target->SetTextureIndex(set & 0xFFu);
}

void kNDLGeometryData::unlock(bool recalculateNormals) {
  if (m_flags & eNotBuilt) {
    m_flags &= static_cast<u8>(~eNotBuilt);
    build();
  } else if (recalculateNormals) {
    if (NiGeometryData* data = m_spGeometry ? m_spGeometry->GetModelData() : nullptr) data->CalculateNormals();
  }
  m_flags &= static_cast<u8>(~eLocked);
}

void kNDLGeometryData::build() {
  const NiMemObject* owner = getNiMemObject();
  const u16 vertices = static_cast<u16>(std::min<u32>(m_vertices.getCount(), kMaxKitCount));
  const u16 triangles = static_cast<u16>(std::min<u32>(m_triangles.getCount(), kMaxKitCount / 3));
  const u16 sets = static_cast<u16>(m_uvSets.getCount());
  u16* triList = triangles ? static_cast<u16*>(_NiMalloc(3u * triangles * sizeof(u16), 32, owner, __FILE__, __LINE__))
                           : nullptr;
  NiTriShapeDataPtr data = new (owner, __FILE__, __LINE__) NiTriShapeData(
      vertices, nullptr, nullptr, nullptr, nullptr, sets, NiGeometryData::NBT_METHOD_NONE, triList ? triangles : 0, triList);
  if (!data) {
    _NiFree(triList);
    freePending();
    return;
  }
  data->CreateVertices(true);
  if (m_colours.getCount() > 0) data->CreateColors(true);
  if (sets > 0) data->CreateTextures(true, sets);
  if (triList) std::memset(triList, 0, 3u * triangles * sizeof(u16));
  if (m_flags & eDynamic) {
    data->SetConsistency(NiGeometryData::MUTABLE);
    data->SetKeepFlags(63);
  }
  NiPointer<NiTriShape> shape = new (owner, __FILE__, __LINE__) NiTriShape(data);
  if (!shape) {
    freePending();
    return;
  }
  m_spGeometry = shape;
  shape->SetPropertyState(m_spPropertyState);
  shape->SetEffectState(nullptr);
  shape->SetDefaultMaterialNeedsUpdateFlag(false);

  // Replayed through the built paths: these flag nothing as changed for a fresh build of
  // static data, and everything for dynamic data, which is what the kit needs either way.
  setVertices(m_vertices);
  setTriangles(m_triangles);
  if (m_colours.getCount() > 0) setColours(m_colours);
  for (s32 i = 0; i < m_uvSets.getCount(); ++i) setUVCoords(static_cast<u32>(i), *m_uvSets[i]);
  for (const tPendingMap& pending : m_textureMaps) setTextureMap(*pending.texture, pending.map, pending.set);
  freePending();

  data->CalculateNormals();
  generateAxisBounds();
  generateReflectionPlane();
}

void kNDLGeometryData::freePending() {
  m_vertices.expandCount(0);
  m_triangles.expandCount(0);
  m_colours.expandCount(0);
  for (ktBuffer<kUVCoordF2, 16>* set : m_uvSets) delete set;
  m_uvSets.clear();
  m_textureMaps.clear();
}

void kNDLGeometryData::generateAxisBounds() {
  m_bounds = kAABB::getZero();
  m_radius = 0.0f;
  NiGeometryData* data = m_spGeometry ? m_spGeometry->GetModelData() : nullptr;
  if (!data || !data->GetVertices() || data->GetVertexCount() == 0) return;
  kAABB box = kAABB::getInverted();
  const NiPoint3* positions = data->GetVertices();
  for (u32 i = 0; i < data->GetVertexCount(); ++i) box.expandByPoint(kVectorF3(positions[i].x, positions[i].y, positions[i].z));
  m_bounds = box;
  m_radius = 0.5f * (box.getMax() - box.getMin()).length();
}

void kNDLGeometryData::generateReflectionPlane() {
  auto* data = m_spGeometry ? NiDynamicCast(NiTriBasedGeomData, m_spGeometry->GetModelData()) : nullptr;
  if (!data || !data->GetVertices() || data->GetVertexCount() == 0 || data->GetActiveTriangleCount() == 0) return;
  u16 i0 = 0, i1 = 0, i2 = 0;
  data->GetTriangleIndices(0, i0, i1, i2);
  const u16 n = data->GetVertexCount();
  if (i0 >= n || i1 >= n || i2 >= n) return;
  const NiPoint3* p = data->GetVertices();
  m_reflectionPlane.initialiseByPoints(kVectorF3(p[i0].x, p[i0].y, p[i0].z), kVectorF3(p[i1].x, p[i1].y, p[i1].z),
                                       kVectorF3(p[i2].x, p[i2].y, p[i2].z));
}
