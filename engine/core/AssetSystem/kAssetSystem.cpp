#include "engine/core/AssetSystem/kAssetSystem.h"

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetModel.h"
#include "engine/core/AssetSystem/kAssetSettings.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/AssetSystem/kAssetXml.h"
#include "engine/core/TaskSystem/kTaskSystem.h"

kAssetSystem::kAssetSystem() {
  m_levelLoads.reserve(4);
  kAssetSettings::destroy();
  kAssetSettings::set(new (kMemorySystem::whatHeap(this)) kAssetSettings());
}

kAssetSystem::~kAssetSystem() {
  m_manager.shutdown();
  kAssetSettings::destroy();
  m_settingsReferences.clear();
  m_levelLoads.clear();
  if (get() == this) set(nullptr);
}

bool kAssetSystem::tick(float timeStep) {
  if (m_tickable) m_manager.tick(timeStep);
  return false;
}

kAssetBlob* kAssetSystem::loadBlobAsynchronous(const kTokenPath& path) { return m_manager.load<kAssetBlob>(path, true); }
kAssetModel* kAssetSystem::loadModelAsynchronous(const kTokenPath& path) {
  return m_manager.load<kAssetModel>(path, true);
}
kAssetTexture* kAssetSystem::loadTextureAsynchronous(const kTokenPath& path) {
  return m_manager.load<kAssetTexture>(path, true);
}
kAssetXml* kAssetSystem::loadXMLAsynchronous(const kTokenPath& path) { return m_manager.load<kAssetXml>(path, true); }
kAssetBlob* kAssetSystem::loadBlobSynchronous(const kTokenPath& path) { return m_manager.load<kAssetBlob>(path, false); }
kAssetModel* kAssetSystem::loadModelSynchronous(const kTokenPath& path) {
  return m_manager.load<kAssetModel>(path, false);
}
kAssetTexture* kAssetSystem::loadTextureSynchronous(const kTokenPath& path) {
  return m_manager.load<kAssetTexture>(path, false);
}
kAssetXml* kAssetSystem::loadXMLSynchronous(const kTokenPath& path) { return m_manager.load<kAssetXml>(path, false); }

kAssetBase* kAssetSystem::loadAssetAsynchronous(const kTokenPath& path, kAssetBase::keAssetType type) {
  switch (type) {
    case kAssetBase::eAssetBlob: return loadBlobAsynchronous(path);
    case kAssetBase::eAssetModelAlias:
    case kAssetBase::eAssetModel: return loadModelAsynchronous(path);
    case kAssetBase::eAssetTexture: return loadTextureAsynchronous(path);
    case kAssetBase::eAssetXml: return loadXMLAsynchronous(path);
    default: return nullptr;
  }
}

void kAssetSystem::returnAsset(kAssetBase& asset, bool flushReleased) {
  m_manager.returnAsset(asset);
  if (flushReleased && m_tickable) m_manager.flush();
}

void kAssetSystem::flush() {
  if (m_tickable) m_manager.flush();
}

void kAssetSystem::startLevelLoad() {
  kTaskSystem* tasks = kTaskSystem::get();
  const tLevelLoad saved = {tasks != nullptr ? tasks->getTimeDivisor() : kTaskSystem::DEFAULT_TIME_DIVISOR,
                            m_manager.getCompletionsPerTick()};
  m_levelLoads.add(saved);
  if (tasks != nullptr) tasks->setTimeDivisor(kTaskSystem::LEVEL_LOAD_TIME_DIVISOR);
  m_manager.setCompletionsPerTick(kAssetManager::NO_LIMIT);
}

void kAssetSystem::endLevelLoad() {
  const s32 count = m_levelLoads.getCount();
  if (count == 0) return;  // unpaired: nothing to restore
  const tLevelLoad saved = m_levelLoads[count - 1];
  m_levelLoads.removeAt(count - 1);
  if (kTaskSystem* tasks = kTaskSystem::get()) tasks->setTimeDivisor(saved.timeDivisor);
  m_manager.setCompletionsPerTick(saved.completionsPerTick);
}

bool kAssetSystem::loadSettings(const kTokenPath& path) {
  auto it = m_settingsReferences.find(path);
  if (it != m_settingsReferences.end()) {
    ++(*it).data();
    return true;
  }
  m_settingsReferences.insert(path, 1);
  kAssetSettings* settings = kAssetSettings::get();
  return settings != nullptr && settings->load(path);
}

void kAssetSystem::unloadSettings(const kTokenPath& path) {
  auto it = m_settingsReferences.find(path);
  if (it == m_settingsReferences.end()) return;
  if ((*it).data() > 1) {
    --(*it).data();
    return;
  }
  m_settingsReferences.remove(it);
  if (kAssetSettings* settings = kAssetSettings::get()) settings->unload(path);
}
