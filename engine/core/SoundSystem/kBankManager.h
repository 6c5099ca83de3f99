#pragma once
// Loads and unloads sound banks and wave banks by path, finishes their loads once a frame
// and turns cue names into cues. Loads are fire-and-forget: they always report success and
// a cue cannot be found until its banks have arrived. Bank files arrive with the sound
// data issue; until then no bank ever registers and every cue lookup finds nothing.
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

class kToken;
class kTokenPath;
class kSoundCue;
class kSoundEffect;
class kSoundWave;

class kWaveBank;
class kSoundBank;

class kBankManager : public ktSingleton<kBankManager> {
 public:
  kBankManager() = default;
  virtual ~kBankManager() = default;
  kBankManager(const kBankManager&) = delete;
  kBankManager& operator=(const kBankManager&) = delete;

  // Always true.
  virtual bool loadWaveBank(const kTokenPath& path);
  virtual bool loadSoundBank(const kTokenPath& path);
  // A path neither loaded nor loading is ignored.
  virtual void unloadWaveBank(const kTokenPath& path);
  virtual void unloadSoundBank(const kTokenPath& path);
  // Registers the banks whose loads have finished; drops the failed ones.
  virtual void update();

  // Null when no registered sound bank has the cue.
  virtual kSoundCue* getSoundCue(const kToken& cue) const;
  virtual kSoundEffect* getSoundEffect(u32 index, const kToken& soundBank) const;
  virtual kSoundWave* getSoundWave(u32 index, const kToken& waveBank) const;
};
