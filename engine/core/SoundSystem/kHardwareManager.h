#pragma once
// The sound engine's view of the audio hardware: the pools of hardware channels (one per
// playing track of a cue) and hardware streams, the listeners, the master levels and the
// 3-D pan law. The console manager supplies the speaker count and the audio library.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

class kToken;
class kWaveBank;
class kHardwareManagerWii;

// Attenuation and panning of a cue, stream, emitter or channel.
struct k3dParameters {
  // Distance (before the distance factor) within which the source plays at full level.
  float MinRolloff = 1.0f;
  // Distance at which the attenuation reaches its end.
  float MaxRolloff = 40.0f;
  // Both distances are divided by it before use.
  float DistanceFactor = 1.0f;
  float RolloffFactor = 1.0f;
  // Neither attenuated nor panned.
  bool Disable3d = false;
};

// A listener in world space; forward, up and right are kept orthonormal (or all zero).
struct kListener {
  kVectorF3 position;
  kVectorF3 forward;
  kVectorF3 up;
  kVectorF3 right;
};

// One hardware voice's worth of a cue's track. Queues and voices arrive with the sound
// runtime; until then a channel holds its levels and placement and plays nothing.
class kHardwareChannelWii {
 public:
  void clearQueue() {}
  bool hasFinished() const { return true; }
  void tick(float, bool) {}

  void setSoundVolume(float db) { m_soundVolume = db; m_dirty = true; }
  void setSoundPitch(float pitch) { m_soundPitch = pitch; m_dirty = true; }
  void set3d(bool positional) { m_positional = positional; m_dirty = true; }
  void setPosition(const kVectorF3& position) { m_position = position; m_dirty = true; }
  void set3dParameters(const k3dParameters& parameters) { m_parameters = parameters; m_dirty = true; }

 private:
  float m_soundVolume = 0.0f;
  float m_soundPitch = 1.0f;
  bool m_positional = false;
  kVectorF3 m_position;
  k3dParameters m_parameters;
  bool m_dirty = false;
};

// The playback end of a stream. Buffers and voices arrive with the streams issue; until
// then it holds what a stream hands it.
class kHardwareStreamWii {
 public:
  void tick(float, bool) {}
  void stop() {}

  // Each setter marks the parameters changed.
  void setVolume(float db) { m_volume = db; m_parametersChanged = true; }
  void setPitch(float pitch) { m_pitch = pitch; m_parametersChanged = true; }
  void setPositional(bool positional) { m_positional = positional; m_parametersChanged = true; }
  void setPosition(const kVectorF3& position) { m_position = position; m_parametersChanged = true; }
  void setParameters(const k3dParameters& parameters) { m_parameters = parameters; m_parametersChanged = true; }
  float getVolume() const { return m_volume; }
  bool getParametersChanged() const { return m_parametersChanged; }

 private:
  float m_volume = -12.0f;
  float m_pitch = 1.0f;
  kVectorF3 m_position;
  k3dParameters m_parameters;
  bool m_parametersChanged = true;
  bool m_positional = false;
};

class kHardwareManagerBase : public ktSingleton<kHardwareManagerBase> {
 public:
  static constexpr s32 cMaxChannels = 64;
  static constexpr s32 cMaxStreams = 6;
  static constexpr s32 cMaxStreamWeight = 6;
  // Cap on granted streams by cost (entry cost - 1): at most 6 mono and 3 stereo.
  static constexpr s32 cMaxChannelStreams[9] = {6, 3, 0, 0, 0, 0, 0, 0, 0};
  static constexpr float cMinimumRolloffRange = 0.1f;
  // More listeners than this are refused (one per player view in practice).
  static constexpr s32 cMaxListeners = 0x10000;
  // Gain-table entries per radian of angle between a source's direction and a speaker.
  static const float cCountOverRad;
  static constexpr s32 cGainTableSize = 720;

  kHardwareManagerBase();
  virtual ~kHardwareManagerBase();
  kHardwareManagerBase(const kHardwareManagerBase&) = delete;
  kHardwareManagerBase& operator=(const kHardwareManagerBase&) = delete;

