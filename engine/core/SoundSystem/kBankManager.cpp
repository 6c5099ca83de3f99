#include "engine/core/SoundSystem/kBankManager.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundBank.h"
#include "engine/core/SoundSystem/kWaveBank.h"

namespace {

void notifyUnload(kWaveBank& bank) {
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get()) hardware->onWaveBankUnload(bank);
}
void notifyUnload(kSoundBank&) {}

void notifyLoad(kWaveBank& bank) {
  if (kHardwareManagerBase* hardware = kHardwareManagerBase::get()) hardware->onWaveBankLoad(bank);
}
void notifyLoad(kSoundBank&) {}

// A map's storage goes once it is empty.
template <class Map>
void removeEntry(Map& map, typename Map::tPair* entry) {
  map.remove(entry);
  if (map.getCount() == 0) map.clear();
}

template <class Bank>
bool startLoad(ktArrayMap<kTokenPath, Bank*>& pending, const ktArrayMap<kTokenPath, Bank*>& registered,
               const kTokenPath& path, kABCHeap& heap) {
  if (registered.exists(path) || pending.exists(path)) return true;
  Bank* bank = new (heap) Bank();
  if (bank == nullptr) return true;
  bank->load(path);
  // Even a bank that failed at once waits for the update that drops it.
  if (pending.insert(path, bank) == nullptr) delete bank;
  return true;
}

template <class Bank>
void unload(ktArrayMap<kTokenPath, Bank*>& pending, ktArrayMap<kTokenPath, Bank*>& byPath,
            ktArrayMap<kToken, Bank*>& byName, const kTokenPath& path) {
  if (auto* entry = byPath.find(path); entry != byPath.end()) {
    Bank* bank = entry->data();
    notifyUnload(*bank);
    removeEntry(byPath, entry);
    // Whichever bank the name's entry points to: a second bank of a name takes the first's
    // entry with it.
    if (auto* named = byName.find(bank->getName()); named != byName.end()) removeEntry(byName, named);
    delete bank;
  } else if (auto* waiting = pending.find(path); waiting != pending.end()) {
    Bank* bank = waiting->data();
    removeEntry(pending, waiting);
    delete bank;
  }
}

template <class Bank>
void finishLoads(ktArrayMap<kTokenPath, Bank*>& pending, ktArrayMap<kTokenPath, Bank*>& byPath,
                 ktArrayMap<kToken, Bank*>& byName) {
  for (s32 i = 0; i < pending.getCount();) {
    Bank* bank = pending[i].data();
    if (bank->hasFailed()) {
      pending.removeAt(i);
      delete bank;
    } else if (bank->isLoaded()) {
      pending.removeAt(i);
      notifyLoad(*bank);
      const auto* registered = byPath.insert(bank->getPath(), bank);
      if (registered == nullptr || registered->data() != bank) {
        notifyUnload(*bank);
        delete bank;
        continue;
      }
      if (!byName.exists(bank->getName())) byName.insert(bank->getName(), bank);
    } else {
      ++i;
    }
  }
  if (pending.getCount() == 0) pending.clear();
}

template <class Map>
void deleteAll(Map& map) {
  for (auto& entry : map) {
    notifyUnload(*entry.data());
    delete entry.data();
  }
  map.clear();
}

}  // namespace

kBankManager::~kBankManager() {
  deleteAll(m_soundBanksByPath);
  deleteAll(m_waveBanksByPath);
  for (auto& entry : m_pendingSoundBanks) delete entry.data();
  for (auto& entry : m_pendingWaveBanks) delete entry.data();
  m_pendingSoundBanks.clear();
  m_pendingWaveBanks.clear();
  m_soundBanksByName.clear();
  m_waveBanksByName.clear();
}

bool kBankManager::loadWaveBank(const kTokenPath& path) {
  return startLoad(m_pendingWaveBanks, m_waveBanksByPath, path, kMemorySystem::whatHeap(this));
}

bool kBankManager::loadSoundBank(const kTokenPath& path) {
  return startLoad(m_pendingSoundBanks, m_soundBanksByPath, path, kMemorySystem::whatHeap(this));
}

void kBankManager::unloadWaveBank(const kTokenPath& path) {
  unload(m_pendingWaveBanks, m_waveBanksByPath, m_waveBanksByName, path);
}

void kBankManager::unloadSoundBank(const kTokenPath& path) {
  unload(m_pendingSoundBanks, m_soundBanksByPath, m_soundBanksByName, path);
}

void kBankManager::update() {
  finishLoads(m_pendingWaveBanks, m_waveBanksByPath, m_waveBanksByName);
  finishLoads(m_pendingSoundBanks, m_soundBanksByPath, m_soundBanksByName);
}

kSoundCue* kBankManager::getSoundCue(const kToken& cue) const {
  for (const auto& entry : m_soundBanksByName)
    if (kSoundCue* found = entry.data()->getCue(cue)) return found;
  return nullptr;
}

kSoundEffect* kBankManager::getSoundEffect(u32 index, const kToken& soundBank) const {
  const auto* entry = m_soundBanksByName.find(soundBank);
  return entry != m_soundBanksByName.end() ? entry->data()->getSound(index) : nullptr;
}

kSoundWave* kBankManager::getSoundWave(u32 index, const kToken& waveBank) const {
  const auto* entry = m_waveBanksByName.find(waveBank);
  return entry != m_waveBanksByName.end() ? entry->data()->getWave(index) : nullptr;
}
