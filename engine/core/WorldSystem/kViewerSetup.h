#pragma once
// The viewers of one world, one pebble each. The primary pebble is a copy of the first;
// a setup without viewers (made, or read without pebbles) has one viewer at the origin with
// one ring of radius 300.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kTypeInfo.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kPebble.h"

class kScribe;

class kViewerSetup : public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kViewerSetup)
 public:
  static const kTypeInfo s_typeinfo;
  static constexpr float DEFAULT_RING_RADIUS = 300.0f;

  kViewerSetup();
  ~kViewerSetup() override = default;

  // Makes the primary pebble the first one, or restores the single default viewer.
  void scribecall_onPostLoad(kScribe& scribe) override;
  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kViewerSetup"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

  s32 getViewerCount() const { return m_pebbles.getCount(); }
  // The pebble of that viewer; null for an index outside the viewers.
  const kPebble* getPebble(s32 viewer) const {
    return viewer >= 0 && viewer < m_pebbles.getCount() ? &m_pebbles[viewer] : nullptr;
  }
  const kPebble& getPrimaryPebble() const { return m_primary; }
  // Replaces the viewers (at least one: an empty list restores the default viewer).
  void setPebbles(const ktArray<kPebble>& pebbles);

 private:
  void settle();

  kPebble m_primary;
  ktArray<kPebble> m_pebbles;
};

K_DECLARE_REGISTER_FACTORY(kViewerSetup);
