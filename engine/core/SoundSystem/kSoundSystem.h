#pragma once
// The sound system: master volumes for sounds and music streams, in decibels (-80 is
// silent), a worldable system (sound components) and a temporal system that serves sounds
// and streams once a frame. Banks, cues and streams arrive with the sound subsystem; until
// then no cue is known and no stream can be primed.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "platform/types.h"

// A playing cue; -1 is none.
typedef s32 kSoundHandle;
// A primed stream; -1 is none.
typedef s32 kStreamHandle;

enum keSoundState : s32 {
  eSoundPending = 0,
  eSoundPlaying = 1,
  eSoundPlayingWithoutHardware = 2,
  // Also a handle the system does not know.
  eSoundStopped = 3,
};

enum keStreamState : s32 {
  eStreamPriming = 0,
  eStreamPrimed = 1,
  // Also while it stops.
  eStreamPlaying = 2,
  // Or a handle the system does not know.
  eStreamStopped = 3,
};

class kSoundSystem : public kABCWorldableSystem, public kABCTemporalSystem, public ktSingleton<kSoundSystem> {
 public:
  // The component this system gives every world.
  typedef kSoundComponent tComponent;
  static constexpr float SILENT_DB = -80.0f;

  kSoundSystem() = default;
  ~kSoundSystem() override = default;

  kToken getName() const override { return kToken("kSoundSystem"); }
  // A new component for the world, from the heap that holds the system.
  kWorldComponent* createWorldComponent(kWorld& world) override;

  // False when the sound hardware cannot be started; the core systems then go on without.
  bool initialise();
  bool tick(float timeStep) override;

  float getMasterSoundVolume() const { return m_masterSoundDb; }
  float getMasterStreamVolume() const { return m_masterStreamDb; }
  // Decibels of a linear gain: 20·log10(gain), -80 for a gain below the single-precision
  // epsilon or a result below -80.
  static float gainToDecibels(float gain);

  // Values below -80 dB are silent and kept as -80.
  void setMasterSoundVolume(float db);
  void setMasterStreamVolume(float db);

  // Frames served since initialise.
  u32 getTickCount() const { return m_ticks; }

  // Banks by path with their extension ("XWB" wave banks, "XSB" sound banks). Until the
  // sound subsystem reads them, a bank is a named entry counted once per load; an unload
  // drops one count and a bank not loaded is ignored.
  void loadWaveBank(const kTokenPath& path) { loadBank(m_waveBanks, path); }
  void loadSoundBank(const kTokenPath& path) { loadBank(m_soundBanks, path); }
  void unloadWaveBank(const kTokenPath& path) { unloadBank(m_waveBanks, path); }
  void unloadSoundBank(const kTokenPath& path) { unloadBank(m_soundBanks, path); }
  s32 getWaveBankLoadCount(const kTokenPath& path) const { return bankLoadCount(m_waveBanks, path); }
  s32 getSoundBankLoadCount(const kTokenPath& path) const { return bankLoadCount(m_soundBanks, path); }

  // Streams of Ogg Vorbis tracks: primed (a negative handle when the track cannot be), then
  // started and stopped; a handle the system does not know is ignored.
  virtual kStreamHandle primeStream(const kTokenPath& track, bool loop, bool music, bool mono);
  virtual void startStream(kStreamHandle stream);
  virtual void stopStream(kStreamHandle stream);
  virtual keStreamState getStreamState(kStreamHandle stream) const;
  virtual void setStreamVolume(kStreamHandle stream, float db);
  // Plays a cue of the loaded sound banks with no owner; -1 when the cue is unknown.
  virtual s32 playSound(const kToken& cue);
  // A handle the system does not know is ignored, and reads as stopped.
  virtual void stopSound(kSoundHandle sound);
  virtual keSoundState getSoundState(kSoundHandle sound) const;
  // Stops every sound and every stream.
  virtual void stopAll();

  // The 3-D listeners (one per player view).
  struct tListener {
    kVectorF3 position;
    kVectorF3 direction;
    kVectorF3 up;
  };
  void setListenerCount(u32 count);
  // An index beyond the listener count is ignored.
  void setListener(u32 index, const kVectorF3& position, const kVectorF3& direction, const kVectorF3& up);
  u32 getListenerCount() const { return static_cast<u32>(m_listeners.getCount()); }
  const tListener& getListener(u32 index) const { return m_listeners[static_cast<s32>(index)]; }

 private:
  struct tBank {
    kTokenPath path;
    s32 loads;
  };
  static void loadBank(ktArray<tBank>& banks, const kTokenPath& path);
  static void unloadBank(ktArray<tBank>& banks, const kTokenPath& path);
  static s32 bankLoadCount(const ktArray<tBank>& banks, const kTokenPath& path);

  ktArray<tBank> m_waveBanks;
  ktArray<tBank> m_soundBanks;
  ktArray<tListener> m_listeners;
  float m_masterSoundDb = 0.0f;
  float m_masterStreamDb = 0.0f;
  u32 m_ticks = 0;
};
