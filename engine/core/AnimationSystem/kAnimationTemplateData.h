#pragma once
// What an animated object is made of: its model-data file, an optional mesh, named
// animations, named texture swaps with their restores, and optional radius and maximum
// ring overrides. Parsed from an actor-template file or built inline.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kAnimationTemplateData : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kAnimationTemplateData)

 public:
  static const kTypeInfo s_typeinfo;

  typedef ktPrimitiveMask<u32> tMapMask;
  typedef ktMask<u32, 4> tGeometryMask;

  struct kAnimationData {
    kToken name;
    kTokenPath file;
    bool operator==(const kAnimationData& o) const { return name == o.name && file == o.file; }
    void scribecall_transcribe(kScribe& scribe);
  };
  struct kTextureSwap {
    kToken name;
    tMapMask map;
    tGeometryMask geometry;
    kTokenPath texture;
    bool operator==(const kTextureSwap& o) const {
      return name == o.name && u32(map) == u32(o.map) && geometry == o.geometry && texture == o.texture;
    }
    void scribecall_transcribe(kScribe& scribe);
  };
  struct kTextureRestore {
    kToken name;
    tMapMask map;
    tGeometryMask geometry;
    bool operator==(const kTextureRestore& o) const {
      return name == o.name && u32(map) == u32(o.map) && geometry == o.geometry;
    }
    void scribecall_transcribe(kScribe& scribe);
  };

  kAnimationTemplateData() = default;
  kAnimationTemplateData(const kAnimationTemplateData&) = default;
  kAnimationTemplateData& operator=(const kAnimationTemplateData&) = default;
  ~kAnimationTemplateData() override = default;

  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kAnimationTemplateData"; }
  // Revisions 3 to 5 are read; revision 5 is written.
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  void transcribe(kScribe& scribe, s32 revision);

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

K_DECLARE_REGISTER_FACTORY(kAnimationTemplateData);
