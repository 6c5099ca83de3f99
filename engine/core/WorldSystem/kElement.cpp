#include "engine/core/WorldSystem/kElement.h"

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

const kTypeInfo kElement::s_typeinfo = {"kElement", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kElement)

kElement::kElement() : m_pComponent(nullptr), m_assetReferences(0), m_loadState(0u), m_registeredForSaving(true) {}

kElement::kElement(kWorldComponent& component)
    : m_pComponent(&component), m_assetReferences(0), m_loadState(0u), m_registeredForSaving(true) {
  if (kSceneDatabase* database = getSceneDatabase()) database->insertElement(*this);
}

kElement::~kElement() { kSceneDatabase::tElementList::remove(this); }

kSceneDatabase* kElement::getSceneDatabase() const {
  kWorld* world = m_pComponent != nullptr ? m_pComponent->getWorld() : nullptr;
  return world != nullptr ? &world->getSceneDatabase() : nullptr;
}

void kElement::scribecall_onPostLoad(kScribe& scribe) { onPostLoad(scribe); }

void kElement::onPostLoad(kScribe&) {
  // An element whose component did not resolve stays with the archive's owner, which
  // deletes it (see kWorld).
  if (kSceneDatabase* database = getSceneDatabase()) database->insertElement(*this);
}

void kElement::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kElement", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kElement::transcribe(kScribe& scribe, s32) { scribe.transcribeReference("Component", m_pComponent); }

void kElement::preloadAssets() {
  if (kSceneDatabase* database = getSceneDatabase()) database->preloadElement(*this);
}

void kElement::unPreloadAssets() {
  if (kSceneDatabase* database = getSceneDatabase()) database->unPreloadElement(*this);
}

void kElement::destroy() {
  if (kSceneDatabase* database = getSceneDatabase()) database->destroyElement(*this);
}

bool kElement::isElementLoaded() {
  if ((m_loadState & eElementLoading) != 0u) {
    addLoadState(onElementUpdateLoad());
    if ((m_loadState & (eElementLoaded | eLoadError)) != 0u) m_loadState &= static_cast<u8>(~eElementLoading);
  }
  return (m_loadState & eElementLoaded) != 0u;
}

void kElement::loadAssets() {
  ++m_assetReferences;
  if ((m_loadState & eLoadError) != 0u || m_assetReferences != 1) return;
  if ((m_loadState & eElementLoaded) != 0u) {
    addLoadState(onAssetLoad());
    if ((m_loadState & eAssetsLoading) != 0u) {
      if (kSceneDatabase* database = getSceneDatabase()) database->submitLoadingTransaction(*this);
    }
  } else {
    addLoadState(eAssetsLoading | eAssetLoadDeferred);
  }
}

bool kElement::areAssetsLoaded() {
  if ((m_loadState & eAssetLoadDeferred) != 0u) {
    if ((m_loadState & eElementLoaded) != 0u) {
      // The deferral's loading bit is replaced by what the hook reports.
      m_loadState &= static_cast<u8>(~(eAssetLoadDeferred | eAssetsLoading));
      addLoadState(onAssetLoad());
      if ((m_loadState & eAssetsLoading) != 0u) {
        if (kSceneDatabase* database = getSceneDatabase()) database->submitLoadingTransaction(*this);
      }
    }
    return false;
  }
  if ((m_loadState & eAssetsLoaded) != 0u) return true;
  if ((m_loadState & eAssetsLoading) != 0u) {
    addLoadState(onAssetUpdateLoad());
    if ((m_loadState & (eAssetsLoaded | eLoadError)) != 0u) m_loadState &= static_cast<u8>(~eAssetsLoading);
  }
  return (m_loadState & eAssetsLoaded) != 0u;
}

bool kElement::unloadAssets() {
  // An unmatched unload has nothing to give back.
  if (m_assetReferences <= 0) return true;
  --m_assetReferences;
  if ((m_loadState & eLoadError) != 0u) return true;
  if (m_assetReferences != 0) return false;
  if ((m_loadState & eAssetLoadDeferred) != 0u) {
    m_loadState &= static_cast<u8>(~(eAssetLoadDeferred | eAssetsLoading));
    return true;
  }
  onAssetUnload();
  if (kSceneDatabase* database = getSceneDatabase()) database->submitUnloadingTransaction(*this);
  m_loadState &= static_cast<u8>(~(eAssetsLoaded | eAssetsLoading));
  return true;
}
