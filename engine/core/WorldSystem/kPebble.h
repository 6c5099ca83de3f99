#pragma once
// One viewer: a position and the radii of its concentric distance rings, ring 0 (the
// innermost) first. Radii are expected ascending; they are used in the stored order.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kScribe;

class kPebble : public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kPebble)
 public:
  static const kTypeInfo s_typeinfo;

  kPebble() = default;
  ~kPebble() override = default;

  void scribecall_onPostLoad(kScribe&) override {}
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kPebble"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  const kVectorF3& getPosition() const { return m_position; }
  void setPosition(const kVectorF3& position) { m_position = position; }
  s32 getRingCount() const { return m_radii.getCount(); }
  // The radius of ring i; 0 for a ring the pebble does not have.
  float getRadius(s32 ring) const { return ring >= 0 && ring < m_radii.getCount() ? m_radii[ring] : 0.0f; }
  const ktArray<float>& getRadii() const { return m_radii; }
  void setRadii(const ktArray<float>& radii) { m_radii = radii; }
  // Appends one ring outside the others; false when memory ran out.
  bool addRing(float radius) { return m_radii.add(radius) != nullptr; }

 private:
  kVectorF3 m_position;
  ktArray<float> m_radii;
};

K_DECLARE_REGISTER_FACTORY(kPebble);
