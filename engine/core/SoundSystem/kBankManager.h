#pragma once
// Loads and unloads sound banks and wave banks by path, finishes their loads once a frame
// and answers the lookups that turn names and indices into data. Loads are fire-and-forget:
// they always report success, a failed bank is deleted silently at the next update, and a
// cue cannot be found until its banks have been registered. Banks are registered by path
// and by name; when a name is taken, a later bank of that name is reachable by path only.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

class kSoundCue;
class kSoundEffect;
class kSoundWave;

class kWaveBank;
class kSoundBank;

class kBankManager : public ktSingleton<kBankManager> {
 public:
  typedef ktArrayMap<kTokenPath, kWaveBank*> tWaveBanksByPath;
  typedef ktArrayMap<kToken, kWaveBank*> tWaveBanksByName;
  typedef ktArrayMap<kTokenPath, kSoundBank*> tSoundBanksByPath;
  typedef ktArrayMap<kToken, kSoundBank*> tSoundBanksByName;

  kBankManager() = default;
  // Deletes the registered sound banks, the registered wave banks, then the pending ones.
  virtual ~kBankManager();
  kBankManager(const kBankManager&) = delete;
  kBankManager& operator=(const kBankManager&) = delete;

  // Always true; a path loaded or loading already is left as it is.
  virtual bool loadWaveBank(const kTokenPath& path);
  virtual bool loadSoundBank(const kTokenPath& path);
  // A path neither loaded nor loading is ignored; one still loading is abandoned.
  virtual void unloadWaveBank(const kTokenPath& path);
  virtual void unloadSoundBank(const kTokenPath& path);
  // Registers the banks whose loads have finished, wave banks first; drops the failed ones.
  virtual void update();

  // The cue from the first sound bank in name order that has it; null when none has.
  virtual kSoundCue* getSoundCue(const kToken& cue) const;
  virtual kSoundEffect* getSoundEffect(u32 index, const kToken& soundBank) const;
  virtual kSoundWave* getSoundWave(u32 index, const kToken& waveBank) const;

  const tWaveBanksByPath& getPendingWaveBanks() const { return m_pendingWaveBanks; }
  const tWaveBanksByPath& getWaveBanks() const { return m_waveBanksByPath; }
  const tWaveBanksByName& getWaveBanksByName() const { return m_waveBanksByName; }
  const tSoundBanksByPath& getPendingSoundBanks() const { return m_pendingSoundBanks; }
  const tSoundBanksByPath& getSoundBanks() const { return m_soundBanksByPath; }
  const tSoundBanksByName& getSoundBanksByName() const { return m_soundBanksByName; }

 private:
  tWaveBanksByPath m_pendingWaveBanks;
  tWaveBanksByPath m_waveBanksByPath;
  tWaveBanksByName m_waveBanksByName;
  tSoundBanksByPath m_pendingSoundBanks;
  tSoundBanksByPath m_soundBanksByPath;
  tSoundBanksByName m_soundBanksByName;
};
