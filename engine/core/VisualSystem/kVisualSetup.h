#pragma once
// The definition of a visual element: per distance ring (ring 0 nearest), the model files
// to show, where each sits in the instance's space and, optionally, each model's own box
// for culling it alone; and the radius every instance gets.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kScribe;

class kRingAssets : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kRingAssets)
 public:
  static const kTypeInfo s_typeinfo;

  kRingAssets() = default;
  kRingAssets(const kRingAssets&) = default;
  kRingAssets& operator=(const kRingAssets&) = default;
  ~kRingAssets() override = default;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kRingAssets"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  // Per-model boxes apply only when there is exactly one per path.
  bool hasBounds() const { return m_bounds.getCount() == m_paths.getCount(); }

  ktArray<kTokenPath> m_paths;
  // One per path, by list position; archives keep them paired but nothing checks it.
  ktArray<kTransform> m_transforms;
  ktArray<kAABB> m_bounds;
};

class kVisualSetup : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kVisualSetup)
 public:
  static const kTypeInfo s_typeinfo;

  kVisualSetup() = default;
  kVisualSetup(const kVisualSetup&) = default;
  kVisualSetup& operator=(const kVisualSetup&) = default;
  ~kVisualSetup() override = default;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kVisualSetup"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  ktArray<kRingAssets> m_rings;
  float m_radius = 10.0f;
};

K_DECLARE_REGISTER_FACTORY(kRingAssets);
K_DECLARE_REGISTER_FACTORY(kVisualSetup);
