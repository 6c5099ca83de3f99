#pragma once
// The renderer's one-word handles: each holds the address of a back-end object, 0 meaning
// none. Copying a handle copies the word; destroying a handle value releases nothing (only
// the renderer's matching destroy operation does).
#include <cstdint>

#include "engine/core/DisplaySystem/kRendererObjects.h"

template <class T>
class ktRendererHandle {
 public:
  typedef T tObject;

  ktRendererHandle() : m_value(0) {}
  explicit ktRendererHandle(T* object) : m_value(reinterpret_cast<uintptr_t>(object)) {}

  bool isValid() const { return m_value != 0; }
  uintptr_t getValue() const { return m_value; }
  // The back-end object, null for the invalid handle.
  T* getObject() const { return reinterpret_cast<T*>(m_value); }

  bool operator==(const ktRendererHandle& o) const { return m_value == o.m_value; }
  bool operator!=(const ktRendererHandle& o) const { return m_value != o.m_value; }

 private:
  uintptr_t m_value;
};

#define K_RENDERER_HANDLE(Class, Object)                          \
  class Class : public ktRendererHandle<Object> {                 \
   public:                                                        \
    Class() = default;                                            \
    explicit Class(Object* object) : ktRendererHandle(object) {}  \
    static Class invalidHandle() { return Class(); }              \
  }

K_RENDERER_HANDLE(kModel, kABCModel);
K_RENDERER_HANDLE(kTextureData, kABCTextureData);
K_RENDERER_HANDLE(kGeometryGroup, kABCGeometryGroup);
K_RENDERER_HANDLE(kLight, kABCLight);
K_RENDERER_HANDLE(kShadowMap, kABCShadowMap);
K_RENDERER_HANDLE(kProjectedShadow, kABCProjectedShadow);
K_RENDERER_HANDLE(kScreenTexture, kABCScreenTexture);
K_RENDERER_HANDLE(kOccluder, kABCOccluder);

#undef K_RENDERER_HANDLE

class kWater : public ktRendererHandle<kABCWater> {
 public:
  typedef keWaterTexture keTexture;
  using enum keWaterTexture;

  kWater() = default;
  explicit kWater(kABCWater* object) : ktRendererHandle(object) {}
  static kWater invalidHandle() { return kWater(); }
};

// Model data forwards its editing calls to the back-end object while the handle is valid.
class kModelData : public ktRendererHandle<kABCModelData> {
 public:
  kModelData() = default;
  explicit kModelData(kABCModelData* object) : ktRendererHandle(object) {}
  static kModelData invalidHandle() { return kModelData(); }

  void lock() const {
    if (kABCModelData* data = getObject()) data->lock();
  }
  void unlock(bool recalculateNormals) const {
    if (kABCModelData* data = getObject()) data->unlock(recalculateNormals);
  }
  void setVertices(const ktBuffer<kVectorF3, 16>& vertices) const {
    if (kABCModelData* data = getObject()) data->setVertices(vertices);
  }
  void setTriangles(const ktBuffer<kTriangleI3, 16>& triangles) const {
    if (kABCModelData* data = getObject()) data->setTriangles(triangles);
  }
  void setColours(const ktBuffer<kColour, 16>& colours) const {
    if (kABCModelData* data = getObject()) data->setColours(colours);
  }
  void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) const {
    if (kABCModelData* data = getObject()) data->setUVCoords(set, coords);
  }
  // Nothing for the invalid texture.
  void setTextureMap(const kTextureData& texture, keTextureMap map, u32 set) const {
    kABCModelData* data = getObject();
    if (data != nullptr && texture.isValid()) data->setTextureMap(*texture.getObject(), map, set);
  }
};
