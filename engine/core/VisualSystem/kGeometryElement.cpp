#include "engine/core/VisualSystem/kGeometryElement.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "platform/os/os.h"

const kTypeInfo kGeometryElement::s_typeinfo = {"kGeometryElement", &kElement::s_typeinfo};

kGeometryElement::~kGeometryElement() { releaseAssets(); }

void kGeometryElement::scribecall_onPostLoad(kScribe& scribe) {
  onPostLoad(scribe);
  addLoadState(eElementLoaded);
}

void kGeometryElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  const s32 revision = scribe.transcribeRevision("kGeometryElement", 2, 1);
  if (revision == 1 || revision == 2) transcribe(scribe, revision);
}

void kGeometryElement::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("GeometrySetup", m_setup);
  if (revision == 1 && scribe.loading()) {
    kToken memoryGroup;
    scribe.transcribe("MemoryGroup", memoryGroup);
  }
}

void kGeometryElement::loadElement(const kGeometrySetup& setup) {
  m_setup = setup;
  addLoadState(eElementLoaded);
}

kInstance* kGeometryElement::createInstance(const kTransform& transform) {
  void* memory = kGeometryInstance::alloc(kMemorySystem::getDefaultHeap(), "kGeometryInstance");
  if (memory == nullptr) return nullptr;
  return ::new (memory) kGeometryInstance(*this, transform, m_setup.getRadius(), NEW_PROPERTIES);
}

u8 kGeometryElement::onAssetLoad() {
  kAssetSystem* assets = kAssetSystem::get();
  for (u32 slot = 0; slot < kGeometrySetup::TEXTURE_MAPS; ++slot) {
    const kTokenPath& path = m_setup.getTexturePath(slot);
    if (assets != nullptr && !path.isEmpty() && m_textures[slot] == nullptr)
      m_textures[slot] = assets->loadTextureAsynchronous(path);
  }
  return eAssetsLoading;
}

u8 kGeometryElement::onAssetUpdateLoad() {
  for (const kAssetTexture* texture : m_textures) {
    if (texture == nullptr) continue;
    if (texture->getError() != kAssetBase::eAssetNoError) return eLoadError;
    if (texture->getLoadState() != kAssetBase::eAssetLoaded) return eAssetsLoading;
  }
  return eAssetsLoaded;
}

kModelData kGeometryElement::retrieveModelData() {
  if (m_setup.isDynamic()) return createModelData();
  if (!m_modelData.isValid()) m_modelData = createModelData();
  return m_modelData;
}

void kGeometryElement::returnModelData(const kModelData& data) {
  if (m_setup.isDynamic()) kRenderer::get().destroyModelData(data);
}

kModelData kGeometryElement::createModelData() {
  kString why;
  if (!m_setup.validate(why)) {
    OSReport("geometry: no model data for a setup whose %s\n", why.str());
    return kModelData::invalidHandle();
  }
  const kModelData data = kRenderer::get().createModelData(m_setup);
  if (!data.isValid()) return data;
  data.lock();
  data.setVertices(m_setup.getVertices());
  data.setTriangles(m_setup.getTriangles());
  data.setColours(m_setup.getColours());
  for (s32 set = 0; set < m_setup.getUVSets().getCount(); ++set)
    data.setUVCoords(static_cast<u32>(set), m_setup.getUVSets()[set]);
  for (u32 slot = 0; slot < kGeometrySetup::TEXTURE_MAPS; ++slot) {
    const kAssetTexture* texture = m_textures[slot];
    if (texture == nullptr || texture->getTextureData() == 0) continue;
    data.setTextureMap(kTextureData(reinterpret_cast<kABCTextureData*>(texture->getTextureData())),
                       static_cast<keTextureMap>(slot), m_setup.getTextureFlags(slot));
  }
  data.unlock(true);
  return data;
}

void kGeometryElement::releaseAssets() {
  if (!m_setup.isDynamic() && m_modelData.isValid()) {
    kRenderer::get().destroyModelData(m_modelData);
    m_modelData = kModelData::invalidHandle();
  }
  kAssetSystem* assets = kAssetSystem::get();
  for (kAssetTexture*& texture : m_textures) {
    if (texture != nullptr && assets != nullptr) assets->returnAsset(*texture, false);
    texture = nullptr;
  }
}
