#include "engine/core/AnimationSystem/kAnimationTemplateData.h"

namespace {

// Every entry of b has an equal entry somewhere in a.
template <class T>
bool animAllFound(const ktArray<T>& a, const ktArray<T>& b) {
  for (const T& entry : b)
    if (a.find(entry) == nullptr) return false;
  return true;
}

}  // namespace

void kAnimationTemplateData::addAnimation(const kToken& name, const kTokenPath& file) {
  m_animations.add(kAnimationData{name, file});
}

void kAnimationTemplateData::addTextureSwap(const kToken& name, tMapMask map, const tGeometryMask& geometry,
                                            const kTokenPath& texture) {
  m_swaps.add(kTextureSwap{name, map, geometry, texture});
}

void kAnimationTemplateData::addTextureRestore(const kToken& name, tMapMask map, const tGeometryMask& geometry) {
  m_restores.add(kTextureRestore{name, map, geometry});
}

void kAnimationTemplateData::getAnimation(s32 index, kToken& name, kTokenPath& file) const {
  name = m_animations[index].name;
  file = m_animations[index].file;
}

void kAnimationTemplateData::getTextureSwap(u32 index, kToken& name, tMapMask& map, tGeometryMask& geometry,
                                            kTokenPath& texture) const {
  const kTextureSwap& swap = m_swaps[static_cast<s32>(index)];
  name = swap.name;
  map = swap.map;
  geometry = swap.geometry;
  texture = swap.texture;
}

void kAnimationTemplateData::getTextureRestore(u32 index, kToken& name, tMapMask& map, tGeometryMask& geometry) const {
  const kTextureRestore& restore = m_restores[static_cast<s32>(index)];
  name = restore.name;
  map = restore.map;
  geometry = restore.geometry;
}

bool kAnimationTemplateData::operator==(const kAnimationTemplateData& o) const {
  return m_modelPath == o.m_modelPath && m_meshPath == o.m_meshPath &&
         m_animations.getCount() == o.m_animations.getCount() && m_swaps.getCount() == o.m_swaps.getCount() &&
         m_restores.getCount() == o.m_restores.getCount() && animAllFound(m_animations, o.m_animations) &&
         animAllFound(m_swaps, o.m_swaps) && animAllFound(m_restores, o.m_restores);
}
