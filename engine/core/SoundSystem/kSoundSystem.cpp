#include "engine/core/SoundSystem/kSoundSystem.h"

bool kSoundSystem::initialise() {
  m_ticks = 0;
  return true;
}

bool kSoundSystem::tick(float) {
  ++m_ticks;
  return false;
}

void kSoundSystem::setMasterSoundVolume(float db) { m_masterSoundDb = db < SILENT_DB ? SILENT_DB : db; }

void kSoundSystem::setMasterStreamVolume(float db) { m_masterStreamDb = db < SILENT_DB ? SILENT_DB : db; }
