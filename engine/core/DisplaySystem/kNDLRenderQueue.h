#pragma once
// The geometries queued during one render pass, opaque and blended, put in drawing order at
// the end of the pass: blended geometry in ascending alpha layers, farthest first within a
// layer; opaque geometry nearest first. The lists keep their storage from pass to pass;
// flush gives the list storage back at level shutdown.
#include "engine/core/StandardLibrary/ktArray.h"
#include "kit/main/NiPoint3.h"
#include "kit/system/NiMemObject.h"

class kNDLGeometry;

class kNDLRenderQueue : public NiMemObject {
 public:
  // Keys of successive alpha layers lie this far apart.
  static constexpr float ALPHA_LAYER_SPACING = 1000000.0f;

  // Sorts the blended list, and the opaque one when asked, along the view direction.
  void sort(const NiPoint3& view, bool sortOpaque);
  // Descending keys by Hoare partitioning around a median-of-three pivot; geometries and
  // keys move together. Not stable.
  static void sortObjects(ktArray<kNDLGeometry*>& list, ktArray<float>& keys, s32 first, s32 last);
  // The median of the first, middle and last keys.
  static float choosePivot(const ktArray<float>& keys, s32 first, s32 last);

  // Both lists empty, storage kept.
  void empty() {
    m_opaque.setCount(0);
    m_blended.setCount(0);
    m_opaqueCursor = m_blendedCursor = 0;
  }
  // Frees the storage of both lists; the key arrays keep theirs.
  void flush() {
    m_opaque.clear();
    m_blended.clear();
    m_opaqueCursor = m_blendedCursor = 0;
  }

  ktArray<kNDLGeometry*>& getOpaque() { return m_opaque; }
  ktArray<kNDLGeometry*>& getBlended() { return m_blended; }

 private:
  ktArray<kNDLGeometry*> m_opaque;
  s32 m_opaqueCursor = 0;
  ktArray<float> m_opaqueKeys;
  ktArray<kNDLGeometry*> m_blended;
  s32 m_blendedCursor = 0;
  ktArray<float> m_blendedKeys;
};
