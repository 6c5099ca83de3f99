#include "engine/framework/TextPakSystem/kTextPakConsole.h"

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "platform/os/os.h"

const char* const kTextPakConsole::LOAD_FAILED_MESSAGE = "ERROR: Unable to load the file ";

kTextPakConsole::kTextPakConsole(const kTokenPath& path, const kString& directory, const kString& name)
    : kTextPak(path, directory, name), m_pBlob(nullptr) {}

kTextPakConsole::~kTextPakConsole() {
  kAssetSystem* assets = kAssetSystem::get();
  if (m_pBlob != nullptr && assets != nullptr) assets->returnAsset(*m_pBlob, false);
}

bool kTextPakConsole::load(bool synchronous) {
  kAssetSystem* assets = kAssetSystem::get();
  if (assets == nullptr) return false;
  if (m_pBlob != nullptr) {
    // A load already pending is given back before another starts.
    assets->returnAsset(*m_pBlob, false);
    m_pBlob = nullptr;
  }
  m_pBlob = synchronous ? assets->loadBlobSynchronous(getPath()) : assets->loadBlobAsynchronous(getPath());
  return m_pBlob != nullptr;
}

bool kTextPakConsole::isLoaded() {
  if (loadedFlag()) return true;
  if (m_pBlob == nullptr) return false;
  kAssetSystem* assets = kAssetSystem::get();
  if (m_pBlob->getLoadState() == kAssetBase::eAssetLoaded) {
    readArchive(static_cast<s32>(m_pBlob->getLength()), m_pBlob->getData());
  } else if (m_pBlob->getError() != kAssetBase::eAssetNoError) {
    const kString message = kString(LOAD_FAILED_MESSAGE) + getPath().asString('\\');
    OSReport("%s\n", message.str());
    unload();
    markLoaded();
    markFailed();
  } else {
    return false;
  }
  if (assets != nullptr) assets->returnAsset(*m_pBlob, false);
  m_pBlob = nullptr;
  return true;
}
