#pragma once
// The definition of a water surface: the surface model, the four textures its renderer
// water object uses, the reflection plane and the surface's scrolling, scales and
// strengths, the rings it shows in, the radius every instance gets and an optional box
// (in the element's space) by which instances cull themselves.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"

class kScribe;

class kWaterSetup : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kWaterSetup)
 public:
  enum keTexturePath : u32 {
    eReflectionNormalMap = 0,
    eRefractionNormalMap = 1,
    eWaterTexture = 2,
    eFresnelTexture = 3,
    TEXTURE_PATHS = 4,
  };

  static const kTypeInfo s_typeinfo;

  kWaterSetup() = default;
  kWaterSetup(const kWaterSetup&) = default;
  kWaterSetup& operator=(const kWaterSetup&) = default;
  ~kWaterSetup() override = default;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kWaterSetup"; }
  // Reads revisions 1 to 4, always writes 4.
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  // The plane z = 0 until a record gives one.
  kPlane m_reflectionPlane;
  ktFixedArray<kTokenPath, TEXTURE_PATHS> m_texturePaths;
  kTokenPath m_modelPath;
  kVectorF2 m_reflectionSpeed{1.0f, 1.0f};
  kVectorF2 m_refractionSpeed{1.0f, 1.0f};
  kVectorF2 m_waterSpeed{1.0f, 1.0f};
  float m_reflectionNormalScale = 1.0f;
  float m_refractionNormalScale = 1.0f;
  float m_reflectivity = 0.5f;
  float m_refractivity = 0.9f;
  s32 m_maxRing = 0;
  float m_radius = 0.0f;
  kAABB m_bounds;
  bool m_hasBounds = false;
};

K_DECLARE_REGISTER_FACTORY(kWaterSetup);
