#include "engine/core/VisualSystem/kVisualElement.h"

#include "engine/core/AssetSystem/kAssetModel.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/VisualSystem/kVisualInstance.h"

const kTypeInfo kVisualElement::s_typeinfo = {"kVisualElement", &kElement::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kVisualElement)

kVisualElement::~kVisualElement() { releaseAssets(); }

void kVisualElement::scribecall_onPostLoad(kScribe& scribe) {
  onPostLoad(scribe);
  addLoadState(eElementLoaded);
}

void kVisualElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kVisualElement", 4, 3);
  if (revision == 3 || revision == 4) transcribe(scribe, revision);
}

void kVisualElement::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("VisualSetup", m_setup);
  if (revision == 3 && scribe.loading()) {
    kToken memoryGroup;
    scribe.transcribe("MemoryGroup", memoryGroup);
  }
}

kInstance* kVisualElement::createInstance(const kTransform& transform) {
  void* memory = kVisualInstance::alloc(kMemorySystem::getDefaultHeap(), "kVisualInstance");
  if (memory == nullptr) return nullptr;
  return ::new (memory) kVisualInstance(*this, transform, m_setup.m_radius, NEW_PROPERTIES);
}

u8 kVisualElement::onAssetLoad() {
  releaseAssets();
  kAssetSystem* assets = kAssetSystem::get();
  const s32 rings = m_setup.m_rings.getCount();
  if (!m_modelAssets.setCount(rings)) return eLoadError;
  for (s32 r = 0; r < rings; ++r) {
    const ktArray<kTokenPath>& paths = m_setup.m_rings[r].m_paths;
    if (!m_modelAssets[r].setCount(paths.getCount())) return eLoadError;
    for (s32 i = 0; i < paths.getCount(); ++i)
      m_modelAssets[r][i] = assets != nullptr ? assets->loadModelAsynchronous(paths[i]) : nullptr;
  }
  return eAssetsLoading;
}

u8 kVisualElement::onAssetUpdateLoad() {
  for (const ktArray<kAssetModel*>& ring : m_modelAssets) {
    for (const kAssetModel* asset : ring) {
      if (asset == nullptr) continue;
      if (asset->getError() != kAssetBase::eAssetNoError) return eLoadError;
      if (asset->getLoadState() != kAssetBase::eAssetLoaded) return eAssetsLoading;
    }
  }
  return eAssetsLoaded;
}

u32 kVisualElement::getModelAssetCount(s32 ring) const {
  if (ring < 0 || ring >= m_modelAssets.getCount()) return 0;
  return static_cast<u32>(m_modelAssets[ring].getCount());
}

kModelData kVisualElement::getModelData(s32 ring, u32 index) const {
  if (index >= getModelAssetCount(ring)) return kModelData::invalidHandle();
  const kAssetModel* asset = m_modelAssets[ring][static_cast<s32>(index)];
  if (asset == nullptr || asset->getModelData() == 0) return kModelData::invalidHandle();
  return kModelData(reinterpret_cast<kABCModelData*>(asset->getModelData()));
}

void kVisualElement::releaseAssets() {
  kAssetSystem* assets = kAssetSystem::get();
  for (ktArray<kAssetModel*>& ring : m_modelAssets)
    for (kAssetModel* asset : ring)
      if (asset != nullptr && assets != nullptr) assets->returnAsset(*asset, false);
  m_modelAssets.clear();
}
