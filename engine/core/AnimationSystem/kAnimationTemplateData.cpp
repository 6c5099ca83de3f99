#include "engine/core/AnimationSystem/kAnimationTemplateData.h"

#include "engine/core/ScribeSystem/kScribeImp.h"

const kTypeInfo kAnimationTemplateData::s_typeinfo = {"kAnimationTemplateData", nullptr};
K_IMPLEMENT_REGISTER_FACTORY(kAnimationTemplateData)

namespace {

// Every entry of b has an equal entry somewhere in a.
template <class T>
bool animAllFound(const ktArray<T>& a, const ktArray<T>& b) {
  for (const T& entry : b)
    if (a.find(entry) == nullptr) return false;
  return true;
}

// "Geometries": the four mask words, word 0 first.
void animTranscribeGeometry(kScribe& scribe, kAnimationTemplateData::tGeometryMask& geometry) {
  scribe.section("Geometries", &geometry, [&] {
    for (int w = 0; w < 4; ++w) scribe.transcribe("Mask", geometry[w]);
  });
}

}  // namespace

void kAnimationTemplateData::kAnimationData::scribecall_transcribe(kScribe& scribe) {
  scribe.transcribe("Name", name);
  scribe.transcribe("Filename", file);
}

void kAnimationTemplateData::kTextureSwap::scribecall_transcribe(kScribe& scribe) {
  scribe.transcribe("Name", name);
  scribe.transcribe("Maps", map);
  animTranscribeGeometry(scribe, geometry);
  scribe.transcribe("Filename", texture);
}

void kAnimationTemplateData::kTextureRestore::scribecall_transcribe(kScribe& scribe) {
  scribe.transcribe("Name", name);
  scribe.transcribe("Maps", map);
  animTranscribeGeometry(scribe, geometry);
}

void kAnimationTemplateData::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kAnimationTemplateData", 5, 3);
  if (revision >= 3 && revision <= 5) transcribe(scribe, revision);
}

void kAnimationTemplateData::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("ModelFilename", m_modelPath);
  scribe.transcribe("MeshFilename", m_meshPath);
  if (revision == 5 || revision == 4) {
    if (revision == 4) {
      float radius = 0.0f;
      s32 ring = 0;
      scribe.transcribe("Radius", radius);
      scribe.transcribe("MaxRing", ring);
    }
    scribe.transcribe("Animations", m_animations);
    scribe.transcribe("TextureSwaps", m_swaps);
    scribe.transcribe("TextureRestores", m_restores);
    return;
  }
  // Revision 3: parallel name and file arrays; the swap and restore arrays are dropped.
  ktArray<kToken> names, dropped;
  ktArray<kTokenPath> files, droppedPaths;
  scribe.transcribe("Radius", m_radius);
  scribe.transcribe("AnimationNames", names);
  scribe.transcribe("AnimationFilenames", files);
  scribe.transcribe("RestorationNames", dropped);
  scribe.transcribe("RestorationTextures", dropped);
  scribe.transcribe("SwapNames", dropped);
  scribe.transcribe("SwapReplaceTextures", dropped);
  scribe.transcribe("SwapWithTextures", droppedPaths);
  scribe.transcribe("MaxRing", m_maxRing);
  if (scribe.failed()) return;
  // More names than files: pair up to the shorter list.
  const s32 count = names.getCount() < files.getCount() ? names.getCount() : files.getCount();
  for (s32 i = 0; i < count; ++i) addAnimation(names[i], files[i]);
}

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
