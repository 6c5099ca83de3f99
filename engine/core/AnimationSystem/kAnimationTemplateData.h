#pragma once
// What an animated object is made of: its model-data file, an optional mesh, named
// animations, named texture swaps with their restores, and optional radius and maximum
// ring overrides. Parsed from an actor-template file or built inline.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kAnimationTemplateData : public kObject, public kABCScribable {
 public:
  typedef ktPrimitiveMask<u32> tMapMask;
  typedef ktMask<u32, 4> tGeometryMask;

  struct kAnimationData {
    kToken name;
    kTokenPath file;
    bool operator==(const kAnimationData& o) const { return name == o.name && file == o.file; }
  };
  struct kTextureSwap {
    kToken name;
    tMapMask map;
    tGeometryMask geometry;
    kTokenPath texture;
    bool operator==(const kTextureSwap& o) const {
      return name == o.name && u32(map) == u32(o.map) && geometry == o.geometry && texture == o.texture;
    }
  };
  struct kTextureRestore {
    kToken name;
    tMapMask map;
    tGeometryMask geometry;
    bool operator==(const kTextureRestore& o) const {
      return name == o.name && u32(map) == u32(o.map) && geometry == o.geometry;
    }
  };

  kAnimationTemplateData() = default;
  kAnimationTemplateData(const kAnimationTemplateData&) = default;
  kAnimationTemplateData& operator=(const kAnimationTemplateData&) = default;
  ~kAnimationTemplateData() override = default;

  void scribecall_onPostLoad(kScribe&) override {}

  void addAnimation(const kToken& name, const kTokenPath& file);
  void addTextureSwap(const kToken& name, tMapMask map, const tGeometryMask& geometry, const kTokenPath& texture);
  void addTextureRestore(const kToken& name, tMapMask map, const tGeometryMask& geometry);
  void getAnimation(s32 index, kToken& name, kTokenPath& file) const;
  void getTextureSwap(u32 index, kToken& name, tMapMask& map, tGeometryMask& geometry, kTokenPath& texture) const;
  void getTextureRestore(u32 index, kToken& name, tMapMask& map, tGeometryMask& geometry) const;

  // Paths and the three lists match, in any order; radius and ring are not compared.
  bool operator==(const kAnimationTemplateData& o) const;

  kTokenPath m_modelPath;
  kTokenPath m_meshPath;
  ktArray<kAnimationData> m_animations;
  ktArray<kTextureSwap> m_swaps;
  ktArray<kTextureRestore> m_restores;
  float m_radius = 0.0f;
  s32 m_maxRing = 0;
  bool m_radiusSet = false;
  bool m_maxRingSet = false;
};
