#include "engine/core/DisplaySystem/kNDLModelData.h"

#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"

namespace {

template <class T>
T* kindOf(NiObject* object) {
  return object && NiIsKindOf(T, object) ? static_cast<T*>(object) : nullptr;
}

}  // namespace

kNDLModelData::~kNDLModelData() {
  for (kNDLGeometryData* data : m_geometries) delete data;
  m_geometries.clear();
}

bool kNDLModelData::append(kNDLGeometryData* data) {
  if (m_geometries.add(data)) return true;
  delete data;
  return false;
}

bool kNDLModelData::load(NiStream& stream, const kTokenPath&) {
  const u32 count = stream.GetObjectCount();
  for (u32 i = 0; i < count; ++i) {
    NiTextureEffect* effect = nullptr;
    // A leading texture effect applies to the geometry after it; as the last object it is
    // ignored.
    if (kindOf<NiTextureEffect>(stream.GetObjectAt(i))) {
      if (i + 1 >= count) break;
      effect = static_cast<NiTextureEffect*>(stream.GetObjectAt(i));
      ++i;
    }
    NiObject* object = stream.GetObjectAt(i);
    NiTriBasedGeom* geometry = nullptr;
    NiSkinData* skinData = nullptr;
    NiSkinPartition* skinPartition = nullptr;
    if (NiNode* node = kindOf<NiNode>(object)) {
      geometry = kindOf<NiTriBasedGeom>(node->GetAt(0));
      if (node->GetArrayCount() >= 2) effect = kindOf<NiTextureEffect>(node->GetAt(1));
    } else if (NiTriBasedGeom* bare = kindOf<NiTriBasedGeom>(object)) {
      geometry = bare;
    } else if (kindOf<NiSkinData>(object) && i + 2 < count) {
      skinData = static_cast<NiSkinData*>(object);
      skinPartition = kindOf<NiSkinPartition>(stream.GetObjectAt(i + 1));
      geometry = kindOf<NiTriBasedGeom>(stream.GetObjectAt(i + 2));
      i += 2;
    }
    if (!geometry) continue;
    if (effect) {
      NiDynamicEffectStatePtr effects = new (this, __FILE__, __LINE__) NiDynamicEffectState;
      if (effects) {
        effects->AddEffect(effect);
        geometry->SetEffectState(effects);
      }
    }
    auto* data = new (this, __FILE__, __LINE__) kNDLGeometryData(*m_pPool);
    if (!data) continue;
    if (data->load(geometry, skinData, skinPartition)) {
      append(data);
    } else {
      delete data;
    }
  }
  for (kNDLGeometryData* data : m_geometries) data->precacheGeometry();
  return true;
}

bool kNDLModelData::create(const kGeometryDesc& desc) {
  auto* data = new (this, __FILE__, __LINE__) kNDLGeometryData(*m_pPool);
  if (!data) return false;
  if (!data->create(desc)) {
    delete data;
    return false;
  }
  return append(data);
}

void kNDLModelData::lock() {
  if (kNDLGeometryData* data = first()) data->lock();
}
void kNDLModelData::unlock(bool recalculateNormals) {
  if (kNDLGeometryData* data = first()) data->unlock(recalculateNormals);
}
void kNDLModelData::setVertices(const ktBuffer<kVectorF3, 16>& vertices) {
  if (kNDLGeometryData* data = first()) data->setVertices(vertices);
}
void kNDLModelData::setTriangles(const ktBuffer<kTriangleI3, 16>& triangles) {
  if (kNDLGeometryData* data = first()) data->setTriangles(triangles);
}
void kNDLModelData::setColours(const ktBuffer<kColour, 16>& colours) {
  if (kNDLGeometryData* data = first()) data->setColours(colours);
}
void kNDLModelData::setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) {
  if (kNDLGeometryData* data = first()) data->setUVCoords(set, coords);
}
void kNDLModelData::setTextureMap(kABCTextureData& texture, keTextureMap map, u32 set) {
  if (kNDLGeometryData* data = first()) data->setTextureMap(texture, map, set);
}
