#include "engine/core/VisualSystem/kWaterElement.h"

#include "engine/core/AssetSystem/kAssetModel.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/VisualSystem/kWaterInstance.h"

const kTypeInfo kWaterElement::s_typeinfo = {"kWaterElement", &kElement::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kWaterElement)

kWaterElement::~kWaterElement() { releaseAssets(); }

void kWaterElement::scribecall_onPostLoad(kScribe& scribe) {
  onPostLoad(scribe);
  addLoadState(eElementLoaded);
}

void kWaterElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  if (scribe.transcribeRevision("kWaterElement", 1, 1) != 1) return;
  scribe.transcribe("WaterSetup", m_setup);
}

kInstance* kWaterElement::createInstance(const kTransform& transform) {
  void* memory = kWaterInstance::alloc(kMemorySystem::getDefaultHeap(), "kWaterInstance");
  if (memory == nullptr) return nullptr;
  return ::new (memory) kWaterInstance(*this, transform, m_setup.m_radius, NEW_PROPERTIES);
}

u8 kWaterElement::onAssetLoad() {
  // A second request would otherwise lose the assets of the first.
  releaseAssets();
  kAssetSystem* assets = kAssetSystem::get();
  if (assets == nullptr) return eAssetsLoading;
  for (u32 slot = 0; slot < kWaterSetup::TEXTURE_PATHS; ++slot)
    m_textures[slot] = assets->loadTextureAsynchronous(m_setup.m_texturePaths[slot]);
  m_pModel = assets->loadModelAsynchronous(m_setup.m_modelPath);
  return eAssetsLoading;
}

u8 kWaterElement::onAssetUpdateLoad() {
  for (const kAssetTexture* texture : m_textures) {
    if (texture == nullptr || texture->getError() != kAssetBase::eAssetNoError) return eLoadError;
    if (texture->getLoadState() != kAssetBase::eAssetLoaded) return eAssetsLoading;
  }
  if (m_pModel == nullptr || m_pModel->getError() != kAssetBase::eAssetNoError) return eLoadError;
  return m_pModel->getLoadState() == kAssetBase::eAssetLoaded ? eAssetsLoaded : eAssetsLoading;
}

kModelData kWaterElement::getModelData() const {
  if (m_pModel == nullptr || m_pModel->getModelData() == 0) return kModelData::invalidHandle();
  return kModelData(reinterpret_cast<kABCModelData*>(m_pModel->getModelData()));
}

void kWaterElement::releaseAssets() {
  kAssetSystem* assets = kAssetSystem::get();
  for (kAssetTexture*& texture : m_textures) {
    if (texture != nullptr && assets != nullptr) assets->returnAsset(*texture, false);
    texture = nullptr;
  }
  if (m_pModel != nullptr && assets != nullptr) assets->returnAsset(*m_pModel, false);
  m_pModel = nullptr;
}
