#include "engine/core/VideoSystem/kVideoSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VideoSystem/kVideoHardwareManagerWii.h"

namespace {
kVideoHardwareManagerBase* videoManager() { return ktSingleton<kVideoHardwareManagerBase>::get(); }
}  // namespace

kVideoSystem::kVideoSystem() {
  ktSingleton<kVideoHardwareManagerBase>::destroy();
  m_pManager = new (kMemorySystem::getDefaultHeap()) kVideoHardwareManagerWii();
  ktSingleton<kVideoHardwareManagerBase>::set(m_pManager);
}

kVideoSystem::~kVideoSystem() {
  if (videoManager() == m_pManager) ktSingleton<kVideoHardwareManagerBase>::destroy();
  m_pManager = nullptr;
}

bool kVideoSystem::initialise() {
  kVideoHardwareManagerBase* manager = videoManager();
  return manager == nullptr || manager->initialise();
}

void kVideoSystem::setMasterVolume(float db) {
  m_masterDb = db < SILENT_DB ? SILENT_DB : db;
  if (kVideoHardwareManagerBase* manager = videoManager()) manager->setMasterVolume(m_masterDb);
}

kVideoStreamHandle kVideoSystem::playStream(const kTokenPath& path, bool loop) {
  kVideoHardwareManagerBase* manager = videoManager();
  return manager != nullptr ? manager->playStream(path, loop) : -1;
}

s32 kVideoSystem::getStreamState(kVideoStreamHandle handle) const {
  const kVideoHardwareManagerBase* manager = videoManager();
  return manager != nullptr ? manager->getStreamState(handle) : STREAM_DONE;
}

void kVideoSystem::stopStream(kVideoStreamHandle handle) {
  if (kVideoHardwareManagerBase* manager = videoManager()) manager->stopStream(handle);
}

void kVideoSystem::render() {
  if (kVideoHardwareManagerBase* manager = videoManager()) manager->render();
}
