#pragma once
// The single entry point of the sound engine: banks are loaded and unloaded by path, cues
// played by name and streams primed by path, each tracked by handle; volumes are in
// decibels (0 full level, -80 silence). A temporal system (ticked once a frame) and a
// worldable one (every world gets a sound component). It owns the hardware manager, the
// bank manager and the sound manager singletons, made in that order and destroyed in the
// reverse.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "platform/types.h"

class kSoundSystem : public kABCWorldableSystem, public kABCTemporalSystem, public ktSingleton<kSoundSystem> {
 public:
  // The component this system gives every world.
  typedef kSoundComponent tComponent;
  static constexpr float SILENT_DB = -80.0f;
  static const kToken SYSTEM_NAME;

  // Makes the three singletons, replacing any that exist.
  kSoundSystem();
  // Destroys the sound manager, the bank manager, then the hardware manager.
  ~kSoundSystem() override;
  kSoundSystem(const kSoundSystem&) = delete;
  kSoundSystem& operator=(const kSoundSystem&) = delete;

  kToken getName() const override { return SYSTEM_NAME; }
  // A new component for the world, from the heap that holds the system.
  kWorldComponent* createWorldComponent(kWorld& world) override;

  // False when the sound hardware cannot be started; the core systems then go on without.
  bool initialise();
  // Hardware start of update, bank loads, budget and cue/stream updates, hardware end of
  // update; never asks to quit.
  bool tick(float timeStep) override;
  // Stops every sound and every stream and flushes the hardware.
  virtual void stopAll();

  // Decibels of a linear gain: 20·log10(gain), -80 for a gain below the single-precision
  // epsilon or a result below -80.
  static float gainToDecibels(float gain);

  // Master levels; 0 dB or more is stored as 0 dB.
  void setMasterSoundVolume(float db);
  void setMasterStreamVolume(float db);
  float getMasterSoundVolume() const;
  float getMasterStreamVolume() const;

  // Banks by path with their extension ("XWB" wave banks, "XSB" sound banks). Loads always
  // report success; unloading first stops every playing cue (streams go on).
  bool loadWaveBank(const kTokenPath& path);
  void unloadWaveBank(const kTokenPath& path);
  bool loadSoundBank(const kTokenPath& path);
  void unloadSoundBank(const kTokenPath& path);
  bool cueExists(const kToken& cue) const;

  // Plays a cue of the loaded sound banks with no owner; -1 when the cue is unknown.
  virtual kSoundHandle playSound(const kToken& cue);
  virtual void stopSound(kSoundHandle sound);
  virtual keSoundState getSoundState(kSoundHandle sound) const;
  void setSoundVolume(kSoundHandle sound, float db);

  // Streams of Ogg Vorbis tracks: primed (-1 when the track cannot be), then started and
  // stopped; a handle the system does not know is ignored and reads as stopped.
  virtual kStreamHandle primeStream(const kTokenPath& track, bool loop, bool music, bool mono);
  virtual void startStream(kStreamHandle stream);
  virtual void stopStream(kStreamHandle stream);
  virtual keStreamState getStreamState(kStreamHandle stream) const;
  virtual void setStreamVolume(kStreamHandle stream, float db);

  // The 3-D listeners (one per player view). An index beyond the count is ignored.
  void setListenerCount(u32 count);
  void setListener(u32 index, const kVectorF3& position, const kVectorF3& forward, const kVectorF3& up);
  u32 getListenerCount() const;
  const kListener& getListener(u32 index) const;

  // A development trace of the cue and stream requests (null for none): told after each
  // request with its result, those of the facade and those of world sound instances, and when
  // a cue or stream starts playing. One for the program; the program that sets it prints it.
  typedef void (*tRequestTrace)(const kSoundRequest& request, void* context);
  static void setRequestTrace(tRequestTrace trace, void* context) {
    s_requestTrace = trace;
    s_requestTraceContext = context;
  }
  static bool isTracing() { return s_requestTrace != nullptr; }
  // The request as one line: "WHAT HANDLE [TRACK-OR-CUE] [DECIBELS dB] [owner N]
  // [at (X, Y, Z) listener (X, Y, Z) right (X, Y, Z) rolloff MIN-MAX xFACTOR]", WHAT one of "prime", "start", "stop", "volume", "play",
  // "stop-cue", "cue-starts" and "stream-starts".
  static kString describeRequest(const kSoundRequest& request);
  // Hands a request to the trace, if one is set.
  static void traceRequest(const kSoundRequest& request);

 protected:
  static void traceRequest(kSoundRequest::eWhat what, s32 handle, const char* name, float decibels);

 private:
  static inline tRequestTrace s_requestTrace = nullptr;
  static inline void* s_requestTraceContext = nullptr;
};