  virtual kHardwareManagerWii& getPlatform() = 0;
  // Fills both pools; false when a channel or stream cannot be made.
  virtual bool initialise();
  // Ticks every channel and hardware stream in use.
  virtual void startUpdate(float dt);
  virtual void endUpdate() {}
  virtual void flush() = 0;
  virtual void onWaveBankLoad(kWaveBank&) {}
  virtual void onWaveBankUnload(kWaveBank&) {}
  virtual s32 getSpeakerCount() const = 0;
  // One gain per speaker (0..1) of a source at position: linear roll-off between the
  // parameters' distances, panned over the speakers by the gain table; with several
  // listeners each speaker takes the loudest. Entries past the speaker count are untouched.
  virtual void calculate3d(float gain, const kVectorF3& position, const k3dParameters& parameters,
                           ktFixedArray<float, 9>& gains, bool linear);
  virtual void setReverb(const kToken&) {}
  virtual void setWetRatio(float) {}

  // The pan law for the speaker count: the gain table and the speaker positions.
  void init3d();
  float getGainTableEntry(s32 index) const { return m_gainTable[index]; }
  const ktArray<kVectorF3>& getSpeakerPositions() const { return m_speakerPositions; }

  // Levels of 0 dB or more are stored as 0 dB (NaN as silence); every channel and
  // hardware stream refreshes its parameters at the next tick.
  void setMasterSoundVolume(float db);
  void setMasterStreamVolume(float db);
  float getMasterSoundVolume() const { return m_masterSoundVolume; }
  float getMasterStreamVolume() const { return m_masterStreamVolume; }
  float getSoundPitchFactor() const { return m_soundPitchFactor; }
  float getStreamPitchFactor() const { return m_streamPitchFactor; }
  bool getLevelsChanged() const { return m_levelsChanged; }

  // Added listeners have all four vectors zero; existing ones are kept. False (nothing
  // changed) when the array cannot be had.
  bool setListenerCount(u32 count);
  // An index at or above the listener count is ignored.
  void setListener(u32 index, const kVectorF3& position, const kVectorF3& forward, const kVectorF3& up);
  u32 getListenerCount() const { return static_cast<u32>(m_listeners.getCount()); }
  const kListener& getListener(u32 index) const { return m_listeners[static_cast<s32>(index)]; }
  // The smallest squared distance from position to a listener; the largest float when
  // there are no listeners (or the distances are not numbers).
  float getNearestListenerDistanceSquared(const kVectorF3& position) const;

  // Null when the pool is empty.
  kHardwareChannelWii* acquireHardwareChannel();
  void returnHardwareChannel(kHardwareChannelWii& channel);
  kHardwareStreamWii* acquireHardwareStream();
  void returnHardwareStream(kHardwareStreamWii& stream);
  s32 getFreeChannelCount() const { return m_freeChannels.getCount(); }
  s32 getFreeStreamCount() const { return m_freeStreams.getCount(); }

  void freeChannels();
  void freeStreams();

 private:
  ktArray<kHardwareChannelWii*> m_freeChannels;
  ktArray<kHardwareChannelWii*> m_usedChannels;
  ktArray<kHardwareStreamWii*> m_freeStreams;
  ktArray<kHardwareStreamWii*> m_usedStreams;
  float m_masterSoundVolume = 0.0f;
  float m_masterStreamVolume = 0.0f;
  float m_soundPitchFactor = 1.0f;
  float m_streamPitchFactor = 1.0f;
  bool m_levelsChanged = true;
  ktArray<kListener> m_listeners;
  float m_gainTable[cGainTableSize] = {};
  ktArray<kVectorF3> m_speakerPositions;
};

// The console's hardware manager: starts the audio interface and mixer and sets the
// speaker count from the console's sound mode.
class kHardwareManagerWii : public kHardwareManagerBase {
 public:
  kHardwareManagerWii() = default;
  ~kHardwareManagerWii() override;

  kHardwareManagerWii& getPlatform() override { return *this; }
  bool initialise() override;
  void flush() override {}
  s32 getSpeakerCount() const override { return m_speakerCount; }

 private:
  s32 m_speakerCount = 2;
  bool m_initialised = false;
};
