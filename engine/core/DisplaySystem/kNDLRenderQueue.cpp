#include "engine/core/DisplaySystem/kNDLRenderQueue.h"

#include <utility>

#include "engine/core/DisplaySystem/kNDLModel.h"

namespace {

// Where the geometry stands for sorting: its world translation plus its model-space bound
// centre, unrotated.
float along(const kNDLGeometry& geometry, const NiPoint3& view) {
  const NiPoint3 p = geometry.getWorldTransform().m_kTranslation + geometry.getBoundCentre();
  return p.x * view.x + p.y * view.y + p.z * view.z;
}

bool sizeKeys(ktArray<float>& keys, s32 count) {
  if (keys.getCount() >= count) return true;
  return keys.setCount(count);
}

}  // namespace

void kNDLRenderQueue::sort(const NiPoint3& view, bool sortOpaque) {
  const s32 blended = m_blended.getCount();
  if (blended > 0 && sizeKeys(m_blendedKeys, blended)) {
    for (s32 i = 0; i < blended; ++i)
      m_blendedKeys[i] =
          along(*m_blended[i], view) - ALPHA_LAYER_SPACING * static_cast<float>(m_blended[i]->getAlphaLayer());
    sortObjects(m_blended, m_blendedKeys, 0, blended - 1);
  }
  const s32 opaque = m_opaque.getCount();
  if (sortOpaque && opaque > 0 && sizeKeys(m_opaqueKeys, opaque)) {
    for (s32 i = 0; i < opaque; ++i) m_opaqueKeys[i] = -along(*m_opaque[i], view);
    sortObjects(m_opaque, m_opaqueKeys, 0, opaque - 1);
  }
}

float kNDLRenderQueue::choosePivot(const ktArray<float>& keys, s32 first, s32 last) {
  const float a = keys[first];
  const float m = keys[(first + last) >> 1];
  const float b = keys[last];
  if (a < m) return m < b ? m : (a < b ? b : a);
  return a < b ? a : (m < b ? b : m);
}

void kNDLRenderQueue::sortObjects(ktArray<kNDLGeometry*>& list, ktArray<float>& keys, s32 first, s32 last) {
  // The larger side is sorted in the loop, the smaller by recursion, so the depth stays
  // logarithmic whatever the keys.
  while (first < last) {
    const float pivot = choosePivot(keys, first, last);
    s32 i = first - 1;
    s32 j = last + 1;
    for (;;) {
      do --j;
      while (keys[j] < pivot);
      do ++i;
      while (keys[i] > pivot);
      if (i >= j) break;
      std::swap(keys[i], keys[j]);
      std::swap(list[i], list[j]);
    }
    if (j == last) {
      --last;
    } else if (j - first < last - j) {
      sortObjects(list, keys, first, j);
      first = j + 1;
    } else {
      sortObjects(list, keys, j + 1, last);
      last = j;
    }
  }
}
