#include "engine/core/SoundSystem/kSoundSystem.h"

#include <cmath>

#include "engine/core/Math/kMath.h"

bool kSoundSystem::initialise() {
  m_ticks = 0;
  return true;
}

bool kSoundSystem::tick(float) {
  ++m_ticks;
  return false;
}

float kSoundSystem::gainToDecibels(float gain) {
  if (!(gain >= kMath::K_EPSILON)) return SILENT_DB;
  const float db = 20.0f * std::log10(gain);
  return db < SILENT_DB ? SILENT_DB : db;
}

void kSoundSystem::setMasterSoundVolume(float db) { m_masterSoundDb = db < SILENT_DB ? SILENT_DB : db; }

void kSoundSystem::setMasterStreamVolume(float db) { m_masterStreamDb = db < SILENT_DB ? SILENT_DB : db; }

void kSoundSystem::loadBank(ktArray<tBank>& banks, const kTokenPath& path) {
  for (tBank& bank : banks) {
    if (bank.path == path) {
      ++bank.loads;
      return;
    }
  }
  banks.add(tBank{path, 1});
}

void kSoundSystem::unloadBank(ktArray<tBank>& banks, const kTokenPath& path) {
  for (s32 i = 0; i < banks.getCount(); ++i) {
    if (!(banks[i].path == path)) continue;
    if (--banks[i].loads <= 0) banks.removeAt(i);
    return;
  }
}

s32 kSoundSystem::bankLoadCount(const ktArray<tBank>& banks, const kTokenPath& path) {
  for (const tBank& bank : banks)
    if (bank.path == path) return bank.loads;
  return 0;
}

void kSoundSystem::setListenerCount(u32 count) {
  if (count > 0x7FFFFFFFu || !m_listeners.setCount(static_cast<s32>(count))) m_listeners.clear();
}

void kSoundSystem::setListener(u32 index, const kVectorF3& position, const kVectorF3& direction, const kVectorF3& up) {
  if (index >= getListenerCount()) return;
  tListener& listener = m_listeners[static_cast<s32>(index)];
  listener.position = position;
  listener.direction = direction;
  listener.up = up;
}

kStreamHandle kSoundSystem::primeStream(const kTokenPath&, bool, bool, bool) { return -1; }

void kSoundSystem::startStream(kStreamHandle) {}

void kSoundSystem::stopStream(kStreamHandle) {}

keStreamState kSoundSystem::getStreamState(kStreamHandle) const { return eStreamStopped; }

void kSoundSystem::setStreamVolume(kStreamHandle, float) {}

s32 kSoundSystem::playSound(const kToken&) { return -1; }

void kSoundSystem::stopSound(kSoundHandle) {}

keSoundState kSoundSystem::getSoundState(kSoundHandle) const { return eSoundStopped; }

void kSoundSystem::stopAll() {}
