#include "engine/core/AnimationSystem/kAnimatedData.h"

#include "engine/core/FileSystem/kFileSystem.h"

namespace {

bool animFileExists(const kTokenPath& path) {
  kFileSystem* files = kFileSystem::get();
  return files != nullptr && !path.isEmpty() && files->exists(path);
}

}  // namespace

kAnimatedData::kAnimatedData(const kAnimationTemplate& animationTemplate)
    : m_template(animationTemplate), m_pModelData(nullptr), m_loadCount(0), m_radius(0.0f), m_maxRing(0),
      m_radiusSet(false), m_maxRingSet(false), m_synchronous(false), m_loading(false), m_loaded(false), m_errors(false) {}

kAnimatedData::~kAnimatedData() {
  unload();
  // Still held by other loads: nothing may outlive the data it belongs to.
  destroyRuntime();
}

void kAnimatedData::load(bool synchronous) {
  ++m_loadCount;
  if (m_loading || m_loaded) return;
  // A retry after a failure starts from nothing rather than from the failed attempt's parts.
  destroyRuntime();
  m_synchronous = synchronous;
  m_loading = true;
  m_errors = false;
  if (!m_template.getPath().isEmpty() && m_template.getData() == nullptr) {
    m_template.load(synchronous);
    return;
  }
  if (!parseTemplate()) takeError(true);
}

void kAnimatedData::unload() {
  if (m_loadCount == 0) return;
  if (--m_loadCount != 0) return;
  m_loading = false;
  m_loaded = false;
  if (!m_template.getPath().isEmpty()) m_template.unload();
  destroyRuntime();
}

void kAnimatedData::takeError(bool error) {
  if (!error) return;
  m_errors = true;
  m_loading = false;
  m_loaded = false;
}

bool kAnimatedData::isLoaded() {
  if (m_loaded) return true;
  if (m_errors || !m_loading) return false;
  if (m_pModelData == nullptr) {
    if (!m_template.isLoaded()) {
      takeError(m_template.hasErrors());
      return false;
    }
    if (!parseTemplate()) {
      takeError(true);
      return false;
    }
    if (!m_template.getPath().isEmpty()) m_template.unload();
  }
  if (!m_pModelData->isLoaded()) {
    takeError(m_pModelData->hasErrors());
    return false;
  }
  for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
    kAnimationData* clip = it->data();
    if (!clip->isLoaded()) {
      takeError(clip->hasFailed());
      return false;
    }
  }
  for (auto it = m_swaps.begin(); it != m_swaps.end(); ++it) {
    kTextureSwapData* swap = it->data();
    if (!swap->isLoaded()) {
      takeError(swap->hasErrors());
      return false;
    }
  }
  m_loaded = true;
  m_loading = false;
  return true;
}

bool kAnimatedData::parseTemplate() {
  const kAnimationTemplateData* data = m_template.getData();
  if (data == nullptr) return false;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  if (!data->m_meshPath.isEmpty()) {
    if (animFileExists(data->m_modelPath) && animFileExists(data->m_meshPath))
      m_pModelData = new (heap) kAnimationModelData(data->m_modelPath, data->m_meshPath);
  } else if (animFileExists(data->m_modelPath)) {
    m_pModelData = new (heap) kAnimationModelData(data->m_modelPath);
  }
  if (m_pModelData == nullptr) return false;
  for (const auto& animation : data->m_animations) {
    if (m_animations.exists(animation.name) || !animFileExists(animation.file)) continue;
    kAnimationData* clip = new (heap) kAnimationData(animation.file);
    if (clip == nullptr) return false;
    if (m_animations.insert(animation.name, clip) == m_animations.end()) {
      delete clip;
      return false;
    }
  }
  auto swapSet = [&](const kToken& name) -> kTextureSwapData* {
    auto found = m_swaps.find(name);
    if (found != m_swaps.end()) return found->data();
    kTextureSwapData* created = new (heap) kTextureSwapData();
    if (created != nullptr && m_swaps.insert(name, created) == m_swaps.end()) {
      delete created;
      created = nullptr;
    }
    return created;
  };
  for (const auto& restore : data->m_restores) {
    kTextureSwapData* set = swapSet(restore.name);
    if (set == nullptr) return false;
    set->addTextureRestore(restore.map, restore.geometry);
  }
  for (const auto& swap : data->m_swaps) {
    if (!animFileExists(swap.texture)) continue;
    kTextureSwapData* set = swapSet(swap.name);
    if (set == nullptr) return false;
    set->addTextureSwap(swap.map, swap.geometry, swap.texture);
  }
  m_radiusSet = data->m_radiusSet;
  m_maxRingSet = data->m_maxRingSet;
  if (m_radiusSet) m_radius = data->m_radius;
  if (m_maxRingSet) m_maxRing = data->m_maxRing;
  m_pModelData->load(m_synchronous);
  for (auto it = m_animations.begin(); it != m_animations.end(); ++it) it->data()->load(m_synchronous);
  for (auto it = m_swaps.begin(); it != m_swaps.end(); ++it) it->data()->load(m_synchronous);
  return true;
}

void kAnimatedData::destroyRuntime() {
  delete m_pModelData;
  m_pModelData = nullptr;
  for (auto it = m_animations.begin(); it != m_animations.end(); ++it) delete it->data();
  m_animations.clear();
  for (auto it = m_swaps.begin(); it != m_swaps.end(); ++it) delete it->data();
  m_swaps.clear();
}

kAnimationData* kAnimatedData::getAnimation(const kToken& name) const {
  auto found = m_animations.find(name);
  return found != m_animations.end() ? found->data() : nullptr;
}

kTextureSwapData* kAnimatedData::getTextureSwap(const kToken& name) const {
  auto found = m_swaps.find(name);
  return found != m_swaps.end() ? found->data() : nullptr;
}
