#include "engine/core/SoundSystem/kBankManager.h"

bool kBankManager::loadWaveBank(const kTokenPath&) { return true; }

bool kBankManager::loadSoundBank(const kTokenPath&) { return true; }

void kBankManager::unloadWaveBank(const kTokenPath&) {}

void kBankManager::unloadSoundBank(const kTokenPath&) {}

void kBankManager::update() {}

kSoundCue* kBankManager::getSoundCue(const kToken&) const { return nullptr; }

kSoundEffect* kBankManager::getSoundEffect(u32, const kToken&) const { return nullptr; }

kSoundWave* kBankManager::getSoundWave(u32, const kToken&) const { return nullptr; }
