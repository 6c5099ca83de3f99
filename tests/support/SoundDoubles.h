#pragma once
// Test doubles of the sound engine's data and objects: a bank manager that records its
// calls and knows the cues a test gives it, cues with a chosen number of tracks, sounds a
// test can end, and streams a test moves through their states. Every double writes its
// calls into one shared log.
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/SoundSystem/kSoundSystem.h"

namespace soundtest {

inline std::vector<std::string>& soundLog() {
  static std::vector<std::string> log;
  return log;
}

inline std::string text(const kTokenPath& path) { return path.asString('/').str(); }

class TestEffect : public kSoundEffect {
 public:
  explicit TestEffect(s32 tracks) {
    m_tracks.setCount(tracks);
    for (kSoundTrack& track : m_tracks) addTrack(track);
  }

 private:
  ktArray<kSoundTrack> m_tracks;
};

// A cue of one sound with the given number of tracks; picks nothing when told.
class TestCue : public kSoundCue {
 public:
  explicit TestCue(s32 tracks, bool picks = true) : m_effect(tracks), m_picks(picks) {}
  kSoundEffect* getVariedSound() override { return m_picks ? &m_effect : nullptr; }

 private:
  TestEffect m_effect;
  bool m_picks;
};

// Loads and unloads are logged; as in the real manager a path is loaded once however often
// it is asked for, one unload removes it and unloading a path not loaded does nothing. Cues
// are the ones added by name.
class RecordingBankManager : public kBankManager {
 public:
  ~RecordingBankManager() override { soundLog().push_back("delete bank manager"); }

  bool loadWaveBank(const kTokenPath& path) override { return note("load wave bank ", path, 1); }
  bool loadSoundBank(const kTokenPath& path) override { return note("load sound bank ", path, 1); }
  void unloadWaveBank(const kTokenPath& path) override { note("unload wave bank ", path, 0); }
  void unloadSoundBank(const kTokenPath& path) override { note("unload sound bank ", path, 0); }
  void update() override { soundLog().push_back("bank update"); }
  kSoundCue* getSoundCue(const kToken& cue) const override {
    auto found = cues.find(cue.str());
    return found != cues.end() ? found->second : nullptr;
  }

  // 1 while the path is loaded, else 0.
  s32 loads(const char* path) const {
    auto found = counts.find(path);
    return found != counts.end() ? found->second : 0;
  }

  std::map<std::string, kSoundCue*> cues;
  std::map<std::string, s32> counts;

 private:
  bool note(const char* what, const kTokenPath& path, s32 loaded) {
    soundLog().push_back(what + text(path));
    counts[text(path)] = loaded;
    return true;
  }
};

// Plays until the test ends it; logs its end and whether the bank and hardware managers
// were still there when it was deleted.
class TestSound : public kSound {
 public:
  ~TestSound() override {
    soundLog().push_back(std::string("delete sound") + (kBankManager::get() ? " banks" : "") +
                         (kHardwareManagerBase::get() ? " hardware" : ""));
  }
  bool update(float time) override {
    soundLog().push_back("sound update");
    // The engine's sound ends its tracks after one frame; this one holds them until told.
    if (!ended) return getState() == eStopped && kSound::update(time);
    stop();
    return true;
  }
  bool ended = false;
};

// Own states are set by the test; the path "MISSING" cannot be opened. A stop with a
// restart pending goes back to the open state, as a stream starting over from the top.
class TestStream : public kVorbisStream {
 public:
  ~TestStream() override { soundLog().push_back("delete stream " + text(getPath())); }
  bool initialise(const kStreamDesc& desc, kOwnerHandle owner) override {
    kStreamBase::initialise(desc, owner);
    if (text(desc.path) == "MISSING") return false;
    m_state = eOpen;
    return true;
  }
  void prime() override { m_state = ePriming; }
  void start() override { m_state = ePlaying; }
  void update() override {}
  void stop() override {
    ++stops;
    if (testFlag(eRestartPending)) {
      m_flags = static_cast<u8>(m_flags & ~eRestartPending);
      m_state = eOpen;
      return;
    }
    giveBackHardwareStream();
    m_state = eStoppedState;
  }
  void kill() override {
    soundLog().push_back("kill stream " + text(getPath()));
    giveBackHardwareStream();
    m_state = eStoppedState;
  }
  void setState(s32 state) { m_state = state; }

  s32 stops = 0;
};

class TestSoundManager : public kSoundManager {
 protected:
  kSound* newSound() override { return new TestSound(); }
  kVorbisStream* newStream() override { return new TestStream(); }
};

// A started sound facade over these doubles, its banks knowing the cues "GRIND" and "SLIDE"
// (a test may add more to banks->cues).
class SoundRig {
 public:
  SoundRig() {
    system = new kSoundSystem();
    system->initialise();
    ktSingleton<kSoundSystem>::set(system);
    banks = new RecordingBankManager();
    kBankManager::destroy();
    kBankManager::set(banks);
    kSoundManager::destroy();
    kSoundManager::set(new TestSoundManager());
    banks->cues = {{"GRIND", &grind}, {"SLIDE", &slide}};
  }
  ~SoundRig() {
    ktSingleton<kSoundSystem>::set(nullptr);
    delete system;
  }
  SoundRig(const SoundRig&) = delete;
  SoundRig& operator=(const SoundRig&) = delete;

  // The decibels the sound was last set to; NaN for a sound that is not there.
  static float volumeOf(kSoundHandle handle) {
    kSound* sound = kSoundManager::get() != nullptr ? kSoundManager::get()->findSound(handle) : nullptr;
    return sound != nullptr ? sound->getVolume() : std::numeric_limits<float>::quiet_NaN();
  }

  kSoundSystem* system = nullptr;
  RecordingBankManager* banks = nullptr;
  TestCue grind{1}, slide{1};
};

}  // namespace soundtest
