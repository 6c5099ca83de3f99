#include "engine/core/WorldSystem/kLightMap.h"

#include <new>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/StandardLibrary/ktLitePool.h"

namespace {
ktLitePool<kLightMap, 64, 16, 0> g_kLightMapPool;
ktLitePool<kSubLightMap, 64, 16, 0> g_kSubLightMapPool;

template <class T>
T* makePooled(ktLitePool<T, 64, 16, 0>& pool) {
  void* memory = pool.tallocRaw();
  return memory != nullptr ? ::new (memory) T() : nullptr;
}

// A transform as a section: "Translation" (X, Y), "Rotation", "Scale" (X, Y).
void transcribeTransform(kScribe& scribe, const char* name, kTextureTransform& transform) {
  scribe.section(name, &transform, [&] {
    scribe.section("Translation", &transform.translationX, [&] {
      scribe.transcribe("X", transform.translationX);
      scribe.transcribe("Y", transform.translationY);
    });
    scribe.transcribe("Rotation", transform.rotation);
    scribe.section("Scale", &transform.scaleX, [&] {
      scribe.transcribe("X", transform.scaleX);
      scribe.transcribe("Y", transform.scaleY);
    });
  });
}
}  // namespace

const kTypeInfo kSubLightMap::s_typeinfo = {"kSubLightMap", nullptr};
const kTypeInfo kLightMap::s_typeinfo = {"kLightMap", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kLightMap)
K_IMPLEMENT_REGISTER_FACTORY(kSubLightMap)

void* kSubLightMap::instantiate(kABCHeap&) { return makePooled(g_kSubLightMapPool); }

void kSubLightMap::del() { g_kSubLightMapPool.trelease(this); }

void kSubLightMap::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kSubLightMap", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kSubLightMap::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("Texture", m_texturePath);
  scribe.transcribe("RNM", m_radiosityNormalMapped);
  if (m_radiosityNormalMapped) {
    transcribeTransform(scribe, "B0Transform", m_transforms[0]);
    transcribeTransform(scribe, "B1Transform", m_transforms[1]);
    transcribeTransform(scribe, "B2Transform", m_transforms[2]);
  } else {
    transcribeTransform(scribe, "StdTransform", m_transforms[0]);
  }
}

void* kLightMap::instantiate(kABCHeap&) { return makePooled(g_kLightMapPool); }

void kLightMap::del() { g_kLightMapPool.trelease(this); }

kLightMap::~kLightMap() {
  unload();
  destroySubLightMaps();
}

void kLightMap::destroySubLightMaps() {
  if (m_pShared != nullptr) m_pShared->del();
  m_pShared = nullptr;
  for (u32 i = m_subLightMaps.getCount(); i > 0; --i) m_subLightMaps[i - 1].~kSubLightMap();
  m_subLightMaps.expandCount(0);
}

void kLightMap::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kLightMap", 2, 2);
  if (revision == 2) transcribe(scribe, revision);
}

void kLightMap::transcribe(kScribe& scribe, s32) {
  // Read in place into a light map that may already hold sub light maps.
  if (scribe.loading()) {
    unload();
    destroySubLightMaps();
  }
  u32 count = getSubLightMapCount();
  scribe.transcribe("SubMapCount", count);
  if (scribe.failed()) return;
  if (count == 1) {
    scribe.transcribe("SubMap", m_pShared, true);
  } else if (count > 1) {
    scribe.transcribe("SubMaps", m_subLightMaps);
  }
}

bool kLightMap::addSubLightMap(const kTokenPath& texture, const ktFixedArray<kTextureTransform, 3>& transforms,
                               bool rnm) {
  kSubLightMap made;
  made.m_texturePath = texture;
  made.m_transforms = transforms;
  made.m_radiosityNormalMapped = rnm;
  if (getSubLightMapCount() == 0) {
    m_pShared = makePooled(g_kSubLightMapPool);
    if (m_pShared == nullptr) return false;
    *m_pShared = made;
    return true;
  }
  if (m_pShared != nullptr) {
    if (!m_subLightMaps.add(*m_pShared)) return false;
    m_pShared->del();
    m_pShared = nullptr;
  }
  return m_subLightMaps.add(made);
}

void kLightMap::load(bool synchronous) {
  const u32 count = getSubLightMapCount();
  if (count == 0 || getSubLightMap(0).m_pTexture != nullptr) return;
  m_errors = false;
  kAssetSystem* assets = kAssetSystem::get();
  for (u32 j = 0; j < count; ++j) {
    kSubLightMap& sub = getSubLightMap(j);
    if (assets != nullptr)
      sub.m_pTexture = synchronous ? assets->loadTextureSynchronous(sub.m_texturePath)
                                   : assets->loadTextureAsynchronous(sub.m_texturePath);
    if (sub.m_pTexture == nullptr) m_errors = true;
  }
}

void kLightMap::returnTextures() {
  kAssetSystem* assets = kAssetSystem::get();
  for (u32 j = 0; j < getSubLightMapCount(); ++j) {
    kSubLightMap& sub = getSubLightMap(j);
    if (sub.m_pTexture != nullptr && assets != nullptr) assets->returnAsset(*sub.m_pTexture, false);
    sub.m_pTexture = nullptr;
  }
}

void kLightMap::unload() {
  returnTextures();
  m_loaded = false;
}

bool kLightMap::isLoaded() {
  if (m_loaded) return true;
  const u32 count = getSubLightMapCount();
  u32 arrived = 0;
  for (u32 j = 0; j < count; ++j) {
    const kAssetTexture* texture = getSubLightMap(j).m_pTexture;
    if (texture == nullptr) continue;
    if (texture->getError() != kAssetBase::eAssetNoError) {
      returnTextures();
      m_loaded = false;
      m_errors = true;
    } else if (texture->getLoadState() == kAssetBase::eAssetLoaded) {
      ++arrived;
    }
  }
  if (arrived != count) return false;
  m_loaded = true;
  return true;
}

kTextureData kLightMap::getLightMapTexture(u32 j) const {
  if (j >= getSubLightMapCount()) return kTextureData::invalidHandle();
  const kAssetTexture* texture = getSubLightMap(j).m_pTexture;
  if (texture == nullptr || texture->getTextureData() == 0) return kTextureData::invalidHandle();
  return kTextureData(reinterpret_cast<kABCTextureData*>(texture->getTextureData()));
}
