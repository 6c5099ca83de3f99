#pragma once
// The geometries queued during one render pass, opaque and blended, with their sort keys.
// The lists keep their storage from pass to pass; flush gives it back at level shutdown.
#include "engine/core/StandardLibrary/ktArray.h"
#include "kit/system/NiMemObject.h"

class kNDLGeometry;

class kNDLRenderQueue : public NiMemObject {
 public:
  // Both lists empty, storage kept.
  void empty() {
    m_opaque.setCount(0);
    m_blended.setCount(0);
    m_opaqueCursor = m_blendedCursor = 0;
  }
  // Frees the storage of both lists.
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
