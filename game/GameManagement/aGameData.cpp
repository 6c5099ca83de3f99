#include "game/GameManagement/aGameData.h"

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "game/GameManagement/aSaveTransfer.h"

namespace {

float clampGain(float gain) {
  if (!(gain > 0.0f)) return 0.0f;
  return gain > 1.0f ? 1.0f : gain;
}

}  // namespace

aGameData::aGameData()
    : m_pGamePlayEventRecorder(nullptr),
      m_soundVolume(DEFAULT_SOUND_VOLUME),
      m_musicVolume(DEFAULT_MUSIC_VOLUME),
      m_invertX(false),
      m_invertY(false),
      m_useRumble(true) {
  setSoundVolumeFloat(m_soundVolume);
  setMusicVolumeFloat(m_musicVolume);
}

void aGameData::setSoundVolumeFloat(float volume) {
  m_soundVolume = clampGain(volume);
  if (kSoundSystem* sound = kSoundSystem::get()) sound->setMasterSoundVolume(kSoundSystem::gainToDecibels(m_soundVolume));
}

void aGameData::setMusicVolumeFloat(float volume) {
  m_musicVolume = clampGain(volume);
  if (kSoundSystem* sound = kSoundSystem::get())
    sound->setMasterStreamVolume(kSoundSystem::gainToDecibels(m_musicVolume));
  if (kVideoSystem* video = kVideoSystem::get())
    video->setMasterVolume(kSoundSystem::gainToDecibels(clampGain(2.0f * m_musicVolume)));
}

void aGameData::setCurrentLevel(const kToken& level) {
  m_currentLevel = level;
  m_collectiblePickupManager.setCurrentLevel(level);
}

void aGameData::resetAll() {
  m_currentLevel = kToken();
  m_collectiblePickupManager.resetAll();
}

bool aGameData::saveGameData(kSink& sink, u32 size) {
  if (!sink.isWriting()) return loadGameData(sink, size);
  return m_collectiblePickupManager.saveData(sink, size) && transferOptions(sink);
}

bool aGameData::loadGameData(kSink& sink, u32 size) {
  return m_collectiblePickupManager.loadData(sink, size) && transferOptions(sink);
}

bool aGameData::transferOptions(kSink& sink) {
  return aSaveTransfer::transfer(sink, m_invertX) && aSaveTransfer::transfer(sink, m_invertY) &&
         aSaveTransfer::transfer(sink, m_useRumble);
}
